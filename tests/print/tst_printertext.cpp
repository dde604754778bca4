/*
 * Checks TPrinterText, which lays lines of text out on a QPrinter. It prints into a PDF file and
 * reads the result back with the pdftotext and pdfinfo programs. Each test gets a fresh isolated
 * folder and a high-resolution PDF printer from init. It prints through the Print helper, which
 * writes every line and then closes the job. It then compares the word boxes from WordsOf against
 * the printable area and the font's metrics converted to points. The free functions NextTabStop
 * and FittingLength are also tested directly, with made-up widths.
 */
#include "Errors.h"
#include "PrinterText.h"
#include "TestSupport.h"

#include <QImage>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtTest>

#include <memory>

namespace {

// A word of the printout as pdftotext places it: page from 0, box in points from the paper's
// top left.
struct TWord {
    // Counted from 0 by WordsOf, so it can be compared directly with a page index.
    int page;
    QRectF box;
    QString text;
};

// Reads the bounding-box listing that pdftotext -bbox writes to standard output, one line at a
// time. Each page element raises the counter, which starts at -1 so that the first page is 0. Each
// word element becomes a TWord holding the text exactly as it stands between the tags.
QList<TWord> WordsOf(const QString& pdf)
{
    static const QRegularExpression word(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">(.*)</word>)re"));
    const QString html = QString::fromUtf8(RunProgram(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")}));
    QList<TWord> words;
    int page = -1;
    for (const QString& line : html.split(QLatin1Char('\n'))) {
        if (line.contains(QLatin1String("<page ")))
            ++page;
        if (const auto match = word.match(line); match.hasMatch()) {
            const QPointF topLeft(match.captured(1).toDouble(), match.captured(2).toDouble());
            const QPointF bottomRight(match.captured(3).toDouble(), match.captured(4).toDouble());
            words.append({page, QRectF(topLeft, bottomRight), match.captured(5)});
        }
    }
    return words;
}

// Takes the number after "Pages:" in pdfinfo's report. Without such a line, the empty capture
// converts to 0, which fails any page-count comparison.
int PageCountOf(const QString& pdf)
{
    static const QRegularExpression pages(QStringLiteral("Pages:\\s+(\\d+)"));
    return pages.match(QString::fromUtf8(RunProgram(QStringLiteral("pdfinfo"), {pdf}))).captured(1).toInt();
}

// Gives the distinct lines "line1" to "lineN", so a line printed on the wrong page, or printed
// twice, shows up when pages are compared.
QStringList Numbered(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines.append(QStringLiteral("line%1").arg(i));
    return lines;
}

} // namespace

class TestPrinterText : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void nextTabStop_data();
    void nextTabStop();
    void fittingLength_data();
    void fittingLength();

    void linesGoDownFromTopLeft();
    void pageBreaksWhenLinesNoLongerFit_data();
    void pageBreaksWhenLinesNoLongerFit();
    void emptyLineAtFootOfPageTakesRowOnNextPage();
    void longLineContinuesOnNextLine_data();
    void longLineContinuesOnNextLine();
    void tabMovesToMultipleOfEightAverageWidths_data();
    void tabMovesToMultipleOfEightAverageWidths();
    void formFeedBeginsNewPage();
    void emptyJobGivesPageWithoutText();
    void destructorEndsJob();
    void pixelSizedFontPrintsAtScreenSize();
    void textInFontColour();
    void printerThatCannotBeOpened();

private:
    // Each call starts a new job on the same printer and output file, so a test that prints twice
    // reads the first printout before the second call.
    void Print(const QStringList& lines, const QFont& font, const QColor& colour = Qt::black);
    void Print(const QStringList& lines) { Print(lines, font_); }
    // Printer measures in points, as pdftotext gives them.
    qreal Points(qreal devicePixels) const { return devicePixels * 72 / printer_->resolution(); }
    // In points from the paper's top left, the same frame as the TWord boxes.
    QRectF PrintableArea() const { return printer_->pageLayout().paintRect(QPageLayout::Point); }
    // Measured on the printer itself, so the values are in printer device pixels, which Points
    // converts.
    QFontMetricsF Metrics() const { return QFontMetricsF(font_, printer_.get()); }
    // Counts only whole rows: the paint-rect height in device pixels is divided by the line
    // spacing and truncated. A height of 1000 with a spacing of 60 gives 16 rows, and the 40
    // pixels left over hold none.
    int RowsPerPage() const;

