#include "Config.h"
#include "ConsoleWindow.h"
#include "DebugCommands.h"
#include "DosBox.h"
#include "DosSession.h"
#include "MDIEdit.h"
#include "MDIFrame.h"
#include "WorkbenchFixture.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QtTest>
#include <memory>

namespace {

// The shown console of a command line.
TConsoleWindow* Console(const QString& commandLine)
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* console = qobject_cast<TConsoleWindow*>(window);
        if (console && console->isVisible() && console->CommandLine() == commandLine)
            return console;
    }
    return nullptr;
}

QString ConsoleText(const QString& commandLine)
{
    TConsoleWindow* console = Console(commandLine);
    return console ? console->Output->toPlainText() : QString();
}

// The DOS program's screen as its memory holds it, the 80 columns of each row as one line.
QString ScreenText(const TDebugBackEnd* session)
{
    const auto* dos = qobject_cast<const TDosSession*>(session);
    const QByteArray cells = dos ? dos->Screen().Text : QByteArray();
    QString text;
    for (qsizetype i = 0; i < cells.size(); i += 2)
        text += (i / 2 % 80 == 0 ? QStringLiteral("\n") : QString()) + QChar(cells[i]);
    return text;
}

} // namespace

// Every road as a learner takes it: pick the road in Configure, make its first program with New
// from Template in an empty folder, build it with Make and again with Asm and Link, run it (a DOS
// program under DOSBox, and without DOSBox on the workbench's own DOS machine).
class TestRoads : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void templateBuildsAndRuns_data();
    void templateBuildsAndRuns();
    void templateNeverReplacesAFile();

private:
    // The six lights, top to bottom, as R (red) or G (lime).
    QString Lights() const;
    void Press(QPushButton* button);

    std::unique_ptr<IsolatedEnvironment> env_;
    std::unique_ptr<TFrameForm> frame_;
    std::unique_ptr<TConfigureForm> configure_;
    QByteArray oldPath_;
    QTemporaryDir emptyFolder_;
};

void TestRoads::init()
{
    oldPath_ = qgetenv("PATH");
    OpenWorkbench(env_, frame_);
    configure_ = std::make_unique<TConfigureForm>();
    ConfigureForm = configure_.get();
    // Without a display DOSBox's window goes to SDL's dummy driver.
    qputenv("SDL_VIDEODRIVER", "dummy");
    QVERIFY(ShowWorkbench(*frame_));
}

void TestRoads::cleanup()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (qobject_cast<TConsoleWindow*>(window))
            window->close();
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    qunsetenv("SDL_VIDEODRIVER");
    qputenv("PATH", oldPath_);
    configure_.reset();
    ConfigureForm = nullptr;
    CloseWorkbench(env_, frame_);
}

QString TestRoads::Lights() const
{
    QString lights;
    for (const QLabel* light : {frame_->LiteObj, frame_->LiteExe, frame_->LiteLst, frame_->LiteXRF, frame_->LiteMap,
                                frame_->LiteMake})
        lights += light->palette().color(QPalette::Window) == QColor(0, 255, 0) ? u'G' : u'R';
    return lights;
}

// Waits for the tick to enable the button, then clicks it.
void TestRoads::Press(QPushButton* button)
{
    QTRY_VERIFY_WITH_TIMEOUT(button->isEnabled(), 10000);
    QTest::mouseClick(button, Qt::LeftButton);
}

