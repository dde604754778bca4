/*
 * Tests the program starter by launching command lines through WinExec and checking the console
 * windows it opens. Each test writes small scripts into the isolated work folder, starts them,
 * then finds the console among the application's top-level widgets by its exact command line. It
 * then polls the console's output, title, input box and window state until the program ends. init
 * gives every test a fresh environment and remembers PATH. cleanup closes the consoles, delivers
 * their deferred deletions and restores PATH before the environment is released.
 */
#include "ConsoleWindow.h"
#include "ProgramStarter.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QtTest>
#include <memory>

namespace {

// Collects every visible console whose command line equals the given text exactly. Hidden or
// closed consoles are skipped. Returns an empty list when none match.
QList<TConsoleWindow*> Consoles(const QString& commandLine)
{
    QList<TConsoleWindow*> found;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* console = qobject_cast<TConsoleWindow*>(window);
        if (console && console->isVisible() && console->CommandLine() == commandLine)
            found.append(console);
    }
    return found;
}

// Returns the console only when exactly one matches, and null for none or several. A test that
// expects one window then fails its QVERIFY instead of quietly using one of two.
TConsoleWindow* Console(const QString& commandLine)
{
    const QList<TConsoleWindow*> found = Consoles(commandLine);
    return found.size() == 1 ? found.first() : nullptr;
}

// An empty string when no single console matches, so QTRY loops keep polling until the window
// appears.
QString Text(const QString& commandLine)
{
    TConsoleWindow* console = Console(commandLine);
    return console ? console->Output->toPlainText() : QString();
}

// Alive and not yet a zombie.
bool IsAlive(const QByteArray& pid)
{
    // The kernel's stat line for the process, looked up by the trimmed pid text.
    const QByteArray stat = ReadFile(QStringLiteral("/proc/%1/stat").arg(QString::fromLatin1(pid.trimmed())));
    // The state letter follows the name's closing parenthesis and one blank. The last ')' is used
    // because the name itself may hold parentheses. For "123 (sh) S 1", end is 7 and mid(9, 1) is
    // "S".
    const qsizetype end = stat.lastIndexOf(')');
    // With no ')' found, end is -1 and the process counts as gone. A zombie (state Z) has ended
    // but not been reaped, so it counts as gone too.
    return end > 0 && stat.mid(end + 2, 1) != "Z";
}

} // namespace

// Qt Test runs each private slot as a test, with init before it and cleanup after it; a slot named
// X_data supplies the rows for X.
class TestProgramStarter : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void splitCommandLine_data();
    void splitCommandLine();
    void argumentsArriveWhole_data();
    void argumentsArriveWhole();
    void programLookup_data();
    void programLookup();
    void makeFileRunsAsWritten();
    void programRunsInCurrentFolder();
    void showMode_data();
    void showMode();
    void outputAndInput();
    void floodKeepsTheLastLines_data();
    void floodKeepsTheLastLines();
    void failedStartIsShownNormally_data();
    void failedStartIsShownNormally();
    void endingShowsInTitleAndFailureComesUp_data();
    void endingShowsInTitleAndFailureComesUp();
    void finishedConsoleIsReused();
    void runningConsoleIsNotReused();
    void closingConsoleEndsProgram();
    void missingToolSaysWhatToDo();

private:
    // Writes a file in the work folder (folders made as needed) and returns its path.
    QString Write(const QString& name, const QByteArray& content, bool executable = true);

    // Made anew in init and released in cleanup, so each test works in a folder of its own.
    std::unique_ptr<IsolatedEnvironment> env_;
    // PATH as it stood before the test. programLookup and missingToolSaysWhatToDo replace PATH,
    // and cleanup puts this value back.
    QByteArray oldPath_;
};

void TestProgramStarter::init()
{
    env_ = std::make_unique<IsolatedEnvironment>();
    oldPath_ = qgetenv("PATH");
}

void TestProgramStarter::cleanup()
{
    // Consoles are closed before the environment goes, so no console of this test is still open
    // during the next one.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (qobject_cast<TConsoleWindow*>(window))
            window->close();
    }
    // Delivers the deletions that closing may have queued, so no console of this test survives
    // into the next.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // PATH is restored before the environment is dropped.
    qputenv("PATH", oldPath_);
    env_.reset();
}

