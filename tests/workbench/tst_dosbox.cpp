/*
 * Qt Test cases for running DOS programs through DOSBox. They cover IsDosProgram's choice by file
 * content and name, and ComposeDosBoxCall's composition of DOSBox arguments, environment and batch
 * text, which needs no tools. They also cover real runs through WinExec, whose output appears in a
 * TConsoleWindow found by its command line. initTestCase records in missing_ whatever tools are
 * absent and, when nasm is found, builds the DOS tools into tools_. Each test gets a fresh
 * IsolatedEnvironment, a hello.asm, a PATH starting with tools_ and a HOME of home_, all undone in
 * cleanup. Runs finish asynchronously, so their tests poll console text with long timeouts.
 */
#include "ConsoleWindow.h"
#include "DosBox.h"
#include "DosPrograms.h"
#include "DosStandIns.h"
#include "MDIEdit.h"
#include "MDIFrame.h"
#include "ProgramStarter.h"
#include "TestSupport.h"
#include "TextArea.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QPlainTextEdit>
#include <QStandardPaths>
#include <QtTest>
#include <memory>

namespace {

// The shown console of a command line, found by the command line as its title also tells how
// the run ended.
TConsoleWindow* Console(const QString& commandLine)
{
    // The first visible console whose command line matches is returned. The result is null before
    // WinExec has made the console or once it is hidden, which keeps QTRY polls waiting.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* console = qobject_cast<TConsoleWindow*>(window);
        if (console && console->isVisible() && console->CommandLine() == commandLine)
            return console;
    }
    return nullptr;
}

QString Text(const QString& commandLine)
{
    TConsoleWindow* console = Console(commandLine);
    // An empty string stands for "no console yet", so a polled comparison simply retries.
    return console ? console->Output->toPlainText() : QString();
}

// An MZ program whose header points at 40h to a header of another kind.
QByteArray WithNewHeader(const QByteArray& signature)
{
    // "MZ" is padded with zeros to 0x40 bytes.
    QByteArray program("MZ");
    program.resize(0x40, '\0');
    // Offset 0x3C holds the place of the new header; it points at 0x40, exactly where the
    // signature is appended below.
    program[0x3C] = 0x40;
    // The 16 zero bytes after the signature give the check some header bytes to read past the
    // signature itself.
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
    void dosNames_data();
    void dosNames();
    void tailOfTheLongestLength();
    void batchToolOutputReachesConsole();
    void failedDosBoxStartIsAFailure();
    void dosErrorLeadsToTheLinuxFile();

private:
    std::unique_ptr<IsolatedEnvironment> env_;
    QTemporaryDir tools_;
    QTemporaryDir home_;
    // The PATH and HOME in force before each test, put back by cleanup.
    QByteArray oldPath_;
    QByteArray oldHome_;
    // Empty when everything the runs need is present; otherwise its text becomes the skip reason.
    QString missing_;
};