    std::unique_ptr<IsolatedEnvironment> env_;
    std::unique_ptr<QPrinter> printer_;
    QString pdf_;
    const QFont font_{QStringLiteral("DejaVu Sans Mono"), 10};
};

// A skip here skips every test of the case, including the ones that print nothing.
void TestPrinterText::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        QSKIP("pdftotext and pdfinfo (poppler-utils) are needed to read the printouts");
}

void TestPrinterText::init()
{
    env_ = std::make_unique<IsolatedEnvironment>();
    // A new printer for each test, so page layout and output file never carry over from an earlier
    // test.
    printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer_->setOutputFormat(QPrinter::PdfFormat);
    pdf_ = env_->Work(QStringLiteral("printout.pdf"));
    printer_->setOutputFileName(pdf_);
}

void TestPrinterText::cleanup()
{
    // Torn down in the reverse of the order in which init built them.
    printer_.reset();
    env_.reset();
}

void TestPrinterText::Print(const QStringList& lines, const QFont& font, const QColor& colour)
{
    // The constructor opens the printer; printerThatCannotBeOpened shows what happens when it
    // cannot.
    TPrinterText device(printer_.get(), font, colour);
    for (const QString& line : lines)
        device.WriteLine(line);
    // Ends the job, so the file is complete before pdftotext reads it.
    device.Close();
}

int TestPrinterText::RowsPerPage() const
{
    return int(printer_->pageLayout().paintRectPixels(printer_->resolution()).height() / Metrics().lineSpacing());
}

// Stops lie at every multiple of 8 average widths. A position on a stop, or short of one by only a
// rounding error, goes on to the next stop. With a width of 10, 35 goes to 80 and 80 goes to 160.
void TestPrinterText::nextTabStop_data()
{
    QTest::addColumn<qreal>("x");
    QTest::addColumn<qreal>("averageWidth");
    QTest::addColumn<qreal>("stop");

    QTest::newRow("line start") << 0.0 << 10.0 << 80.0;
    QTest::newRow("within first") << 35.0 << 10.0 << 80.0;
    QTest::newRow("a character short of a stop") << 70.0 << 10.0 << 80.0;
    QTest::newRow("on a stop moves to the next") << 80.0 << 10.0 << 160.0;
    QTest::newRow("a rounding error short of a stop counts as on it") << 79.5 << 10.0 << 160.0;
    // A position built from floating-point products of 0.7 must still count as on the third stop
    // and move to the fourth.
    QTest::newRow("a sum of widths on a stop") << 0.7 * 8 * 3 << 0.7 << 0.7 * 8 * 4;
    // The stop width is 8 × 12.5 = 100, so 1000 lies on the tenth stop and moves to 1100.
    QTest::newRow("far along") << 1000.0 << 12.5 << 1100.0;
}

void TestPrinterText::nextTabStop()
{
    QFETCH(qreal, x);
    QFETCH(qreal, averageWidth);
    QFETCH(qreal, stop);

    QCOMPARE(NextTabStop(x, averageWidth), stop);
}

void TestPrinterText::fittingLength_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qreal>("room");
    QTest::addColumn<int>("length");

    // Every character is 10 wide.
    QTest::newRow("all fits") << "abcde" << 100.0 << 5;
    QTest::newRow("fits exactly") << "abcde" << 50.0 << 5;
    QTest::newRow("last character does not fit") << "abcde" << 49.9 << 4;
    // A room of 35 holds three characters (30); the fourth would end at 40.
    QTest::newRow("breaks at the character that no longer fits") << "abcdefghij" << 35.0 << 3;
    QTest::newRow("one character") << "abcde" << 10.0 << 1;
    QTest::newRow("no room") << "abcde" << 0.0 << 0;
    QTest::newRow("past the edge") << "abcde" << -20.0 << 0;
    QTest::newRow("empty") << "" << 10.0 << 0;
    // The emoji is two UTF-16 units, so "ab" plus the pair would need 40 of the 30 available. Only
    // the 2 units of "ab" fit, and the pair is not split.
    QTest::newRow("surrogate pair kept whole") << QString::fromUtf8("ab\U0001F600c") << 30.0 << 2;
    QTest::newRow("surrogate pair fits") << QString::fromUtf8("ab\U0001F600c") << 40.0 << 4;
}