QString TestProgramStarter::Write(const QString& name, const QByteArray& content, bool executable)
{
    const QString path = env_->Work(name);
    // Makes the parent folders first, e.g. Tools for "Tools/TOOL.sh".
    QDir().mkpath(QFileInfo(path).path());
    if (!WriteFile(path, content))
        return {};
    // Only the owner's execute bit is ever added. With executable false the permissions are set to
    // what they already were.
    QFile::setPermissions(path, executable ? QFile::permissions(path) | QFile::ExeOwner : QFile::permissions(path));
    return path;
}

// Rows fix the splitting rules. Blanks and tabs separate words. Double quotes group blanks and are
// removed even in mid-word; an empty pair gives an empty word; an unclosed quote runs to the end.
// Shell characters stay literal.
void TestProgramStarter::splitCommandLine_data()
{
    QTest::addColumn<QString>("commandLine");
    QTest::addColumn<QStringList>("words");
    QTest::newRow("empty") << "" << QStringList{};
    QTest::newRow("blanks only") << "   " << QStringList{};
    QTest::newRow("one word") << "Tasm" << QStringList{"Tasm"};
    QTest::newRow("blank separated") << "Tasm hello.asm ,," << QStringList{"Tasm", "hello.asm", ",,"};
    QTest::newRow("multiple blanks") << "  TLink   hello  " << QStringList{"TLink", "hello"};
    QTest::newRow("tabs are blanks") << "a\tb" << QStringList{"a", "b"};
    QTest::newRow("quotes group") << "tool \"a b\" c" << QStringList{"tool", "a b", "c"};
    // The quotes join the pieces around them: x, then a b, then y make the single word "xa by".
    QTest::newRow("quotes inside a word") << "x\"a b\"y z" << QStringList{"xa by", "z"};
    QTest::newRow("empty quotes") << "tool \"\"" << QStringList{"tool", ""};
    QTest::newRow("unclosed quote") << "tool \"a b" << QStringList{"tool", "a b"};
    QTest::newRow("shell characters") << "a;b $(c) `d` *" << QStringList{"a;b", "$(c)", "`d`", "*"};
}

void TestProgramStarter::splitCommandLine()
{
    QFETCH(QString, commandLine);
    QFETCH(QStringList, words);
    QCOMPARE(SplitCommandLine(commandLine), words);
}

// Each row checks that arguments reach the program split only by blanks and quotes, with no shell
// in between. Separators, substitutions, pipes, redirections and wildcards arrive as literal text.
void TestProgramStarter::argumentsArriveWhole_data()
{
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QStringList>("received");
    QTest::newRow("blanks") << "\"my file.asm\" ,," << QStringList{"my file.asm", ",,"};
    QTest::newRow("semicolon quoted") << "\"a; touch injected\"" << QStringList{"a; touch injected"};
    QTest::newRow("semicolon bare") << "a;touch injected" << QStringList{"a;touch", "injected"};
    QTest::newRow("command substitution") << "\"$(touch injected)\"" << QStringList{"$(touch injected)"};
    QTest::newRow("backquotes") << "`touch injected`" << QStringList{"`touch", "injected`"};
    QTest::newRow("pipe and redirection") << "a|touch injected >x" << QStringList{"a|touch", "injected", ">x"};
    QTest::newRow("wildcard") << "* \"*.sh\"" << QStringList{"*", "*.sh"};
}

void TestProgramStarter::argumentsArriveWhole()
{
    QFETCH(QString, arguments);
    QFETCH(QStringList, received);
    const QString record = env_->Work("args.txt");
    // The script writes each argument it receives on a line of its own into args.txt, so the file
    // shows the exact argument list.
    const QString tool = Write("record.sh", QStringLiteral("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '%1'\n")
                                                .arg(record).toLocal8Bit());
    const QString commandLine = tool + ' ' + arguments;
    WinExec(commandLine, SW_SHOWNORMAL);
    // Waiting for the end ensures the record file is complete before it is read.
    QTRY_VERIFY(Text(commandLine).contains("[exited with status 0]"));
    // SkipEmptyParts drops the empty piece after the final newline.
    QCOMPARE(QString::fromLocal8Bit(ReadFile(record)).split('\n', Qt::SkipEmptyParts), received);
    // A shell would have run touch or redirected into x; neither file may exist.
    QVERIFY(!QFile::exists(env_->Work("injected")));
    QVERIFY(!QFile::exists(env_->Work("x")));
}

