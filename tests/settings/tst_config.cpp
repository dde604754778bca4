/*
 * Tests the Configure dialog: its fixed size, fonts, icons, each control's place, parent and
 * caption, the tab order, and how it reads and writes the settings file. Drive shows the form
 * modally and runs a test's actions inside the modal loop through WhenModal, cancelling a dialog
 * left open. Shown reads the edits and check boxes in the order of the file's keys, so one list
 * compares a whole state. Each test starts with a fresh IsolatedEnvironment and its settings file.
 * Some tests show the same form twice to check what a second showing keeps.
 */
#include "Config.h"
#include "IniFile.h"
#include "TestSupport.h"
#include "WorkbenchFixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QtTest>

namespace {

// The road's box stands above the tools' boxes, which stand that much lower than first drawn.
constexpr int RoadRow = 48;

// Pairs a member's name, as text, with its widget, so data rows can name controls.
#define CONTROL(name) {QStringLiteral(#name), form.name}

// Every control the tests can name. NameOf, controlBounds and enterPressesOk look widgets up here,
// so a control missing from this list cannot be checked.
QHash<QString, QWidget*> Controls(const TConfigureForm& form)
{
    return {
        CONTROL(OKBtn),        CONTROL(CancelBtn),   CONTROL(HelpBtn),      CONTROL(Bevel1),
        CONTROL(AsmBox),       CONTROL(Label1),      CONTROL(EditAsm),      CONTROL(CheckList),
        CONTROL(CheckXRef),    CONTROL(LinkBox),     CONTROL(Label2),       CONTROL(EditLink),
        CONTROL(MakeBox),      CONTROL(Label3),      CONTROL(EditMake),     CONTROL(UnmakeBox),
        CONTROL(CheckDelObj),  CONTROL(CheckDelLST), CONTROL(CheckDelXREF), CONTROL(CheckDelMAP),
        CONTROL(CheckDelExe),  CONTROL(CheckMinAsm), CONTROL(CheckMinLink), CONTROL(CheckMinMake),
        CONTROL(GroupBox1),    CONTROL(Label4),      CONTROL(Label5),       CONTROL(EditAsmHelp),
        CONTROL(EditX86Help),  CONTROL(RoadBox),     CONTROL(ComboRoad),
    };
}

QString NameOf(const TConfigureForm& form, const QWidget* control)
{
    // Any widget not in the list, the form itself included, is named "dialog", which is how the
    // rows name the top-level parent.
    return Controls(form).key(const_cast<QWidget*>(control), QStringLiteral("dialog"));
}

// What a control says: a label's text, a group box's title, a button's caption.
QString Caption(const QWidget* control)
{
    // Label first, then group box, then any button; check boxes count as buttons.
    if (auto* label = qobject_cast<const QLabel*>(control))
        return label->text();
    if (auto* box = qobject_cast<const QGroupBox*>(control))
        return box->title();
    if (auto* button = qobject_cast<const QAbstractButton*>(control))
        return button->text();
    // Edits and the combo have no caption, which matches the empty default of the bounds rows.
    return {};
}

// What the dialog shows, in the order of its keys: the edits' texts and the boxes' ticks.
QStringList Shown(const TConfigureForm& form)
{
    QStringList shown;
    // Three commands, then ten boxes, then the two help files, the order DefaultsShown and
    // SampleShown use.
    for (QLineEdit* edit : {form.EditAsm, form.EditLink, form.EditMake})
        shown << edit->text();
    for (QCheckBox* box : {form.CheckList, form.CheckXRef, form.CheckMinAsm, form.CheckMinLink, form.CheckMinMake,
                           form.CheckDelObj, form.CheckDelLST, form.CheckDelXREF, form.CheckDelMAP, form.CheckDelExe})
        shown << (box->isChecked() ? "ticked" : "unticked");
    shown << form.EditAsmHelp->text() << form.EditX86Help->text();
    return shown;
}

// Shows the dialog modally and lets act use it as a user would; returns how it closed.
// A dialog that act leaves open is cancelled, so that a failed check cannot hang the test.
int Drive(TConfigureForm& form, std::function<void(TConfigureForm&)> act)
{
    // act runs inside exec's event loop once the dialog is modal. A failing QVERIFY in act leaves
    // only act's lambda, so the reject below still ends exec.
    WhenModal<TConfigureForm>([act](TConfigureForm* shown) {
        shown->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(shown));
        act(*shown);
        if (shown->isVisible())
            shown->reject();
    });
    // Accepted or Rejected, as exec reports them.
    return form.exec();
}