void TestDosBox::initTestCase()
{
    missing_ = MissingDosTools();
    // The DOS tools are built only when nasm is found; without it tools_ stays empty.
    if (!QStandardPaths::findExecutable("nasm").isEmpty()) {
        const QString failure = BuildDosStandIns(tools_.path());
        // A failed build fails initTestCase, which stops every test in the file.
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
    // tools_ comes first on PATH, so names such as Tasm, errlvl or TAILLEN find the built DOS
    // programs before anything else of that name.
    qputenv("PATH", tools_.path().toLocal8Bit() + ':' + oldPath_);
    // The source uses CRLF line ends, as DOS tools expect.
    WriteFile(env_->Work("hello.asm"), "mov ax, 4c00h\r\nint 21h\r\n");
}

void TestDosBox::cleanup()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (qobject_cast<TConsoleWindow*>(window))
            window->close();
    }
    // Pending deletions run now, so consoles closed above are destroyed before the next test,
    // where Console() would otherwise still see them.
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
    // Only the first two bytes matter here, and "MZ" is enough to count as DOS.
    QTest::newRow("MZ program") << "TOOL.EXE" << QByteArray("MZ\x10\0\0\0", 6) << true;
    // What decides is the content and not the extension: an MZ file named "tool" still counts. Of
    // the new headers, LE stays DOS, while PE, NE and LX do not.
    QTest::newRow("MZ, any extension") << "tool" << WithNewHeader("XX") << true;
    QTest::newRow("DOS extender (LE)") << "TOOL.EXE" << WithNewHeader("LE") << true;
    QTest::newRow("Windows (PE)") << "TOOL.EXE" << WithNewHeader(QByteArray("PE\0\0", 4)) << false;
    QTest::newRow("Windows 3 (NE)") << "TOOL.EXE" << WithNewHeader("NE") << false;
    QTest::newRow("OS/2 (LX)") << "TOOL.EXE" << WithNewHeader("LX") << false;
    // A .com file counts as DOS whatever its content.
    QTest::newRow("COM, any content") << "tool.com" << QByteArray("\xb4\x09", 2) << true;
    QTest::newRow("batch") << "BUILD.BAT" << QByteArray("@echo off\r\ntasm hello\r\n") << true;
    // A .bat counts as DOS unless it starts with "#!", which marks it as a shell script.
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
    // Every drive is a link in the run's own folder named by its letter: no path reaches DOSBox.
    const QStringList both{"mount c c", "mount d d", "mount y y"};
    // Traced: the tool's folder becomes D: and the working folder C:, while the output goes to Y:.
    // The tool name is upper-cased to TASM.EXE, and the source becomes C:\HELLO.ASM. ",,," passes
    // unchanged, and stdout is redirected to Y:\OUT.TXT.
    QTest::newRow("tool in another folder, file names on drives")
        << "/opt/dos tools/TASM.EXE" << QStringList{"/home/ann/work/hello.asm", ",,,"} << both
        << "D:\\TASM.EXE C:\\HELLO.ASM ,,, > Y:\\OUT.TXT" << "";
    // "sub/../hello" resolves to the working folder and becomes C:\HELLO. A file in the tool's
    // folder takes the tool's drive D:.
    QTest::newRow("file in the tool's folder, relative names")
        << "/opt/dos tools/tlink.exe" << QStringList{"sub/../hello", "/opt/dos tools/c0s.obj"} << both
        << "D:\\TLINK.EXE C:\\HELLO D:\\C0S.OBJ > Y:\\OUT.TXT" << "";
    QTest::newRow("program in the working folder")
        << "/home/ann/work/hello.exe" << QStringList{}
        << QStringList{"mount c c", "mount y y"} << "C:\\HELLO.EXE > Y:\\OUT.TXT" << "";
    // Names that lead to no existing folder pass unchanged, but a lone % is doubled so the batch
    // does not expand it.
    QTest::newRow("options and folders that do not exist pass as they are")
        << "/opt/dos tools/TASM.EXE" << QStringList{"/zi", "/home/ann/other/x.asm", "50%"} << both
        << "D:\\TASM.EXE /zi /home/ann/other/x.asm 50%% > Y:\\OUT.TXT" << "";
    // The temporary folder exists and is neither the working folder nor the tool's, so it gets the
    // next free letter, E:.
    QTest::newRow("file in another existing folder is on the next drive")
        << "/opt/dos tools/TASM.EXE" << QStringList{QDir::tempPath() + "/x.asm"}
        << QStringList{"mount c c", "mount d d", "mount e e", "mount y y"} << "D:\\TASM.EXE E:\\X.ASM > Y:\\OUT.TXT" << "";
    // Every % in the DOS names is doubled, so %path% and %1 reach the program literally.
    QTest::newRow("percent signs in names are kept from the batch's expansion")
        << "/opt/%path%/A%1.COM" << QStringList{"/home/ann/%1/B%2.ASM"} << QStringList{"mount c c", "mount d d", "mount y y"}
        << "D:\\A%%1.COM /home/ann/%%1/B%%2.ASM > Y:\\OUT.TXT" << "";
    // A batch file runs through COMMAND /C so that, when it ends, control comes back to the batch
    // that follows it.
    QTest::newRow("batch file runs under a command processor of its own")
        << "/opt/dos tools/BUILD.BAT" << QStringList{"hello"} << both << "COMMAND /C D:\\BUILD.BAT hello > Y:\\OUT.TXT" << "";
    // 125 characters are accepted, while 126 fail with the count appended to the message.
    QTest::newRow("tail of 125 characters") << "/opt/dos tools/TASM.EXE" << QStringList{QString(125, u'x')} << both
                                            << "D:\\TASM.EXE " + QString(125, u'x') + " > Y:\\OUT.TXT" << "";
    QTest::newRow("tail of 126 characters") << "/opt/dos tools/TASM.EXE" << QStringList{QString(126, u'x')}
                                            << QStringList{} << "" << "The command line is too long for a DOS program: 126";
    // The rows up to "program's own name" break the 8.3 form: a base longer than eight, an
    // extension longer than three, two dots, a blank, a plus or a non-ASCII letter. The program
    // name is checked as well as the arguments.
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
    QTest::newRow("program's own name") << "/opt/dos tools/TURBOASSEMBLER.EXE" << QStringList{} << QStringList{} << ""
                                        << "/opt/dos tools/TURBOASSEMBLER.EXE is not a name DOS can hold";
    QTest::newRow("redirection") << "/opt/dos tools/TASM.EXE" << QStringList{"a>b"} << QStringList{} << ""
                                 << "a>b cannot be passed to a DOS program";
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
    // The fields given are the program, its arguments, the working folder and the run folder.
    const TDosBoxCall call = ComposeDosBoxCall({program, arguments, "/home/ann/work", "/tmp/run"});
    if (!failure.isEmpty()) {
        QVERIFY2(call.Failure.startsWith(failure), qPrintable(call.Failure));
        // A refused call has no arguments, so nothing can be started from it.
        QVERIFY(call.Arguments.isEmpty());
        return;
    }
    QVERIFY2(call.Failure.isEmpty(), qPrintable(call.Failure));
    // Expected arguments: the config file, then one -c per mount in drive order, then -c for the
    // batch on Y:.
    QStringList expected{"-conf", "dosbox.conf"};
    for (const QString& mount : mounts)
        expected << "-c" << mount;
    expected << "-c" << "Y:\\RUN.BAT";
    QCOMPARE(call.Arguments, expected);
    const QList<QByteArray> lines = call.Batch.split('\n');
    // The third line of the batch runs the program. Splitting on \n leaves the \r of each CRLF on
    // the line, so the expectation ends in \r.
    QCOMPARE(lines.value(2), command.toLatin1() + '\r');
}

