/*
 * Builds the configuration dialog at fixed pixel positions and ties each control to one settings
 * key. Bindings pairs every edit, check box and the road list with its key. CfgActivate and
 * OKBtnClick walk that one list with std::visit, so reads and writes cover the same keys in the
 * same order. Each non-spontaneous showing refills the controls from the file, and choosing a road
 * fills the command lines. OK writes everything before the dialog accepts, while Cancel closes it
 * without writing.
 */
#include "Config.h"

#include "Errors.h"
#include "FormLook.h"
#include "Forms.h"
#include "OuterSize.h"
#include "Roads.h"
#include "SettingKeys.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyle>
#include <variant>

TConfigureForm* ConfigureForm = nullptr;

namespace {

// The road's box stands above the tools' boxes, which stand that much lower than first drawn.
constexpr int RoadRow = 48;

// There is one binding kind for each kind of control, and the variant below lets std::visit pick
// the Fill or Store overload that matches the control.
struct TEditBinding {
    QLineEdit* Edit;
    TTextKey Key;
};

struct TCheckBinding {
    QCheckBox* Check;
    TBoolKey Key;
};

struct TRoadBinding {
    QComboBox* Combo;
    TTextKey Key;
};

using TBinding = std::variant<TEditBinding, TCheckBinding, TRoadBinding>;

// Each control with its key, in the order the keys are read and written.
QList<TBinding> Bindings(const TConfigureForm& form)
{
    using namespace SettingKeys;
    // The list is built anew on every call from the form's pointers, so it must only be called
    // after the constructor's Create steps have set them all.
    return {
        TEditBinding{form.EditAsm, Assembler},
        TEditBinding{form.EditLink, Linker},
        TEditBinding{form.EditMake, Make},
        TRoadBinding{form.ComboRoad, Road},
        TCheckBinding{form.CheckList, GenList},
        TCheckBinding{form.CheckXRef, GenXRef},
        TCheckBinding{form.CheckMinAsm, MinAsm},
        TCheckBinding{form.CheckMinLink, MinLink},
        TCheckBinding{form.CheckMinMake, MinMake},
        TCheckBinding{form.CheckDelObj, DelObj},
        TCheckBinding{form.CheckDelLST, DelLst},
        TCheckBinding{form.CheckDelXREF, DelXRef},
        TCheckBinding{form.CheckDelMAP, DelMap},
        TCheckBinding{form.CheckDelExe, DelExe},
        TEditBinding{form.EditAsmHelp, AsmHelp},
        TEditBinding{form.EditX86Help, X86Help},
    };
}

void Fill(const TIniFile& file, const TEditBinding& binding)
{
    binding.Edit->setText(Read(file, binding.Key));
}

void Fill(const TIniFile& file, const TCheckBinding& binding)
{
    binding.Check->setChecked(Read(file, binding.Key));
}

void Fill(const TIniFile& file, const TRoadBinding& binding)
{
    // The stored name becomes a road, then that road's place in Roads::All, which is also the
    // combo index. An unknown name such as "xyz" gives the first road, index 0, and "LINUX64"
    // matches "Linux64" whatever its case, giving index 2.
    binding.Combo->setCurrentIndex(Roads::IndexOf(Roads::FromName(Read(file, binding.Key))));
}

void Store(TIniFile& file, const TRoadBinding& binding)
{
    // Stores the road's Name rather than the Caption the list shows, because Fill reads it back
    // through Roads::FromName.
    Write(file, binding.Key, QString::fromLatin1(Roads::All().value(binding.Combo->currentIndex()).Name));
}

void Store(TIniFile& file, const TEditBinding& binding)
{
    Write(file, binding.Key, binding.Edit->text().left(IniValueLength));
}

void Store(TIniFile& file, const TCheckBinding& binding)
{
    Write(file, binding.Key, binding.Check->isChecked());
}

// Sets the geometry in the parent's coordinates and hands the control back, so that creating,
// parenting and placing fit in one expression.
template <typename T>
T* Place(T* control, int left, int top, int width, int height)
{
    control->setGeometry(left, top, width, height);
    return control;
}

// Labels keep their designed size and put their text at the top, as the dialog was drawn.
QLabel* NewLabel(const QString& text, QWidget* parent, Qt::Alignment horizontal = Qt::AlignLeft)
{
    auto* label = new QLabel(text, parent);
    label->setAlignment(horizontal | Qt::AlignTop);
    return label;
}

QPushButton* NewButton(const QString& text, QWidget* parent)
{
    return new QPushButton(text, parent);
}

// A group box for one tool: its title, a "Cmd Line:" label and the command's edit.
QGroupBox* NewCommandBox(const QString& title, int top, int height, QWidget* parent, QLabel*& label,
                         QLineEdit*& edit)
{
    // Every tool box is 257 wide at x 16. Label and Edit are references to the form's members,
    // which get their pointers here.
    auto* box = Place(new QGroupBox(title, parent), 16, top, 257, height);
    label = Place(NewLabel(QStringLiteral("Cmd Line:"), box), 8, 24, 69, 16);
    edit = Place(new QLineEdit(box), 80, 20, 169, 22);
    return box;
}

} // namespace

