// What the text area shows: lines aligned, wrapped lines and moving by their rows, scrolling and
// paging through many lines and along a very long one, the line height of the font, the lines
// as displayed, and a marked line.

#include "KeyScript.h"
#include "TextArea.h"
#include "TextAreaSuite.h"

#include <QScrollBar>
#include <QtTest>

// The slots read layout through PointOf, caretRect, displayedLines and the scroll bars. Keys are
// fed in with PlayKeys.
class TestTextAreaView : public TTextAreaSuite {
    Q_OBJECT

private slots:
    void alignment_data();
    void alignment();

    void wrapShowsPieces();
    void wrapMovesByRows();

    void verticalScrollBarCountsLines();
    void pageDownMovesAPage();
    void manyLines();
    void longLine_data();
    void longLine();

    void fontChangesLineHeight();
    void displayedLines_data();
    void displayedLines();
    void markedLineShowsUntilCaretMoveOrEdit_data();
    void markedLineShowsUntilCaretMoveOrEdit();
};

void TestTextAreaView::alignment_data()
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

void TestTextAreaView::alignment()
{
    QFETCH(int, alignment);
    QFETCH(bool, wrap);
    QFETCH(double, place);
    area->setWordWrap(wrap);
    // The scroll-bar policy is fixed so that no bar appears or goes away, which would change the
    // viewport width being measured.
    area->setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
    area->setAlignment(Qt::Alignment(alignment));
    area->setPlainText(QStringLiteral("ret\nmov ax, 1"));
    // "ret" is the first line, so positions 0 and 3 give the x of its two ends.
    const int start = PointOf(0).x();
    const int end = PointOf(3).x();
    const int width = area->viewport()->width();
    const int slack = 12;
    // Where the line stands: its left edge for left, its right edge for right, its middle for centre.
    const double edge = start + (end - start) * place;
    // As a worked case, right alignment in a 400-pixel viewport needs the end of "ret" within 12
    // pixels of 400. Centre alignment needs the middle of the line within 12 pixels of 200.
    QVERIFY2(std::abs(edge - width * place) <= slack,
             qPrintable(QStringLiteral("line from %1 to %2 in %3").arg(start).arg(end).arg(width)));
    QVERIFY(end > start);
}