void TestPrinterText::fittingLength()
{
    QFETCH(QString, text);
    QFETCH(qreal, room);
    QFETCH(int, length);

    // Width is counted in UTF-16 code units, so a surrogate pair costs 20.
    const auto widthOf = [](QStringView piece) { return 10.0 * piece.size(); };
    QCOMPARE(FittingLength(text, room, widthOf), length);
}

void TestPrinterText::linesGoDownFromTopLeft()
{
    Print({QStringLiteral("first"), QString(), QStringLiteral("third line")});

    QCOMPARE(PdfPages(pdf_), QList<QStringList>({{"first", "", "third line"}}));
    const QList<TWord> words = WordsOf(pdf_);
    // The empty line gives no word and "third line" gives two, so words[1] is "third", on the
    // third row.
    QCOMPARE(words.size(), 3);
    const qreal lineHeight = Points(Metrics().lineSpacing());
    QVERIFY(qAbs(words[0].box.left() - PrintableArea().left()) < 0.5);
    // The box pdftotext gives need not start exactly at the row's top, so half a line of slack is
    // allowed.
    QVERIFY(qAbs(words[0].box.top() - PrintableArea().top()) < lineHeight / 2);
    QVERIFY(qAbs(words[1].box.left() - PrintableArea().left()) < 0.5);
    QVERIFY2(qAbs(words[1].box.top() - words[0].box.top() - 2 * lineHeight) < 0.5,
             "an empty line takes a row of its own");
}

void TestPrinterText::pageBreaksWhenLinesNoLongerFit_data()
{
    QTest::addColumn<int>("pageFuls");
    QTest::addColumn<int>("more");
    QTest::addColumn<int>("pages");

    QTest::newRow("one full page") << 1 << 0 << 1;
    QTest::newRow("one line more") << 1 << 1 << 2;
    QTest::newRow("three full pages and some") << 3 << 20 << 4;
}

void TestPrinterText::pageBreaksWhenLinesNoLongerFit()
{
    QFETCH(int, pageFuls);
    QFETCH(int, more);
    QFETCH(int, pages);

    const int rows = RowsPerPage();
    // For example, three full pages and 20 more lines make 4 pages. The last page's slice from mid
    // is clipped to its 20 lines.
    const QStringList lines = Numbered(pageFuls * rows + more);
    Print(lines);

    QCOMPARE(PageCountOf(pdf_), pages);
    const QList<QStringList> printed = PdfPages(pdf_);
    QCOMPARE(printed.size(), pages);
    for (int page = 0; page < pages; ++page)
        QCOMPARE(printed[page], lines.mid(page * rows, rows));
    // No word may reach below the bottom of the printable area.
    for (const TWord& word : WordsOf(pdf_))
        QVERIFY2(word.box.bottom() <= PrintableArea().bottom(), qPrintable(word.text));
}

void TestPrinterText::emptyLineAtFootOfPageTakesRowOnNextPage()
{
    // The numbered lines fill the first page exactly, so the empty line falls on the first row of
    // page 1.
    Print(Numbered(RowsPerPage()) << QString() << QStringLiteral("after"));

    const QList<TWord> words = WordsOf(pdf_);
    QCOMPARE(words.last().text, QStringLiteral("after"));
    QCOMPARE(words.last().page, 1);
    // Both tops are measured from the paper's top. "after" lying one spacing below line1 shows
    // that the empty line took the top row of the new page.
    QVERIFY(qAbs(words.last().box.top() - words.first().box.top() - Points(Metrics().lineSpacing())) < 0.5);
}

