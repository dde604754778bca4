// The text area edited from the keyboard: typing, deleting, moving and selecting with the keys,
// undo and redo with the signals and modified flag they bring, the clipboard's keys, input
// methods, editing keys that come before a window's shortcuts, and the text as assistive tools
// read and change it.

#include "KeyScript.h"
#include "TextArea.h"
#include "TextAreaSuite.h"

#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

// Each private slot is run by QtTest as one test, and a slot ending in _data fills the table of
// rows for the slot of the same name without that suffix, which is then run once per row; the area
// under test comes from TTextAreaSuite.
class TestTextAreaEditing : public TTextAreaSuite {
    Q_OBJECT

private slots:
    void editing_data();
    void editing();
    void undoRedoSignalsAndModifiedFlag();
    void setPlainTextStartsAfresh();

    void clipboard_data();
    void clipboard();
    void pasteWithoutText_data();
    void pasteWithoutText();
    void selectionSignals();

    void inputMethodPreeditAndCommit();
    void inputMethodQueries();

    void editingKeysBeatShortcuts_data();
    void editingKeysBeatShortcuts();
    void accessibleText();
};

// Each row gives the starting text, a key script in which a name in angle brackets stands for a
// key with its modifiers and any other character is typed as it is, and the plain text expected
// once the whole script has been played.
void TestTextAreaEditing::editing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("result");

    QTest::newRow("typing") << "" << "mov ax, 1" << "mov ax, 1";
    // Ctrl+End first puts the caret after the x, so the three typed characters form one undo step
    // and a single Ctrl+Z brings back just x.
    QTest::newRow("typed characters undo as one step") << "x" << "<Ctrl+End>abc<Ctrl+Z>" << "x";
    QTest::newRow("a caret move ends the typing step") << "" << "ab<Left>c<Ctrl+Z>" << "ab";
    // Two undos are needed: the first takes back the typed d and the second the Backspace, which
    // leaves abc because its typing was an earlier step.
    QTest::newRow("a deletion ends the typing step") << "" << "abc<Backspace>d<Ctrl+Z><Ctrl+Z>" << "abc";
    QTest::newRow("Ctrl+Y redoes") << "" << "abc<Ctrl+Z><Ctrl+Y>" << "abc";
    QTest::newRow("Ctrl+Shift+Z redoes") << "" << "abc<Ctrl+Z><Ctrl+Shift+Z>" << "abc";
    // Delete removes the a at offset 0 and undo restores it; X then lands at offset 1, so the
    // caret stands after the restored a, not before it.
    QTest::newRow("undo leaves the caret after the restored text") << "abc" << "<Delete><Ctrl+Z>X" << "aXbc";
    QTest::newRow("Return breaks the line") << "ab" << "<End><Return>c" << "ab\nc";
    QTest::newRow("Shift+Return breaks the line") << "ab" << "<End><Shift+Return>c" << "ab\nc";
    QTest::newRow("Enter breaks the line") << "ab" << "<End><Enter>c" << "ab\nc";
    // The caret is at offset 0 after setPlainText, so the tab goes in front of the x.
    QTest::newRow("Tab types a tab") << "x" << "<Tab>" << "\tx";
    QTest::newRow("Backspace") << "abc" << "<End><Backspace>" << "ab";
    QTest::newRow("Backspace at the start does nothing") << "abc" << "<Backspace>" << "abc";
    // Down from offset 0 reaches offset 3, the start of cd, and Backspace there removes the line
    // break before it.
    QTest::newRow("Backspace joins lines") << "ab\ncd" << "<Down><Backspace>" << "abcd";
    QTest::newRow("Delete") << "abc" << "<Delete>" << "bc";
    QTest::newRow("Delete at the end does nothing") << "abc" << "<End><Delete>" << "abc";
    // From the end only bx is taken, and the comma and space before it stay.
    QTest::newRow("Ctrl+Backspace deletes a word") << "mov ax, bx" << "<End><Ctrl+Backspace>" << "mov ax, ";
    // From offset 0 the word and the space after it, four units, are removed.
    QTest::newRow("Ctrl+Delete deletes a word") << "mov ax, bx" << "<Ctrl+Delete>" << "ax, bx";
    QTest::newRow("typing replaces the selection") << "abc" << "<Shift+Right><Shift+Right>x" << "xc";
    QTest::newRow("Backspace removes the selection") << "abc" << "<Shift+End><Backspace>" << "";
    QTest::newRow("Ctrl+A selects everything") << "ab\ncd\n" << "<Ctrl+A>x" << "x";
    // Right puts the caret at 1 and two Shift+Right select bc; Left then collapses the selection
    // to offset 1 instead of moving one left of the caret at 3, so x goes in before b.
    QTest::newRow("Left leaves a selection at its start") << "abcd" << "<Right><Shift+Right><Shift+Right><Left>x"
                                                          << "axbcd";
    QTest::newRow("Right leaves a selection at its end") << "abcd" << "<Right><Shift+Right><Shift+Right><Right>x"
                                                         << "abcxd";
    QTest::newRow("Home and End") << "  abc" << "<End>X<Home>Y" << "Y  abcX";
    QTest::newRow("Ctrl+Home and Ctrl+End") << "ab\ncd" << "<Ctrl+End>X<Ctrl+Home>Y" << "Yab\ncdX";
    // From the end of cd, Shift+Home selects only cd; the first line and its break stay.
    QTest::newRow("Shift+Home selects to the line's start") << "ab\ncd" << "<Ctrl+End><Shift+Home>X" << "ab\nX";
    QTest::newRow("Ctrl+Shift+Home selects to the start") << "ab\ncd" << "<Ctrl+End><Ctrl+Shift+Home>X" << "X";
    // Two Shift+Down from offset 0 select both lines with their breaks, up to the start of ef at
    // offset 6.
    QTest::newRow("Shift+Down selects a line") << "ab\ncd\nef" << "<Shift+Down><Shift+Down>X" << "Xef";
    // Three presses from offset 0 end at offset 8, just before bx, so the caret stops twice on the
    // way there.
    QTest::newRow("Ctrl+Right moves by words") << "mov ax, bx" << "<Ctrl+Right><Ctrl+Right><Ctrl+Right>X"
                                               << "mov ax, Xbx";
    // From offset 10 the first Ctrl+Left stops at 8 before bx and the second at 6, between ax and
    // the comma, so the comma is a stop of its own.
    QTest::newRow("Ctrl+Left moves by words") << "mov ax, bx" << "<End><Ctrl+Left><Ctrl+Left>X" << "mov axX, bx";
    QTest::newRow("Ctrl+Right crosses a line break") << "ab\ncd" << "<End><Ctrl+Right>X" << "ab\nXcd";
    // End puts the caret at column 6; the middle line has only 2 columns, yet the second Down
    // lands at column 6 of the third line, so the wanted column is kept across the short line.
    QTest::newRow("Up and Down keep the column across a short line")
        << "abcdef\nab\nabcdef" << "<End><Down><Down>X" << "abcdef\nab\nabcdefX";
    QTest::newRow("Down on the last line goes to its end") << "ab\ncd" << "<Down><Down>X" << "ab\ncdX";
    QTest::newRow("Up on the first line goes to its start") << "ab\ncd" << "<End><Up>X" << "Xab\ncd";
    // The emoji is one character of two UTF-16 code units: the second Right moves from offset 1 to
    // 3 past both, and Backspace removes both, leaving ab.
    QTest::newRow("two code units are one character") << QString::fromUtf8("a\U0001F600b")
                                                       << "<Right><Right><Backspace>" << "ab";
}