TConfigureForm::TConfigureForm(QWidget* parent)
    : QDialog(parent, FixedDialogFlags)
{
    DeclareForm(this);
    setWindowTitle(QStringLiteral("Norvel Configure"));
    // The outer size is fixed at 297 x 563: 515 for the drawn layout plus the 48 of RoadRow.
    SetFixedOuterSize(this, QSize(297, 515 + RoadRow));
    setFont(PixelFont(QStringLiteral("MS Sans Serif"), 11, true));

    // Created in tab order, each parent before its children; the bevel first so it lies beneath.
    Bevel1 = Place(new QFrame(this), 8, 8, 273, 435 + RoadRow);
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    CreateButtons();
    CreateRoadBox();
    CreateAsmBox();
    CreateLinkBox();
    CreateMakeBox();
    CreateUnmakeBox();
    CreateHelpBox();

    // Focus goes to OK only once every control exists, and centring comes after the size is fixed
    // above.
    OKBtn->setFocus();
    CentreOnScreen(this);
}

void TConfigureForm::CreateButtons()
{
    // The three buttons share the row at y 498 (450 + 48), 77 wide and 92 apart, below the bevel,
    // which ends at y 491.
    OKBtn = Place(NewButton(QStringLiteral("OK"), this), 16, 450 + RoadRow, 77, 27);
    CancelBtn = Place(NewButton(QStringLiteral("Cancel"), this), 108, 450 + RoadRow, 77, 27);
    HelpBtn = Place(NewButton(QStringLiteral("&Help"), this), 200, 450 + RoadRow, 77, 27);
    // As the default button, OK answers Enter. OK goes through OKBtnClick, which writes before
    // accepting, while Cancel rejects at once, so nothing is written.
    OKBtn->setDefault(true);
    ConnectHandler(OKBtn, &QPushButton::clicked, this, [this] { OKBtnClick(); });
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
}

void TConfigureForm::CreateRoadBox()
{
    // The box's title labels the list, which takes the box's width so that a road's name shows whole.
    RoadBox = Place(new QGroupBox(QStringLiteral("Road"), this), 16, 16, 257, 49);
    // The list is inset 4 pixels on each side of the 257-wide box. Items are added in Roads::All
    // order, so a combo index is a road's index, which Fill and Store both depend on.
    ComboRoad = Place(new QComboBox(RoadBox), 4, 20, 249, 22);
    for (const TRoadInfo& road : Roads::All())
        ComboRoad->addItem(QString::fromLatin1(road.Caption));
    // The list shows the roads' names whole, wider than the box when it must be.
    ComboRoad->view()->setMinimumWidth(ComboRoad->view()->sizeHintForColumn(0) + 8);
    // activated comes only from the user's choice, not from setCurrentIndex in Fill, so loading
    // the settings never overwrites the command lines read from the file.
    connect(ComboRoad, &QComboBox::activated, this, [this](int index) { ChooseRoad(index); });
}

void TConfigureForm::ChooseRoad(int index)
{
    const TRoadInfo& road = Roads::All().value(index);
    EditAsm->setText(QString::fromLatin1(road.Assembler));
    // A road with an empty linker, such as DosCom or DosExe, leaves the linker's edit as the user
    // had it.
    if (*road.Linker)
        EditLink->setText(QString::fromLatin1(road.Linker));
    EditMake->setText(QString::fromLatin1(road.Make));
}

