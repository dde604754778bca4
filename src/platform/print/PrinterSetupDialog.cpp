/*
 * Builds the print set-up dialog over a given printer. The constructor lays out the widgets, and
 * ShowPrinter loads the printer's present state into them. FillPapers and EnableControls then run
 * again whenever the printer entry or the file name changes. Only accept writes the choices back
 * to the printer, so Cancel leaves it as it was.
 */
#include "PrinterSetupDialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPageSize>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The papers offered for a PDF file, and for a printer that names none.
QList<QPageSize> CommonPapers()
{
    QList<QPageSize> papers;
    for (QPageSize::PageSizeId id : {QPageSize::A4, QPageSize::Letter, QPageSize::Legal, QPageSize::A3, QPageSize::A5,
                                     QPageSize::B5, QPageSize::Executive, QPageSize::Tabloid})
        papers.append(QPageSize(id));
    return papers;
}

} // namespace

TPrinterSetupDialog::TPrinterSetupDialog(QPrinter* printer, QWidget* parent) : QDialog(parent), printer_(printer)
{
    setWindowTitle(QStringLiteral("Print Setup"));
    PrinterBox = new QComboBox(this);
    PrinterBox->addItems(QPrinterInfo::availablePrinterNames());
    // The PDF entry is added after every system printer, so it is always the last item;
    // ShowPrinter picks it by that index.
    PrinterBox->addItem(PdfPrinter());
    FileBox = new QLineEdit(this);
    PaperBox = new QComboBox(this);
    Portrait = new QRadioButton(QStringLiteral("&Portrait"), this);
    Landscape = new QRadioButton(QStringLiteral("&Landscape"), this);
    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

    auto* orientation = new QHBoxLayout;
    orientation->addWidget(Portrait);
    orientation->addWidget(Landscape);
    auto* layout = new QFormLayout(this);
    layout->addRow(QStringLiteral("P&rinter:"), PrinterBox);
    layout->addRow(QStringLiteral("&File:"), FileBox);
    layout->addRow(QStringLiteral("P&aper:"), PaperBox);
    layout->addRow(QStringLiteral("Orientation:"), orientation);
    layout->addRow(Buttons);

    // The signals are connected only after ShowPrinter has filled the boxes, so this first filling
    // does not run the change handlers.
    ShowPrinter();
    connect(PrinterBox, &QComboBox::currentTextChanged, this, [this]() {
        FillPapers();
        EnableControls();
    });
    connect(FileBox, &QLineEdit::textChanged, this, &TPrinterSetupDialog::EnableControls);
    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

QString TPrinterSetupDialog::PdfPrinter()
{
    return QStringLiteral("Print to File (PDF)");
}

void TPrinterSetupDialog::ShowPrinter()
{
    const bool toFile = printer_->outputFormat() == QPrinter::PdfFormat;
    const int index = toFile ? PrinterBox->count() - 1 : PrinterBox->findText(printer_->printerName());
    // A printer name the system no longer lists makes findText return -1, and the PDF entry is
    // chosen instead.
    PrinterBox->setCurrentIndex(index < 0 ? PrinterBox->count() - 1 : index);
    const QString file = printer_->outputFileName();
    FileBox->setText(file.isEmpty() ? QDir::current().filePath(QStringLiteral("print.pdf")) : file);
    const QPageSize paper = printer_->pageLayout().pageSize();
    // The printer's own paper goes in alone first, so that FillPapers finds it as the current
    // entry and keeps it when the new list has it.
    PaperBox->addItem(paper.name(), int(paper.id()));
    FillPapers();
    const bool landscape = printer_->pageLayout().orientation() == QPageLayout::Landscape;
    (landscape ? Landscape : Portrait)->setChecked(true);
    EnableControls();
}

void TPrinterSetupDialog::FillPapers()
{
    // This is the page size id stored with the current entry; on the first call it is the
    // printer's paper put in by ShowPrinter.
    const QVariant chosen = PaperBox->currentData();
    QList<QPageSize> papers =
        PdfChosen() ? CommonPapers() : QPrinterInfo::printerInfo(PrinterBox->currentText()).supportedPageSizes();
    if (papers.isEmpty())
        papers = CommonPapers();
    PaperBox->clear();
    for (const QPageSize& paper : papers)
        PaperBox->addItem(paper.name(), int(paper.id()));
    // findData returns -1 when the kept paper is missing from the new list, so the first paper is
    // taken; switching from A3 to a printer without A3 selects that printer's first paper.
    PaperBox->setCurrentIndex(qMax(0, PaperBox->findData(chosen)));
}

void TPrinterSetupDialog::EnableControls()
{
    FileBox->setEnabled(PdfChosen());
    // OK is disabled only for a PDF whose file name is empty or made of blanks alone.
    Buttons->button(QDialogButtonBox::Ok)->setEnabled(!PdfChosen() || !FileBox->text().trimmed().isEmpty());
}

bool TPrinterSetupDialog::PdfChosen() const
{
    return PrinterBox->currentText() == PdfPrinter();
}

void TPrinterSetupDialog::accept()
{
    if (PdfChosen()) {
        printer_->setOutputFormat(QPrinter::PdfFormat);
        printer_->setOutputFileName(FileBox->text().trimmed());
    } else {
        printer_->setOutputFormat(QPrinter::NativeFormat);
        printer_->setPrinterName(PrinterBox->currentText());
    }
    // The page size is rebuilt from the id kept as item data, not from the name shown.
    printer_->setPageSize(QPageSize(QPageSize::PageSizeId(PaperBox->currentData().toInt())));
    printer_->setPageOrientation(Landscape->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait);
    QDialog::accept();
}
