/*
 * Tests TTextArea as a widget under QtTest. init builds a fresh area for each test, shown and
 * focused, with a 14-pixel monospace font, fixed scroll bar policies and a fixed size, and cleanup
 * destroys it. Tests drive the area with PlayKeys key scripts and with synthetic mouse, drag,
 * input-method, context-menu and accessibility calls. They then compare the text, caret,
 * selection, signal counts, scroll bar values and grabbed pixels. PointOf turns text positions
 * into viewport points by moving the caret for a moment, so clicks land on characters without
 * hard-coded font metrics.
 */
#include "KeyScript.h"
#include "TextArea.h"

#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

// Assembler-like lines, numbered so that each is different.
QString Listing(int lines)
{
    QString text;
    for (int i = 0; i < lines; ++i)
        text += QStringLiteral("label%1:\tmov ax, %1 ; set up\n").arg(i);
    return text;
}

// One line of Length characters made of words.
QString LongLine(qsizetype length)
{
    // Repeats the 14-character phrase enough times to cover Length, then cuts it: LongLine(30)
    // repeats it 30/14+1 = 3 times, 42 characters, and keeps the first 30.
    return QStringLiteral("db 0x41, 0x42 ").repeated(length / 14 + 1).left(length);
}

} // namespace

class TestTextArea : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void editing_data();
    void editing();
    void undoRedoSignalsAndModifiedFlag();
    void setPlainTextStartsAfresh();
    void clipboard_data();
    void clipboard();
    void pasteWithoutText_data();
    void pasteWithoutText();
    void selectionSignals();
    void mouseClickPutsCaret();
    void mouseDragSelects();
    void shiftClickExtends();
    void doubleClickSelectsWord_data();
    void doubleClickSelectsWord();
    void dropInsertsText();
    void alignment_data();
    void alignment();
    void wrapShowsPieces();
    void wrapMovesByRows();
    void verticalScrollBarCountsLines();
    void pageDownMovesAPage();
    void manyLines();
    void longLine_data();
    void longLine();
    void inputMethodPreeditAndCommit();
    void inputMethodQueries();
    void fontChangesLineHeight();
    void editingKeysBeatShortcuts_data();
    void editingKeysBeatShortcuts();
    void standardContextMenu();
    void customContextMenu();
    void displayedLines_data();
    void displayedLines();
    void accessibleText();
    void markedLineShowsUntilCaretMoveOrEdit_data();
    void markedLineShowsUntilCaretMoveOrEdit();

private:
    // The point at the caret's middle had the caret stood at Position.
    QPoint PointOf(qsizetype position);
    QString LineOfCaret() const;

    std::unique_ptr<TTextArea> area;
};

void TestTextArea::init()
{
    area = std::make_unique<TTextArea>();
    // The frame, bar policies, pixel font and size are all fixed so that the pixel measures in
    // later tests come out the same from run to run.
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont font(QStringLiteral("monospace"));
    font.setStyleHint(QFont::TypeWriter);
    // A pixel size rather than a point size keeps row heights independent of the screen's DPI.
    font.setPixelSize(14);
    area->setFont(font);
    area->resize(420, 300);
    area->show();
    area->activateWindow();
    area->setFocus();
    // Key and input-method events from PlayKeys need an active window and a focused area; focus is
    // polled because it can arrive after activation.
    QVERIFY(QTest::qWaitForWindowActive(area.get()));
    QTRY_VERIFY(area->hasFocus());
}

void TestTextArea::cleanup()
{
    // A new area for every test keeps settings such as word wrap, alignment and the bar policies
    // from leaking into the next one.
    area.reset();
}

QPoint TestTextArea::PointOf(qsizetype position)
{
    // Anchor and caret are saved so that measuring leaves the selection, with its direction, as it
    // was.
    const qsizetype anchor = area->anchor();
    const qsizetype caret = area->position();
    area->setCaret(position);
    // Tests click the viewport at this point, so caretRect is taken to be in viewport coordinates.
    const QPoint point = area->caretRect().center();
    area->setSelection(anchor, caret);
    return point;
}

QString TestTextArea::LineOfCaret() const
{
    const TTextBuffer& buffer = area->buffer();
    // LineOf maps a text position to its line index, and LineText returns that line without its
    // break.
    return buffer.LineText(buffer.LineOf(area->position()));
}

