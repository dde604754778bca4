/*
 * Opens editor windows on the suite's frame and checks what their text area paints and reports.
 * With colouring and line numbers off, its pixels must equal those of a plain TTextArea set up
 * alike; with them on, colour kinds, a number margin and marked lines must show. Other cases
 * compare what TAsmTextColours gives for a stretch of a very long line with ColourAsmLine run over
 * the whole line, starting from the block state carried down from the lines above. The last case
 * compares the Ln/Col label with LineColumn's count for the text before the caret.
 */
#include "AsmTextColours.h"
#include "EditorSuite.h"
#include "KeyScript.h"
#include "LineColumn.h"
#include "MDIEdit.h"
#include "MDIFrame.h"
#include "SettingsStore.h"
#include "TestSupport.h"
#include "TextArea.h"
#include "WorkbenchFixture.h"

#include <QAction>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <tuple>

namespace {

// Five lines once split at its newlines, the last one empty: a label with an instruction and a ';'
// comment, a second instruction, and a block comment closed before 'ret' on the next line, so the
// comment and mnemonic colours both have text to fall on.
const QString Source = QStringLiteral("start:  mov ax, 0x1F   ; set up\n        int 21h\n/* block\n   comment */ ret\n");

// Counts only pixels equal to the colour exactly, so shades blended at glyph edges are left out;
// callers therefore ask only whether a count is zero or above zero, never for a set number.
int PixelsOf(const QImage& image, const QColor& colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) == colour;
    return count;
}

} // namespace

// Line numbers and colours: off, the editor looks exactly as the plain text area; on, they show.
class TEditorLooksTest : public TEditorSuite {
    Q_OBJECT

private slots:
    void offLooksAsThePlainTextArea();
    void coloursShowKindsApart();
    void lineNumbersMoveTheTextOver();
    void blockCommentStateFollowsEdits();
    void longLinesColouredByStretches_data();
    void longLinesColouredByStretches();
    void lineBelowFollowsEditsFarUpALongLine_data();
    void lineBelowFollowsEditsFarUpALongLine();
    void caretColumnFollowsMovesAndEdits_data();
    void caretColumnFollowsMovesAndEdits();

private:
    TEditForm* NewWindow(const QString& text);
    // The editor's text area as drawn, beside a plain text area of the same font, colours and size.
    QImage Grab(TTextArea* area);
};

TEditForm* TEditorLooksTest::NewWindow(const QString& text)
{
    return NewEditorWindow(*frame_, text);
}