void TestDosBox::headlessOrWindow_data()
{
    QTest::addColumn<int>("screen");
    QTest::addColumn<bool>("waitForKey");
    QTest::addColumn<bool>("dummyDrivers");
    QTest::addColumn<QString>("ending"); // the batch after the errorlevel is kept
    // A headless run uses SDL's dummy drivers and never pauses. A window run keeps the real
    // drivers and adds PAUSE only when it waits for a key.
    QTest::newRow("tool") << int(TDosBoxScreen::Headless) << true << true << "EXIT\r\n";
    QTest::newRow("window") << int(TDosBoxScreen::Window) << true << false << "PAUSE\r\nEXIT\r\n";
    QTest::newRow("window, no wait") << int(TDosBoxScreen::Window) << false << false << "EXIT\r\n";
}

void TestDosBox::headlessOrWindow()
{
    QFETCH(int, screen);
    QFETCH(bool, waitForKey);
    QFETCH(bool, dummyDrivers);
    QFETCH(QString, ending);
    const TDosBoxCall call = ComposeDosBoxCall(
        {"/home/ann/work/HELLO.EXE", {}, "/home/ann/work", "/tmp/run", TDosBoxScreen(screen), waitForKey});
    // HOME points into the run folder in every mode, so DOSBox writes nothing to the user's home.
    QVERIFY(call.Environment.contains("HOME=/tmp/run"));
    QCOMPARE(call.Environment.contains("SDL_VIDEODRIVER=dummy"), dummyDrivers);
    QCOMPARE(call.Environment.contains("SDL_AUDIODRIVER=dummy"), dummyDrivers);
    // The program line with its redirection is expected only in the headless form.
    QCOMPARE(call.Batch.contains("C:\\HELLO.EXE > Y:\\OUT.TXT\r\n"), dummyDrivers);
    // All three variants share the text up to :KEPT and differ only in what follows it.
    QVERIFY(call.Batch.endsWith("ECHO 255> Y:\\RC.TXT\r\nGOTO KEPT\r\n:KEPT\r\n" + ending.toLatin1()));
}