// The whole script is played before the single comparison, so a row checks only the end state, not
// each step.
void TestTextAreaEditing::editing()
{
    QFETCH(QString, text);
    QFETCH(QString, script);
    QFETCH(QString, result);
    area->setPlainText(text);
    PlayKeys(area.get(), script);
    QCOMPARE(area->toPlainText(), result);
}

void TestTextAreaEditing::undoRedoSignalsAndModifiedFlag()
{
    area->setPlainText(QStringLiteral("start"));
    // The spies are made after setPlainText, so loading the text is not counted in any of them.
    QSignalSpy modified(area.get(), &TTextArea::modificationChanged);
    QSignalSpy undo(area.get(), &TTextArea::undoAvailable);
    QSignalSpy redo(area.get(), &TTextArea::redoAvailable);
    QSignalSpy changed(area.get(), &TTextArea::textChanged);
    QVERIFY(!area->isModified());

    // Two keys give two textChanged signals, while modificationChanged and undoAvailable fire only
    // once, on the first change from unmodified and from no undo.
    PlayKeys(area.get(), "ab");
    QVERIFY(area->isModified());
    QCOMPARE(modified.count(), 1);
    QCOMPARE(changed.count(), 2);
    QCOMPARE(undo.count(), 1);
    QVERIFY(undo.last().at(0).toBool());

    // Clearing the flag emits modificationChanged again, which makes its count 2.
    area->setModified(false);
    QCOMPARE(modified.count(), 2);
    PlayKeys(area.get(), "<Ctrl+Z>");
    QCOMPARE(area->toPlainText(), QStringLiteral("start"));
    // The flag was cleared while the text was abstart, so undoing to start moves away from that
    // state and sets the flag again.
    QVERIFY2(area->isModified(), "undo modifies the text too");
    QVERIFY(!area->isUndoAvailable());
    QVERIFY(area->isRedoAvailable());
    QCOMPARE(redo.count(), 1);
    // The caret goes back to offset 0, where the undone typing began.
    QCOMPARE(area->position(), 0);
    QVERIFY(!area->hasSelection());

    area->setModified(false);
    PlayKeys(area.get(), "<Ctrl+Y>");
    QCOMPARE(area->toPlainText(), QStringLiteral("abstart"));
    QVERIFY(area->isModified());
    // Redo puts ab back and leaves the caret after it, at offset 2; the second redoAvailable
    // reports false because nothing is left to redo.
    QCOMPARE(area->position(), 2);
    QCOMPARE(redo.count(), 2);
    QVERIFY(!redo.last().at(0).toBool());
}

