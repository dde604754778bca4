/*
 * Checks how DOS programs are recognised by name and content, how the DOSBox arguments,
 * environment and batch are composed for one, and real runs under DOSBox whose output and exit
 * status are read back from a console window. The table cases call IsDosProgram and
 * ComposeDosBoxCall directly and need no tools. The run cases start programs through WinExec and
 * poll the console text, which is found by its exact command line, until a timeout. init gives
 * each test a fresh work folder, a private HOME and a PATH with the NASM-built tools first.
 * cleanup closes every console and restores both variables, so the tests do not depend on each
 * other's order.
 */
#include "ConsoleWindow.h"
#include "DosBox.h"
#include "DosStandIns.h"
#include "ProgramStarter.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QtTest>
#include <memory>

namespace {

// The shown console of a command line, found by the command line as its title also tells how
// the run ended.
TConsoleWindow* Console(const QString& commandLine)
{
    // WinExec hands back no window, so every top-level window is searched; the first visible
    // console whose command line matches exactly is returned.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* console = qobject_cast<TConsoleWindow*>(window);
        if (console && console->isVisible() && console->CommandLine() == commandLine)
            return console;
    }
    // Null until the run has opened its console, so callers that dereference must first have
    // waited for output.
    return nullptr;
}

QString Text(const QString& commandLine)
{
    TConsoleWindow* console = Console(commandLine);
    // An empty string while no console is shown lets QTRY_COMPARE keep polling rather than
    // dereference null.
    return console ? console->Output->toPlainText() : QString();
}

// An MZ program whose header points at 40h to a header of another kind.
QByteArray WithNewHeader(const QByteArray& signature)
{
    // Offset 3Ch of an MZ header holds the offset of the newer header; writing 40h there puts the
    // signature directly after the 64-byte MZ header, and resize has zeroed the other offset
    // bytes.
    QByteArray program("MZ");
    program.resize(0x40, '\0');
    program[0x3C] = 0x40;
    // Sixteen zero bytes follow the signature so that a reader of the newer header still finds
    // bytes behind it.
    return program + signature + QByteArray(16, '\0');
}

} // namespace

// Runs need DOSBox and the stand-ins NASM makes; the rest does not.
#define REQUIRE_DOS_TOOLS()                                                                       \
    if (!missing_.isEmpty())                                                                      \
    QSKIP(qPrintable(missing_))

// DOS programs: which files are DOS programs, how DOSBox is started for them, and real runs of
// stand-in DOS tools under DOSBox.
class TestDosBox : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void isDosProgram_data();
    void isDosProgram();
    void composeDosBoxCall_data();
    void composeDosBoxCall();
    void headlessOrWindow_data();
    void headlessOrWindow();

    void toolRunsHeadless();
    void errorLevelIsExitStatus();
    void everyErrorLevel_data();
    void everyErrorLevel();
    void runsAtOnceKeepApart();
    void programInWindowRuns();
    void unfitNameIsRefused_data();
    void unfitNameIsRefused();
    void missingDosBoxIsNamed();

private:
    // Created in init and reset in cleanup, so each test gets its own work folder through Work().
    std::unique_ptr<IsolatedEnvironment> env_;
    // Built into once per run; init prepends it to PATH so the commands the tests type are looked
    // up there first.
    QTemporaryDir tools_;
    // Given to DOSBox as HOME for each test; toolRunsHeadless checks no .dosbox folder appears in
    // it.
    QTemporaryDir home_;
    // qputenv changes the whole process, so the old PATH and HOME are saved here and written back
    // in cleanup.
    QByteArray oldPath_;
    QByteArray oldHome_;
    // Empty when DOSBox and the built tools are available; otherwise the reason REQUIRE_DOS_TOOLS
    // skips with.
    QString missing_;
};