// What the dialog shows at its next showing.
QStringList ShownNext(TConfigureForm& form)
{
    QStringList shown;
    // Nothing presses OK, so Drive rejects the dialog and no settings are written.
    Drive(form, [&shown](TConfigureForm& dialog) { shown = Shown(dialog); });
    return shown;
}

// The settings file's lines that carry something.
QStringList FileLines(const QString& path)
{
    QStringList lines;
    // Blank lines are dropped and each line is trimmed, which also removes the CR of CRLF endings.
    for (const QByteArray& line : ReadFile(path).split('\n'))
        if (!line.trimmed().isEmpty())
            lines << QString::fromUtf8(line.trimmed());
    return lines;
}

void Tick(QCheckBox* box)
{
    // Clicks 6 pixels in and halfway down, which lands on the indicator at the box's left side.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

// In the order of Shown(): three commands, the list, cross-reference and three minimize
// boxes, the five delete boxes, two help files.
const QStringList DefaultsShown = {"Tasm",     "TLink",  "Make.PIF",
                                   "ticked",   "ticked", "ticked",   "ticked", "ticked",
                                   "unticked", "ticked", "ticked",   "ticked", "ticked",
                                   "",         ""};

// Sets only some keys, in CRLF lines and with no Road key. Every other key is left to its default.
const QByteArray SampleFile = "[Command Lines]\r\n"
                              "Assembler=Masm /Zi\r\n"
                              "Linker=Link\r\n"
                              "Make=build.mak\r\n"
                              "[Selects]\r\n"
                              "GenList=0\r\n"
                              "MinLink=0\r\n"
                              "DelObj=1\r\n"
                              "[Help]\r\n"
                              "Asm=asm.hlp\r\n"
                              "X86=x86.hlp\r\n";

// GenList=0 and MinLink=0 untick their boxes. DelObj=1 ticks a box that is unticked by default.
// Every other box keeps its default.
const QStringList SampleShown = {"Masm /Zi", "Link",     "build.mak",
                                 "unticked", "ticked",   "ticked",    "unticked", "ticked",
                                 "ticked",   "ticked",   "ticked",    "ticked",   "ticked",
                                 "asm.hlp",  "x86.hlp"};

} // namespace

// Qt Test runs each private slot as a test; a slot named X_data supplies the rows for X.
class TestConfig : public QObject {
    Q_OBJECT

private slots:
    // A fresh environment per test, so no settings file exists unless the test writes one.
    void init() { env_ = std::make_unique<IsolatedEnvironment>(); }
    void cleanup() { env_.reset(); }

    void windowAndButtons();
    void controlBounds_data();
    void controlBounds();
    void tabOrder();
    void everyRoadShowsWhole();
    void showsDefaultsWithoutFile();
    void okAtOnceWritesAllKeys();
    void showsFileValuesAndOkWritesThemAsTheyStand();
    void closingWithoutOkWritesNothing_data();
    void closingWithoutOkWritesNothing();
    void enterPressesOk_data();
    void enterPressesOk();
    void helpLeavesDialogOpen_data();
    void helpLeavesDialogOpen();
    void choosingRoadFillsItsCommandLines_data();
    void choosingRoadFillsItsCommandLines();
    void longEditIsWrittenCutAt255();
    void emptiedEditWritesEmptyValue();
    void centredFirstThenWhereItWasLeft();

private:
    std::unique_ptr<IsolatedEnvironment> env_;
};