QImage TEditorLooksTest::Grab(TTextArea* area)
{
    // repaint() paints at once rather than queueing an update, so the grab shows the area as it
    // stands after the last toggle or edit; one case calls Grab only for this paint.
    area->viewport()->repaint();
    // Converting to RGB32 puts both grabs in one format, so QImage equality and exact colour
    // counts compare only red, green and blue.
    return area->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

void TEditorLooksTest::offLooksAsThePlainTextArea()
{
    TEditForm* editor = NewWindow(Source);
    // The reference takes from Memo1 everything that changes pixels: font, palette, frame shape
    // and size.
    TTextArea plain;
    plain.setFont(editor->Memo1->font());
    plain.setPalette(editor->Memo1->palette());
    plain.setFrameShape(editor->Memo1->frameShape());
    // Scroll bars kept always on make the reference's viewport size independent of how much text
    // it holds.
    plain.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    plain.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    plain.resize(editor->Memo1->size());
    plain.setPlainText(Source);
    plain.show();
    QVERIFY(QTest::qWaitForWindowExposed(&plain));
    const QImage expected = Grab(&plain);
    QCOMPARE(Grab(editor->Memo1), expected);
    // Turned on and off again, nothing of either stays behind.
    editor->Colours1->trigger();
    editor->LineNumbers1->trigger();
    // The look must change while both are on, or the final equality would show nothing about
    // switching them off.
    QVERIFY(Grab(editor->Memo1) != expected);
    editor->Colours1->trigger();
    editor->LineNumbers1->trigger();
    QCOMPARE(Grab(editor->Memo1), expected);
}

void TEditorLooksTest::coloursShowKindsApart()
{
    TEditForm* editor = NewWindow(Source);
    const QColor comment = TAsmTextColours::ColourOf(TAsmColour::Comment);
    const QColor mnemonic = TAsmTextColours::ColourOf(TAsmColour::Mnemonic);
    QVERIFY(comment != mnemonic);
    QImage shown = Grab(editor->Memo1);
    // With colouring off neither colour may appear, so any pixel counted after the trigger comes
    // from the colouring.
    QCOMPARE(PixelsOf(shown, comment), 0);
    QCOMPARE(PixelsOf(shown, mnemonic), 0);
    editor->Colours1->trigger();
    shown = Grab(editor->Memo1);
    QVERIFY(PixelsOf(shown, comment) > 0);
    QVERIFY(PixelsOf(shown, mnemonic) > 0);
    // A selection is drawn over the colours.
    editor->Memo1->selectAll();
    QCOMPARE(PixelsOf(Grab(editor->Memo1), mnemonic), 0);
}

void TEditorLooksTest::lineNumbersMoveTheTextOver()
{
    TEditForm* editor = NewWindow(Source);
    // Without line numbers the viewport sits at the widget's left edge, so its x offset later
    // measures the margin.
    QCOMPARE(editor->Memo1->viewport()->x(), 0);
    const QImage before = Grab(editor->Memo1);
    editor->LineNumbers1->trigger();
    QVERIFY(editor->Memo1->lineNumbers());
    const int margin = editor->Memo1->viewport()->x();
    QVERIFY(margin > 0);
    const QList<std::pair<qsizetype, int>> starts = editor->Memo1->shownLineStarts();
    QVERIFY(starts.size() >= 5);
    QCOMPARE(starts[1].first, 1);
    // The text is the same, moved right by the margin; the margin holds the numbers.
    const QImage after = Grab(editor->Memo1);
    // A band 60 pixels high is compared, its width cut by the margin and by 40 more pixels at the
    // right; with a grab 400 wide and a margin of 30, columns 30 to 359 of after must equal
    // columns 0 to 329 of before.
    const int width = before.width() - margin - 40;
    QCOMPARE(after.copy(margin, 0, width, 60), before.copy(0, 0, width, 60));
    QVERIFY(PixelsOf(after.copy(0, 0, margin, 60), editor->Memo1->palette().color(QPalette::Text)) > 0);
    // A marked line (a tool's error) shows in the margin on the highlight colour.
    const QColor highlight = editor->Memo1->palette().color(QPalette::Highlight);
    QCOMPARE(PixelsOf(after.copy(0, 0, margin, 60), highlight), 0);
    editor->Memo1->markLine(1);
    const QImage marked = Grab(editor->Memo1);
    QVERIFY(PixelsOf(marked.copy(0, starts[1].second, margin - 1, 4), highlight) > 0);
    QCOMPARE(PixelsOf(marked.copy(0, starts[0].second, margin - 1, 4), highlight), 0);
    // A text that needs more digits gets a wider margin.
    editor->Memo1->setPlainText(QString(1000, QLatin1Char('\n')));
    QVERIFY(editor->Memo1->viewport()->x() > margin);
}

void TEditorLooksTest::blockCommentStateFollowsEdits()
{
    TEditForm* editor = NewWindow(QStringLiteral("/* a\nmov ax, 1\nb */ ret"));
    // The same colourer is asked before and after the edit, so it has to follow the change rather
    // than keep what it worked out first.
    TAsmTextColours colours(editor->Memo1);
    const QList<TTextColour> inside = colours.Colours(1, 0, editor->Memo1->buffer().LineLength(1));
    QCOMPARE(inside.size(), 1);
    QCOMPARE(inside[0].Length, 9);
    QCOMPARE(inside[0].Colour, TAsmTextColours::ColourOf(TAsmColour::Comment));
    editor->Memo1->setSelection(0, 2);
    editor->Memo1->insertPlainText(QStringLiteral(";"));
    const QList<TTextColour> outside = colours.Colours(1, 0, editor->Memo1->buffer().LineLength(1));
    QCOMPARE(outside.size(), 3);
    QCOMPARE(outside[0].Colour, TAsmTextColours::ColourOf(TAsmColour::Mnemonic));
}

void TEditorLooksTest::longLinesColouredByStretches_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("typed");   // typed at the end of the text after a first colouring
    QTest::addColumn<int>("from");        // the stretch asked for, in the last line
    QTest::addColumn<int>("length");
    // Each copy of the statement is 31 characters, so 8000 of them make a line of 248000; in the
    // second row 'push cx' brings the end to 248007, and its stretch, 247990 to 248010, reaches
    // past that end.
    const QString statements = QStringLiteral("mov ax, 0x1F 'a b' add bx, 12h ").repeated(8000);
    QTest::newRow("the middle of a long line") << statements << "" << 150000 << 300;
    QTest::newRow("the end, after typing there") << statements << "push cx" << 247990 << 20;
    QTest::newRow("a comment begun early") << "mov ax, 1 ; " + statements << "" << 200000 << 100;
    QTest::newRow("a block comment across the stretch") << statements + "/* " + statements + " */ ret" << "x"
                                                        << 400000 << 200;
    QTest::newRow("a label, then a long line below a block comment")
        << "/* a\nb */ msg: db " + statements << "" << 100000 << 50;
}