void TestTextAreaEditing::setPlainTextStartsAfresh()
{
    area->setPlainText(Listing(200));
    // Ctrl+End in the long text scrolls the view down, which the next check confirms before the
    // reload.
    PlayKeys(area.get(), "<Ctrl+End>x");
    QVERIFY(area->isModified());
    QVERIFY(area->verticalScrollBar()->value() > 0);
    QSignalSpy modified(area.get(), &TTextArea::modificationChanged);
    QSignalSpy changed(area.get(), &TTextArea::textChanged);

    // Reloading must emit one modificationChanged carrying false and one textChanged, put the
    // caret at 0 and the view at the top, and drop the undo history, so the later Ctrl+Z leaves
    // new untouched.
    area->setPlainText(QStringLiteral("new"));
    QCOMPARE(modified.count(), 1);
    QVERIFY(!modified.last().at(0).toBool());
    QCOMPARE(changed.count(), 1);
    QCOMPARE(area->position(), 0);
    QCOMPARE(area->verticalScrollBar()->value(), 0);
    QVERIFY(!area->isUndoAvailable());
    PlayKeys(area.get(), "<Ctrl+Z>");
    QCOMPARE(area->toPlainText(), QStringLiteral("new"));
}

// Each row puts offered on the clipboard, plays the script on the text mov ax, and expects result
// in the area and clipboard on the clipboard.
void TestTextAreaEditing::clipboard_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("offered");
    QTest::addColumn<QString>("result");
    QTest::addColumn<QString>("clipboard");

    QTest::newRow("Ctrl+C copies") << "<Shift+End><Ctrl+C>" << "old" << "mov ax" << "mov ax";
    QTest::newRow("Ctrl+Insert copies") << "<Shift+End><Ctrl+Ins>" << "old" << "mov ax" << "mov ax";
    QTest::newRow("Ctrl+C without a selection keeps the clipboard") << "<Ctrl+C>" << "old" << "mov ax" << "old";
    // Shift+Ctrl+Right from offset 0 selects mov with its trailing space, so the cut leaves ax and
    // the clipboard holds those four units.
    QTest::newRow("Ctrl+X cuts") << "<Shift+Ctrl+Right><Ctrl+X>" << "old" << "ax" << "mov ";
    QTest::newRow("Shift+Delete cuts") << "<Shift+Ctrl+Right><Shift+Del>" << "old" << "ax" << "mov ";
    QTest::newRow("Ctrl+V pastes") << "<End><Ctrl+V>" << ", bx" << "mov ax, bx" << ", bx";
    QTest::newRow("Shift+Insert pastes") << "<End><Shift+Ins>" << ", bx" << "mov ax, bx" << ", bx";
    QTest::newRow("pasting replaces the selection") << "<Shift+End><Ctrl+V>" << "nop" << "nop" << "nop";
    // CRLF and a lone CR in the pasted text both become a plain line feed, while the clipboard
    // keeps its own line breaks; the paste goes in at offset 0, before mov ax.
    QTest::newRow("pasted line breaks become the text's own") << "<Ctrl+V>" << "a\r\nb\r" << "a\nb\nmov ax"
                                                              << "a\r\nb\r";
}