void TestRoads::templateBuildsAndRuns_data()
{
    QTest::addColumn<QString>("road");
    QTest::addColumn<QStringList>("tools");
    QTest::addColumn<QString>("program");
    QTest::addColumn<bool>("dos");
    QTest::addColumn<QString>("assembled"); // the lights after Asm
    QTest::addColumn<QString>("built");     // after Link, or after Asm where nothing is linked
    QTest::addColumn<QString>("output");    // each of the three lines the program prints
    QTest::addColumn<int>("firstLine");     // where F10 as the first command stops
    QTest::addColumn<int>("nextLine");      // where the next F10 stops
    QTest::newRow("DOS: Tasm and TLink") << "DOS: Tasm and TLink under DOSBox" << QStringList{"tasm", "tlink", "dosbox"}
                                         << "hello.exe" << true << "GRGGRR" << "GGGGGR"
                                         << "Hello from a DOS program" << 14 << 15;
    QTest::newRow("Linux 32-bit") << "Linux 32-bit: NASM and ld" << QStringList{"nasm", "ld"} << "hello.exe" << false
                                  << "GRGRRG" << "GGGRGG" << "Hello from a 32-bit Linux program" << 14 << 16;
    QTest::newRow("Linux 64-bit") << "Linux 64-bit: NASM and ld" << QStringList{"nasm", "ld"} << "hello.exe" << false
                                  << "GRGRRG" << "GGGRGG" << "Hello from a 64-bit Linux program" << 14 << 16;
    QTest::newRow("DOS .COM") << "DOS .COM: NASM" << QStringList{"nasm"} << "hello.com" << true << "RGGRRG"
                              << "RGGRRG" << "Hello from a DOS .COM program" << 8 << 10;
    QTest::newRow("DOS .EXE") << "DOS .EXE: NASM" << QStringList{"nasm"} << "hello.exe" << true << "RGGRRG"
                              << "RGGRRG" << "Hello from a DOS .EXE program" << 7 << 8;
}

void TestRoads::templateBuildsAndRuns()
{
    QFETCH(QString, road);
    QFETCH(QStringList, tools);
    QFETCH(QString, program);
    QFETCH(bool, dos);
    QFETCH(QString, assembled);
    QFETCH(QString, built);
    QFETCH(QString, output);
    QFETCH(int, firstLine);
    QFETCH(int, nextLine);
    for (const QString& tool : tools) {
        if (QStandardPaths::findExecutable(tool).isEmpty())
            QSKIP(qPrintable(tool + QStringLiteral(" is not installed here; the road needs ") + tools.join(", ")));
    }

    WhenModal<TConfigureForm>([road](TConfigureForm* dialog) {
        ChooseRoad(*dialog, road);
        QTest::mouseClick(dialog->OKBtn, Qt::LeftButton);
    });
    QTest::mouseClick(frame_->ConfigureButton, Qt::LeftButton);
    QCOMPARE(configure_->ComboRoad->currentText(), road);

    QVERIFY(QDir(env_->WorkDir()).mkdir(QStringLiteral("first")));
    const QString folder = env_->Work(QStringLiteral("first"));
    const QString source = folder + QStringLiteral("/hello.asm");
    WhenModal<QFileDialog>([source](QFileDialog* dialog) { TypeFileName(dialog, source); });
    frame_->NewFromTemplate1->trigger();
    QVERIFY(frame_->ActiveMDIChild());
    QCOMPARE(frame_->ActiveMDIChild()->windowTitle(), source);
    QCOMPARE(ReadFile(source).contains("\r\n"), dos);
    QVERIFY(ReadFile(source).contains('\n'));

    const QString makeFile = folder + QStringLiteral("/Make.PIF");
    if (QFile::exists(makeFile)) {
        Press(frame_->MakeButton);
        QTRY_COMPARE_WITH_TIMEOUT(Lights(), built, 30000);
        QTRY_VERIFY_WITH_TIMEOUT(ConsoleText(makeFile).endsWith("[exited with status 0]\n"), 30000);
        for (const QString& product : QDir(folder).entryList({"hello.*"}, QDir::Files))
            if (product != QStringLiteral("hello.asm"))
                QVERIFY(QFile::remove(folder + u'/' + product));
        QTRY_COMPARE_WITH_TIMEOUT(Lights(), QStringLiteral("RRRRRG"), 10000);
    }

    Press(frame_->AsmButton);
    QTRY_COMPARE_WITH_TIMEOUT(Lights(), assembled, 30000);
    if (assembled != built) {
        Press(frame_->LinkButton);
        QTRY_COMPARE_WITH_TIMEOUT(Lights(), built, 30000);
    }

    // The debugger finds the program's lines where the road's tools put them.
    if (!dos && QStandardPaths::findExecutable(QStringLiteral("gdb")).isEmpty())
        QSKIP("gdb is not installed (package gdb): the program was built, not run");
    frame_->Debug->StepOver1->trigger();
    QTRY_VERIFY2_WITH_TIMEOUT(frame_->Debug->Session()
                                  && frame_->Debug->Session()->Phase() == TDebugBackEnd::TPhase::Stopped,
                              qPrintable(frame_->Label3->text()), 30000);
    QCOMPARE(frame_->Debug->Session()->State().File, source);
    QCOMPARE(frame_->Debug->Session()->State().Line, firstLine);
    frame_->Debug->StepOver1->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(frame_->Debug->Session()->Phase() == TDebugBackEnd::TPhase::Stopped
                                 && frame_->Debug->Session()->State().Line != firstLine,
                             30000);
    QCOMPARE(frame_->Debug->Session()->State().Line, nextLine);
    frame_->Debug->Stop1->trigger();
    QTRY_VERIFY_WITH_TIMEOUT(!frame_->Debug->Session()->IsActive(), 30000);

    const QString programPath = folder + u'/' + program;
    if (!dos)
        Press(frame_->RunButton);
    if (!dos) {
        QTRY_VERIFY_WITH_TIMEOUT(ConsoleText(programPath).contains((output + u'\n').repeated(3)
                                                                   + QStringLiteral("[exited with status 0]")),
                                 30000);
        return;
    }
    if (!DosBoxProgram().isEmpty()) {
        // The program runs under DOSBox and waits there for a key, which no one can type into a
        // window without a display.
        Press(frame_->RunButton);
        QTRY_VERIFY_WITH_TIMEOUT(Console(programPath), 10000);
        QVERIFY2(!ConsoleText(programPath).contains(QStringLiteral("[")), qPrintable(ConsoleText(programPath)));
        Console(programPath)->close();
    }

    // Without DOSBox it runs on the workbench's own DOS machine, in the DOS screen.
    qputenv("PATH", emptyFolder_.path().toLocal8Bit());
    Press(frame_->RunButton);
    QTRY_VERIFY_WITH_TIMEOUT(frame_->Debug->DosScreen() && frame_->Debug->DosScreen()->isVisible(), 10000);
    QVERIFY2(frame_->Label3->text().contains(QStringLiteral("DOS machine: DOSBox is not installed")),
             qPrintable(frame_->Label3->text()));
    QTRY_VERIFY_WITH_TIMEOUT(ScreenText(frame_->Debug->Session()).contains(QStringLiteral("Press a key to end.")), 10000);
    QCOMPARE(ScreenText(frame_->Debug->Session()).count(output), 3);
    QVERIFY(frame_->Debug->Session()->IsActive());
    QTest::keyClick(frame_->Debug->DosScreen(), Qt::Key_Space);
    QTRY_VERIFY_WITH_TIMEOUT(frame_->Debug->Session()->Phase() == TDebugBackEnd::TPhase::Ended, 10000);
}