void TestDosBox::initTestCase()
{
    missing_ = MissingDosTools();
    // Without NASM nothing is built and the run cases skip through missing_; with NASM, a failed
    // build fails the whole test case.
    if (!QStandardPaths::findExecutable("nasm").isEmpty()) {
        const QString failure = BuildDosStandIns(tools_.path());
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
    }
}

void TestDosBox::init()
{
    env_ = std::make_unique<IsolatedEnvironment>();
    oldPath_ = qgetenv("PATH");
    oldHome_ = qgetenv("HOME");
    // DOSBox must keep its settings to itself: a home of the test's own shows it does.
    qputenv("HOME", home_.path().toLocal8Bit());
    // Prepending keeps the host's DOSBox on PATH while the built tools shadow any program of the
    // same name.
    qputenv("PATH", tools_.path().toLocal8Bit() + ':' + oldPath_);
    // CR LF line ends as DOS sources use; this is the source the assembler and link runs work on.
    WriteFile(env_->Work("hello.asm"), "mov ax, 4c00h\r\nint 21h\r\n");
}

void TestDosBox::cleanup()
{
    // Closing hides the consoles, so Console() cannot match one from this test in the next, even
    // for a repeated command line.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (qobject_cast<TConsoleWindow*>(window))
            window->close();
    }
    // Deletions posted by the closes run now, before PATH, HOME and the work folder are taken
    // away.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    qputenv("PATH", oldPath_);
    qputenv("HOME", oldHome_);
    env_.reset();
}

void TestDosBox::isDosProgram_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("dos");
    // The rows show the rule the tests expect: MZ counts unless its newer header is PE, NE or LX;
    // .COM counts whatever it holds; .BAT counts unless it starts with #!; ELF, plain text under
    // another extension and an empty file do not.
    QTest::newRow("MZ program") << "TOOL.EXE" << QByteArray("MZ\x10\0\0\0", 6) << true;
    // An unknown newer-header signature and no extension still give a DOS program, so the MZ
    // content decides.
    QTest::newRow("MZ, any extension") << "tool" << WithNewHeader("XX") << true;
    QTest::newRow("DOS extender (LE)") << "TOOL.EXE" << WithNewHeader("LE") << true;
    QTest::newRow("Windows (PE)") << "TOOL.EXE" << WithNewHeader(QByteArray("PE\0\0", 4)) << false;
    QTest::newRow("Windows 3 (NE)") << "TOOL.EXE" << WithNewHeader("NE") << false;
    QTest::newRow("OS/2 (LX)") << "TOOL.EXE" << WithNewHeader("LX") << false;
    QTest::newRow("COM, any content") << "tool.com" << QByteArray("\xb4\x09", 2) << true;
    QTest::newRow("batch") << "BUILD.BAT" << QByteArray("@echo off\r\ntasm hello\r\n") << true;
    // The same extension as the row before gives the opposite answer, so a batch file is judged by
    // its content.
    QTest::newRow("batch that is a shell script") << "build.bat" << QByteArray("#!/bin/sh\necho\n") << false;
    QTest::newRow("Linux program") << "hello.exe" << QByteArray("\x7f" "ELF\1\1\1\0", 8) << false;
    QTest::newRow("make file") << "Make.PIF" << QByteArray("tasm hello\n") << false;
    QTest::newRow("empty") << "TOOL.EXE" << QByteArray() << false;
}

void TestDosBox::isDosProgram()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, content);
    QFETCH(bool, dos);
    // Written first because IsDosProgram reads the file's content, not just its name.
    QVERIFY(WriteFile(env_->Work(name), content));
    QCOMPARE(IsDosProgram(env_->Work(name)), dos);
}