// Rows cover how a program is found. Folder and file names match in another case, relative paths
// work, and a bare name is looked up through PATH. Text files with no #! line, executable or not,
// run under sh.
void TestProgramStarter::programLookup_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("executable");
    QTest::addColumn<QString>("commandLine"); // %W is the work folder
    QTest::addColumn<QString>("output");
    const QString ran = QStringLiteral("ran x\n");
    // The shell echoes each line of a make file before it runs it.
    const QString echoedAndRan = QStringLiteral("echo ran \"$1\"\nran x\n");
    QTest::newRow("folder and file in other case")
        << "Tools/TOOL.sh" << QByteArray("#!/bin/sh\necho ran \"$1\"\n") << true << "%W/tools/tool.sh x" << ran;
    QTest::newRow("relative, other case")
        << "Tools/TOOL.sh" << QByteArray("#!/bin/sh\necho ran \"$1\"\n") << true << "./TOOLS/Tool.sh x" << ran;
    QTest::newRow("bare name through PATH")
        << "bin/mytool" << QByteArray("#!/bin/sh\necho ran \"$1\"\n") << true << "mytool x" << ran;
    QTest::newRow("not executable text under sh")
        << "build.txt" << QByteArray("echo ran \"$1\"\n") << false << "%W/build.txt x" << echoedAndRan;
    // Written as make.pif but named Make.PIF with no folder, so it is found in the current folder
    // whatever the case.
    QTest::newRow("make file in current folder")
        << "make.pif" << QByteArray("echo ran \"$1\"\n") << false << "Make.PIF x" << echoedAndRan;
    QTest::newRow("executable text without #! under sh")
        << "plain.sh" << QByteArray("echo ran \"$1\"\n") << true << "./plain.sh x" << echoedAndRan;
}

void TestProgramStarter::programLookup()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(bool, executable);
    QFETCH(QString, commandLine);
    QFETCH(QString, output);
    Write(file, content, executable);
    // The work folder's bin goes first so "mytool" resolves through PATH. The old PATH follows so
    // sh and the usual tools still resolve.
    qputenv("PATH", env_->Work("bin").toLocal8Bit() + ':' + oldPath_);
    // The same substituted line is both run and used to find the console.
    commandLine.replace("%W", env_->WorkDir());
    WinExec(commandLine, SW_SHOWNORMAL);
    // The whole output is compared, so any extra or missing echoed line fails. The failure message
    // shows the actual text.
    QTRY_VERIFY2(Text(commandLine) == output + "[exited with status 0]\n", qPrintable(Text(commandLine)));
}

void TestProgramStarter::makeFileRunsAsWritten()
{
    // CRLF line endings; the expected output shows them stripped. The script stops at the line
    // that exits with 7, so three.txt is never made.
    const QByteArray script = "echo first > one.txt\r\nread answer\r\necho \"$answer to $1\"\r\n"
                              "sh -c 'exit 7'\r\necho third > three.txt\r\n";
    const QString makeFile = Write("Make.PIF", script, false);
    const QString commandLine = makeFile + " all";
    WinExec(commandLine, SW_SHOWNORMAL);
    TConsoleWindow* console = Console(commandLine);
    QVERIFY(console);
    // The echoed read line means the script is now waiting for input.
    QTRY_VERIFY(console->Output->toPlainText().contains("read answer\n"));
    QTest::keyClicks(console->Input, "yes");
    QTest::keyClick(console->Input, Qt::Key_Return);
    QTRY_VERIFY(console->Output->toPlainText().contains("[exited"));
    // The typed "yes" appears in the output right after the read line, before the next command is
    // echoed.
    QCOMPARE(console->Output->toPlainText(), QString("echo first > one.txt\nread answer\nyes\n"
                                                     "echo \"$answer to $1\"\nyes to all\n"
                                                     "sh -c 'exit 7'\n[exited with status 7]\n"));
    QCOMPARE(ReadFile(env_->Work("one.txt")), QByteArray("first\n"));
    QVERIFY(!QFile::exists(env_->Work("three.txt")));
    // The make file itself stays byte for byte as written, CRLFs included.
    QCOMPARE(ReadFile(makeFile), script);
}