void TestConfig::windowAndButtons()
{
    TConfigureForm form;
    QCOMPARE(form.windowTitle(), QStringLiteral("Norvel Configure"));
    // Minimum equals maximum, so the size is fixed. The height grows by the road row: 515 + 48 =
    // 563.
    QCOMPARE(form.minimumSize(), QSize(297, 515 + RoadRow));
    QCOMPARE(form.maximumSize(), QSize(297, 515 + RoadRow));
    QVERIFY(!(form.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    QVERIFY(form.windowFlags() & Qt::WindowCloseButtonHint);
    QCOMPARE(form.font().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(form.EditAsm->font().pixelSize(), 11);
    QVERIFY(form.CheckDelExe->font().bold());
    QVERIFY(form.OKBtn->isDefault());
    form.show(); // the glyphs are looked up when the dialog shows
    for (QPushButton* button : {form.OKBtn, form.CancelBtn, form.HelpBtn})
        QVERIFY(!button->icon().isNull());
    // Icons are compared as rendered 16-pixel images.
    const auto glyph = [](const QIcon& icon) { return icon.pixmap(16).toImage(); };
    QCOMPARE(glyph(form.OKBtn->icon()), glyph(form.style()->standardIcon(QStyle::SP_DialogOkButton)));
    QCOMPARE(glyph(form.CancelBtn->icon()), glyph(form.style()->standardIcon(QStyle::SP_DialogCancelButton)));
    QCOMPARE(glyph(form.HelpBtn->icon()), glyph(form.style()->standardIcon(QStyle::SP_DialogHelpButton)));
}

// Bounds are relative to the parent. Boxes below the road box are lowered by RoadRow, e.g. AsmBox
// at 16 + 48 = 64, and the bevel grows by the same amount.
void TestConfig::controlBounds_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QRect>("bounds");
    QTest::addColumn<QString>("caption");
    const auto row = [](const char* control, const char* parent, QRect bounds, const char* caption = "") {
        QTest::newRow(control) << control << parent << bounds << caption;
    };
    // The road box sits at the old top, 16, and is 49 high.
    row("RoadBox", "dialog", {16, 16, 257, 49}, "Road");
    row("ComboRoad", "RoadBox", {4, 20, 249, 22});
    row("Bevel1", "dialog", {8, 8, 273, 435 + RoadRow});
    row("AsmBox", "dialog", {16, 16 + RoadRow, 257, 105}, "Assembler");
    row("Label1", "AsmBox", {8, 24, 69, 16}, "Cmd Line:");
    row("EditAsm", "AsmBox", {80, 20, 169, 22});
    row("CheckList", "AsmBox", {8, 48, 201, 17}, "Generate List File");
    row("CheckXRef", "AsmBox", {8, 64, 241, 17}, "Generate Cross Reference File");
    row("CheckMinAsm", "AsmBox", {8, 80, 241, 17}, "Minimize on Use");
    row("LinkBox", "dialog", {16, 120 + RoadRow, 257, 73}, "Linker");
    row("Label2", "LinkBox", {8, 24, 69, 16}, "Cmd Line:");
    row("EditLink", "LinkBox", {80, 20, 169, 22});
    row("CheckMinLink", "LinkBox", {8, 48, 241, 17}, "Minimize on Use");
    row("MakeBox", "dialog", {16, 192 + RoadRow, 257, 73}, "Make");
    row("Label3", "MakeBox", {8, 24, 69, 16}, "Cmd Line:");
    row("EditMake", "MakeBox", {80, 20, 169, 22});
    row("CheckMinMake", "MakeBox", {8, 48, 241, 17}, "Minimize on Use");
    row("UnmakeBox", "dialog", {16, 264 + RoadRow, 257, 113}, "Unmake");
    row("CheckDelObj", "UnmakeBox", {8, 24, 201, 17}, "Delete Object Files");
    row("CheckDelLST", "UnmakeBox", {8, 40, 241, 17}, "Delete List Files");
    row("CheckDelXREF", "UnmakeBox", {8, 56, 241, 17}, "Delete Cross Reference Files");
    row("CheckDelMAP", "UnmakeBox", {8, 72, 241, 17}, "Delete Map Files");
    row("CheckDelExe", "UnmakeBox", {8, 88, 233, 17}, "Delete Exe File");
    row("GroupBox1", "dialog", {16, 376 + RoadRow, 257, 60}, "Help Files");
    row("Label4", "GroupBox1", {8, 18, 105, 16}, "Asm Help File:");
    row("Label5", "GroupBox1", {8, 40, 105, 16}, "X86 Help File:");
    row("EditAsmHelp", "GroupBox1", {120, 12, 129, 22});
    row("EditX86Help", "GroupBox1", {120, 36, 129, 22});
    row("OKBtn", "dialog", {16, 450 + RoadRow, 77, 27}, "OK");
    row("CancelBtn", "dialog", {108, 450 + RoadRow, 77, 27}, "Cancel");
    row("HelpBtn", "dialog", {200, 450 + RoadRow, 77, 27}, "&Help");
}

void TestConfig::controlBounds()
{
    QFETCH(QString, control);
    QFETCH(QString, parent);
    QFETCH(QRect, bounds);
    QFETCH(QString, caption);
    TConfigureForm form;
    const QWidget* widget = Controls(form).value(control);
    QVERIFY(widget);
    // The form itself as parent reads as "dialog".
    QCOMPARE(NameOf(form, widget->parentWidget()), parent);
    QCOMPARE(widget->geometry(), bounds);
    QCOMPARE(Caption(widget), caption);
}

void TestConfig::everyRoadShowsWhole()
{
    TConfigureForm form;
    QComboBox* combo = form.ComboRoad;
    QStyleOptionComboBox option;
    option.initFrom(combo);
    // The width the style leaves for the text inside the combo.
    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
    // Five roads, each of whose names must fit the field whole.
    QCOMPARE(combo->count(), 5);
    for (int i = 0; i < combo->count(); ++i)
        QVERIFY2(combo->fontMetrics().horizontalAdvance(combo->itemText(i)) <= field.width(), qPrintable(combo->itemText(i)));
}

void TestConfig::tabOrder()
{
    // Twenty entries: the starting focus and 19 tabs. The last one is OKBtn again, so the order
    // wraps.
    const QStringList expected = {"OKBtn", "CancelBtn", "HelpBtn", "ComboRoad", "EditAsm", "CheckList",
                                  "CheckXRef",    "CheckMinAsm", "EditLink",     "CheckMinLink", "EditMake",
                                  "CheckMinMake", "CheckDelObj", "CheckDelLST",  "CheckDelXREF", "CheckDelMAP",
                                  "CheckDelExe",  "EditAsmHelp", "EditX86Help",  "OKBtn"};
    TConfigureForm form;
    QStringList visited;
    Drive(form, [&visited](TConfigureForm& dialog) {
        visited << NameOf(dialog, dialog.focusWidget());
        // Steps 1 to 19 give 19 tabs after the first entry.
        for (int step = 1; step < 20; ++step) {
            QTest::keyClick(dialog.focusWidget(), Qt::Key_Tab);
            visited << NameOf(dialog, dialog.focusWidget());
        }
    });
    QCOMPARE(visited, expected);
}

void TestConfig::showsDefaultsWithoutFile()
{
    TConfigureForm form;
    // Showing and cancelling must not create the settings file.
    QCOMPARE(ShownNext(form), DefaultsShown);
    QVERIFY(!QFile::exists(env_->SettingsFile()));
}

void TestConfig::okAtOnceWritesAllKeys()
{
    TConfigureForm form;
    const int result = Drive(form, [](TConfigureForm& dialog) { QTest::mouseClick(dialog.OKBtn, Qt::LeftButton); });
    QCOMPARE(result, int(QDialog::Accepted));
    // OK with no changes writes every key, Road included. Boxes are written as 1 or 0, and empty
    // help files as empty values.
    const QStringList expected = {"[Command Lines]", "Assembler=Tasm", "Linker=TLink", "Make=Make.PIF", "Road=Tasm",
                                  "[Selects]",       "GenList=1",      "GenXRef=1",    "MinAsm=1",
                                  "MinLink=1",       "MinMake=1",      "DelObj=0",     "DelLst=1",
                                  "DelXRef=1",       "DelMap=1",       "DelExe=1",     "[Help]",
                                  "Asm=",            "X86="};
    // FileLines drops blank lines, so section spacing does not matter.
    QCOMPARE(FileLines(env_->SettingsFile()), expected);
}

void TestConfig::showsFileValuesAndOkWritesThemAsTheyStand()
{
    // 2 reads as ticked, a value that is no number as the key's default; OK writes 1 and 0.
    QVERIFY(WriteFile(env_->SettingsFile(), "[Selects]\r\nGenList=2\r\nDelObj=yes\r\nDelExe=yes\r\n"));
    TConfigureForm form;
    QStringList shown;
    Drive(form, [&shown](TConfigureForm& dialog) {
        shown = Shown(dialog);
        QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
    });
    // GenList=2 shows ticked, its default. The non-numeric DelObj and DelExe values fall back to
    // unticked and ticked. So the whole view equals the defaults.
    QCOMPARE(shown, DefaultsShown);
    const TIniFile file(env_->SettingsFile());
    QCOMPARE(file.ReadString("Selects", "GenList", "?"), QStringLiteral("1"));
    QCOMPARE(file.ReadString("Selects", "DelObj", "?"), QStringLiteral("0"));
    QCOMPARE(file.ReadString("Selects", "DelExe", "?"), QStringLiteral("1"));
}

void TestConfig::closingWithoutOkWritesNothing_data()
{
    // Cancel button, Escape key and the window's close box are each checked.
    QTest::addColumn<QString>("how");
    QTest::newRow("Cancel") << "Cancel";
    QTest::newRow("Esc") << "Esc";
    QTest::newRow("close box") << "close box";
}

void TestConfig::closingWithoutOkWritesNothing()
{
    QFETCH(QString, how);
    QVERIFY(WriteFile(env_->SettingsFile(), SampleFile));
    TConfigureForm form;
    QStringList shown;
    // Every kind of field and the road are changed before closing, so any of them leaking into the
    // file or the next showing fails.
    const int result = Drive(form, [&shown, how](TConfigureForm& dialog) {
        shown = Shown(dialog);
        dialog.EditAsm->setFocus();
        QTest::keyClicks(dialog.EditAsm, " /ml");
        dialog.EditX86Help->clear();
        Tick(dialog.CheckList);
        Tick(dialog.CheckDelExe);
        ChooseRoad(dialog, QStringLiteral("DOS .COM: NASM"));
        if (how == "Cancel")
            QTest::mouseClick(dialog.CancelBtn, Qt::LeftButton);
        else if (how == "Esc")
            QTest::keyClick(dialog.EditAsm, Qt::Key_Escape);
        else
            dialog.close();
    });
    QCOMPARE(shown, SampleShown);
    QCOMPARE(result, int(QDialog::Rejected));
    // Byte for byte, CRLFs included: the file is not rewritten.
    QCOMPARE(ReadFile(env_->SettingsFile()), SampleFile);
    // The next showing shows the file's values again, not the discarded edits.
    QCOMPARE(ShownNext(form), SampleShown);
}

void TestConfig::enterPressesOk_data()
{
    // Return or Enter in an edit, and Return on a check box, must all accept.
    QTest::addColumn<QString>("control");
    QTest::addColumn<int>("key");
    QTest::newRow("Return in EditAsm") << "EditAsm" << int(Qt::Key_Return);
    QTest::newRow("Enter in EditX86Help") << "EditX86Help" << int(Qt::Key_Enter);
    QTest::newRow("Return on CheckDelObj") << "CheckDelObj" << int(Qt::Key_Return);
}

void TestConfig::enterPressesOk()
{
    QFETCH(QString, control);
    QFETCH(int, key);
    TConfigureForm form;
    const int result = Drive(form, [control, key](TConfigureForm& dialog) {
        // A changed Make line lets the test see that OK's writing ran.
        dialog.EditMake->setText("nmake");
        QWidget* target = Controls(dialog).value(control);
        target->setFocus();
        // The key is stored as int in the row and cast back here.
        QTest::keyClick(target, Qt::Key(key));
    });
    QCOMPARE(result, int(QDialog::Accepted));
    QCOMPARE(TIniFile(env_->SettingsFile()).ReadString("Command Lines", "Make", "?"), QStringLiteral("nmake"));
}

void TestConfig::helpLeavesDialogOpen_data()
{
    QTest::addColumn<bool>("byAltH");
    QTest::newRow("clicked") << false;
    QTest::newRow("Alt+H") << true;
}

void TestConfig::helpLeavesDialogOpen()
{
    QFETCH(bool, byAltH);
    TConfigureForm form;
    // Counts the help button's presses, whether by click or mnemonic.
    QSignalSpy pressed(form.HelpBtn, &QPushButton::clicked);
    bool stayedOpen = false;
    const int result = Drive(form, [&pressed, &stayedOpen, byAltH](TConfigureForm& dialog) {
        dialog.EditAsm->setFocus();
        if (byAltH)
            QTest::keyClick(&dialog, Qt::Key_H, Qt::AltModifier);
        else
            QTest::mouseClick(dialog.HelpBtn, Qt::LeftButton);
        // A mnemonic presses its button a moment later, as a click shown on screen.
        QTRY_COMPARE(pressed.count(), 1);
        // A short wait gives a delayed close time to happen before visibility is read.
        QTest::qWait(50);
        stayedOpen = dialog.isVisible();
    });
    QVERIFY(stayedOpen);
    // Drive rejects the dialog left open, so nothing is written.
    QCOMPARE(result, int(QDialog::Rejected));
    QVERIFY(!QFile::exists(env_->SettingsFile()));
}

void TestConfig::choosingRoadFillsItsCommandLines_data()
{
    QTest::addColumn<QString>("road");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("commands");
    // The DOS roads through NASM link nothing: the linker's command stays as it stood.
    QTest::newRow("DOS Tasm") << "DOS: Tasm and TLink under DOSBox" << "Tasm"
                              << QStringList{"Tasm", "TLink", "Make.PIF"};
    QTest::newRow("Linux 32-bit") << "Linux 32-bit: NASM and ld" << "Linux32"
                                  << QStringList{"norvel-nasm", "norvel-ld", "Make.PIF"};
    QTest::newRow("Linux 64-bit") << "Linux 64-bit: NASM and ld" << "Linux64"
                                  << QStringList{"norvel-nasm -f elf64", "norvel-ld -m elf_x86_64", "Make.PIF"};
    // SampleFile's Linker=Link stays, while the Tasm road sets TLink.
    QTest::newRow("DOS .COM") << "DOS .COM: NASM" << "DosCom" << QStringList{"norvel-nasm -f com", "Link", "Make.PIF"};
    QTest::newRow("DOS .EXE") << "DOS .EXE: NASM" << "DosExe" << QStringList{"norvel-nasm -f exe", "Link", "Make.PIF"};
}

void TestConfig::choosingRoadFillsItsCommandLines()
{
    QFETCH(QString, road);
    QFETCH(QString, name);
    QFETCH(QStringList, commands);
    // The sample file has no Road key.
    QVERIFY(WriteFile(env_->SettingsFile(), SampleFile));
    TConfigureForm form;
    QString firstShown;
    QStringList filled;
    Drive(form, [&](TConfigureForm& dialog) {
        firstShown = dialog.ComboRoad->currentText();
        ChooseRoad(dialog, road);
        // The three command edits as the road filled them.
        filled = Shown(dialog).mid(0, 3);
        // The lines stay the user's to edit.
        dialog.EditMake->setFocus();
        QTest::keyClicks(dialog.EditMake, " all");
        QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
    });
    // With no Road key, the combo starts on the Tasm road.
    QCOMPARE(firstShown, QStringLiteral("DOS: Tasm and TLink under DOSBox"));
    QCOMPARE(filled, commands);
    const TIniFile file(env_->SettingsFile());
    // The road is saved under its short key name, not the text the combo shows.
    QCOMPARE(file.ReadString("Command Lines", "Road", "?"), name);
    QCOMPARE(file.ReadString("Command Lines", "Assembler", "?"), commands[0]);
    // The Make line is written as the user left it, with " all" typed after the road filled it.
    QCOMPARE(file.ReadString("Command Lines", "Make", "?"), commands[2] + " all");
    QString shownNext;
    Drive(form, [&shownNext](TConfigureForm& dialog) { shownNext = dialog.ComboRoad->currentText(); });
    // The second showing selects the saved road again.
    QCOMPARE(shownNext, road);
}

void TestConfig::longEditIsWrittenCutAt255()
{
    // 250 a's, "bcdefghij" and 41 z's make 300 characters. The first 255 are the a's plus "bcdef",
    // so the letters show where the cut falls.
    const QString typed = QString(250, 'a') + "bcdefghij" + QString(41, 'z');
    TConfigureForm form;
    Drive(form, [typed](TConfigureForm& dialog) {
        dialog.EditAsmHelp->setText(typed);
        QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
    });
    QVERIFY(FileLines(env_->SettingsFile()).contains("Asm=" + typed.left(255)));
}

void TestConfig::emptiedEditWritesEmptyValue()
{
    TConfigureForm form;
    Drive(form, [](TConfigureForm& dialog) {
        dialog.EditAsm->clear();
        QTest::mouseClick(dialog.OKBtn, Qt::LeftButton);
    });
    // The key is written with an empty value, not left out.
    QVERIFY(FileLines(env_->SettingsFile()).contains("Assembler="));
    // The empty value reads back empty, not as the default Tasm.
    QCOMPARE(ShownNext(form).first(), QString());
}

void TestConfig::centredFirstThenWhereItWasLeft()
{
    TConfigureForm form;
    QPoint offCentre;
    QSize frame;
    bool okHadFocus = false;
    Drive(form, [&](TConfigureForm& dialog) {
        // How far the dialog's centre lies from the centre of the screen's available area.
        offCentre = dialog.geometry().center() - dialog.screen()->availableGeometry().center();
        // The frame's extra size sets the allowance, plus one pixel for rounding.
        frame = dialog.frameGeometry().size() - dialog.size();
        okHadFocus = dialog.focusWidget() == dialog.OKBtn;
        // Moved while shown, so the second showing can prove the place was kept.
        dialog.move(30, 40);
    });
    QVERIFY(okHadFocus);
    QVERIFY2(qAbs(offCentre.x()) <= frame.width() + 1 && qAbs(offCentre.y()) <= frame.height() + 1,
             qPrintable(QStringLiteral("off centre by %1,%2").arg(offCentre.x()).arg(offCentre.y())));
    QPoint second;
    Drive(form, [&second](TConfigureForm& dialog) { second = dialog.pos(); });
    // The second showing keeps where the dialog was left instead of centring again.
    QCOMPARE(second, QPoint(30, 40));
}

// Qt Test creates the application object that the dialog needs.
QTEST_MAIN(TestConfig)
#include "tst_config.moc"