void TestDosBox::composeDosBoxCall_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("mounts"); // the DOSBox commands before the batch
    QTest::addColumn<QString>("command");    // the batch's line that runs the program
    QTest::addColumn<QString>("failure");
    // Mount order in every success row is C for the working folder, D for the program's folder, Y
    // for the run folder; D is left out when the program sits in the working folder.
    const QStringList both{"mount c \"/home/ann/work\"", "mount d \"/opt/dos tools\"", "mount y \"/tmp/run\""};
    // An argument that is a path in a mounted folder becomes an upper-case drive path, so the work
    // folder's hello.asm becomes C:\HELLO.ASM, while ,,, passes unchanged; output always goes to
    // Y:\OUT.TXT.
    QTest::newRow("tool in another folder, file names on drives")
        << "/opt/dos tools/TASM.EXE" << QStringList{"/home/ann/work/hello.asm", ",,,"} << both
        << "D:\\TASM.EXE C:\\HELLO.ASM ,,, > Y:\\OUT.TXT" << "";
    // Relative names resolve against the working folder: sub/../hello folds to hello and becomes
    // C:\HELLO, and a file beside the program becomes a D: path.
    QTest::newRow("file in the tool's folder, relative names")
        << "/opt/dos tools/tlink.exe" << QStringList{"sub/../hello", "/opt/dos tools/c0s.obj"} << both
        << "D:\\TLINK.EXE C:\\HELLO D:\\C0S.OBJ > Y:\\OUT.TXT" << "";
    QTest::newRow("program in the working folder")
        << "/home/ann/work/hello.exe" << QStringList{}
        << QStringList{"mount c \"/home/ann/work\"", "mount y \"/tmp/run\""} << "C:\\HELLO.EXE > Y:\\OUT.TXT" << "";
    // A path in no mounted folder and an option stay as typed, while % is doubled to %% so the
    // batch does not read it as a variable.
    QTest::newRow("options and other folders pass as they are")
        << "/opt/dos tools/TASM.EXE" << QStringList{"/zi", "/home/ann/other/x.asm", "50%"} << both
        << "D:\\TASM.EXE /zi /home/ann/other/x.asm 50%% > Y:\\OUT.TXT" << "";
    // A batch program is run through CALL so control comes back to the run batch afterward.
    QTest::newRow("batch file is called")
        << "/opt/dos tools/BUILD.BAT" << QStringList{"hello"} << both << "CALL D:\\BUILD.BAT hello > Y:\\OUT.TXT" << "";
    // Each failure row expects the unfit name to be reported by its full path; longsource has ten
    // letters, two more than an 8.3 base allows.
    QTest::newRow("long file name")
        << "/opt/dos tools/TASM.EXE" << QStringList{"/home/ann/work/longsource.asm"} << QStringList{} << ""
        << "/home/ann/work/longsource.asm is not a name DOS can hold";
    QTest::newRow("long extension")
        << "/opt/dos tools/TASM.EXE" << QStringList{"/home/ann/work/hello.asmx"} << QStringList{} << ""
        << "/home/ann/work/hello.asmx is not a name DOS can hold";
    QTest::newRow("two dots") << "/opt/dos tools/TASM.EXE" << QStringList{"/home/ann/work/a.b.asm"} << QStringList{}
                              << "" << "/home/ann/work/a.b.asm is not a name DOS can hold";
    QTest::newRow("blank in the name") << "/opt/dos tools/TASM.EXE" << QStringList{"/home/ann/work/my file.asm"}
                                       << QStringList{} << "" << "/home/ann/work/my file.asm is not a name DOS can hold";
    QTest::newRow("plus in the name") << "/opt/dos tools/TASM.EXE" << QStringList{"/home/ann/work/a+b.asm"}
                                      << QStringList{} << "" << "/home/ann/work/a+b.asm is not a name DOS can hold";
    QTest::newRow("letter outside ASCII") << "/opt/dos tools/TASM.EXE" << QStringList{"/home/ann/work/\u00e9t\u00e9.asm"}
                                          << QStringList{} << "" << "/home/ann/work/\u00e9t\u00e9.asm is not a name DOS can hold";
    // The program's own name must fit 8.3 as well: TURBOASSEMBLER has fourteen letters.
    QTest::newRow("program's own name") << "/opt/dos tools/TURBOASSEMBLER.EXE" << QStringList{} << QStringList{} << ""
                                        << "/opt/dos tools/TURBOASSEMBLER.EXE is not a name DOS can hold";
    // A > inside an argument would redirect within the batch, so it is refused instead of passed
    // on.
    QTest::newRow("redirection") << "/opt/dos tools/TASM.EXE" << QStringList{"a>b"} << QStringList{} << ""
                                 << "a>b cannot be passed to a DOS program";
    // 127 characters of argument alone, before the program name and redirection are added, are
    // refused.
    QTest::newRow("command line too long") << "/opt/dos tools/TASM.EXE" << QStringList{QString(127, u'x')}
                                           << QStringList{} << "" << "The command line is too long for a DOS program";
}