void TConfigureForm::CreateAsmBox()
{
    // The boxes stack down the dialog: Assembler at y 64 (105 high), then Linker at 168, Make at
    // 240, Unmake at 312 and Help Files at 424, each 48 below its first-drawn top.
    AsmBox = NewCommandBox(QStringLiteral("Assembler"), 16 + RoadRow, 105, this, Label1, EditAsm);
    CheckList = Place(new QCheckBox(QStringLiteral("Generate List File"), AsmBox), 8, 48, 201, 17);
    CheckXRef = Place(new QCheckBox(QStringLiteral("Generate Cross Reference File"), AsmBox), 8, 64, 241, 17);
    CheckMinAsm = Place(new QCheckBox(QStringLiteral("Minimize on Use"), AsmBox), 8, 80, 241, 17);
}

void TConfigureForm::CreateLinkBox()
{
    LinkBox = NewCommandBox(QStringLiteral("Linker"), 120 + RoadRow, 73, this, Label2, EditLink);
    CheckMinLink = Place(new QCheckBox(QStringLiteral("Minimize on Use"), LinkBox), 8, 48, 241, 17);
}

void TConfigureForm::CreateMakeBox()
{
    MakeBox = NewCommandBox(QStringLiteral("Make"), 192 + RoadRow, 73, this, Label3, EditMake);
    CheckMinMake = Place(new QCheckBox(QStringLiteral("Minimize on Use"), MakeBox), 8, 48, 241, 17);
}

void TConfigureForm::CreateUnmakeBox()
{
    UnmakeBox = Place(new QGroupBox(QStringLiteral("Unmake"), this), 16, 264 + RoadRow, 257, 113);
    CheckDelObj = Place(new QCheckBox(QStringLiteral("Delete Object Files"), UnmakeBox), 8, 24, 201, 17);
    CheckDelLST = Place(new QCheckBox(QStringLiteral("Delete List Files"), UnmakeBox), 8, 40, 241, 17);
    CheckDelXREF = Place(new QCheckBox(QStringLiteral("Delete Cross Reference Files"), UnmakeBox), 8, 56, 241, 17);
    CheckDelMAP = Place(new QCheckBox(QStringLiteral("Delete Map Files"), UnmakeBox), 8, 72, 241, 17);
    CheckDelExe = Place(new QCheckBox(QStringLiteral("Delete Exe File"), UnmakeBox), 8, 88, 233, 17);
}

void TConfigureForm::CreateHelpBox()
{
    GroupBox1 = Place(new QGroupBox(QStringLiteral("Help Files"), this), 16, 376 + RoadRow, 257, 60);
    // Each label is right-aligned in a 105-pixel width, so both captions end just before the edits
    // at x 120.
    Label4 = Place(NewLabel(QStringLiteral("Asm Help File:"), GroupBox1, Qt::AlignRight), 8, 18, 105, 16);
    Label5 = Place(NewLabel(QStringLiteral("X86 Help File:"), GroupBox1, Qt::AlignRight), 8, 40, 105, 16);
    EditAsmHelp = Place(new QLineEdit(GroupBox1), 120, 12, 129, 22);
    EditX86Help = Place(new QLineEdit(GroupBox1), 120, 36, 129, 22);
}

void TConfigureForm::CfgActivate()
{
    // The file is const and only read here, and each control takes its key's value or the key's
    // default.
    const TIniFile file;
    for (const TBinding& binding : Bindings(*this))
        std::visit([&file](const auto& control) { Fill(file, control); }, binding);
}

void TConfigureForm::OKBtnClick()
{
    TIniFile file;
    for (const TBinding& binding : Bindings(*this))
        std::visit([&file](const auto& control) { Store(file, control); }, binding);
    accept();
}

// The buttons' glyphs come from the icon theme, which is slow to search: they are looked up
// when the dialog first shows, not while the workbench starts.
void TConfigureForm::ShowGlyphs()
{
    // An icon that is already set means the glyphs were looked up before, so they are fetched only
    // once per dialog.
    if (!OKBtn->icon().isNull())
        return;
    OKBtn->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    CancelBtn->setIcon(style()->standardIcon(QStyle::SP_DialogCancelButton));
    HelpBtn->setIcon(style()->standardIcon(QStyle::SP_DialogHelpButton));
}

void TConfigureForm::showEvent(QShowEvent* event)
{
    ShowGlyphs();
    QDialog::showEvent(event);
    // Every showing starts again from the file; a restore by the window system is no showing.
    if (!event->spontaneous())
        Dispatch([this] { CfgActivate(); });
}
