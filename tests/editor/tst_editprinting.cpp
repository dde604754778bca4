// Print and Print Setup of the editor: the lines printed as the window shows them, page breaks,
// empty and cancelled jobs, a printer that fails, and the printer set up for later prints.
// The printouts go to PDF files, read back with the poppler tools.

#include "EditCommands.h"
#include "EditCommandsSuite.h"
#include "MDIEdit.h"
#include "MDIFrame.h"
#include "PrinterSetupDialog.h"
#include "Printers.h"
#include "TestSupport.h"
#include "TextArea.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QtTest>

namespace {

// The printout's text, one entry per page, empty lines left out.
QList<QStringList> PagesOf(const QString& pdf)
{
    // Tests printing from an editor window: each job goes through the shared Printer() into a PDF
    // file, which is read back page by page with PdfPages or the poppler command-line tools and
    // compared with the window's text. PrintThroughDialog points the printer at a file and answers
    // the print dialog before Print fires. Tests needing the poppler tools skip when those are not
    // installed. DisplayedLines is checked on its own for how text splits into printed lines, and
    // the Print Setup tests drive TPrinterSetupDialog, then check that its choices, or after
    // Cancel the old ones, stay on the shared printer.
    QList<QStringList> pages = PdfPages(pdf);
    // Blank lines are dropped so pages compare by text lines only; a page holding nothing else
    // still counts, as an empty list.
    for (QStringList& page : pages)
        page.removeAll(QString());
    return pages;
}

// Joins the pages into one list, losing where they broke, for comparing with the whole text.
QStringList LinesOf(const QList<QStringList>& pages)
{
    QStringList lines;
    for (const QStringList& page : pages)
        lines << page;
    return lines;
}

// Strips white space at both ends of each line so it cannot affect a comparison.
QStringList Trimmed(QStringList lines)
{
    for (QString& line : lines)
        line = line.trimmed();
    return lines;
}

} // namespace

class TestEditPrinting : public TEditCommandsSuite {
    Q_OBJECT

private slots:
    void displayedLines_data();
    void displayedLines();

    void printsTheLinesInOrderInTheWindowsFont();
    void printBreaksPagesWhereLinesNoLongerFit();
    void printsWrappedLinesAsShown();
    void printsAnEmptyJobForAnEmptyText();
    void printCancelledPrintsNothing();
    void printerFailureShowsTheErrorBox();
    void printSetupHoldsForLaterPrinting();
    void printSetupOffersEveryPrinterAndCancelKeepsThePrinter();

private:
    void PrintThroughDialog(TEditForm* editor, const QString& pdf);
};

// Prints through the print dialog, answered with Print, into the PDF file Pdf.
void TestEditPrinting::PrintThroughDialog(TEditForm* editor, const QString& pdf)
{
    Printer()->setOutputFormat(QPrinter::PdfFormat);
    Printer()->setOutputFileName(pdf);
    // The handler is registered before Print1 fires, because the dialog opens inside that call and
    // accepting it starts the printout.
    WhenModal<QPrintDialog>([](QPrintDialog* dialog) { dialog->accept(); });
    editor->Print1->trigger();
}

void TestEditPrinting::displayedLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("empty text") << "" << QStringList();
    QTest::newRow("one line") << "mov ax, 1" << QStringList{"mov ax, 1"};
    // A final line break adds no empty last line, while empty lines inside the text are kept; a
    // lone line break gives one empty line.
    QTest::newRow("final line break") << "mov ax, 1\nint 21h\n" << QStringList{"mov ax, 1", "int 21h"};
    QTest::newRow("empty lines within") << "a\n\n\tb\n\n" << QStringList{"a", "", "\tb", ""};
    QTest::newRow("only a line break") << "\n" << QStringList{""};
    const QString digits = QString("0123456789").repeated(30);
    // A 300-character line is cut to its first 255 characters, and the rest is dropped rather than
    // carried to another line.
    QTest::newRow("300 characters: 255 taken") << digits + "\nnext" << QStringList{digits.left(255), "next"};
}

void TestEditPrinting::displayedLines()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    TTextArea memo;
    memo.setPlainText(text);
    QCOMPARE(DisplayedLines(&memo), lines);
}