void TestTextArea::editing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("result");

    QTest::newRow("typing") << "" << "mov ax, 1" << "mov ax, 1";
    QTest::newRow("typed characters undo as one step") << "x" << "<Ctrl+End>abc<Ctrl+Z>" << "x";
    QTest::newRow("a caret move ends the typing step") << "" << "ab<Left>c<Ctrl+Z>" << "ab";
    // Backspace makes "ab" and d makes "abd". The first undo removes d, and the second restores
    // the deleted c, giving "abc".
    QTest::newRow("a deletion ends the typing step") << "" << "abc<Backspace>d<Ctrl+Z><Ctrl+Z>" << "abc";
    QTest::newRow("Ctrl+Y redoes") << "" << "abc<Ctrl+Z><Ctrl+Y>" << "abc";
    QTest::newRow("Ctrl+Shift+Z redoes") << "" << "abc<Ctrl+Z><Ctrl+Shift+Z>" << "abc";
    // Delete at 0 removes a. Undo restores it and leaves the caret at 1, after it, so X lands
    // between a and b.
    QTest::newRow("undo leaves the caret after the restored text") << "abc" << "<Delete><Ctrl+Z>X" << "aXbc";
    QTest::newRow("Return breaks the line") << "ab" << "<End><Return>c" << "ab\nc";
    QTest::newRow("Shift+Return breaks the line") << "ab" << "<End><Shift+Return>c" << "ab\nc";
    QTest::newRow("Enter breaks the line") << "ab" << "<End><Enter>c" << "ab\nc";
    QTest::newRow("Tab types a tab") << "x" << "<Tab>" << "\tx";
    QTest::newRow("Backspace") << "abc" << "<End><Backspace>" << "ab";
    QTest::newRow("Backspace at the start does nothing") << "abc" << "<Backspace>" << "abc";
    QTest::newRow("Backspace joins lines") << "ab\ncd" << "<Down><Backspace>" << "abcd";
    QTest::newRow("Delete") << "abc" << "<Delete>" << "bc";
    QTest::newRow("Delete at the end does nothing") << "abc" << "<End><Delete>" << "abc";
    QTest::newRow("Ctrl+Backspace deletes a word") << "mov ax, bx" << "<End><Ctrl+Backspace>" << "mov ax, ";
    QTest::newRow("Ctrl+Delete deletes a word") << "mov ax, bx" << "<Ctrl+Delete>" << "ax, bx";
    QTest::newRow("typing replaces the selection") << "abc" << "<Shift+Right><Shift+Right>x" << "xc";
    QTest::newRow("Backspace removes the selection") << "abc" << "<Shift+End><Backspace>" << "";
    QTest::newRow("Ctrl+A selects everything") << "ab\ncd\n" << "<Ctrl+A>x" << "x";
    // The caret goes to 1 and the selection covers "bc" up to 3. Left collapses it to 1, so x goes
    // before b.
    QTest::newRow("Left leaves a selection at its start") << "abcd" << "<Right><Shift+Right><Shift+Right><Left>x"
                                                          << "axbcd";
    QTest::newRow("Right leaves a selection at its end") << "abcd" << "<Right><Shift+Right><Shift+Right><Right>x"
                                                         << "abcxd";
    QTest::newRow("Home and End") << "  abc" << "<End>X<Home>Y" << "Y  abcX";
    QTest::newRow("Ctrl+Home and Ctrl+End") << "ab\ncd" << "<Ctrl+End>X<Ctrl+Home>Y" << "Yab\ncdX";
    QTest::newRow("Shift+Home selects to the line's start") << "ab\ncd" << "<Ctrl+End><Shift+Home>X" << "ab\nX";
    QTest::newRow("Ctrl+Shift+Home selects to the start") << "ab\ncd" << "<Ctrl+End><Ctrl+Shift+Home>X" << "X";
    QTest::newRow("Shift+Down selects a line") << "ab\ncd\nef" << "<Shift+Down><Shift+Down>X" << "Xef";
    // The stops come at 4, 6 and 8: the comma is a word of its own, as the Ctrl+Left row also
    // shows by stopping at 8 and then at 6.
    QTest::newRow("Ctrl+Right moves by words") << "mov ax, bx" << "<Ctrl+Right><Ctrl+Right><Ctrl+Right>X"
                                               << "mov ax, Xbx";
    QTest::newRow("Ctrl+Left moves by words") << "mov ax, bx" << "<End><Ctrl+Left><Ctrl+Left>X" << "mov axX, bx";
    QTest::newRow("Ctrl+Right crosses a line break") << "ab\ncd" << "<End><Ctrl+Right>X" << "ab\nXcd";
    // From column 6 the caret drops to column 2 at the end of "ab", then back to column 6 on the
    // third line, so the wanted column is remembered.
    QTest::newRow("Up and Down keep the column across a short line")
        << "abcdef\nab\nabcdef" << "<End><Down><Down>X" << "abcdef\nab\nabcdefX";
    QTest::newRow("Down on the last line goes to its end") << "ab\ncd" << "<Down><Down>X" << "ab\ncdX";
    QTest::newRow("Up on the first line goes to its start") << "ab\ncd" << "<End><Up>X" << "Xab\ncd";
    // The middle character lies outside the Basic Multilingual Plane and takes two UTF-16 code
    // units. The second Right steps over both, and Backspace removes both.
    QTest::newRow("two code units are one character") << QString::fromUtf8("a\U0001F600b")
                                                       << "<Right><Right><Backspace>" << "ab";
}

void TestTextArea::editing()
{
    QFETCH(QString, text);
    QFETCH(QString, script);
    QFETCH(QString, result);
    // setPlainText leaves the caret at 0 (setPlainTextStartsAfresh checks this), so every script
    // starts at the start of the text.
    area->setPlainText(text);
    PlayKeys(area.get(), script);
    QCOMPARE(area->toPlainText(), result);
}