void TestTextAreaEditing::clipboard()
{
    QFETCH(QString, script);
    QFETCH(QString, offered);
    QFETCH(QString, result);
    QFETCH(QString, clipboard);
    QGuiApplication::clipboard()->setText(offered);
    area->setPlainText(QStringLiteral("mov ax"));
    PlayKeys(area.get(), script);
    QCOMPARE(area->toPlainText(), result);
    // QTRY_COMPARE processes events and retries until the clipboard reads as expected or its
    // timeout passes.
    QTRY_COMPARE(QGuiApplication::clipboard()->text(), clipboard);
}

void TestTextAreaEditing::pasteWithoutText_data()
{
    QTest::addColumn<QString>("script");
    QTest::newRow("Ctrl+V") << "<Ctrl+V>";
    QTest::newRow("Shift+Insert") << "<Shift+Ins>";
}

void TestTextAreaEditing::pasteWithoutText()
{
    QFETCH(QString, script);
    // A program owns the clipboard but offers nothing, or only something else than text.
    auto* picture = new QMimeData;
    picture->setData(QStringLiteral("image/png"), QByteArray("\x89PNG"));
    // The loop runs twice, first with empty data and then with data holding only a PNG format;
    // QClipboard::setMimeData takes ownership of each object, so neither is deleted here.
    for (QMimeData* data : {new QMimeData, picture}) {
        QGuiApplication::clipboard()->setMimeData(data);
        area->setPlainText(QStringLiteral("mov ax"));
        PlayKeys(area.get(), script);
        QCOMPARE(area->toPlainText(), QStringLiteral("mov ax"));
        // The flag staying false shows that a paste without text does not count as an edit.
        QVERIFY(!area->isModified());
    }
}

void TestTextAreaEditing::selectionSignals()
{
    area->setPlainText(QStringLiteral("mov ax, bx"));
    QSignalSpy copyAvailable(area.get(), &TTextArea::copyAvailable);
    QSignalSpy selection(area.get(), &TTextArea::selectionChanged);
    QSignalSpy caret(area.get(), &TTextArea::cursorPositionChanged);
    // The first Shift+Right emits copyAvailable true, one selectionChanged and one
    // cursorPositionChanged.
    PlayKeys(area.get(), "<Shift+Right>");
    QCOMPARE(copyAvailable.count(), 1);
    QVERIFY(copyAvailable.last().at(0).toBool());
    QCOMPARE(selection.count(), 1);
    QCOMPARE(caret.count(), 1);
    PlayKeys(area.get(), "<Shift+Right>");
    // Extending the selection emits selectionChanged but not copyAvailable, since copying was
    // already possible.
    QCOMPARE(copyAvailable.count(), 1);
    QCOMPARE(selection.count(), 2);
    QCOMPARE(area->selectedText(), QStringLiteral("mo"));
    PlayKeys(area.get(), "<Right>");
    // Right collapses the selection, so copyAvailable fires again, now carrying false.
    QCOMPARE(copyAvailable.count(), 2);
    QVERIFY(!copyAvailable.last().at(0).toBool());
    QCOMPARE(selection.count(), 3);
}