void TestDosBox::composeDosBoxCall()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, mounts);
    QFETCH(QString, command);
    QFETCH(QString, failure);
    // None of these files or folders are created, so the call must be composed from the names
    // alone.
    const TDosBoxCall call = ComposeDosBoxCall({program, arguments, "/home/ann/work", "/tmp/run"});
    if (!failure.isEmpty()) {
        // startsWith lets the failure text carry more after the fixed part; a refused call must
        // have no arguments, so nothing can be started.
        QVERIFY2(call.Failure.startsWith(failure), qPrintable(call.Failure));
        QVERIFY(call.Arguments.isEmpty());
        return;
    }
    QVERIFY2(call.Failure.isEmpty(), qPrintable(call.Failure));
    // The expected order is the run folder's config, one -c per mount, then the batch on Y: last,
    // after every drive it uses is mounted.
    QStringList expected{"-conf", "/tmp/run/dosbox.conf"};
    for (const QString& mount : mounts)
        expected << "-c" << mount;
    expected << "-c" << "Y:\\RUN.BAT";
    QCOMPARE(call.Arguments, expected);
    // The batch uses CR LF, so each line split on \n keeps a trailing \r; index 2 is the line that
    // runs the program.
    const QList<QByteArray> lines = call.Batch.split('\n');
    QCOMPARE(lines.value(2), command.toLatin1() + '\r');
}

void TestDosBox::headlessOrWindow_data()
{
    QTest::addColumn<int>("screen");
    QTest::addColumn<bool>("waitForKey");
    QTest::addColumn<bool>("dummyDrivers");
    QTest::addColumn<QString>("ending"); // the batch after the errorlevel is kept
    // A headless tool gets SDL's dummy video and audio drivers and output redirected to OUT.TXT; a
    // window run keeps the real drivers and its output on screen, and pauses before EXIT only when
    // waitForKey is set.
    QTest::newRow("tool") << int(TDosScreen::Headless) << true << true << "EXIT\r\n";
    QTest::newRow("window") << int(TDosScreen::Window) << true << false << "PAUSE\r\nEXIT\r\n";
    QTest::newRow("window, no wait") << int(TDosScreen::Window) << false << false << "EXIT\r\n";
}

void TestDosBox::headlessOrWindow()
{
    QFETCH(int, screen);
    QFETCH(bool, waitForKey);
    QFETCH(bool, dummyDrivers);
    QFETCH(QString, ending);
    const TDosBoxCall call = ComposeDosBoxCall(
        {"/home/ann/work/HELLO.EXE", {}, "/home/ann/work", "/tmp/run", TDosScreen(screen), waitForKey});
    // HOME points at the run folder in both modes, so DOSBox's per-user files land there.
    QVERIFY(call.Environment.contains("HOME=/tmp/run"));
    QCOMPARE(call.Environment.contains("SDL_VIDEODRIVER=dummy"), dummyDrivers);
    QCOMPARE(call.Environment.contains("SDL_AUDIODRIVER=dummy"), dummyDrivers);
    QCOMPARE(call.Batch.contains("C:\\HELLO.EXE > Y:\\OUT.TXT\r\n"), dummyDrivers);
    // Every mode shares the same tail up to the :KEPT label; only what follows it differs.
    QVERIFY(call.Batch.endsWith("ECHO 255> Y:\\RC.TXT\r\nGOTO KEPT\r\n:KEPT\r\n" + ending.toLatin1()));
}