void TestPrinterText::longLineContinuesOnNextLine_data()
{
    QTest::addColumn<QString>("start");

    QTest::newRow("from the left edge") << "";
    QTest::newRow("after a tab") << "ab\t";
}

void TestPrinterText::longLineContinuesOnNextLine()
{
    QFETCH(QString, start);

    QString longText;
    // Each chunk is two digits, 18 letters and a hyphen: 21 characters without a blank, 315 in
    // all, so the line needs several rows. The distinct numbers make a lost or repeated piece
    // change the joined text.
    for (int i = 0; i < 15; ++i)
        longText += QStringLiteral("%1abcdefghijklmnopqr-").arg(i, 2, 10, QLatin1Char('0'));
    Print({start + longText, QStringLiteral("next")});

    QList<TWord> words = WordsOf(pdf_);
    QVERIFY(words.size() >= 3);
    QCOMPARE(words.takeLast().text, QStringLiteral("next"));
    QString joined;
    for (const TWord& word : words)
        joined += word.text;
    // A tab prints no glyph, so the words joined without blanks must equal the text with its tab
    // removed.
    QCOMPARE(joined, QString(start + longText).remove(QLatin1Char('\t')));

    const qreal charWidth = Points(Metrics().horizontalAdvance(QLatin1Char('a')));
    for (int i = 0; i < words.size(); ++i) {
        QVERIFY(words[i].box.right() <= PrintableArea().right() + 0.5);
        // A word lower on the page than the one before it begins a new row.
        const bool startsRow = i == 0 || words[i].box.top() > words[i - 1].box.top();
        if (startsRow)
            QVERIFY(qAbs(words[i].box.left() - PrintableArea().left()) < 0.5);
        // A row that another row follows must end less than one character width from the right
        // edge.
        if (i + 1 < words.size() && words[i + 1].box.top() > words[i].box.top())
            QVERIFY2(words[i].box.right() > PrintableArea().right() - charWidth,
                     "a continued line is filled up to the last character that fits");
    }
}

void TestPrinterText::tabMovesToMultipleOfEightAverageWidths_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("stop");

    QTest::newRow("tab first") << "\tb" << 1;
    QTest::newRow("after a short word") << "a\tb" << 1;
    QTest::newRow("after seven characters") << "abcdefg\tb" << 1;
    QTest::newRow("after eight characters") << "abcdefgh\tb" << 2;
    QTest::newRow("two tabs") << "a\t\tb" << 2;
    // Ten characters pass the first stop, so the first tab moves to stop 2 (16 widths) and the
    // second to stop 3 (24 widths).
    QTest::newRow("after ten characters and a tab") << "abcdefghij\t\tb" << 3;
}

void TestPrinterText::tabMovesToMultipleOfEightAverageWidths()
{
    QFETCH(QString, line);
    QFETCH(int, stop);

    Print({line});

    const QList<TWord> words = WordsOf(pdf_);
    QVERIFY(!words.isEmpty());
    QCOMPARE(words.last().text, QStringLiteral("b"));
    // Where "b" should start: the margin plus stop × 8 average character widths, in points.
    const qreal expected = PrintableArea().left() + stop * 8 * Points(Metrics().averageCharWidth());
    QVERIFY2(qAbs(words.last().box.left() - expected) < 0.5,
             qPrintable(QStringLiteral("b at %1, stop at %2").arg(words.last().box.left()).arg(expected)));
}

void TestPrinterText::formFeedBeginsNewPage()
{
    // The form feed sits inside a line, splitting it across two pages.
    Print({QStringLiteral("one"), QStringLiteral("two\fthree"), QStringLiteral("four")});

    QCOMPARE(PageCountOf(pdf_), 2);
    QCOMPARE(PdfPages(pdf_), QList<QStringList>({{"one", "two"}, {"three", "four"}}));
    const QList<TWord> words = WordsOf(pdf_);
    // The words come in the order one, two, three, four, so index 2 is "three".
    QCOMPARE(words[2].text, QStringLiteral("three"));
    QCOMPARE(words[2].page, 1);
    // Compared exactly, since both words start on the top row of their own page.
    QCOMPARE(words[2].box.top(), words[0].box.top());
}