// A long line coloured only around the stretch painted gets there the colours of the whole
// line coloured at once, before and after an edit at its end.
void TEditorLooksTest::longLinesColouredByStretches()
{
    QFETCH(QString, text);
    QFETCH(QString, typed);
    QFETCH(int, from);
    QFETCH(int, length);
    TEditForm* editor = NewWindow(text);
    TAsmTextColours colours(editor->Memo1);
    const TTextBuffer& buffer = editor->Memo1->buffer();
    const qsizetype line = buffer.LineCount() - 1;
    // An empty stretch at the line's end is asked for first, so the colourer has already been
    // through the line once before any typing.
    colours.Colours(line, buffer.LineLength(line), buffer.LineLength(line));
    if (!typed.isEmpty()) {
        editor->Memo1->moveCaret(TTextArea::TMove::End);
        QTest::keyClicks(editor->Memo1, typed);
    }
    // Clips each stretch to from..from+length and keeps its start, length and RGB, so results
    // compare equal however stretches are split at the window's edges: a stretch at 149990 of
    // length 30, with from at 150000, becomes (150000, 20).
    const auto within = [&](const QList<TTextColour>& all) {
        QList<std::tuple<qsizetype, qsizetype, QRgb>> kept;
        for (const TTextColour& colour : all) {
            const qsizetype start = std::max<qsizetype>(colour.Start, from);
            const qsizetype end = std::min<qsizetype>(colour.Start + colour.Length, from + length);
            if (start < end)
                kept.append({start, end - start, colour.Colour.rgb()});
        }
        return kept;
    };
    // The reference carries the block state down through every line above the last, then colours
    // the last line whole in one call.
    TAsmBlockState start;
    for (qsizetype above = 0; above < line; ++above)
        start = ColourAsmLine(buffer.LineText(above), start).End;
    QList<TTextColour> whole;
    for (const TAsmSpan& span : ColourAsmLine(buffer.LineText(line), start).Spans)
        whole.append({span.Start, span.Length, TAsmTextColours::ColourOf(span.Colour)});
    const auto expected = within(whole);
    QVERIFY(!expected.isEmpty());
    QCOMPARE(within(colours.Colours(line, from, from + length)), expected);
}

void TEditorLooksTest::lineBelowFollowsEditsFarUpALongLine_data()
{
    QTest::addColumn<QString>("line");  // a long line, coloured to its end before the edit
    QTest::addColumn<QString>("keys");  // played ten characters into it
    QTest::addColumn<bool>("comment");  // whether the line below it shows as a comment then
    const QString statements = QStringLiteral("mov ax, 0x1F 'a b' add bx, 12h ").repeated(3000);
    const QString open = statements + QStringLiteral("/* open");
    QTest::newRow("a letter: the comment at its end goes on") << open << "x" << true;
    QTest::newRow("a letter removed: the comment goes on") << open << "<Backspace>" << true;
    QTest::newRow("a letter: no comment below") << statements << "x" << false;
    QTest::newRow("a string opened hides the comment's start") << open << "\"" << false;
    QTest::newRow("a string opened and closed") << open << "\"\"" << true;
    QTest::newRow("a line comment hides the comment's start") << open << ";" << false;
    QTest::newRow("a block comment opened") << statements << "/*" << true;
    QTest::newRow("a block comment closed") << "/* " + statements << "*/" << false;
}

