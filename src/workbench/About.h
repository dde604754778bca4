#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

// The About box: the program's picture, its version and a few words about it.
class TAboutBox : public QDialog {
    Q_OBJECT

public:
    explicit TAboutBox(QWidget* parent = nullptr);

    QFrame* Panel1 = nullptr;
    QLabel* ProgramIcon = nullptr;
    QLabel* Version = nullptr;
    QLabel* Purpose = nullptr;
    QLabel* Summary = nullptr;
    QLabel* Label1 = nullptr;
    QPushButton* OKButton = nullptr;
};

extern TAboutBox* AboutBox;