void TestDosBox::toolRunsHeadless()
{
    REQUIRE_DOS_TOOLS();
    // The command line reads "Tasm <work>/hello.asm ,,,". The lower-case "Tasm" still finds
    // TASM.COM on PATH.
    const QString commandLine = env_->Work("hello.asm").prepend("Tasm ") + " ,,,";
    WinExec(commandLine, SW_SHOWMINIMIZED);
    // The console shows the assembler's line and then the exit status, nothing more.
    QTRY_COMPARE_WITH_TIMEOUT(Text(commandLine), QString(StandInAssemblerLine) + "\n[exited with status 0]\n", 30000);
    for (const char* product : {"HELLO.OBJ", "HELLO.LST", "HELLO.XRF"})
        QVERIFY2(QFile::exists(env_->Work(product)), product);
    // A successful run keeps the console minimized as asked.
    QVERIFY(Console(commandLine)->isMinimized());
    // No .dosbox folder appeared in home_, so DOSBox did not use the test's HOME.
    QVERIFY(!QFile::exists(home_.filePath(".dosbox")));
}

void TestDosBox::errorLevelIsExitStatus()
{
    REQUIRE_DOS_TOOLS();
    WinExec("TASM missing.asm", SW_SHOWMINIMIZED);
    // The missing source makes the assembler end with errorlevel 1, which appears as the exit
    // status.
    QTRY_COMPARE_WITH_TIMEOUT(Text("TASM missing.asm"),
                              QString("Stand-in assembler: cannot open the source\n[exited with status 1]\n"), 30000);
}

void TestDosBox::everyErrorLevel_data()
{
    QTest::addColumn<int>("level");
    // The levels span the full range 0 to 255, including both sides of 127/128.
    for (int level : {0, 2, 127, 128, 200, 255})
        QTest::addRow("%d", level) << level;
}

void TestDosBox::everyErrorLevel()
{
    REQUIRE_DOS_TOOLS();
    QFETCH(int, level);
    const QString commandLine = QStringLiteral("errlvl %1").arg(level);
    WinExec(commandLine, SW_SHOWMINIMIZED);
    QTRY_COMPARE_WITH_TIMEOUT(Text(commandLine), QStringLiteral("[exited with status %1]\n").arg(level), 30000);
}

void TestDosBox::runsAtOnceKeepApart()
{
    REQUIRE_DOS_TOOLS();
    WriteFile(env_->Work("other.asm"), "nop\r\n");
    // Three runs start without waiting for one another; each must report only into its own
    // console.
    WinExec("Tasm hello.asm", SW_SHOWMINIMIZED);
    WinExec("Tasm missing.asm", SW_SHOWMINIMIZED);
    WinExec("Tasm other.asm", SW_SHOWMINIMIZED);
    for (const char* commandLine : {"Tasm hello.asm", "Tasm other.asm"})
        QTRY_COMPARE_WITH_TIMEOUT(Text(commandLine), QString(StandInAssemblerLine) + "\n[exited with status 0]\n", 60000);
    QTRY_VERIFY_WITH_TIMEOUT(Text("Tasm missing.asm").endsWith("[exited with status 1]\n"), 60000);
    // Both successful runs left their products, despite the failing run between them.
    QVERIFY(QFile::exists(env_->Work("HELLO.OBJ")) && QFile::exists(env_->Work("OTHER.OBJ")));
}