void TestTextAreaEditing::inputMethodPreeditAndCommit()
{
    area->setPlainText(QStringLiteral("mov"));
    PlayKeys(area.get(), "<End>");
    const QRect before = area->caretRect();

    // A preedit of ka with no attributes is shown after the caret but is not part of the text, so
    // neither the text nor the flag changes.
    QInputMethodEvent compose(QStringLiteral("ka"), {});
    QCoreApplication::sendEvent(area.get(), &compose);
    QCOMPARE(area->toPlainText(), QStringLiteral("mov"));
    QVERIFY2(area->caretRect().left() > before.left(), "the caret stands after the composed text");
    QVERIFY(!area->isModified());

    // A commit with an empty preedit ends the composition and inserts one code unit after the
    // three of mov, leaving the caret at 4.
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("\u304B"));
    QCoreApplication::sendEvent(area.get(), &commit);
    QCOMPARE(area->toPlainText(), QString::fromUtf8("mov\u304B"));
    QCOMPARE(area->position(), 4);

    // Shift+Home selects the whole line, the commit replaces it, and one Ctrl+Z brings back both
    // the selection's text and the committed character.
    PlayKeys(area.get(), "<Shift+Home>");
    QInputMethodEvent replace;
    replace.setCommitString(QStringLiteral("ret"));
    QCoreApplication::sendEvent(area.get(), &replace);
    QCOMPARE(area->toPlainText(), QStringLiteral("ret"));
    PlayKeys(area.get(), "<Ctrl+Z>");
    QCOMPARE(area->toPlainText(), QString::fromUtf8("mov\u304B"));
}

void TestTextAreaEditing::inputMethodQueries()
{
    const QString line = LongLine(100000);
    area->setPlainText("first\n" + line + "\nlast");
    // Offset 6 is past first and its line break, so the caret stands at column 50000 of the long
    // line.
    area->setCaret(6 + 50000);
    QVERIFY(AskInputMethod(area.get(), Qt::ImEnabled).toBool());
    const QString surrounding = AskInputMethod(area.get(), Qt::ImSurroundingText).toString();
    QVERIFY(!surrounding.isEmpty());
    // The surrounding text is a window of fewer than 10000 units around the caret, not the
    // 100000-unit line, and ImCursorPosition counts within that window; with a caret of 300, for
    // example, the window's first 300 units must equal line.mid(49700, 300).
    QVERIFY(surrounding.size() < 10000);
    const int caret = AskInputMethod(area.get(), Qt::ImCursorPosition).toInt();
    QCOMPARE(surrounding.left(caret), line.mid(50000 - caret, caret));
    QCOMPARE(surrounding.mid(caret), line.mid(50000, surrounding.size() - caret));
    const QRect rect = AskInputMethod(area.get(), Qt::ImCursorRectangle).toRect();
    QCOMPARE(rect.size(), area->caretRect().size());
    QCOMPARE(AskInputMethod(area.get(), Qt::ImFont).value<QFont>(), area->font());

    area->setSelection(6 + 49990, 6 + 50000);
    QCOMPARE(AskInputMethod(area.get(), Qt::ImCurrentSelection).toString(), line.mid(49990, 10));
    // The anchor is 10 units before the caret, counted in the same window as the caret reported
    // before.
    QCOMPARE(AskInputMethod(area.get(), Qt::ImAnchorPosition).toInt(), caret - 10);
}