void TestRoads::templateNeverReplacesAFile()
{
    QVERIFY(WriteFile(env_->Work("hello.asm"), "mine\r\n"));
    QVERIFY(WriteFile(env_->Work("make.pif"), "my steps\n"));
    QString error;
    CatchErrorBox(&error);
    WhenModal<QFileDialog>([this](QFileDialog* dialog) { TypeFileName(dialog, env_->Work("hello.asm")); });
    frame_->NewFromTemplate1->trigger();
    QTRY_VERIFY(error.contains(QStringLiteral("exists already")));
    QCOMPARE(ReadFile(env_->Work("hello.asm")), QByteArray("mine\r\n"));
    QCOMPARE(frame_->MDIChildCount(), 0);

    // A new program beside the user's own make file leaves that file as it is.
    QVERIFY(WriteFile(env_->SettingsFile(), "[Command Lines]\nRoad=DosCom\n"));
    frame_->LoadSettings();
    WhenModal<QFileDialog>([this](QFileDialog* dialog) { TypeFileName(dialog, env_->Work("other")); });
    frame_->NewFromTemplate1->trigger();
    QCOMPARE(frame_->ActiveMDIChild()->windowTitle(), env_->Work("other.asm"));
    QVERIFY(ReadFile(env_->Work("other.asm")).startsWith("; A first DOS .COM program"));
    QCOMPARE(QDir(env_->WorkDir()).entryList({"*.pif"}, QDir::Files, QDir::Name), QStringList{"make.pif"});
    QCOMPARE(ReadFile(env_->Work("make.pif")), QByteArray("my steps\n"));
}

QTEST_MAIN(TestRoads)
#include "tst_roads.moc"
