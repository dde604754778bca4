#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QShowEvent;

// The configuration dialog: edits the road, the tool command lines, their options, the clean-up
// choices and the help files. It works on the settings file alone: every showing fills the controls
// from the file, and OK writes all of them back.
class TConfigureForm : public QDialog {
    Q_OBJECT

public:
    explicit TConfigureForm(QWidget* parent = nullptr);

    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* HelpBtn = nullptr;
    QFrame* Bevel1 = nullptr;
    // The road: choosing one fills the command lines below, which stay editable.
    QGroupBox* RoadBox = nullptr;
    QComboBox* ComboRoad = nullptr;
    QGroupBox* AsmBox = nullptr;
    QLabel* Label1 = nullptr;
    QLineEdit* EditAsm = nullptr;
    QCheckBox* CheckList = nullptr;
    QCheckBox* CheckXRef = nullptr;
    QGroupBox* LinkBox = nullptr;
    QLabel* Label2 = nullptr;
    QLineEdit* EditLink = nullptr;
    QGroupBox* MakeBox = nullptr;
    QLabel* Label3 = nullptr;
    QLineEdit* EditMake = nullptr;
    QGroupBox* UnmakeBox = nullptr;
    QCheckBox* CheckDelObj = nullptr;
    QCheckBox* CheckDelLST = nullptr;
    QCheckBox* CheckDelXREF = nullptr;
    QCheckBox* CheckDelMAP = nullptr;
    QCheckBox* CheckDelExe = nullptr;
    QCheckBox* CheckMinAsm = nullptr;
    QCheckBox* CheckMinLink = nullptr;
    QCheckBox* CheckMinMake = nullptr;
    QGroupBox* GroupBox1 = nullptr;
    QLabel* Label4 = nullptr;
    QLabel* Label5 = nullptr;
    QLineEdit* EditAsmHelp = nullptr;
    QLineEdit* EditX86Help = nullptr;

public slots:
    // Fills every control from the settings file; runs at every showing.
    void CfgActivate();
    // Writes every control to the settings file, then closes the dialog with the OK result.
    void OKBtnClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CreateButtons();
    void ShowGlyphs();
    void CreateRoadBox();
    void ChooseRoad(int index);
    void CreateAsmBox();
    void CreateLinkBox();
    void CreateMakeBox();
    void CreateUnmakeBox();
    void CreateHelpBox();
};

extern TConfigureForm* ConfigureForm;