void TestDosBox::programInWindowRuns()
{
    REQUIRE_DOS_TOOLS();
    WinExec("TLink hello", SW_SHOWMINIMIZED);
    QTRY_VERIFY_WITH_TIMEOUT(Text("TLink hello").endsWith("[exited with status 0]\n"), 30000);
    // Without a display DOSBox's window goes to SDL's dummy driver; the wait for a key is
    // skipped as only tests may.
    qputenv("SDL_VIDEODRIVER", "dummy");
    qputenv("NORVEL_TEST_NO_KEY_WAIT", "1");
    WinExec("./hello.exe", SW_SHOWNORMAL, TDosBoxScreen::Window);
    QTRY_VERIFY_WITH_TIMEOUT(Text("./hello.exe").endsWith("[exited with status 0]\n"), 30000);
    qunsetenv("SDL_VIDEODRIVER");
    qunsetenv("NORVEL_TEST_NO_KEY_WAIT");
    // RAN.TXT in the working folder is written by hello.exe inside DOSBox, with a DOS line end.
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
    // The path is quoted so that a name with a blank stays one argument.
    const QString commandLine = "Tasm \"" + path + "\" ,,,";
    WinExec(commandLine, SW_SHOWMINIMIZED);
    TConsoleWindow* console = Console(commandLine);
    QVERIFY(console);
    QTRY_VERIFY(console->Output->toPlainText().startsWith(path + " is not a name DOS can hold"));
    // The refusal comes before any start: the console is not running and is shown unminimized so
    // the message is seen.
    QVERIFY(!console->IsRunning());
    QVERIFY(!console->isMinimized());
    // Nothing new is in the work folder: the assembler never ran.
    QCOMPARE(QDir(env_->WorkDir()).entryList(QDir::Files), QStringList({"hello.asm", source}));
}

void TestDosBox::missingDosBoxIsNamed()
{
    if (QStandardPaths::findExecutable("nasm").isEmpty())
        QSKIP("nasm is not installed (package nasm)");
    // PATH is reduced to tools_, so dosbox can only be found there.
    qputenv("PATH", tools_.path().toLocal8Bit());
    if (!QStandardPaths::findExecutable("dosbox").isEmpty())
        QSKIP("DOSBox is in the stand-ins' folder");
    WinExec("Tasm hello.asm", SW_SHOWMINIMIZED);
    QTRY_VERIFY(Text("Tasm hello.asm").contains("install the package dosbox"));
    // The message begins with the full path of TASM.COM that "Tasm" led to.
    QVERIFY(Text("Tasm hello.asm").startsWith(tools_.filePath("TASM.COM") + " is a DOS program"));
}

void TestDosBox::dosNames_data()
{
    QTest::addColumn<QString>("work");    // the working folder, in the test's folder
    QTest::addColumn<QString>("tool");    // a copy of the stand-in assembler; empty: TASM on PATH
    QTest::addColumn<QString>("source");  // the file to assemble
    QTest::addColumn<QStringList>("decoys"); // files that must stay untouched, and folders that get no product
    QTest::addColumn<bool>("refused");
    // Five folders of 48 characters with four slashes make 244 characters, and the work folder's
    // own prefix pushes the path past 250.
    const QString deep = QStringList(5, QString(48, u'd')).join(u'/');
    // If the batch expanded %2 to nothing, asm%20course would become asm0course; a decoy there
    // catches such a run.
    QTest::newRow("%20 in the working folder") << "asm%20course" << "" << "asm%20course/hello.asm"
                                               << QStringList{"asm0course/hello.asm"} << false;
    // Expanding %1 would turn A%1.COM into A.COM, which is the decoy copy of ERRLVL.COM.
    QTest::newRow("%1 in the program's name") << "w" << "tools/A%1.COM" << "w/hello.asm" << QStringList{"tools/A.COM"}
                                              << false;
    QTest::newRow("%dir% in the program's folder") << "w" << "percent%dir%/TASM.COM" << "w/hello.asm"
                                                   << QStringList{"percentdir/hello.asm"} << false;
    QTest::newRow("! and blanks") << "my work!" << "tool box!/TASM.COM" << "my work!/hello.asm" << QStringList{} << false;
    // The source is reached through the deep working folder, with the tool taken from PATH.
    QTest::newRow("working folder past 250 characters") << deep << "" << deep + "/hello.asm" << QStringList{} << false;
    QTest::newRow("source outside the working folder") << "w" << "" << "elsewhere/hello.asm" << QStringList{"w/hello.asm"}
                                                       << false;
    // hello.asm and HELLO.ASM both exist in one folder; a DOS name cannot tell them apart, so the
    // run is refused.
    QTest::newRow("names that differ only in case") << "w" << "" << "w/hello.asm" << QStringList{"w/HELLO.ASM"} << true;
}