void TestDosBox::toolRunsHeadless()
{
    REQUIRE_DOS_TOOLS();
    // This exact string is also the key Text and Console use to find the console.
    const QString commandLine = env_->Work("hello.asm").prepend("Tasm ") + " ,,,";
    WinExec(commandLine, SW_SHOWMINIMIZED);
    // Only the assembler's line and the status line may appear; 30 s allows for DOSBox starting
    // up.
    QTRY_COMPARE_WITH_TIMEOUT(Text(commandLine), QString(StandInAssemblerLine) + "\n[exited with status 0]\n", 30000);
    // All three products land in the working folder under the upper-case names DOS writes.
    for (const char* product : {"HELLO.OBJ", "HELLO.LST", "HELLO.XRF"})
        QVERIFY2(QFile::exists(env_->Work(product)), product);
    // A successful run leaves its console minimized as WinExec was asked.
    QVERIFY(Console(commandLine)->isMinimized());
    // DOSBox ran with HOME set to the run folder, so the test's HOME stays untouched.
    QVERIFY(!QFile::exists(home_.filePath(".dosbox")));
}

void TestDosBox::errorLevelIsExitStatus()
{
    REQUIRE_DOS_TOOLS();
    // No missing.asm exists, so the assembler fails, and its errorlevel 1 must come back as the
    // exit status.
    WinExec("TASM missing.asm", SW_SHOWMINIMIZED);
    QTRY_COMPARE_WITH_TIMEOUT(Text("TASM missing.asm"),
                              QString("Stand-in assembler: cannot open the source\n[exited with status 1]\n"), 30000);
}

void TestDosBox::everyErrorLevel_data()
{
    QTest::addColumn<int>("level");
    // 0, both sides of 127 and 128, and 255, the top of a DOS errorlevel.
    for (int level : {0, 2, 127, 128, 200, 255})
        QTest::addRow("%d", level) << level;
}

void TestDosBox::everyErrorLevel()
{
    REQUIRE_DOS_TOOLS();
    QFETCH(int, level);
    // errlvl takes the level as its argument and prints nothing, so the console shows only the
    // status line.
    const QString commandLine = QStringLiteral("errlvl %1").arg(level);
    WinExec(commandLine, SW_SHOWMINIMIZED);
    QTRY_COMPARE_WITH_TIMEOUT(Text(commandLine), QStringLiteral("[exited with status %1]\n").arg(level), 30000);
}

void TestDosBox::runsAtOnceKeepApart()
{
    REQUIRE_DOS_TOOLS();
    WriteFile(env_->Work("other.asm"), "nop\r\n");
    // All three start before any finishes, so they share the working folder at once; each must
    // still get its own output and status.
    WinExec("Tasm hello.asm", SW_SHOWMINIMIZED);
    WinExec("Tasm missing.asm", SW_SHOWMINIMIZED);
    WinExec("Tasm other.asm", SW_SHOWMINIMIZED);
    for (const char* commandLine : {"Tasm hello.asm", "Tasm other.asm"})
        QTRY_COMPARE_WITH_TIMEOUT(Text(commandLine), QString(StandInAssemblerLine) + "\n[exited with status 0]\n", 60000);
    // endsWith, since the failing run's error line comes before its status.
    QTRY_VERIFY_WITH_TIMEOUT(Text("Tasm missing.asm").endsWith("[exited with status 1]\n"), 60000);
    QVERIFY(QFile::exists(env_->Work("HELLO.OBJ")) && QFile::exists(env_->Work("OTHER.OBJ")));
}

