/*
 * Drives the workbench frame with its configuration dialog, About box, Help menu, help viewer and
 * console windows, closing each modal dialog from a timer so the click that opened it can return.
 * init builds an isolated environment and the frame, creates the configuration and About dialogs
 * and publishes them through global pointers; cleanup clears those globals and destroys everything
 * in reverse order. ModalRecorder also records what each closed dialog said, for tests to compare
 * with expected messages. Several tests hinge on focus: they wait until a window is really active
 * before clicking, because a click on the workbench after another of the program's forms had the
 * focus reloads the settings.
 */
#include "About.h"
#include "Config.h"
#include "ConsoleWindow.h"
#include "Errors.h"
#include "HelpCommands.h"
#include "HelpEngine.h"
#include "HelpViewer.h"
#include "MDIEdit.h"
#include "MDIFrame.h"
#include "ProgramStarter.h"
#include "TestSupport.h"
#include "TextArea.h"
#include "WorkbenchFixture.h"

#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>
#include <QtTest>
#include <memory>

#include <sys/stat.h>

namespace {

// Closes every modal dialog shown while it lives, once it has the focus, and records each: a
// message box by its text, any other dialog by its caption.
class ModalRecorder {
public:
    // Polls every 20 ms; the timer also fires inside a modal dialog's own event loop, so the
    // dialog is closed from within the call that opened it.
    ModalRecorder()
    {
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this]() { Poll(); });
        timer_.start(20);
    }
    // One entry per closed dialog, in the order they were closed.
    QStringList Shown;

private:
    void Poll()
    {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // A dialog still opening or not yet focused is skipped and caught on a later tick, so each
        // one is recorded once, after it has the focus.
        if (!dialog || !dialog->isVisible() || !dialog->isActiveWindow())
            return;
        auto* box = qobject_cast<QMessageBox*>(dialog);
        Shown << (box ? box->text() : dialog->windowTitle());
        // Rejecting ends the dialog's event loop and returns control to the code that opened it.
        dialog->reject();
    }

    // Owned by the recorder, so polling stops when the recorder goes out of scope.
    QTimer timer_;
};

// The windows other than the workbench that take the focus in otherWindowsRaiseNoActivation, one
// data row each.
enum class OtherWindow { ErrorBox, OpenDialog, HelpViewer, Console };

// Gives Window the focus and waits until it has it.
bool Focus(QWidget* window)
{
    // activateWindow only asks for the focus; qWaitForWindowActive waits for it and returns false
    // if it never arrives.
    window->activateWindow();
    return QTest::qWaitForWindowActive(window);
}

} // namespace
// Lets OtherWindow serve as a QTest data column.
Q_DECLARE_METATYPE(OtherWindow)

// The Configure and About buttons and the Help menu, on the workbench with its dialogs, and
// which of the program's windows make a click on the workbench an activation.
class TestWorkbenchDialogs : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void configureReloadsStoreWhicheverWayItCloses_data();
    void configureReloadsStoreWhicheverWayItCloses();
    void timerTicksUnderModalDialogs_data();
    void timerTicksUnderModalDialogs();
    void helpItems_data();
    void helpItems();
    void damagedShippedNorvelHelp_data();
    void damagedShippedNorvelHelp();
    void aboutFromTheHelpMenu();
    void oneErrorBoxPerActivation();
    void otherWindowsRaiseNoActivation_data();
    void otherWindowsRaiseNoActivation();

private:
    // Destroyed in cleanup in reverse order of creation, with the environment last so it outlives
    // the forms.
    std::unique_ptr<IsolatedEnvironment> env_;
    std::unique_ptr<TFrameForm> frame_;
    std::unique_ptr<TConfigureForm> configure_;
    std::unique_ptr<TAboutBox> about_;
};

void TestWorkbenchDialogs::init()
{
    OpenWorkbench(env_, frame_);
    configure_ = std::make_unique<TConfigureForm>();
    ConfigureForm = configure_.get();
    about_ = std::make_unique<TAboutBox>();
    AboutBox = about_.get();
    QVERIFY(ShowWorkbench(*frame_));
}