void TestProgramStarter::programRunsInCurrentFolder()
{
    Write("Sub/where.sh", "#!/bin/sh\npwd\n");
    // The program runs in the process's current folder, so pwd prints Sub rather than the work
    // folder.
    QVERIFY(QDir::setCurrent(env_->Work("Sub")));
    // The relative name is resolved against that current folder as well.
    WinExec("./where.sh", SW_SHOWNORMAL);
    QTRY_COMPARE(Text("./where.sh"), env_->Work("Sub") + "\n[exited with status 0]\n");
}

void TestProgramStarter::showMode_data()
{
    QTest::addColumn<int>("showMode");
    QTest::addColumn<bool>("minimized");
    QTest::newRow("normal") << int(SW_SHOWNORMAL) << false;
    QTest::newRow("minimised") << int(SW_SHOWMINIMIZED) << true;
}

void TestProgramStarter::showMode()
{
    QFETCH(int, showMode);
    QFETCH(bool, minimized);
    const QString commandLine = Write("quiet.sh", "#!/bin/sh\n");
    WinExec(commandLine, showMode);
    TConsoleWindow* console = Console(commandLine);
    QVERIFY(console);
    // Checked straight after WinExec returns: the console already exists as a top-level window
    // with no parent.
    QVERIFY(console->isWindow());
    QVERIFY(!console->parentWidget());
    QCOMPARE(console->isMinimized(), minimized);
    QTRY_VERIFY(console->Output->toPlainText().contains("[exited with status 0]"));
    // Checked again after the end: a successful run keeps the show state it was started with.
    QCOMPARE(console->isMinimized(), minimized);
}

void TestProgramStarter::outputAndInput()
{
    // stderr lands in the same output, in order, after stdout's first line; the exit status 3
    // shows in the last line.
    const QString commandLine = Write("talk.sh", "#!/bin/sh\necho first\necho warning >&2\nread line\necho \"got:$line\"\nexit 3\n");
    WinExec(commandLine, SW_SHOWMINIMIZED);
    TConsoleWindow* console = Console(commandLine);
    QVERIFY(console);
    QTRY_VERIFY(console->Output->toPlainText().contains("first\nwarning\n"));
    // Input is enabled only while the program runs.
    QVERIFY(console->Input->isEnabled());
    QTest::keyClicks(console->Input, "hello there");
    QTest::keyClick(console->Input, Qt::Key_Return);
    // Return sends the line and empties the box.
    QVERIFY(console->Input->text().isEmpty());
    QTRY_VERIFY(console->Output->toPlainText().contains("got:hello there\n"));
    QTRY_VERIFY(console->Output->toPlainText().endsWith("[exited with status 3]\n"));
    // Once the program has ended, input is disabled.
    QVERIFY(!console->Input->isEnabled());
}

// The program prints lines+1 lines counting the ending line. For 10000 numbers that is 10001
// lines, so one is dropped. For 300000 it is 300001, so 290001 are dropped.
void TestProgramStarter::floodKeepsTheLastLines_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("note");
    // The line that tells how the program ended is one of the lines kept.
    QTest::newRow("within the bound") << 9999 << "";
    QTest::newRow("one line over") << 10000 << "Only the last 10000 lines are kept; earlier lines dropped: 1.";
    QTest::newRow("a flood") << 300000 << "Only the last 10000 lines are kept; earlier lines dropped: 290001.";
}

void TestProgramStarter::floodKeepsTheLastLines()
{
    QFETCH(int, lines);
    QFETCH(QString, note);
    const QString commandLine = Write("count.sh", "#!/bin/sh\nseq 1 \"$1\"\n") + QStringLiteral(" %1").arg(lines);
    WinExec(commandLine, SW_SHOWNORMAL);
    TConsoleWindow* console = Console(commandLine);
    QVERIFY(console);
    // The long timeout leaves room for the 300000-line flood.
    QTRY_VERIFY_WITH_TIMEOUT(console->Output->toPlainText().endsWith("[exited with status 0]\n"), 60000);
    const QStringList shown = console->Output->toPlainText().split(u'\n');
    // The first number still shown. For 10000 lines and MaxLines 10000: 10000 + 2 - 10000 = 2. For
    // 9999 the result is 1, and max keeps it from going below 1.
    const int first = std::max(1, lines + 2 - int(TConsoleWindow::MaxLines));
    QCOMPARE(shown.first(), QString::number(first));
    // The split leaves an empty last piece after the final newline and the ending line before it,
    // so the last number is third from the end.
    QCOMPARE(shown[shown.size() - 3], QString::number(lines));
    // The note is visible only when something was dropped.
    QCOMPARE(console->DroppedNote->isVisible(), !note.isEmpty());
    if (!note.isEmpty())
        QCOMPARE(console->DroppedNote->text(), note);
}