void TestDosBox::programInWindowRuns()
{
    REQUIRE_DOS_TOOLS();
    // Expected to leave hello.exe in the working folder for the window run below.
    WinExec("TLink hello", SW_SHOWMINIMIZED);
    QTRY_VERIFY_WITH_TIMEOUT(Text("TLink hello").endsWith("[exited with status 0]\n"), 30000);
    // Without a display DOSBox's window goes to SDL's dummy driver; the wait for a key is
    // skipped as only tests may.
    qputenv("SDL_VIDEODRIVER", "dummy");
    qputenv("NORVEL_TEST_NO_KEY_WAIT", "1");
    // The ./ name selects the program in the working folder, and TDosScreen::Window runs it in a
    // DOSBox window instead of headless.
    WinExec("./hello.exe", SW_SHOWNORMAL, TDosScreen::Window);
    QTRY_VERIFY_WITH_TIMEOUT(Text("./hello.exe").endsWith("[exited with status 0]\n"), 30000);
    // Unset at once so later tests run without them.
    qunsetenv("SDL_VIDEODRIVER");
    qunsetenv("NORVEL_TEST_NO_KEY_WAIT");
    // RAN.TXT is written by the program itself, so its content shows the program really ran.
    QCOMPARE(ReadFile(env_->Work("RAN.TXT")), QByteArray("Hello from a DOS program\r\n"));
}

void TestDosBox::unfitNameIsRefused_data()
{
    QTest::addColumn<QString>("source");
    QTest::newRow("longer than 8.3") << "mysource.asm1";
    QTest::newRow("long base") << "longsource.asm";
    QTest::newRow("blank") << "my source.asm";
}

void TestDosBox::unfitNameIsRefused()
{
    REQUIRE_DOS_TOOLS();
    QFETCH(QString, source);
    const QString path = env_->Work(source);
    WriteFile(path, "nop\r\n");
    // Quotes keep a name with a blank as one argument, so the refusal is about the DOS name and
    // not word splitting.
    const QString commandLine = "Tasm \"" + path + "\" ,,,";
    WinExec(commandLine, SW_SHOWMINIMIZED);
    // Looked up right after WinExec without waiting, so the console must already be open when
    // WinExec returns.
    TConsoleWindow* console = Console(commandLine);
    QVERIFY(console);
    QTRY_VERIFY(console->Output->toPlainText().startsWith(path + " is not a name DOS can hold"));
    // A refused run never starts, and its console is left restored, not minimized, so the message
    // is seen.
    QVERIFY(!console->IsRunning());
    QVERIFY(!console->isMinimized());
    // Only the two files exist, so the refusal left no run or product files in the working folder.
    QCOMPARE(QDir(env_->WorkDir()).entryList(QDir::Files), QStringList({"hello.asm", source}));
}

void TestDosBox::missingDosBoxIsNamed()
{
    if (QStandardPaths::findExecutable("nasm").isEmpty())
        QSKIP("nasm is not installed (package nasm)");
    // PATH is narrowed to the tools folder alone so DOSBox cannot be found there; cleanup restores
    // it.
    qputenv("PATH", tools_.path().toLocal8Bit());
    if (!QStandardPaths::findExecutable("dosbox").isEmpty())
        QSKIP("DOSBox is in the stand-ins' folder");
    WinExec("Tasm hello.asm", SW_SHOWMINIMIZED);
    QTRY_VERIFY(Text("Tasm hello.asm").contains("install the package dosbox"));
    // The message names the resolved TASM.COM, so the program was found through PATH before DOSBox
    // was found missing.
    QVERIFY(Text("Tasm hello.asm").startsWith(tools_.filePath("TASM.COM") + " is a DOS program"));
}

QTEST_MAIN(TestDosBox)
#include "tst_dosbox.moc"