void TestWorkbenchDialogs::cleanup()
{
    // Closed first so a help viewer left open by one test does not carry over into the next.
    HelpViewer()->close();
    about_.reset();
    configure_.reset();
    frame_.reset();
    // The globals are cleared once their objects are gone, so none points at a destroyed form by
    // the next init.
    FrameForm = nullptr;
    ConfigureForm = nullptr;
    AboutBox = nullptr;
    env_.reset();
}

void TestWorkbenchDialogs::configureReloadsStoreWhicheverWayItCloses_data()
{
    QTest::addColumn<bool>("ok");
    QTest::newRow("OK") << true;
    QTest::newRow("Cancel") << false;
}

void TestWorkbenchDialogs::configureReloadsStoreWhicheverWayItCloses()
{
    QFETCH(bool, ok);
    WhenModal<TConfigureForm>([this, ok](TConfigureForm* dialog) {
        dialog->EditAsm->setText(QStringLiteral("FromDialog"));
        // Another copy of the program writes the linker meanwhile.
        WriteFile(env_->SettingsFile(), "[Command Lines]\nLinker=FromOutside\n");
        QTest::mouseClick(ok ? dialog->OKBtn : dialog->CancelBtn, Qt::LeftButton);
    });
    // The click blocks in the dialog's event loop until the WhenModal handler presses OK or
    // Cancel.
    frame_->ConfigureButton->click();
    // OK keeps the dialog's assembler and the default linker, dropping the outside change; Cancel
    // keeps the default assembler and picks up the outside linker.
    QCOMPARE(Settings.AssemblerCmd, ok ? QStringLiteral("FromDialog") : QStringLiteral("Tasm"));
    QCOMPARE(Settings.LinkerCmd, ok ? QStringLiteral("TLink") : QStringLiteral("FromOutside"));
}

void TestWorkbenchDialogs::timerTicksUnderModalDialogs_data()
{
    QTest::addColumn<bool>("about");
    QTest::newRow("configuration dialog") << false;
    QTest::newRow("About box") << true;
}

// The dialog is held open for 1.3 s; the frame's timer must tick at least twice meanwhile, and the
// clock label read just before closing must show a time with a colon.
void TestWorkbenchDialogs::timerTicksUnderModalDialogs()
{
    QFETCH(bool, about);
    int ticks = 0;
    connect(frame_->Timer1, &QTimer::timeout, this, [&ticks]() { ++ticks; });
    QString clockUnderDialog;
    const auto closeLater = [this, &clockUnderDialog](QDialog* dialog) {
        // The dialog is the context object, so the callback is dropped if the dialog is destroyed
        // first.
        QTimer::singleShot(1300, dialog, [this, dialog, &clockUnderDialog]() {
            clockUnderDialog = frame_->Label1->text();
            dialog->reject();
        });
    };
    if (about)
        WhenModal<TAboutBox>(closeLater);
    else
        WhenModal<TConfigureForm>(closeLater);
    (about ? frame_->AboutButton : frame_->ConfigureButton)->click();
    QVERIFY2(ticks >= 2, qPrintable(QString::number(ticks)));
    QVERIFY(clockUnderDialog.contains(u':'));
}

void TestWorkbenchDialogs::helpItems_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QByteArray>("settings");
    QTest::addColumn<bool>("ownHelpPresent");
    QTest::addColumn<QString>("shown"); // text the viewer shows; empty: the viewer stays closed
    // An item whose help file is not set says where to set it.
    QTest::newRow("Asm Help, not set") << "Asm" << QByteArray() << true << "";
    QTest::newRow("Asm Help, set") << "Asm" << QByteArray("[Help]\nAsm=asm.html\n") << false << "MOV moves";
    // A set help file that does not exist still opens the viewer, showing an error text instead of
    // raising a message box.
    QTest::newRow("Asm Help, missing file") << "Asm" << QByteArray("[Help]\nAsm=nothere.hlp\n") << false
                                            << "Cannot find the help file";
    // An X86 item with only the Asm help file set counts as not set.
    QTest::newRow("X86 Help, not set") << "X86" << QByteArray("[Help]\nAsm=asm.html\n") << false << "";
    QTest::newRow("X86 Help, set") << "X86" << QByteArray("[Help]\nX86=x86.txt\n") << false << "x86 reference";
    QTest::newRow("Norvel Help, present") << "Norvel" << QByteArray() << true << "Norvel's own help";
}