// Each row runs the stand-in assembler on the right file, which leaves its products beside it,
// or is refused before anything starts; the decoys stay as they were.
void TestDosBox::dosNames()
{
    REQUIRE_DOS_TOOLS();
    QFETCH(QString, work);
    QFETCH(QString, tool);
    QFETCH(QString, source);
    QFETCH(QStringList, decoys);
    QFETCH(bool, refused);
    for (const QString& decoy : decoys) {
        // Each decoy's folder is created first.
        QVERIFY(QDir().mkpath(QFileInfo(env_->Work(decoy)).path()));
        // A .COM decoy is a copy of ERRLVL.COM, so if it ran it would make no HELLO.OBJ; other
        // decoys are plain text to compare later.
        QVERIFY(decoy.endsWith(".COM") ? QFile::copy(tools_.filePath("ERRLVL.COM"), env_->Work(decoy))
                                       : WriteFile(env_->Work(decoy), "decoy\r\n"));
    }
    const QString sourcePath = env_->Work(source);
    QVERIFY(QDir().mkpath(QFileInfo(sourcePath).path()) && QDir().mkpath(env_->Work(work)));
    QVERIFY(WriteFile(sourcePath, "nop\r\n"));
    if (!tool.isEmpty()) {
        QVERIFY(QDir().mkpath(QFileInfo(env_->Work(tool)).path()));
        QVERIFY(QFile::copy(tools_.filePath("TASM.COM"), env_->Work(tool)));
    }
    // The run starts from the row's working folder.
    QVERIFY(QDir::setCurrent(env_->Work(work)));
    // The tool and the source are quoted because their paths may contain blanks, ! and %.
    const QString commandLine = (tool.isEmpty() ? "TASM" : '"' + env_->Work(tool) + '"') + " \"" + sourcePath + '"';
    WinExec(commandLine, SW_SHOWMINIMIZED);
    // The product is expected beside the source, in upper case.
    const QString product = QFileInfo(sourcePath).path() + "/HELLO.OBJ";
    if (refused) {
        QTRY_VERIFY(Text(commandLine).contains("differ only in letter case"));
        QVERIFY(!Console(commandLine)->IsRunning());
        const QString text = Text(commandLine);
        QVERIFY2(text.contains(sourcePath) && text.contains(env_->Work(decoys.first()))
                     && text.contains("differ only in letter case"),
                 qPrintable(text));
    } else {
        QTRY_COMPARE_WITH_TIMEOUT(Text(commandLine), QString(StandInAssemblerLine) + "\n[exited with status 0]\n", 30000);
    }
    QCOMPARE(QFile::exists(product), !refused);
    for (const QString& decoy : decoys) {
        const QByteArray kept = ReadFile(env_->Work(decoy));
        QVERIFY2(decoy.endsWith(".COM") ? kept == ReadFile(tools_.filePath("ERRLVL.COM")) : kept == "decoy\r\n",
                 qPrintable(decoy));
        // A decoy in another folder must not have received a product: the run wrote only beside
        // the source.
        if (QFileInfo(env_->Work(decoy)).path() != QFileInfo(sourcePath).path())
            QVERIFY2(!QFile::exists(QFileInfo(env_->Work(decoy)).path() + "/HELLO.OBJ"), qPrintable(decoy));
    }
}

// DOS holds 125 characters after the program's name; a longer command line is refused.
void TestDosBox::tailOfTheLongestLength()
{
    REQUIRE_DOS_TOOLS();
    // "TAILLEN " plus 125 x's is the longest tail that is accepted.
    const QString fits = "TAILLEN " + QString(125, u'x');
    WinExec(fits, SW_SHOWMINIMIZED);
    // For this tail the program must end with status 126, one more than the number of x's.
    QTRY_COMPARE_WITH_TIMEOUT(Text(fits), QString("[exited with status 126]\n"), 30000);
    const QString tooLong = "TAILLEN " + QString(126, u'x');
    WinExec(tooLong, SW_SHOWMINIMIZED);
    QTRY_VERIFY(Text(tooLong).startsWith("The command line is too long for a DOS program: 126 characters"));
}

void TestDosBox::batchToolOutputReachesConsole()
{
    REQUIRE_DOS_TOOLS();
    QVERIFY(WriteFile(env_->Work("BUILD.BAT"), "@ECHO OFF\r\nECHO Built by the batch\r\n"));
    WinExec("./BUILD.BAT", SW_SHOWMINIMIZED);
    QTRY_COMPARE_WITH_TIMEOUT(Text("./BUILD.BAT"), QString("Built by the batch\n[exited with status 0]\n"), 30000);
}