void TestTextArea::undoRedoSignalsAndModifiedFlag()
{
    area->setPlainText(QStringLiteral("start"));
    QSignalSpy modified(area.get(), &TTextArea::modificationChanged);
    QSignalSpy undo(area.get(), &TTextArea::undoAvailable);
    QSignalSpy redo(area.get(), &TTextArea::redoAvailable);
    QSignalSpy changed(area.get(), &TTextArea::textChanged);
    QVERIFY(!area->isModified());

    PlayKeys(area.get(), "ab");
    QVERIFY(area->isModified());
    QCOMPARE(modified.count(), 1);
    // Two typed characters give two textChanged signals but only one modificationChanged and one
    // undoAvailable, since those fire only when their state flips.
    QCOMPARE(changed.count(), 2);
    QCOMPARE(undo.count(), 1);
    QVERIFY(undo.last().at(0).toBool());

    area->setModified(false);
    QCOMPARE(modified.count(), 2);
    PlayKeys(area.get(), "<Ctrl+Z>");
    QCOMPARE(area->toPlainText(), QStringLiteral("start"));
    QVERIFY2(area->isModified(), "undo modifies the text too");
    QVERIFY(!area->isUndoAvailable());
    QVERIFY(area->isRedoAvailable());
    QCOMPARE(redo.count(), 1);
    // Undoing the "ab" typed at 0 puts the caret back at 0 with nothing selected.
    QCOMPARE(area->position(), 0);
    QVERIFY(!area->hasSelection());

    area->setModified(false);
    PlayKeys(area.get(), "<Ctrl+Y>");
    QCOMPARE(area->toPlainText(), QStringLiteral("abstart"));
    QVERIFY(area->isModified());
    QCOMPARE(area->position(), 2);
    QCOMPARE(redo.count(), 2);
    // After the redo there is nothing left to redo, so the second redoAvailable carries false.
    QVERIFY(!redo.last().at(0).toBool());
}

void TestTextArea::setPlainTextStartsAfresh()
{
    // Typing at the end of 200 lines scrolls down, sets the modified flag and makes undo
    // available, so the reset below has each of these to clear.
    area->setPlainText(Listing(200));
    PlayKeys(area.get(), "<Ctrl+End>x");
    QVERIFY(area->isModified());
    QVERIFY(area->verticalScrollBar()->value() > 0);
    QSignalSpy modified(area.get(), &TTextArea::modificationChanged);
    QSignalSpy changed(area.get(), &TTextArea::textChanged);

    area->setPlainText(QStringLiteral("new"));
    // The reset emits modificationChanged(false) exactly once and textChanged exactly once.
    QCOMPARE(modified.count(), 1);
    QVERIFY(!modified.last().at(0).toBool());
    QCOMPARE(changed.count(), 1);
    QCOMPARE(area->position(), 0);
    QCOMPARE(area->verticalScrollBar()->value(), 0);
    QVERIFY(!area->isUndoAvailable());
    PlayKeys(area.get(), "<Ctrl+Z>");
    QCOMPARE(area->toPlainText(), QStringLiteral("new"));
}

void TestTextArea::clipboard_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("offered");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("clipboard");

    // The text is "mov ax" with the caret at 0, so Shift+End selects all of it.
    QTest::newRow("Ctrl+C copies") << "<Shift+End><Ctrl+C>" << "old" << "mov ax" << "mov ax";
    QTest::newRow("Ctrl+Insert copies") << "<Shift+End><Ctrl+Ins>" << "old" << "mov ax" << "mov ax";
    QTest::newRow("Ctrl+C without a selection keeps the clipboard") << "<Ctrl+C>" << "old" << "mov ax" << "old";
    // Shift+Ctrl+Right selects "mov " up to the start of the next word, so cutting leaves "ax".
    QTest::newRow("Ctrl+X cuts") << "<Shift+Ctrl+Right><Ctrl+X>" << "old" << "ax" << "mov ";
    QTest::newRow("Shift+Delete cuts") << "<Shift+Ctrl+Right><Shift+Del>" << "old" << "ax" << "mov ";
    QTest::newRow("Ctrl+V pastes") << "<End><Ctrl+V>" << ", bx" << "mov ax, bx" << ", bx";
    QTest::newRow("Shift+Insert pastes") << "<End><Shift+Ins>" << ", bx" << "mov ax, bx" << ", bx";
    QTest::newRow("pasting replaces the selection") << "<Shift+End><Ctrl+V>" << "nop" << "nop" << "nop";
    // A pasted CR LF and a lone CR both become "\n" in the text, while the clipboard keeps its own
    // text unchanged.
    QTest::newRow("pasted line breaks become the text's own") << "<Ctrl+V>" << "a\r\nb\r" << "a\nb\nmov ax"
                                                              << "a\r\nb\r";
}

void TestTextArea::clipboard()
{
    QFETCH(QString, script);
    QFETCH(QString, offered);
    QFETCH(QString, result);
    QFETCH(QString, clipboard);
    QGuiApplication::clipboard()->setText(offered);
    area->setPlainText(QStringLiteral("mov ax"));
    PlayKeys(area.get(), script);
    QCOMPARE(area->toPlainText(), result);
    // QTRY_COMPARE keeps polling the clipboard for a while before it fails.
    QTRY_COMPARE(QGuiApplication::clipboard()->text(), clipboard);
}

void TestTextArea::pasteWithoutText_data()
{
    QTest::addColumn<QString>("script");
    QTest::newRow("Ctrl+V") << "<Ctrl+V>";
    QTest::newRow("Shift+Insert") << "<Shift+Ins>";
}