void TestWorkbenchDialogs::helpItems()
{
    QFETCH(QString, item);
    QFETCH(QByteArray, settings);
    QFETCH(bool, ownHelpPresent);
    QFETCH(QString, shown);
    // Closing the viewer first means the visibility check reflects only this trigger.
    HelpViewer()->close();
    QVERIFY(WriteFile(env_->Work(QStringLiteral("asm.html")), "<html><body><p>MOV moves</p></body></html>"));
    QVERIFY(WriteFile(env_->Work(QStringLiteral("x86.txt")), "x86 reference\n"));
    if (ownHelpPresent)
        QVERIFY(WriteFile(env_->Work(QStringLiteral("Norvel.hlp")), "<html><body>Norvel's own help</body></html>"));
    QVERIFY(WriteFile(env_->SettingsFile(), settings));
    // Rereads the settings file just written, so the menu item sees this row's help settings.
    frame_->LoadSettings();

    QAction* action = item == u"Asm" ? frame_->AsmHelp : item == u"X86" ? frame_->X86Help : frame_->NorvelHelp;
    ModalRecorder dialogs;
    action->trigger();

    QCOMPARE(HelpViewer()->isVisible(), !shown.isEmpty());
    // Only the Asm and X86 items with no help file raise a box; the message names the item, as "No
    // help file is set for Asm Help…".
    const bool notSet = item != u"Norvel" && shown.isEmpty();
    const QString message = QStringLiteral("No help file is set for %1 Help. Set one in Configure, as \"%1 Help File\" "
                                           "under \"Help Files\".")
                                .arg(item);
    QCOMPARE(dialogs.Shown, notSet ? QStringList{message} : QStringList{});
    if (!shown.isEmpty())
        QVERIFY2(HelpViewer()->Browser->toPlainText().contains(shown), qPrintable(HelpViewer()->Browser->toPlainText()));
}

void TestWorkbenchDialogs::damagedShippedNorvelHelp_data()
{
    QTest::addColumn<QString>("damage");
    QTest::newRow("missing") << "missing";
    QTest::newRow("a folder") << "folder";
    QTest::newRow("a FIFO") << "fifo";
    QTest::newRow("a link to /dev/zero") << "link";
}