// One row per way a start can fail. %W stands for the work folder in both the command line and the
// message, and the message only has to begin the output.
void TestProgramStarter::failedStartIsShownNormally_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<bool>("executable");
    QTest::addColumn<QString>("commandLine"); // %W is the work folder
    QTest::addColumn<QString>("message");
    QTest::newRow("missing, with folder") << "" << QByteArray() << false << "%W/nothing.exe"
                                          << "Cannot find the program %W/nothing.exe.";
    // Only the program's name appears in the message, not its arguments.
    QTest::newRow("missing, bare") << "" << QByteArray() << false << "NoSuchTool x" << "Cannot find the program NoSuchTool.";
    QTest::newRow("empty") << "" << QByteArray() << false << "" << "The command line names no program.";
    // Writing sub/keep creates the folder sub that the line names.
    QTest::newRow("folder") << "sub/keep" << QByteArray() << false << "./sub" << "%W/sub is a folder, not a program.";
    QTest::newRow("binary, not executable") << "tool.bin" << QByteArray("\x7f" "ELF\0\0\0", 7) << false
                                            << "./tool.bin" << "%W/tool.bin is not executable.";
    // The expected text has no closing period, so only its opening is fixed.
    QTest::newRow("executable of no known format") << "tool.exe" << QByteArray("MZ").leftJustified(0x3C, '\0')
                                                   + QByteArray("\x40\0\0\0PE\0\0", 8) << true
                                                   << "./tool.exe" << "Cannot start %W/tool.exe";
}

void TestProgramStarter::failedStartIsShownNormally()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, content);
    QFETCH(bool, executable);
    QFETCH(QString, commandLine);
    QFETCH(QString, message);
    // Rows with no file name a program that does not exist.
    if (!file.isEmpty())
        Write(file, content, executable);
    commandLine.replace("%W", env_->WorkDir());
    message.replace("%W", env_->WorkDir());
    WinExec(commandLine, SW_SHOWMINIMIZED);
    TConsoleWindow* console = Console(commandLine);
    QVERIFY(console);
    QTRY_VERIFY2(console->Output->toPlainText().startsWith(message),
                 qPrintable(console->Output->toPlainText()));
    // A failed start comes up normally even though it was asked for minimised.
    QVERIFY(!console->isMinimized());
    // With nothing running, input stays disabled.
    QVERIFY(!console->Input->isEnabled());
    QCOMPARE(console->windowTitle(), commandLine + " [failed to start]");
}

// A success leaves a minimised console minimised. A failing exit or a crash brings it up, and the
// title gets the ending appended.
void TestProgramStarter::endingShowsInTitleAndFailureComesUp_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<QString>("ending");
    QTest::addColumn<bool>("staysMinimised");
    QTest::addColumn<QString>("lastLine");
    QTest::newRow("success") << QByteArray("#!/bin/sh\necho fine\n") << "[exit 0]" << true << "[exited with status 0]";
    QTest::newRow("failure") << QByteArray("#!/bin/sh\necho bad\nexit 1\n") << "[exit 1]" << false
                             << "[exited with status 1]";
    // The script sends itself SIGSEGV, so the shell dies by a signal instead of exiting.
    QTest::newRow("crash") << QByteArray("#!/bin/sh\nkill -SEGV $$\n") << "[crashed]" << false
                           << "[ended by SIGSEGV (Segmentation fault)]";
}

void TestProgramStarter::endingShowsInTitleAndFailureComesUp()
{
    QFETCH(QByteArray, script);
    QFETCH(QString, ending);
    QFETCH(bool, staysMinimised);
    QFETCH(QString, lastLine);
    const QString commandLine = Write("tool.sh", script);
    WinExec(commandLine, SW_SHOWMINIMIZED);
    TConsoleWindow* console = Console(commandLine);
    QVERIFY(console);
    QVERIFY(console->isMinimized());
    // While running, the title is the bare command line.
    QCOMPARE(console->windowTitle(), commandLine);
    QTRY_COMPARE(console->windowTitle(), commandLine + ' ' + ending);
    QCOMPARE(console->isMinimized(), staysMinimised);
    // A console that comes up is restored, never hidden.
    QVERIFY(console->isVisible());
    QTRY_VERIFY2(Text(commandLine).endsWith(lastLine + u'\n'), qPrintable(Text(commandLine)));
}