void TestTextArea::pasteWithoutText()
{
    QFETCH(QString, script);
    // A program owns the clipboard but offers nothing, or only something else than text.
    auto* picture = new QMimeData;
    picture->setData(QStringLiteral("image/png"), QByteArray("\x89PNG"));
    // Two cases: a QMimeData with no formats at all, and one holding only image/png data.
    // setMimeData hands ownership to the clipboard, so neither is deleted here.
    for (QMimeData* data : {new QMimeData, picture}) {
        QGuiApplication::clipboard()->setMimeData(data);
        area->setPlainText(QStringLiteral("mov ax"));
        PlayKeys(area.get(), script);
        QCOMPARE(area->toPlainText(), QStringLiteral("mov ax"));
        // A paste that finds no text must not even set the modified flag.
        QVERIFY(!area->isModified());
    }
}

void TestTextArea::selectionSignals()
{
    area->setPlainText(QStringLiteral("mov ax, bx"));
    QSignalSpy copyAvailable(area.get(), &TTextArea::copyAvailable);
    QSignalSpy selection(area.get(), &TTextArea::selectionChanged);
    QSignalSpy caret(area.get(), &TTextArea::cursorPositionChanged);
    PlayKeys(area.get(), "<Shift+Right>");
    QCOMPARE(copyAvailable.count(), 1);
    QVERIFY(copyAvailable.last().at(0).toBool());
    QCOMPARE(selection.count(), 1);
    QCOMPARE(caret.count(), 1);
    PlayKeys(area.get(), "<Shift+Right>");
    // copyAvailable fires only when a selection appears or disappears, not while it grows, whereas
    // selectionChanged fires on every change.
    QCOMPARE(copyAvailable.count(), 1);
    QCOMPARE(selection.count(), 2);
    QCOMPARE(area->selectedText(), QStringLiteral("mo"));
    PlayKeys(area.get(), "<Right>");
    QCOMPARE(copyAvailable.count(), 2);
    QVERIFY(!copyAvailable.last().at(0).toBool());
    QCOMPARE(selection.count(), 3);
}

void TestTextArea::mouseClickPutsCaret()
{
    area->setPlainText(QStringLiteral("mov ax, 1\n\tint 21h\nret"));
    // 0 is the start, 5 lies inside "ax", 10 is the start of the tab-led line, 14 is just after
    // "int" (past the tab's width), and 22 is the very end, after "ret".
    for (qsizetype position : {qsizetype(0), qsizetype(5), qsizetype(10), qsizetype(14), qsizetype(22)}) {
        const QPoint point = PointOf(position);
        // The caret goes back to 0 so that each click has to move it.
        area->setCaret(0);
        QTest::mouseClick(area->viewport(), Qt::LeftButton, {}, point);
        QCOMPARE(area->position(), position);
        QVERIFY(!area->hasSelection());
    }
}

void TestTextArea::mouseDragSelects()
{
    area->setPlainText(QStringLiteral("mov ax, 1\nint 21h\nret"));
    // 4 is the a of "ax", and 13 is just after "int" on the second line, which starts at 10.
    const QPoint from = PointOf(4);
    const QPoint to = PointOf(13);
    QTest::mousePress(area->viewport(), Qt::LeftButton, {}, from);
    // A move halfway between gives the drag an intermediate step before it reaches its end.
    QTest::mouseMove(area->viewport(), (from + to) / 2);
    QTest::mouseMove(area->viewport(), to);
    QTest::mouseRelease(area->viewport(), Qt::LeftButton, {}, to);
    QCOMPARE(area->anchor(), 4);
    QCOMPARE(area->position(), 13);
    QCOMPARE(area->selectedText(), QStringLiteral("ax, 1\nint"));
}

void TestTextArea::shiftClickExtends()
{
    area->setPlainText(QStringLiteral("mov ax, 1\nint 21h"));
    QTest::mouseClick(area->viewport(), Qt::LeftButton, {}, PointOf(2));
    QTest::mouseClick(area->viewport(), Qt::LeftButton, Qt::ShiftModifier, PointOf(13));
    // Click at 2, then Shift+click at 13, so the selection runs from 2 to 13 and crosses the line
    // break.
    QCOMPARE(area->selectedText(), QStringLiteral("v ax, 1\nint"));
}

void TestTextArea::doubleClickSelectsWord_data()
{
    QTest::addColumn<qsizetype>("at");
    QTest::addColumn<QString>("word");
    // Position 5 lies inside "label_1", and the underscore keeps it as one word.
    QTest::newRow("within a word") << qsizetype(5) << "label_1";
    // Position 11 is the comma: a run of marks is a word by itself, without the space after it.
    QTest::newRow("a run of marks") << qsizetype(11) << ",";
    QTest::newRow("digits") << qsizetype(14) << "21h";
    // Position 16 is the end of the line, so the word just before it is chosen.
    QTest::newRow("at the end of the line") << qsizetype(16) << "21h";
}

void TestTextArea::doubleClickSelectsWord()
{
    QFETCH(qsizetype, at);
    QFETCH(QString, word);
    area->setPlainText(QStringLiteral("mov label_1, 21h\nret"));
    QTest::mouseDClick(area->viewport(), Qt::LeftButton, {}, PointOf(at));
    QCOMPARE(area->selectedText(), word);
}