void TestPrinterText::emptyJobGivesPageWithoutText()
{
    Print({});

    // Even with no lines, the job yields one page.
    QCOMPARE(PageCountOf(pdf_), 1);
    QVERIFY(WordsOf(pdf_).isEmpty());
}

void TestPrinterText::destructorEndsJob()
{
    {
        // No Close: leaving the scope must still finish the PDF.
        TPrinterText device(printer_.get(), font_);
        device.WriteLine(QStringLiteral("unclosed"));
    }
    QCOMPARE(PdfPages(pdf_), QList<QStringList>({{"unclosed"}}));
}

void TestPrinterText::pixelSizedFontPrintsAtScreenSize()
{
    QFont pixelFont(font_.family());
    pixelFont.setPixelSize(20);
    Print({QStringLiteral("pixels"), QStringLiteral("pixels")}, pixelFont);
    const QList<TWord> pixelWords = WordsOf(pdf_);

    QFont pointFont(font_.family());
    // QFontInfo measures the pixel-sized font on the screen device, giving its size there in
    // points.
    pointFont.setPointSizeF(QFontInfo(pixelFont).pointSizeF());
    Print({QStringLiteral("points"), QStringLiteral("points")}, pointFont);
    const QList<TWord> pointWords = WordsOf(pdf_);

    QCOMPARE(pixelWords.size(), 2);
    QCOMPARE(pointWords.size(), 2);
    // Equal widths and equal second-line positions show that the pixel-sized font printed at the
    // same size as the matching point-sized one.
    QVERIFY(qAbs(pixelWords[0].box.width() - pointWords[0].box.width()) < 0.5);
    QVERIFY(qAbs(pixelWords[1].box.top() - pointWords[1].box.top()) < 0.5);
}

void TestPrinterText::textInFontColour()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty())
        QSKIP("pdftoppm (poppler-utils) is needed to look at the printout");
    // Forty copies of one character, in red, so the page carries a run of ink.
    Print({QString(40, QChar(0x2588))}, font_, Qt::red);

    const QString png = env_->Work(QStringLiteral("page"));
    // Renders at 20 dots per inch to keep the image small. With -singlefile, the file is the given
    // name plus ".png", with no page number.
    RunProgram(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("20"),
                                     QStringLiteral("-singlefile"), pdf_, png});
    const QImage image(png + QStringLiteral(".png"));
    QVERIFY(!image.isNull());
    // Edges are smoothed towards white, so every inked pixel is a shade of red.
    int red = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            // White, pure red and their blends pass. Black or any other hue fails, and the message
            // shows the offending colour.
            QVERIFY2(pixel.red() == 255 && qAbs(pixel.green() - pixel.blue()) < 8, qPrintable(pixel.name()));
            // Counts pixels close to full red, as opposed to edge pixels paled towards white.
            red += pixel.green() < 40;
        }
    }
    // Something must actually have been inked in the font colour.
    QVERIFY(red > 0);
}

void TestPrinterText::printerThatCannotBeOpened()
{
    // The folder is never created, so the output file cannot be opened.
    const QString unreachable = env_->Work(QStringLiteral("no such folder/printout.pdf"));
    printer_->setOutputFileName(unreachable);
    // Declares the warning Qt prints when the painter cannot begin, so it is expected rather than
    // stray output.
    QTest::ignoreMessage(QtWarningMsg, "QPainter::begin(): Returned false");

    try {
        TPrinterText device(printer_.get(), font_);
        // Reached only if the constructor returns instead of throwing.
        QFAIL("the device opened");
    } catch (const EPlatformError& error) {
        QCOMPARE(error.Message(), QStringLiteral("Cannot open the printer %1").arg(unreachable));
    }
}

QTEST_MAIN(TestPrinterText)
#include "tst_printertext.moc"
