#pragma once

#include <QDialog>

class QComboBox;
class QDialogButtonBox;
class QLineEdit;
class QPrinter;
class QRadioButton;

// The printer set-up dialog: chooses the printer (any printer the system knows, or printing to
// a PDF file), the paper and the orientation. It shows the printer as it is set up now; OK puts
// the choice on that printer, Cancel changes nothing.
class TPrinterSetupDialog : public QDialog {
    Q_OBJECT

public:
    TPrinterSetupDialog(QPrinter* printer, QWidget* parent);

    // The entry of the printer list that prints to a PDF file.
    static QString PdfPrinter();

    QComboBox* PrinterBox = nullptr;
    QLineEdit* FileBox = nullptr;
    QComboBox* PaperBox = nullptr;
    QRadioButton* Portrait = nullptr;
    QRadioButton* Landscape = nullptr;
    QDialogButtonBox* Buttons = nullptr;

    void accept() override;

private:
    void ShowPrinter();
    // The papers of the printer chosen, keeping the paper chosen where the printer has it.
    void FillPapers();
    // The file name only for a PDF file, which needs one before OK.
    void EnableControls();
    bool PdfChosen() const;

    QPrinter* printer_;
};