// The script appends to runs.txt and prints it. The expected "run\nrun" proves the second start
// ran again in the same console, and that console shows only the second run's output.
void TestProgramStarter::finishedConsoleIsReused()
{
    const QString commandLine = Write("count.sh", "#!/bin/sh\necho run >> runs.txt\ncat runs.txt\n");
    WinExec(commandLine, SW_SHOWNORMAL);
    QTRY_VERIFY(Text(commandLine).contains("[exited with status 0]"));
    TConsoleWindow* first = Console(commandLine);
    WinExec(commandLine, SW_SHOWMINIMIZED);
    // No second window appears: the finished console is taken over.
    QCOMPARE(Consoles(commandLine).size(), 1);
    QCOMPARE(Console(commandLine), first);
    // The reused console follows the new call's minimised mode.
    QVERIFY(first->isMinimized());
    QTRY_COMPARE(Text(commandLine), QString("run\nrun\n[exited with status 0]\n"));
}

void TestProgramStarter::runningConsoleIsNotReused()
{
    const QString commandLine = Write("wait.sh", "#!/bin/sh\nread line\necho \"got:$line\"\n");
    WinExec(commandLine, SW_SHOWNORMAL);
    WinExec(commandLine, SW_SHOWNORMAL);
    // Each program still waits for input, so the first console is not taken over and two windows
    // exist.
    const QList<TConsoleWindow*> consoles = Consoles(commandLine);
    QCOMPARE(consoles.size(), 2);
    for (TConsoleWindow* console : consoles) {
        QVERIFY(console->IsRunning());
        QTest::keyClicks(console->Input, "go");
        QTest::keyClick(console->Input, Qt::Key_Return);
        QTRY_VERIFY(console->Output->toPlainText().endsWith("got:go\n[exited with status 0]\n"));
    }
}

// The script starts a background sleep and records its own pid and the child's. Closing the
// console must end both, not only the shell.
void TestProgramStarter::closingConsoleEndsProgram()
{
    const QString commandLine = Write("long.sh", "#!/bin/sh\nsleep 60 &\necho $$ $! > pids.txt\nwait\n");
    WinExec(commandLine, SW_SHOWNORMAL);
    QPointer<TConsoleWindow> console = Console(commandLine);
    QVERIFY(console);
    // Waits until both pids have been written.
    QTRY_COMPARE(ReadFile(env_->Work("pids.txt")).split(' ').size(), 2);
    const QList<QByteArray> pids = ReadFile(env_->Work("pids.txt")).split(' ');
    QVERIFY(IsAlive(pids[0]) && IsAlive(pids[1]));
    console->close();
    // Runs the deferred deletion so the QPointer can confirm the console is gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(console.isNull());
    // The shell is already gone when close returns; the background child may take a moment, hence
    // the QTRY.
    QVERIFY(!IsAlive(pids[0]));
    QTRY_VERIFY(!IsAlive(pids[1]));
}

void TestProgramStarter::missingToolSaysWhatToDo()
{
    // Neither a missing folder nor the work folder holds Tasm.
    qputenv("PATH", QByteArray("/no/such/tools:") + env_->WorkDir().toLocal8Bit());
    WinExec("Tasm hello.asm", SW_SHOWMINIMIZED);
    // Waits until at least two lines are shown.
    QTRY_VERIFY(Text("Tasm hello.asm").count(u'\n') >= 2);
    const QStringList lines = Text("Tasm hello.asm").split(u'\n');
    QCOMPARE(lines.value(0), QString("Cannot find the program Tasm."));
    // The second line lists the searched folders in PATH order.
    QVERIFY2(lines.value(1).startsWith("Looked for it in /no/such/tools, " + env_->WorkDir() + ", "), qPrintable(lines.value(1)));
    // The same line must also point to the Configure dialog and the two replacement tools.
    for (const char* advice : {"Configure", "norvel-nasm", "norvel-ld"})
        QVERIFY2(lines.value(1).contains(QLatin1String(advice)), advice);
}

// Qt Test creates the application object that the console widgets need.
QTEST_MAIN(TestProgramStarter)
#include "tst_programstarter.moc"