// A DOSBox that cannot open its window ends at once with status 0 and runs nothing.
void TestDosBox::failedDosBoxStartIsAFailure()
{
    REQUIRE_DOS_TOOLS();
    QTemporaryDir fake;
    // This fake dosbox prints a version line and a display error, then exits 0 without running
    // anything.
    QVERIFY(WriteFile(fake.filePath("dosbox"), "#!/bin/sh\necho 'DOSBox version 0.74-3'\n"
                                               "echo \"Exit to error: Couldn't open X11 display\"\nexit 0\n"));
    // Read and execute for the owner are enough to start it as a program.
    QVERIFY(QFile::setPermissions(fake.filePath("dosbox"), QFile::ReadOwner | QFile::ExeOwner));
    // It is put ahead of the real PATH so that this dosbox is the one found.
    qputenv("PATH", fake.path().toLocal8Bit() + ':' + qgetenv("PATH"));
    WinExec("errlvl 0", SW_SHOWMINIMIZED);
    QTRY_VERIFY(Console("errlvl 0") && !Console("errlvl 0")->IsRunning());
    QTRY_VERIFY(Text("errlvl 0").contains("Couldn't open X11 display"));
    const QString text = Text("errlvl 0");
    // A 0 status is not taken as success: the console names the program that never ran, and no
    // exit-status line follows.
    QVERIFY2(text.startsWith("DOSBox ended (status 0) without running " + tools_.filePath("ERRLVL.COM")), qPrintable(text));
    QVERIFY(!text.contains("exited with status"));
    // The title marks the failed start, and the console is left unminimized.
    QCOMPARE(Console("errlvl 0")->windowTitle(), QString("errlvl 0 [failed to start]"));
    QVERIFY(!Console("errlvl 0")->isMinimized());
}

// The stand-in prints the DOS name it was handed; that name leads back to the Linux file.
void TestDosBox::dosErrorLeadsToTheLinuxFile()
{
    REQUIRE_DOS_TOOLS();
    QByteArray lines;
    for (int i = 1; i <= 12; ++i)
        lines += "line " + QByteArray::number(i) + "\r\n";
    QVERIFY(WriteFile(env_->Work("hello.asm"), lines));
    // The assembler command becomes ERRASM, so the Asm button runs the tool that reports an error.
    QVERIFY(WriteFile(env_->SettingsFile(), "[Command Lines]\nAssembler=ERRASM\n"));
    // Settings are reset so the frame has to load them from the file, which the QTRY below waits
    // for.
    Settings = TSettings();
    TFrameForm frame;
    // The global FrameForm points at this local frame, and it is set back to null before the frame
    // is destroyed.
    FrameForm = &frame;
    frame.show();
    QVERIFY(QTest::qWaitForWindowExposed(&frame));
    QTRY_COMPARE(Settings.AssemblerCmd, QString("ERRASM"));
    frame.OpenSourceFile(env_->Work("hello.asm"));
    QTRY_VERIFY(frame.AsmButton->isEnabled());
    QTest::mouseClick(frame.AsmButton, Qt::LeftButton);
    // Label3 holds the command line of the run, which is also the console's key.
    const QString commandLine = frame.Label3->text();
    QTRY_VERIFY_WITH_TIMEOUT(Text(commandLine).endsWith("[exited with status 1]\n"), 30000);
    QPlainTextEdit* output = Console(commandLine)->Output;
    const QTextBlock error = output->document()->findBlockByNumber(0);
    QCOMPARE(error.text(), QString("**Error** C:\\HELLO.ASM(9) Illegal instruction"));
    QTextCursor cursor(error);
    // The cursor is moved two characters into the error line, so the double-click below lands on
    // that line's text.
    cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::MoveAnchor, 2);
    QTest::mouseDClick(output->viewport(), Qt::LeftButton, {}, output->cursorRect(cursor).center());
    TEditForm* editor = frame.ActiveMDIChild();
    QVERIFY(editor);
    QCOMPARE(editor->FileName, env_->Work("hello.asm"));
    QCOMPARE(editor->Memo1->position(), editor->Memo1->buffer().LineStart(8));
    FrameForm = nullptr;
}

QTEST_MAIN(TestDosBox)
#include "tst_dosbox.moc"