void TestEditPrinting::printsTheLinesInOrderInTheWindowsFont()
{
    // The test is skipped, not failed, where the poppler tools are missing.
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("pdffonts")).isEmpty())
        QSKIP("pdftotext and pdffonts (poppler-utils) are needed to read the printouts");
    TEditForm* editor = NewWindow("start:\tmov ax, 4C00h\n\tint 21h\n\nend start\n");
    editor->Memo1->setFont(QFont(QStringLiteral("DejaVu Serif"), 11));
    PrintThroughDialog(editor, Work("out.pdf"));

    const QList<QStringList> pages = PagesOf(Work("out.pdf"));
    QCOMPARE(pages.size(), 1);
    // The blank line before 'end start' is removed by PagesOf, leaving three lines; the tab after
    // 'start:' may come out as spaces, so that line is checked only at its two ends.
    QCOMPARE(pages.first().size(), 3);
    QVERIFY(pages.first()[0].startsWith("start:"));
    QVERIFY(pages.first()[0].endsWith("mov ax, 4C00h"));
    QCOMPARE(pages.first()[1], QStringLiteral("int 21h"));
    QCOMPARE(pages.first()[2], QStringLiteral("end start"));
    // pdffonts lists the fonts in the file by name, where the window's DejaVu Serif appears
    // without its space.
    QVERIFY(RunProgram(QStringLiteral("pdffonts"), {Work("out.pdf")}).contains("DejaVuSerif"));
}

void TestEditPrinting::printBreaksPagesWhereLinesNoLongerFit()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is needed to read the printouts");
    QStringList lines;
    for (int i = 1; i <= 150; ++i)
        lines << QStringLiteral("Line %1").arg(i, 3, 10, QLatin1Char('0'));
    TEditForm* editor = NewWindow(lines.join('\n'));
    PrintThroughDialog(editor, Work("long.pdf"));
    const QList<QStringList> pages = PagesOf(Work("long.pdf"));
    QVERIFY(pages.size() >= 2);
    QCOMPARE(LinesOf(pages), lines);
    // Every page but the last must hold as many lines as the first; the last may hold fewer.
    const qsizetype perPage = pages.first().size();
    for (qsizetype i = 0; i + 1 < pages.size(); ++i)
        QCOMPARE(pages[i].size(), perPage);

    // A page full to its last line, then a final line break: the empty line after it is not
    // printed, so no second page begins.
    editor->Memo1->setPlainText(lines.mid(0, perPage).join('\n') + '\n');
    PrintThroughDialog(editor, Work("full.pdf"));
    QCOMPARE(PagesOf(Work("full.pdf")), QList<QStringList>{lines.mid(0, perPage)});

    // A form feed in the text begins a new page.
    editor->Memo1->setPlainText("first\fsecond\nthird");
    PrintThroughDialog(editor, Work("formfeed.pdf"));
    // The form feed leaves no text of its own: 'first' alone fills page one.
    QCOMPARE(PagesOf(Work("formfeed.pdf")), (QList<QStringList>{{"first"}, {"second", "third"}}));
}

void TestEditPrinting::printsWrappedLinesAsShown()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is needed to read the printouts");
    const QString text = QStringLiteral("alpha beta gamma delta epsilon zeta eta theta iota kappa lambda mu");
    TEditForm* editor = NewWindow(text);
    // A narrow window, so once wrapping is on the sentence takes several display lines; unwrapped,
    // it prints as one line.
    editor->resize(260, 300);
    PrintThroughDialog(editor, Work("unwrapped.pdf"));
    QCOMPARE(LinesOf(PagesOf(Work("unwrapped.pdf"))), QStringList{text});

    editor->WordWrap1->trigger();
    // displayedLines of the text area gives the lines as wrapped on screen, trimmed so spaces at
    // the breaks don't count.
    const QStringList shown = Trimmed(editor->Memo1->displayedLines());
    QVERIFY(shown.size() >= 3);
    PrintThroughDialog(editor, Work("wrapped.pdf"));
    QCOMPARE(LinesOf(PagesOf(Work("wrapped.pdf"))), shown);
    // DisplayedLines must give the same lines the text area shows.
    QCOMPARE(Trimmed(DisplayedLines(editor->Memo1)), shown);
}

void TestEditPrinting::printsAnEmptyJobForAnEmptyText()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        QSKIP("pdftotext (poppler-utils) is needed to read the printouts");
    TEditForm* editor = NewWindow();
    // Even with no text a job runs: the file exists and holds one blank page.
    PrintThroughDialog(editor, Work("empty.pdf"));
    QVERIFY(QFile::exists(Work("empty.pdf")));
    const QList<QStringList> pages = PagesOf(Work("empty.pdf"));
    QCOMPARE(pages.size(), 1);
    QVERIFY(pages.first().isEmpty());
}

void TestEditPrinting::printCancelledPrintsNothing()
{
    TEditForm* editor = NewWindow("nop");
    Printer()->setOutputFormat(QPrinter::PdfFormat);
    Printer()->setOutputFileName(Work("cancelled.pdf"));
    WhenModal<QPrintDialog>([](QPrintDialog* dialog) { dialog->reject(); });
    editor->Print1->trigger();
    // Rejecting the dialog must leave no output file behind.
    QVERIFY(!QFile::exists(Work("cancelled.pdf")));
}