void TestTextAreaView::wrapShowsPieces()
{
    // The long line is 13 characters times 20, that is 260. The final line break adds no row, so
    // "ret" is the last displayed line.
    const QString words = QStringLiteral("mov ax, bx ; ").repeated(20);
    area->setPlainText(words + "\nret\n");
    area->setWordWrap(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const QStringList lines = area->displayedLines();
    QVERIFY2(lines.size() > 3, qPrintable(lines.join('|')));
    QCOMPARE(lines.last(), QStringLiteral("ret"));
    // Joining every row except "ret" gives the long line back, so wrapping splits it without
    // losing or adding characters.
    QCOMPARE(lines.mid(0, lines.size() - 1).join(QString()), words);
    const QFontMetrics metrics(area->font());
    for (const QString& line : lines.mid(0, lines.size() - 2)) {
        QVERIFY2(line.endsWith(' '), qPrintable(line));
        // A row may end in a space that hangs past the edge, so only the trimmed row has to fit
        // the viewport width.
        QVERIFY(metrics.horizontalAdvance(line.trimmed()) <= area->viewport()->width());
    }
    QCOMPARE(area->horizontalScrollBar()->maximum(), 0);

    area->setWordWrap(false);
    // Unwrapped, the long line is one row again, and the horizontal bar gets a range to scroll
    // along it.
    QCOMPARE(area->displayedLines(), (QStringList{words, QStringLiteral("ret")}));
    QVERIFY(area->horizontalScrollBar()->maximum() > 0);
}

void TestTextAreaView::wrapMovesByRows()
{
    area->setWordWrap(true);
    area->setPlainText(QStringLiteral("mov ax, bx ; ").repeated(20));
    const QRect first = area->caretRect();
    PlayKeys(area.get(), "<Down>");
    QCOMPARE(area->caretRect().top(), first.top() + first.height());
    QVERIFY(area->position() > 0);
    const qsizetype rowStart = area->position();
    PlayKeys(area.get(), "<End>");
    // End goes to the end of the current row, not of the whole line, so the top of the caret does
    // not change.
    QCOMPARE(area->caretRect().top(), first.top() + first.height());
    QVERIFY(area->position() > rowStart);
    PlayKeys(area.get(), "<Home>");
    QCOMPARE(area->position(), rowStart);
}

void TestTextAreaView::verticalScrollBarCountsLines()
{
    area->setPlainText(Listing(300));
    QScrollBar* bar = area->verticalScrollBar();
    QVERIFY(bar->maximum() < 301);
    QVERIFY(bar->maximum() > 301 - 40);
    // The bar counts in lines, so maximum plus pageStep equals the 301 lines expected. The two
    // bounds keep the page between 1 and 40 lines.
    QCOMPARE(bar->maximum() + bar->pageStep(), 301);
    PlayKeys(area.get(), "<Ctrl+End>");
    QCOMPARE(bar->value(), bar->maximum());
    QVERIFY(area->viewport()->rect().contains(area->caretRect()));
    PlayKeys(area.get(), "<Ctrl+Home>");
    QCOMPARE(bar->value(), 0);
    // Scrolling by the bar moves the view but not the caret.
    bar->setValue(100);
    QCOMPARE(area->position(), 0);
    QTest::mouseClick(area->viewport(), Qt::LeftButton, {}, QPoint(10, area->caretRect().height() / 2 + 4));
    QCOMPARE(area->buffer().LineOf(area->position()), 100);
}

void TestTextAreaView::pageDownMovesAPage()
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

void TestTextAreaView::manyLines()
{
    area->setPlainText(Listing(200000));
    // Ctrl+End lands on the empty line after the last break, so Up reaches the last listed line.
    PlayKeys(area.get(), "<Ctrl+End><Up>");
    QCOMPARE(LineOfCaret(), QStringLiteral("label199999:\tmov ax, 199999 ; set up"));
    PlayKeys(area.get(), "<End>;");
    // End followed by ";" appends to that line, so the last three characters become "p;\n", from
    // "set up" plus the semicolon and the final break.
    QVERIFY(area->buffer().Text(area->buffer().Length() - 3, 3) == QStringLiteral("p;\n"));
    QVERIFY(area->viewport()->rect().contains(area->caretRect()));
    PlayKeys(area.get(), "<Ctrl+Home>");
    QCOMPARE(LineOfCaret(), QStringLiteral("label0:\tmov ax, 0 ; set up"));
}

void TestTextAreaView::longLine_data()
{
    QTest::addColumn<bool>("wrap");
    QTest::newRow("unwrapped") << false;
    QTest::newRow("wrapped") << true;
}

void TestTextAreaView::longLine()
{
    QFETCH(bool, wrap);
    area->setWordWrap(wrap);
    area->setHorizontalScrollBarPolicy(wrap ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAlwaysOn);
    // The line is 2 * 1024 * 1024 = 2097152 characters long.
    const QString line = LongLine(2 * 1024 * 1024);
    area->setPlainText(line);
    const QRect viewport = area->viewport()->rect();

    PlayKeys(area.get(), "<Ctrl+End>");
    QCOMPARE(area->position(), line.size());
    QVERIFY(viewport.contains(area->caretRect()));
    // Only the unwrapped area has to scroll sideways to show a caret at the end; wrapped, the bar
    // stays at 0.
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
    // In an unwrapped single line, two Left presses move the caret left of where the click put it.
    QVERIFY(area->caretRect().left() < PointOf(inside).x());

    PlayKeys(area.get(), "<Ctrl+Home>");
    QCOMPARE(area->position(), 0);
    QCOMPARE(area->horizontalScrollBar()->value(), 0);
    QCOMPARE(area->caretRect().left(), PointOf(0).x());
    QVERIFY(viewport.contains(area->caretRect()));
}

void TestTextAreaView::fontChangesLineHeight()
{
    area->setPlainText(QStringLiteral("a\nb"));
    // Position 2 is the start of "b", so the difference is one row height.
    const auto rowHeight = [this]() { return PointOf(2).y() - PointOf(0).y(); };
    const int small = rowHeight();
    QFont font = area->font();
    font.setPixelSize(28);
    area->setFont(font);
    // As a worked number, a row of 16 pixels means the 28-pixel font must give more than 24.
    QVERIFY2(rowHeight() > small * 3 / 2, qPrintable(QStringLiteral("%1 then %2").arg(small).arg(rowHeight())));
    QVERIFY(area->caretRect().height() > small * 3 / 2);
}

void TestTextAreaView::displayedLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    // A final line break adds no row, while "\n" alone shows one empty row. Empty lines and tabs
    // within the text appear as they stand.
    QTest::newRow("empty text") << "" << QStringList();
    QTest::newRow("final line break") << "mov ax, 1\nint 21h\n" << QStringList{"mov ax, 1", "int 21h"};
    QTest::newRow("empty lines within") << "a\n\n\tb\n\n" << QStringList{"a", "", "\tb", ""};
    QTest::newRow("only a line break") << "\n" << QStringList{""};
}

void TestTextAreaView::displayedLines()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    // The lines are short, so wrapping must leave the same rows as no wrapping.
    for (bool wrap : {false, true}) {
        area->setWordWrap(wrap);
        area->setPlainText(text);
        QCOMPARE(area->displayedLines(), lines);
    }
}

void TestTextAreaView::markedLineShowsUntilCaretMoveOrEdit_data()
{
    QTest::addColumn<QString>("script"); // what ends the mark
    QTest::newRow("caret move") << "<Right>";
    QTest::newRow("edit") << "x";
}

// A marked line shows on a highlighted background beyond its text, the other lines not.
void TestTextAreaView::markedLineShowsUntilCaretMoveOrEdit()
{
    QFETCH(QString, script);
    area->setPlainText(QStringLiteral("one\ntwo\nthree"));
    QList<int> rowMiddles;
    for (qsizetype line = 0; line < 3; ++line)
        rowMiddles << PointOf(area->buffer().LineStart(line)).y();
    area->setCaret(area->buffer().LineStart(1));
    area->markLine(1);
    QCOMPARE(area->markedLine(), 1);
    QVERIFY(!area->hasSelection());
    const auto backgroundOf = [this, rowMiddles](qsizetype line) {
        const QImage shown = area->viewport()->grab().toImage();
        // The pixel is sampled 5 pixels from the right edge, beyond the text of these short lines,
        // so it shows the row's background.
        return shown.pixelColor(shown.width() - 5, rowMiddles[line]);
    };
    const QColor plain = backgroundOf(0);
    QVERIFY(backgroundOf(1) != plain);
    QCOMPARE(backgroundOf(2), plain);
    PlayKeys(area.get(), script);
    QCOMPARE(area->markedLine(), -1);
    QCOMPARE(backgroundOf(1), plain);
}

QTEST_MAIN(TestTextAreaView)
#include "tst_textareaview.moc"