// The line below a long line shows the state its end reaches after an edit far from that end,
// whether the edit changes that state or not.
void TEditorLooksTest::lineBelowFollowsEditsFarUpALongLine()
{
    QFETCH(QString, line);
    QFETCH(QString, keys);
    QFETCH(bool, comment);
    TEditForm* editor = NewWindow(QStringLiteral("start:\n") + line + QStringLiteral("\n\tmov ax, 1\n"));
    TTextArea* area = editor->Memo1;
    editor->Colours1->trigger();
    area->setFocus();
    PlayKeys(area, QStringLiteral("<Down><End>"));
    Grab(area);
    PlayKeys(area, QStringLiteral("<Home>") + QStringLiteral("<Right>").repeated(10));
    Grab(area);
    PlayKeys(area, keys);
    const TTextBuffer& buffer = area->buffer();
    TAsmBlockState below;
    for (qsizetype above = 0; above < 2; ++above)
        below = ColourAsmLine(buffer.LineText(above), below).End;
    QCOMPARE(below.Kind != TAsmBlockState::TKind::None, comment);
    area->viewport()->repaint();
    const QImage shown = area->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    int top = -1;
    for (const auto& [shownLine, y] : area->shownLineStarts()) {
        if (shownLine == 2)
            top = y;
    }
    QVERIFY(top >= 0);
    const QImage row = shown.copy(0, top, shown.width(), area->fontMetrics().height());
    QCOMPARE(PixelsOf(row, TAsmTextColours::ColourOf(TAsmColour::Comment)) > 0, comment);
    QCOMPARE(PixelsOf(row, TAsmTextColours::ColourOf(TAsmColour::Mnemonic)) > 0, !comment);
}

void TEditorLooksTest::caretColumnFollowsMovesAndEdits_data()
{
    QTest::addColumn<QString>("line");       // the second line of three
    QTest::addColumn<QStringList>("steps");  // keys played from the start of the text
    // Each copy is 15 code units holding two tabs and one non-ASCII character, so 1200 copies make
    // an 18000-unit line; the 3000 <Left> moves take the caret far back before an edit.
    const QString tabbed = QStringLiteral("\tmov\tax, 1 ; \u65e5 ").repeated(1200);
    const QString back = QStringLiteral("<Left>").repeated(3000);
    QTest::newRow("to the end and back")
        << tabbed << QStringList{"<Down><End>", "<Left>", back, "<Home>", "<End>", back + back, "<Right>"};
    QTest::newRow("a tab typed far before the caret")
        << tabbed << QStringList{"<Down><End>", back, "<Tab>", "<End>", "<Left>"};
    QTest::newRow("a letter typed at the line's start")
        << tabbed << QStringList{"<Down><End>", "<Home>", "x", "<End>", back};
    QTest::newRow("a tab deleted far before the caret")
        << tabbed << QStringList{"<Down><End>", back, "<Backspace>", "<End>", back + "<Delete>", "<End>"};
    QTest::newRow("Backspace and typing at the end")
        << tabbed << QStringList{"<Down><End>", "<Backspace>", "<Backspace>", "\t", "ab", "<Left>"};
    QTest::newRow("the line joined to the one above")
        << tabbed << QStringList{"<Down><End>", "<Home>", "<Backspace>", "<End>", back};
    QTest::newRow("a line broken far before the caret")
        << tabbed << QStringList{"<Down><End>", back, "<Return>", "<Up><End>", "<Down><End>"};
    QTest::newRow("to the lines around and back")
        << tabbed << QStringList{"<Down><End>", "<Down>", "<Up>", "<Up>", "<Down><End>"};
    QTest::newRow("an edit undone far before the caret")
        << tabbed << QStringList{"<Down><End>", "<Home>", "\t", "<End>", "<Ctrl+Z>", "<Ctrl+Y>"};
    // Each of the 5000 characters takes two UTF-16 code units, so code-unit and character
    // positions part ways along the line.
    QTest::newRow("characters of two code units across the marks")
        << "a" + QString::fromUtf8("\U0001D11E").repeated(5000)
        << QStringList{"<Down><End>", back, "<Home>", "<End>", back + back, "b", "<End>"};
}

// The Ln/Col panel counts the columns as the line stands after every move and edit: tabs and
// wide characters far before the caret count.
void TEditorLooksTest::caretColumnFollowsMovesAndEdits()
{
    QFETCH(QString, line);
    QFETCH(QStringList, steps);
    TEditForm* editor = NewWindow(QStringLiteral("start:\n") + line + QStringLiteral("\n\tret\n"));
    TTextArea* area = editor->Memo1;
    area->setFocus();
    const TTextBuffer& buffer = area->buffer();
    // After every step the expected caption is built from the buffer alone: ColumnAfter runs over
    // the text from the caret line's start to the caret, and line and column are then made
    // one-based.
    for (const QString& step : steps) {
        PlayKeys(area, step);
        const qsizetype caretLine = buffer.LineOf(area->position());
        const qsizetype lineStart = buffer.LineStart(caretLine);
        const qsizetype column = LineColumn::ColumnAfter(buffer.Text(lineStart, area->position() - lineStart));
        QCOMPARE(frame_->CaretPlace->PlaceLabel->text(), LineColumn::Caption(caretLine + 1, column + 1));
    }
}

QTEST_MAIN(TEditorLooksTest)
#include "tst_editorlooks.moc"