void TestEditPrinting::printerFailureShowsTheErrorBox()
{
    TEditForm* editor = NewWindow("nop");
    Printer()->setOutputFormat(QPrinter::PdfFormat);
    // A folder that doesn't exist leaves the printer no file it can open.
    Printer()->setOutputFileName(Work("no such folder/out.pdf"));
    // The dialog itself would refuse the file: the printer fails only once the dialog is done.
    WhenModal<QPrintDialog>([](QPrintDialog* dialog) { dialog->QDialog::done(QDialog::Accepted); });
    QString message;
    CatchErrorBox(&message);
    editor->Print1->trigger();
    // QVERIFY2 shows the caught message when it fails; the window stays open after the failure.
    QVERIFY2(message.startsWith("Cannot open the printer"), qPrintable(message));
    QCOMPARE(frame_->MDIChildCount(), 1);
}

void TestEditPrinting::printSetupHoldsForLaterPrinting()
{
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        QSKIP("pdfinfo (poppler-utils) is needed to read the printouts");
    // The set-up dialog has nothing to say about the printer on the console.
    QTest::failOnWarning(QRegularExpression(QStringLiteral("[Pp]rint|[Pp]age")));
    TEditForm* editor = NewWindow("nop");
    // Portrait A4 is set first, so an A5 landscape result can come only from the dialog.
    Printer()->setPageOrientation(QPageLayout::Portrait);
    Printer()->setPageSize(QPageSize(QPageSize::A4));
    WhenModal<TPrinterSetupDialog>([this](TPrinterSetupDialog* dialog) {
        // PdfPrinter names the entry for printing to a file; selectAll before typing replaces any
        // path already shown.
        dialog->PrinterBox->setCurrentIndex(dialog->PrinterBox->findText(TPrinterSetupDialog::PdfPrinter()));
        dialog->FileBox->selectAll();
        QTest::keyClicks(dialog->FileBox, Work("setup.pdf"));
        dialog->PaperBox->setCurrentIndex(dialog->PaperBox->findText(QStringLiteral("A5")));
        QTest::mouseClick(dialog->Landscape, Qt::LeftButton);
        QTest::mouseClick(dialog->Buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    editor->PrintSetup1->trigger();

    // Another window prints on the printer as set up: into the file chosen, A5 across.
    TEditForm* other = NewWindow("nop");
    WhenModal<QPrintDialog>([](QPrintDialog* dialog) { dialog->accept(); });
    other->Print1->trigger();
    // The shared printer goes back to portrait A4 so later tests don't inherit this setup.
    Printer()->setPageOrientation(QPageLayout::Portrait);
    Printer()->setPageSize(QPageSize(QPageSize::A4));
    const QString info = QString::fromUtf8(RunProgram(QStringLiteral("pdfinfo"), {Work("setup.pdf")}));
    // pdfinfo reports the page size as width x height; landscape A5 puts its long side across, so
    // the width is compared with A5's height and the height with its width, both rounded since
    // pdfinfo prints decimals.
    const QRegularExpressionMatch size = QRegularExpression(R"(Page size:\s+([\d.]+) x ([\d.]+))").match(info);
    QVERIFY2(size.hasMatch(), qPrintable(info));
    const QSizeF a5 = QPageSize(QPageSize::A5).size(QPageSize::Point);
    QCOMPARE(qRound(size.captured(1).toDouble()), qRound(a5.height()));
    QCOMPARE(qRound(size.captured(2).toDouble()), qRound(a5.width()));
}

void TestEditPrinting::printSetupOffersEveryPrinterAndCancelKeepsThePrinter()
{
    TEditForm* editor = NewWindow("nop");
    Printer()->setOutputFormat(QPrinter::PdfFormat);
    Printer()->setOutputFileName(Work("kept.pdf"));
    // The printer starts printing to kept.pdf, portrait.
    Printer()->setPageOrientation(QPageLayout::Portrait);
    QStringList offered;
    QString fileShown;
    WhenModal<TPrinterSetupDialog>([&offered, &fileShown](TPrinterSetupDialog* dialog) {
        for (int i = 0; i < dialog->PrinterBox->count(); ++i)
            offered << dialog->PrinterBox->itemText(i);
        fileShown = dialog->FileBox->text();
        QTest::mouseClick(dialog->Landscape, Qt::LeftButton);
        dialog->FileBox->clear();
        QTest::mouseClick(dialog->Buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    editor->PrintSetup1->trigger();
    // Every installed printer is offered, followed by the PDF entry last.
    QCOMPARE(offered, QPrinterInfo::availablePrinterNames() << TPrinterSetupDialog::PdfPrinter());
    // The file box shows the printer's current file; Cancel after switching to landscape and
    // clearing the file leaves both settings unchanged.
    QCOMPARE(fileShown, Work("kept.pdf"));
    QCOMPARE(Printer()->outputFileName(), Work("kept.pdf"));
    QCOMPARE(Printer()->pageLayout().orientation(), QPageLayout::Portrait);
}

// QTEST_MAIN supplies main and the application object; the moc include is required for the
// Q_OBJECT class declared here.
QTEST_MAIN(TestEditPrinting)
#include "tst_editprinting.moc"
