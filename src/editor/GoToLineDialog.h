#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

// Asks for a line number between 1 and the text's number of lines.
class TGoToLineDialog : public QDialog {
    Q_OBJECT

public:
    TGoToLineDialog(qsizetype LineCount, qsizetype CurrentLine, QWidget* parent);

    // The line chosen, from 1.
    qsizetype Line() const;

    QLabel* LineLabel = nullptr;
    QLineEdit* LineEdit = nullptr;
    QPushButton* OKButton = nullptr;
    QPushButton* CancelButton = nullptr;
};