void TestTextArea::dropInsertsText()
{
    area->setPlainText(QStringLiteral("mov ax, 1\nret"));
    // Position 10 is the start of "ret", where the dropped line goes.
    const QPoint point = PointOf(10);
    QMimeData data;
    data.setText(QStringLiteral("nop\n"));
    // Enter, move and drop are sent in the order a real drag delivers them. Qt offers later drag
    // events only to a widget that accepted the enter.
    QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(area->viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QDragMoveEvent move(point, Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(area->viewport(), &move);
    QDropEvent drop(point, Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(area->viewport(), &drop);
    QVERIFY(drop.isAccepted());
    QCOMPARE(area->toPlainText(), QStringLiteral("mov ax, 1\nnop\nret"));

    QMimeData picture;
    picture.setData(QStringLiteral("image/png"), QByteArray("\x89PNG"));
    QDragEnterEvent refused(point, Qt::CopyAction, &picture, Qt::LeftButton, {});
    QCoreApplication::sendEvent(area->viewport(), &refused);
    // Data without text is refused already at the enter, so no drop would follow.
    QVERIFY(!refused.isAccepted());
}

void TestTextArea::alignment_data()
{
    QTest::addColumn<int>("alignment");
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<double>("place");
    QTest::newRow("left") << int(Qt::AlignLeft) << false << 0.0;
    QTest::newRow("right") << int(Qt::AlignRight) << false << 1.0;
    QTest::newRow("centre") << int(Qt::AlignHCenter) << false << 0.5;
    QTest::newRow("left, wrapped") << int(Qt::AlignLeft) << true << 0.0;
    QTest::newRow("right, wrapped") << int(Qt::AlignRight) << true << 1.0;
    QTest::newRow("centre, wrapped") << int(Qt::AlignHCenter) << true << 0.5;
}

void TestTextArea::alignment()
{
    QFETCH(int, alignment);
    QFETCH(bool, wrap);
    QFETCH(double, place);
    area->setWordWrap(wrap);
    area->setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
    area->setAlignment(Qt::Alignment(alignment));
    area->setPlainText(QStringLiteral("ret\nmov ax, 1"));
    const int start = PointOf(0).x();
    // Position 3 is the end of "ret", so start and end bound the first line as shown.
    const int end = PointOf(3).x();
    const int width = area->viewport()->width();
    // Up to 12 pixels of difference are allowed between the line's edge and the viewport's edge or
    // middle.
    const int slack = 12;
    // Where the line stands: its left edge for left, its right edge for right, its middle for centre.
    const double edge = start + (end - start) * place;
    // For example, centred in a 400-pixel viewport, a line from 187 to 213 gives an edge of 200,
    // against 400 * 0.5 = 200.
    QVERIFY2(std::abs(edge - width * place) <= slack,
             qPrintable(QStringLiteral("line from %1 to %2 in %3").arg(start).arg(end).arg(width)));
    QVERIFY(end > start);
}

void TestTextArea::wrapShowsPieces()
{
    const QString words = QStringLiteral("mov ax, bx ; ").repeated(20);
    // The final break adds no empty row, so the last displayed row is "ret".
    area->setPlainText(words + "\nret\n");
    area->setWordWrap(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const QStringList lines = area->displayedLines();
    QVERIFY2(lines.size() > 3, qPrintable(lines.join('|')));
    QCOMPARE(lines.last(), QStringLiteral("ret"));
    // All rows but "ret" join back into the long line exactly, so wrapping neither loses nor adds
    // characters.
    QCOMPARE(lines.mid(0, lines.size() - 1).join(QString()), words);
    const QFontMetrics metrics(area->font());
    // Every piece of the long line but its last ends on the space it broke at, and without that
    // space fits the viewport width.
    for (const QString& line : lines.mid(0, lines.size() - 2)) {
        QVERIFY2(line.endsWith(' '), qPrintable(line));
        QVERIFY(metrics.horizontalAdvance(line.trimmed()) <= area->viewport()->width());
    }
    // While wrapped there is nothing to scroll sideways.
    QCOMPARE(area->horizontalScrollBar()->maximum(), 0);

    area->setWordWrap(false);
    QCOMPARE(area->displayedLines(), (QStringList{words, QStringLiteral("ret")}));
    QVERIFY(area->horizontalScrollBar()->maximum() > 0);
}

void TestTextArea::wrapMovesByRows()
{
    area->setWordWrap(true);
    area->setPlainText(QStringLiteral("mov ax, bx ; ").repeated(20));
    // Down moves one row within the same wrapped line, so the caret drops by exactly one row
    // height, and End and Home reach the ends of that row, not of the whole line.
    const QRect first = area->caretRect();
    PlayKeys(area.get(), "<Down>");
    QCOMPARE(area->caretRect().top(), first.top() + first.height());
    QVERIFY(area->position() > 0);
    const qsizetype rowStart = area->position();
    PlayKeys(area.get(), "<End>");
    QCOMPARE(area->caretRect().top(), first.top() + first.height());
    QVERIFY(area->position() > rowStart);
    PlayKeys(area.get(), "<Home>");
    QCOMPARE(area->position(), rowStart);
}

void TestTextArea::verticalScrollBarCountsLines()
{
    area->setPlainText(Listing(300));
    QScrollBar* bar = area->verticalScrollBar();
    // The bar counts lines rather than pixels: maximum plus pageStep is the 301 lines. The two
    // bounds keep the page between 1 and 40 lines.
    QVERIFY(bar->maximum() < 301);
    QVERIFY(bar->maximum() > 301 - 40);
    QCOMPARE(bar->maximum() + bar->pageStep(), 301);
    PlayKeys(area.get(), "<Ctrl+End>");
    QCOMPARE(bar->value(), bar->maximum());
    QVERIFY(area->viewport()->rect().contains(area->caretRect()));
    PlayKeys(area.get(), "<Ctrl+Home>");
    QCOMPARE(bar->value(), 0);
    // Scrolling with the bar alone leaves the caret where it was.
    bar->setValue(100);
    QCOMPARE(area->position(), 0);
    QTest::mouseClick(area->viewport(), Qt::LeftButton, {}, QPoint(10, area->caretRect().height() / 2 + 4));
    QCOMPARE(area->buffer().LineOf(area->position()), 100);
}

void TestTextArea::pageDownMovesAPage()
{
    area->setPlainText(Listing(300));
    const int page = area->verticalScrollBar()->pageStep();
    QVERIFY(page > 5);
    PlayKeys(area.get(), "<PgDown>");
    const qsizetype line = area->buffer().LineOf(area->position());
    QVERIFY2(std::abs(line - page) <= 1, qPrintable(QString::number(line)));
    QVERIFY(area->viewport()->rect().contains(area->caretRect()));
    PlayKeys(area.get(), "<PgDown>");
    QVERIFY(std::abs(area->buffer().LineOf(area->position()) - 2 * page) <= 2);
    QVERIFY(area->verticalScrollBar()->value() >= page);
    PlayKeys(area.get(), "<PgUp><PgUp>");
    QCOMPARE(area->buffer().LineOf(area->position()), 0);
}

void TestTextArea::manyLines()
{
    area->setPlainText(Listing(200000));
    PlayKeys(area.get(), "<Ctrl+End><Up>");
    QCOMPARE(LineOfCaret(), QStringLiteral("label199999:\tmov ax, 199999 ; set up"));
    PlayKeys(area.get(), "<End>;");
    // The semicolon typed at that line's end goes before the final break, so the buffer ends with
    // the p of "set up", then ";" and "\n".
    QVERIFY(area->buffer().Text(area->buffer().Length() - 3, 3) == QStringLiteral("p;\n"));
    QVERIFY(area->viewport()->rect().contains(area->caretRect()));
    PlayKeys(area.get(), "<Ctrl+Home>");
    QCOMPARE(LineOfCaret(), QStringLiteral("label0:\tmov ax, 0 ; set up"));
}

void TestTextArea::longLine_data()
{
    QTest::addColumn<bool>("wrap");
    QTest::newRow("unwrapped") << false;
    QTest::newRow("wrapped") << true;
}

void TestTextArea::longLine()
{
    QFETCH(bool, wrap);
    area->setWordWrap(wrap);
    area->setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
    // 2 * 1024 * 1024 = 2097152 characters on a single line.
    const QString line = LongLine(2 * 1024 * 1024);
    area->setPlainText(line);
    const QRect viewport = area->viewport()->rect();

    PlayKeys(area.get(), "<Ctrl+End>");
    QCOMPARE(area->position(), line.size());
    QVERIFY(viewport.contains(area->caretRect()));
    // Without wrapping, the view must scroll right to show the end; with wrapping there is nothing
    // to scroll sideways.
    QCOMPARE(area->horizontalScrollBar()->value() > 0, !wrap);
    PlayKeys(area.get(), "Z");
    QCOMPARE(area->buffer().Length(), line.size() + 1);
    QCOMPARE(area->buffer().At(line.size()), QLatin1Char('Z'));
    QVERIFY(viewport.contains(area->caretRect()));

    // Clicking where a character shows puts the caret at it.
    const qsizetype inside = line.size() - 20;
    QTest::mouseClick(area->viewport(), Qt::LeftButton, {}, PointOf(inside));
    QCOMPARE(area->position(), inside);
    PlayKeys(area.get(), "<Left><Left>");
    // Two Lefts from inside put the caret to the left of where inside shows.
    QVERIFY(area->caretRect().left() < PointOf(inside).x());

    PlayKeys(area.get(), "<Ctrl+Home>");
    QCOMPARE(area->position(), 0);
    QCOMPARE(area->horizontalScrollBar()->value(), 0);
    // Back at the start with the scroll at 0, the caret and PointOf(0) must agree.
    QCOMPARE(area->caretRect().left(), PointOf(0).x());
    QVERIFY(viewport.contains(area->caretRect()));
}

void TestTextArea::inputMethodPreeditAndCommit()
{
    area->setPlainText(QStringLiteral("mov"));
    PlayKeys(area.get(), "<End>");
    const QRect before = area->caretRect();

    // A preedit string shows at the caret but is not part of the text and does not mark it
    // modified.
    QInputMethodEvent compose(QStringLiteral("ka"), {});
    QCoreApplication::sendEvent(area.get(), &compose);
    QCOMPARE(area->toPlainText(), QStringLiteral("mov"));
    QVERIFY2(area->caretRect().left() > before.left(), "the caret stands after the composed text");
    QVERIFY(!area->isModified());

    QInputMethodEvent commit;
    // The committed character is one UTF-16 code unit, so the caret goes from 3 to 4.
    commit.setCommitString(QString::fromUtf8("\u304B"));
    QCoreApplication::sendEvent(area.get(), &commit);
    QCOMPARE(area->toPlainText(), QString::fromUtf8("mov\u304B"));
    QCOMPARE(area->position(), 4);

    // Shift+Home selects the whole line, which the commit string replaces. One undo brings the old
    // line back, so the replacement counts as a single step.
    PlayKeys(area.get(), "<Shift+Home>");
    QInputMethodEvent replace;
    replace.setCommitString(QStringLiteral("ret"));
    QCoreApplication::sendEvent(area.get(), &replace);
    QCOMPARE(area->toPlainText(), QStringLiteral("ret"));
    PlayKeys(area.get(), "<Ctrl+Z>");
    QCOMPARE(area->toPlainText(), QString::fromUtf8("mov\u304B"));
}

void TestTextArea::inputMethodQueries()
{
    const QString line = LongLine(100000);
    area->setPlainText("first\n" + line + "\nlast");
    // "first\n" is 6 characters, so this puts the caret at column 50000 of the long line.
    area->setCaret(6 + 50000);
    QVERIFY(AskInputMethod(area.get(), Qt::ImEnabled).toBool());
    const QString surrounding = AskInputMethod(area.get(), Qt::ImSurroundingText).toString();
    QVERIFY(!surrounding.isEmpty());
    // The surrounding text is only a window around the caret, under 10000 characters, not the
    // whole 100000-character line.
    QVERIFY(surrounding.size() < 10000);
    const int caret = AskInputMethod(area.get(), Qt::ImCursorPosition).toInt();
    // ImCursorPosition counts from the start of that window. The window's text before the caret
    // must end at column 50000, and the rest must continue from there.
    QCOMPARE(surrounding.left(caret), line.mid(50000 - caret, caret));
    QCOMPARE(surrounding.mid(caret), line.mid(50000, surrounding.size() - caret));
    const QRect rect = AskInputMethod(area.get(), Qt::ImCursorRectangle).toRect();
    QCOMPARE(rect.size(), area->caretRect().size());
    QCOMPARE(AskInputMethod(area.get(), Qt::ImFont).value<QFont>(), area->font());

    area->setSelection(6 + 49990, 6 + 50000);
    QCOMPARE(AskInputMethod(area.get(), Qt::ImCurrentSelection).toString(), line.mid(49990, 10));
    // The selection's anchor at column 49990 is 10 before the caret, in the same window's terms.
    QCOMPARE(AskInputMethod(area.get(), Qt::ImAnchorPosition).toInt(), caret - 10);
}

void TestTextArea::fontChangesLineHeight()
{
    area->setPlainText(QStringLiteral("a\nb"));
    const auto rowHeight = [this]() { return PointOf(2).y() - PointOf(0).y(); };
    const int small = rowHeight();
    QFont font = area->font();
    font.setPixelSize(28);
    area->setFont(font);
    // Doubling the pixel size from 14 to 28 must grow the row by more than half.
    QVERIFY2(rowHeight() > small * 3 / 2, qPrintable(QStringLiteral("%1 then %2").arg(small).arg(rowHeight())));
    QVERIFY(area->caretRect().height() > small * 3 / 2);
}

void TestTextArea::editingKeysBeatShortcuts_data()
{
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("result");
    // Each key is also bound to a window action. The area must take the key as an edit, and the
    // action must never fire.
    QTest::newRow("Ctrl+A") << "Ctrl+A" << "mov ax<Ctrl+A>x" << "x";
    // Ctrl+Z undoes the typed "mov ax" as one step, which leaves the text empty.
    QTest::newRow("Ctrl+Z") << "Ctrl+Z" << "mov ax<Ctrl+Z>" << "";
    QTest::newRow("Home") << "Home" << "mov ax<Home>x" << "xmov ax";
    QTest::newRow("a printable key") << "M" << "mov axm" << "mov axm";
}

void TestTextArea::editingKeysBeatShortcuts()
{
    QFETCH(QString, shortcut);
    QFETCH(QString, script);
    QFETCH(QString, result);
    QAction action(QStringLiteral("window command"));
    action.setShortcut(QKeySequence(shortcut));
    // Added to the area, the action's shortcut competes for exactly the keys the area receives.
    area->addAction(&action);
    QSignalSpy triggered(&action, &QAction::triggered);
    PlayKeys(area.get(), script);
    QCOMPARE(area->toPlainText(), result);
    QCOMPARE(triggered.count(), 0);
}

void TestTextArea::standardContextMenu()
{
    area->setPlainText(QStringLiteral("mov ax"));
    PlayKeys(area.get(), "<Shift+End>");
    // An empty clipboard leaves Paste disabled.
    QGuiApplication::clipboard()->setMimeData(new QMimeData);
    QStringList enabled;
    // The zero timer fires from the event loop that runs while the menu is up. It collects the
    // enabled item texts with & removed, then closes the menu so that sendEvent can return.
    QTimer::singleShot(0, this, [&enabled]() {
        QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        for (QAction* item : menu->actions()) {
            if (item->isEnabled() && !item->isSeparator())
                enabled << item->text().remove('&');
        }
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10), area->viewport()->mapToGlobal(QPoint(10, 10)));
    QCoreApplication::sendEvent(area->viewport(), &event);
    QCOMPARE(enabled, (QStringList{"Cut", "Copy", "Delete", "Select All"}));
}

void TestTextArea::customContextMenu()
{
    // With CustomContextMenu, the area emits customContextMenuRequested with the viewport-local
    // point instead of showing its own menu.
    area->setContextMenuPolicy(Qt::CustomContextMenu);
    QSignalSpy requested(area.get(), &QWidget::customContextMenuRequested);
    const QPoint at(30, 20);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, area->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(area->viewport(), &event);
    QCOMPARE(requested.count(), 1);
    QCOMPARE(requested.last().at(0).toPoint(), at);
}

void TestTextArea::displayedLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    // An empty text shows no lines, and a final line break adds no empty line after it, while
    // empty lines inside the text are kept.
    QTest::newRow("empty text") << "" << QStringList();
    QTest::newRow("final line break") << "mov ax, 1\nint 21h\n" << QStringList{"mov ax, 1", "int 21h"};
    QTest::newRow("empty lines within") << "a\n\n\tb\n\n" << QStringList{"a", "", "\tb", ""};
    QTest::newRow("only a line break") << "\n" << QStringList{""};
}

void TestTextArea::displayedLines()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    // The lines are short, so each case must give the same rows whether or not wrapping is on.
    for (bool wrap : {false, true}) {
        area->setWordWrap(wrap);
        area->setPlainText(text);
        QCOMPARE(area->displayedLines(), lines);
    }
}

void TestTextArea::accessibleText()
{
    area->setPlainText(QStringLiteral("mov ax, 1\nint 21h\n"));
    // Down puts the caret at 10, the start of "int 21h", and Shift+End selects up to 17, before
    // the final break.
    PlayKeys(area.get(), "<Down><Shift+End>");
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(area.get());
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::EditableText);
    QVERIFY(accessible->state().multiLine);
    QVERIFY(accessible->state().editable);
    QVERIFY(accessible->state().focusable);
    QAccessibleTextInterface* text = accessible->textInterface();
    QVERIFY(text);
    QCOMPARE(text->characterCount(), 18);
    QCOMPARE(text->text(4, 6), QStringLiteral("ax"));
    QCOMPARE(text->cursorPosition(), 17);
    int start = 0;
    int end = 0;
    QCOMPARE(text->selectionCount(), 1);
    text->selection(0, &start, &end);
    QCOMPARE(std::pair(start, end), std::pair(10, 17));
    // Offset 5 lies inside "ax", so the word around it is "ax".
    QCOMPARE(text->textAtOffset(5, QAccessible::WordBoundary, &start, &end), QStringLiteral("ax"));
    QCOMPARE(text->textAtOffset(12, QAccessible::LineBoundary, &start, &end), QStringLiteral("int 21h"));
    // textAfterOffset with LineBoundary returns the line after the one holding offset 2.
    QCOMPARE(text->textAfterOffset(2, QAccessible::LineBoundary, &start, &end), QStringLiteral("int 21h"));
    // offsetAtPoint takes screen coordinates, hence the mapping to global.
    QCOMPARE(text->offsetAtPoint(area->viewport()->mapToGlobal(PointOf(5))), 5);

    QAccessibleEditableTextInterface* editable = accessible->editableTextInterface();
    QVERIFY(editable);
    // Replacing 0..3 swaps "mov" for "add" through the accessibility interface.
    editable->replaceText(0, 3, QStringLiteral("add"));
    QCOMPARE(area->toPlainText(), QStringLiteral("add ax, 1\nint 21h\n"));
}

void TestTextArea::markedLineShowsUntilCaretMoveOrEdit_data()
{
    QTest::addColumn<QString>("script"); // what ends the mark
    QTest::newRow("caret move") << "<Right>";
    QTest::newRow("edit") << "x";
}

// A marked line shows on a highlighted background beyond its text, the other lines not.
void TestTextArea::markedLineShowsUntilCaretMoveOrEdit()
{
    QFETCH(QString, script);
    area->setPlainText(QStringLiteral("one\ntwo\nthree"));
    // The row middles are measured at each line's start before any marking, and serve below as
    // sampling heights.
    QList<int> rowMiddles;
    for (qsizetype line = 0; line < 3; ++line)
        rowMiddles << PointOf(area->buffer().LineStart(line)).y();
    // The caret is placed before the marking, since a caret move ends the mark.
    area->setCaret(area->buffer().LineStart(1));
    area->markLine(1);
    QCOMPARE(area->markedLine(), 1);
    QVERIFY(!area->hasSelection());
    const auto backgroundOf = [this, rowMiddles](qsizetype line) {
        const QImage shown = area->viewport()->grab().toImage();
        // Samples 5 pixels from the right edge, beyond the text of these short lines, so only the
        // row background shows there.
        return shown.pixelColor(shown.width() - 5, rowMiddles[line]);
    };
    const QColor plain = backgroundOf(0);
    QVERIFY(backgroundOf(1) != plain);
    QCOMPARE(backgroundOf(2), plain);
    PlayKeys(area.get(), script);
    // -1 means that no line is marked.
    QCOMPARE(area->markedLine(), -1);
    QCOMPARE(backgroundOf(1), plain);
}

QTEST_MAIN(TestTextArea)
#include "tst_textarea.moc"