// Norvel Help with no copy in the current folder and the shipped file beside the program
// missing or unreadable says so, and opens no viewer.
void TestWorkbenchDialogs::damagedShippedNorvelHelp()
{
    QFETCH(QString, damage);
    // The shipped help file is expected beside the test program, and the check refuses to start if
    // one is already there.
    const QString shipped = QCoreApplication::applicationDirPath() + QStringLiteral("/Norvel.hlp");
    QVERIFY2(!QFileInfo::exists(shipped) && !QFileInfo(shipped).isSymLink(), "a help file beside the test program");
    // Runs even when a check fails: remove deletes a file, FIFO or link, and rmdir deletes a
    // folder, so any kind of damage is undone.
    const auto removeShipped = qScopeGuard([&shipped]() {
        QFile::remove(shipped);
        QDir().rmdir(shipped);
    });
    // "missing" creates nothing; each other kind leaves a path that exists but is not a readable
    // help file.
    if (damage == u"folder")
        QVERIFY(QDir().mkdir(shipped));
    else if (damage == u"fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(shipped).constData(), 0644), 0);
    else if (damage == u"link")
        QVERIFY(QFile::link(QStringLiteral("/dev/zero"), shipped));
    HelpViewer()->close();

    ModalRecorder dialogs;
    frame_->NorvelHelp->trigger();

    QCOMPARE(dialogs.Shown, QStringList{"The help file Norvel.hlp that comes with Norvel is missing or cannot be "
                                        "read. Install Norvel again to bring it back."});
    QVERIFY(!HelpViewer()->isVisible());
}

void TestWorkbenchDialogs::aboutFromTheHelpMenu()
{
    ModalRecorder dialogs;
    // About opens as a modal dialog that the recorder notes by its caption and closes, so it is no
    // longer visible afterwards.
    frame_->About1->trigger();
    QCOMPARE(dialogs.Shown, QStringList{"About"});
    QVERIFY(!AboutBox->isVisible());
}

// A click on the workbench while an editor window has the focus reloads the settings first; a
// width out of range stops that reload with one error box, and the button then acts.
void TestWorkbenchDialogs::oneErrorBoxPerActivation()
{
    // The single box expected for the out-of-range width written on the next line.
    const QStringList shown = {"Range check error"};
    QVERIFY(WriteFile(env_->SettingsFile(), "[Position]\nWidth=70000\n"));
    // A new editor takes the focus, and the test waits until its text area has it, so the
    // workbench click that follows counts as an activation.
    frame_->NewChild();
    TEditForm* editor = frame_->ActiveMDIChild();
    QVERIFY(Focus(frame_.get()));
    QTRY_COMPARE(QApplication::focusWidget(), editor->Memo1);

    ModalRecorder dialogs;
    // The first click reloads the settings and raises exactly one error box.
    QTest::mouseClick(frame_->UnMakeButton, Qt::LeftButton);
    QCOMPARE(dialogs.Shown, shown);
    // The focus coming back to the workbench after the box is no second activation.
    QVERIFY(Focus(frame_.get()));
    QTest::mouseClick(frame_->UnMakeButton, Qt::LeftButton);
    QCOMPARE(dialogs.Shown, shown);
}

void TestWorkbenchDialogs::otherWindowsRaiseNoActivation_data()
{
    QTest::addColumn<OtherWindow>("other");
    QTest::newRow("error box") << OtherWindow::ErrorBox;
    QTest::newRow("Open dialog") << OtherWindow::OpenDialog;
    QTest::newRow("help viewer") << OtherWindow::HelpViewer;
    QTest::newRow("console window") << OtherWindow::Console;
}

// The workbench held the focus last among the program's forms; another window takes the focus
// and closes; then a click on the workbench reloads nothing.
void TestWorkbenchDialogs::otherWindowsRaiseNoActivation()
{
    QFETCH(OtherWindow, other);
    // The test waits until the workbench's New button has the focus, so the workbench was the last
    // of the program's forms to hold it.
    QVERIFY(Focus(frame_.get()));
    QTRY_COMPARE(QApplication::focusWidget(), frame_->NewButton);
    QVERIFY(WriteFile(env_->Work(QStringLiteral("help.txt")), "help\n"));
    // Any reload would change the assembler command from its default to "Outside", which the final
    // check would catch.
    QVERIFY(WriteFile(env_->SettingsFile(), "[Command Lines]\nAssembler=Outside\n"));

    const auto focusThenClose = [](QDialog* dialog) {
        Focus(dialog);
        dialog->reject();
    };
    switch (other) {
    case OtherWindow::ErrorBox:
        WhenModal<QMessageBox>(focusThenClose);
        // The thrown range error is expected to surface as a message box, which focusThenClose
        // focuses and closes.
        Dispatch([]() { throw ERangeError(); });
        break;
    case OtherWindow::OpenDialog:
        WhenModal<QFileDialog>(focusThenClose);
        QTest::mouseClick(frame_->OpenButton, Qt::LeftButton);
        break;
    case OtherWindow::HelpViewer:
        Application::SetHelpFile(env_->Work(QStringLiteral("help.txt")));
        // Opens the viewer on the help file set just before, then gives it the focus and closes
        // it.
        Application::HelpCommand(HELP_CONTENTS, QString());
        QVERIFY(Focus(HelpViewer()));
        HelpViewer()->close();
        break;
    case OtherWindow::Console: {
        // The console started for "true" is polled until it can be found, then focused and closed.
        WinExec(QStringLiteral("true"), SW_SHOWNORMAL);
        TConsoleWindow* console = nullptr;
        QTRY_VERIFY((console = TConsoleWindow::Reusable(QStringLiteral("true"))));
        QVERIFY(Focus(console));
        console->close();
        break;
    }
    }

    // The workbench gets the focus back and the click must leave the default assembler in place.
    QVERIFY(Focus(frame_.get()));
    QTest::mouseClick(frame_->UnMakeButton, Qt::LeftButton);
    QCOMPARE(Settings.AssemblerCmd, QStringLiteral("Tasm"));
}

QTEST_MAIN(TestWorkbenchDialogs)
#include "tst_workbenchdialogs.moc"