// Each row binds shortcut to a window action added to the area, plays script, and expects result
// with the action never triggered.
void TestTextAreaEditing::editingKeysBeatShortcuts_data()
{
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("result");
    QTest::newRow("Ctrl+A") << "Ctrl+A" << "mov ax<Ctrl+A>x" << "x";
    // Ctrl+Z undoes the typing down to the empty text instead of firing the action.
    QTest::newRow("Ctrl+Z") << "Ctrl+Z" << "mov ax<Ctrl+Z>" << "";
    QTest::newRow("Home") << "Home" << "mov ax<Home>x" << "xmov ax";
    // The m keys in the script type letters; they do not fire the action bound to M.
    QTest::newRow("a printable key") << "M" << "mov axm" << "mov axm";
}

void TestTextAreaEditing::editingKeysBeatShortcuts()
{
    QFETCH(QString, shortcut);
    QFETCH(QString, script);
    QFETCH(QString, result);
    // The action is added to the area itself, so it is within reach of the keys played there.
    QAction action(QStringLiteral("window command"));
    action.setShortcut(QKeySequence(shortcut));
    area->addAction(&action);
    QSignalSpy triggered(&action, &QAction::triggered);
    PlayKeys(area.get(), script);
    QCOMPARE(area->toPlainText(), result);
    QCOMPARE(triggered.count(), 0);
}

void TestTextAreaEditing::accessibleText()
{
    area->setPlainText(QStringLiteral("mov ax, 1\nint 21h\n"));
    // Down moves to offset 10, the start of the second line, and Shift+End selects int 21h up to
    // offset 17.
    PlayKeys(area.get(), "<Down><Shift+End>");
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(area.get());
    QVERIFY(accessible);
    QCOMPARE(accessible->role(), QAccessible::EditableText);
    QVERIFY(accessible->state().multiLine);
    QVERIFY(accessible->state().editable);
    QVERIFY(accessible->state().focusable);
    QAccessibleTextInterface* text = accessible->textInterface();
    QVERIFY(text);
    // The first line with its break is 10 units and the second is 8, 18 in all.
    QCOMPARE(text->characterCount(), 18);
    // The range is half-open: offsets 4 and 5 give ax.
    QCOMPARE(text->text(4, 6), QStringLiteral("ax"));
    QCOMPARE(text->cursorPosition(), 17);
    int start = 0;
    int end = 0;
    QCOMPARE(text->selectionCount(), 1);
    text->selection(0, &start, &end);
    QCOMPARE(std::pair(start, end), std::pair(10, 17));
    // Start and end are reused as output for each boundary query.
    QCOMPARE(text->textAtOffset(5, QAccessible::WordBoundary, &start, &end), QStringLiteral("ax"));
    QCOMPARE(text->textAtOffset(12, QAccessible::LineBoundary, &start, &end), QStringLiteral("int 21h"));
    // Offset 2 is inside the first line, so the text after it at line boundary is the second line.
    QCOMPARE(text->textAfterOffset(2, QAccessible::LineBoundary, &start, &end), QStringLiteral("int 21h"));
    // offsetAtPoint takes screen coordinates, so the point is mapped from the viewport to global
    // ones.
    QCOMPARE(text->offsetAtPoint(area->viewport()->mapToGlobal(PointOf(5))), 5);

    QAccessibleEditableTextInterface* editable = accessible->editableTextInterface();
    QVERIFY(editable);
    // Replacing offsets 0 to 3 swaps mov for add through the accessibility interface.
    editable->replaceText(0, 3, QStringLiteral("add"));
    QCOMPARE(area->toPlainText(), QStringLiteral("add ax, 1\nint 21h\n"));
}

// QTEST_MAIN supplies main, and the moc include is needed because the Q_OBJECT class is defined in
// this file.
QTEST_MAIN(TestTextAreaEditing)
#include "tst_textareaediting.moc"
