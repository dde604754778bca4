#include "ConsoleWindow.h"
#include "CpuPanes.h"
#include "CpuWindow.h"
#include "DebugCommands.h"
#include "DebugDriver.h"
#include "DebugMarks.h"
#include "GdbSession.h"
#include "IniFile.h"
#include "MDIEdit.h"
#include "MDIFrame.h"
#include "SettingKeys.h"
#include "SettingsStore.h"
#include "TextArea.h"

#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>
#include <csignal>
#include <memory>

namespace {

// Whether a process is still there (a zombie that nobody reaped counts as gone).
bool Alive(qint64 pid)
{
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    return !line.mid(line.lastIndexOf(')') + 2, 1).startsWith('Z');
}

void SetArguments(const QString& arguments)
{
    TIniFile file;
    Write(file, SettingKeys::DebugArguments, arguments);
    FrameForm->LoadSettings();
}

bool HasGcc()
{
    return !QStandardPaths::findExecutable(QStringLiteral("gcc")).isEmpty();
}

// Two calls of printf whose values nobody uses: each call is the last instruction of its line.
const QByteArray TwoPrints = "#include <stdio.h>\n"
                             "int main(void) {\n"
                             "    int a = 1;\n"
                             "    printf(\"a=%d\\n\", a);\n"
                             "    a = 2;\n"
                             "    printf(\"a=%d\\n\", a);\n"
                             "    return a;\n"
                             "}\n";

// Given an argument, waits for a line of input.
const QByteArray MaybeWaits = "#include <stdio.h>\n"
                              "int main(int argc, char** argv) {\n"
                              "    if (argc > 1)\n"
                              "        getchar();\n"
                              "    puts(\"done\");\n"
                              "    return 2;\n"
                              "}\n";

const QByteArray ExitsWith5 = "global _start\n"
                              "section .text\n"
                              "_start:\n"
                              "    mov eax, 60\n"
                              "    mov edi, 5\n"
                              "    syscall\n";

} // namespace

// The roads where a debugger can leave a learner stuck or misled: the end of the program, calls
// into the C library, recursion, breakpoints that move, Step Back and runs, arguments, odd
// folder names, children, and views that go stale. Over the real gdb, driven by keys.
class TestDebuggerRoads : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void lastInstructionEndsTheProgram_data();
    void lastInstructionEndsTheProgram();
    void stepOverLibraryCall();
    void stepOverPrintfEndsOnTheNextLine_data();
    void stepOverPrintfEndsOnTheNextLine();
    void programWithoutSymbols_data();
    void programWithoutSymbols();
    void stepOverRecursiveCallStaysInFrame();
    void temporaryBreakpointNeverStopsLater_data();
    void temporaryBreakpointNeverStopsLater();
    void runAfterStepsGoesAtFullSpeed();
    void stepBackThenRunGoesOn();
    void movedBreakpointIsCleared();
    void breakpointsBelongToTheFile();
    void foreignBreakpointsDoNotCount();
    void argumentsReachTheProgram_data();
    void argumentsReachTheProgram();
    void oddFolderNames_data();
    void oddFolderNames();
    void childrenEndWithTheSession_data();
    void childrenEndWithTheSession();
    void programWithoutExecuteBit();
    void failedStartSaysItOnce_data();
    void failedStartSaysItOnce();
    void registerEditWhileRunningIsRefused();
    void breakStopsWaitingProgram();
    void rebuiltProgramShowsNewSource();
    void endClearsTheViews();
    void signalAfterFaultIsNamed();
    void secondProgramNamesTheConsole();
    void cpuWindowNotes();

private:
    TEditForm* Open(const QString& sample, const QString& folder = QString()) { return d_->OpenSample(sample, folder); }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { d_->Key(key, modifiers); }
    bool WaitForStop(int line) { return d_->WaitForStop(line); }
    QString Status() const { return d_->Status(); }
    TDebugBackEnd* Session() const { return d_->Session(); }
    TCpuWindow* Cpu() const { return frame_->Debug->CpuWindow(); }
    QString CurrentCodeRow() const;
    TEditForm* BuildAndOpen(const QString& name, const QByteArray& source, bool stripped);
    bool WaitForStepFrom(quint64 pc);

    std::unique_ptr<TDebugDriver> d_;
    TFrameForm* frame_ = nullptr;
};

void TestDebuggerRoads::init()
{
    d_ = std::make_unique<TDebugDriver>();
    frame_ = d_->Frame();
    QVERIFY(QTest::qWaitForWindowActive(frame_));
}

void TestDebuggerRoads::cleanup()
{
    d_.reset();
}

QString TestDebuggerRoads::CurrentCodeRow() const
{
    for (int row = 0; row < Cpu()->CodePane->count(); ++row) {
        if (Cpu()->CodePane->item(row)->text().startsWith(u'\u25BA'))
            return Cpu()->CodePane->item(row)->text();
    }
    return {};
}

void TestDebuggerRoads::lastInstructionEndsTheProgram_data()
{
    QTest::addColumn<QString>("sample");
    QTest::addColumn<int>("exitLine");
    QTest::addColumn<int>("key");
    QTest::newRow("F10 on int 0x80, 32 bits") << "steps32.asm" << 18 << int(Qt::Key_F10);
    QTest::newRow("F5 on int 0x80, 32 bits") << "steps32.asm" << 18 << int(Qt::Key_F5);
    QTest::newRow("F10 on syscall, 64 bits") << "steps64.asm" << 18 << int(Qt::Key_F10);
    QTest::newRow("F5 on syscall, 64 bits") << "steps64.asm" << 18 << int(Qt::Key_F5);
}

void TestDebuggerRoads::lastInstructionEndsTheProgram()
{
    QFETCH(QString, sample);
    QFETCH(int, exitLine);
    QFETCH(int, key);
    TEditForm* editor = Open(sample);
    QVERIFY(editor);
    // Stepped up to the exit call, so that the record is on.
    QVERIFY2(d_->RunToBreakpoint(editor, exitLine - 1), qPrintable(Status()));
    Key(Qt::Key_F10);
    QVERIFY2(WaitForStop(exitLine), qPrintable(Status()));
    Key(key);
    QVERIFY2(d_->WaitForEnd(), qPrintable(Status()));
    QCOMPARE(Status(), QStringLiteral("The program exited with status 0."));
}

void TestDebuggerRoads::stepOverLibraryCall()
{
    if (QStandardPaths::findExecutable(QStringLiteral("gcc")).isEmpty())
        QSKIP("gcc builds the C sample; the set-up installs it with g++");
    TEditForm* editor = Open(QStringLiteral("printf.c"));
    QVERIFY(editor);
    QVERIFY2(d_->RunToBreakpoint(editor, 7), qPrintable(Status()));
    Key(Qt::Key_F10);
    QVERIFY2(WaitForStop(8), qPrintable(Status()));
    Key(Qt::Key_F10);
    QVERIFY2(WaitForStop(9), qPrintable(Status()));
    QTRY_VERIFY(frame_->Debug->Console()->Output->toPlainText().contains(QStringLiteral("hello from C 12")));
    Key(Qt::Key_F5);
    QVERIFY(d_->WaitForEnd());
    QCOMPARE(Status(), QStringLiteral("The program exited with status 3."));
}

// Writes Source as Name in the work folder, builds it with line information (or without any
// symbols when Stripped), and opens it; null when it could not be built.
TEditForm* TestDebuggerRoads::BuildAndOpen(const QString& name, const QByteArray& source, bool stripped)
{
    const QString path = d_->Env().Work(name);
    const QString base = path.left(path.lastIndexOf(u'.'));
    if (!WriteFile(path, source))
        return nullptr;
    if (!stripped)
        return TDebugDriver::Build(path) ? d_->OpenEditor(path) : nullptr;
    const bool built = name.endsWith(QStringLiteral(".c"))
        ? TDebugDriver::Tool(QStringLiteral("gcc"), {QStringLiteral("-s"), QStringLiteral("-O0"), QStringLiteral("-o"),
                                                     base + QStringLiteral(".exe"), path})
        : TDebugDriver::Tool(QStringLiteral("nasm"), {QStringLiteral("-f"), QStringLiteral("elf64"), QStringLiteral("-o"),
                                                      base + QStringLiteral(".o"), path})
            && TDebugDriver::Tool(QStringLiteral("ld"), {QStringLiteral("-s"), QStringLiteral("-o"),
                                                         base + QStringLiteral(".exe"), base + QStringLiteral(".o")});
    return built ? d_->OpenEditor(path) : nullptr;
}

// Until the program is stopped again at another instruction than Pc.
bool TestDebuggerRoads::WaitForStepFrom(quint64 pc)
{
    return QTest::qWaitFor([this, pc]() {
        return Session()->Phase() == TDebugBackEnd::TPhase::Stopped && Session()->State().Pc != pc;
    }, 20000);
}

void TestDebuggerRoads::stepOverPrintfEndsOnTheNextLine_data()
{
    QTest::addColumn<bool>("fromBreakpoint");
    QTest::newRow("from the first stop") << false;
    QTest::newRow("from a breakpoint on the printf line") << true;
}

// Where the record cannot follow printf (string instructions of the C library), the step leaves
// the call by hand; the call returns to the first instruction of the next line, which ends it.
void TestDebuggerRoads::stepOverPrintfEndsOnTheNextLine()
{
    QFETCH(bool, fromBreakpoint);
    if (!HasGcc())
        QSKIP("gcc builds the C program; the set-up installs it with g++");
    TEditForm* editor = BuildAndOpen(QStringLiteral("twoprints.c"), TwoPrints, false);
    QVERIFY(editor);
    if (fromBreakpoint) {
        QVERIFY2(d_->RunToBreakpoint(editor, 4), qPrintable(Status()));
    } else {
        Key(Qt::Key_F10);
        QVERIFY2(WaitForStop(3), qPrintable(Status()));
        Key(Qt::Key_F10);
        QVERIFY2(WaitForStop(4), qPrintable(Status()));
    }
    for (int line : {5, 6, 7}) {
        Key(Qt::Key_F10);
        QVERIFY2(WaitForStop(line), qPrintable(Status()));
    }
    QTRY_VERIFY(frame_->Debug->Console()->Output->toPlainText().contains(QStringLiteral("a=1\na=2\n")));
    Key(Qt::Key_F5);
    QVERIFY2(d_->WaitForEnd(), qPrintable(Status()));
    QCOMPARE(Status(), QStringLiteral("The program exited with status 2."));
}

void TestDebuggerRoads::programWithoutSymbols_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<int>("command"); // the first command's key: F5 runs, F10 and F11 step; Pause: F5, then Break
    QTest::addColumn<int>("steps");   // taken after the first stop, before F5
    QTest::addColumn<QString>("end");
    QTest::newRow("C, F5 runs to the end") << "nosyms.c" << MaybeWaits << int(Qt::Key_F5) << 0
                                           << "The program exited with status 2.";
    // The C program begins in the dynamic loader, whose first instruction calls its start.
    QTest::newRow("C, F11 steps by instruction") << "nosyms.c" << MaybeWaits << int(Qt::Key_F11) << 1
                                                 << "The program exited with status 2.";
    QTest::newRow("C, F10 stops at the first instruction") << "nosyms.c" << MaybeWaits << int(Qt::Key_F10) << 0
                                                           << "The program exited with status 2.";
    QTest::newRow("C, Break stops a waiting program") << "nosyms.c" << MaybeWaits << int(Qt::Key_Pause) << 0
                                                      << "Debugging stopped.";
    QTest::newRow("NASM, F10 steps by instruction") << "nosyms64.asm" << ExitsWith5 << int(Qt::Key_F10) << 2
                                                    << "The program exited with status 5.";
}

// A program built without symbols has no line to stop at: a step goes by instruction, F5 runs
// to the end, and every command ends in a stop, an end or a message.
void TestDebuggerRoads::programWithoutSymbols()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, source);
    QFETCH(int, command);
    QFETCH(int, steps);
    QFETCH(QString, end);
    if (name.endsWith(QStringLiteral(".c")) && !HasGcc())
        QSKIP("gcc builds the C program; the set-up installs it with g++");
    QVERIFY(BuildAndOpen(name, source, true));
    if (command == Qt::Key_Pause) {
        SetArguments(QStringLiteral("wait"));
        Key(Qt::Key_F5);
        QTRY_COMPARE(Status(), QStringLiteral("Running\u2026"));
        Key(Qt::Key_Pause, Qt::ControlModifier);
        QTRY_COMPARE(Session()->Phase(), TDebugBackEnd::TPhase::Stopped);
        QVERIFY2(Status().startsWith(QStringLiteral("SIGINT")), qPrintable(Status()));
        Key(Qt::Key_F5, Qt::ShiftModifier);
    } else if (command != Qt::Key_F5) {
        Key(command);
        QTRY_COMPARE(Session()->Phase(), TDebugBackEnd::TPhase::Stopped);
        QCOMPARE(Session()->State().Line, 0);
        QVERIFY2(Status().startsWith(QStringLiteral("Stopped at 0x")), qPrintable(Status()));
        for (int step = 0; step < steps; ++step) {
            Key(command);
            QVERIFY2(WaitForStepFrom(Session()->State().Pc), qPrintable(Status()));
        }
        Key(Qt::Key_F5);
    } else {
        Key(Qt::Key_F5);
    }
    QVERIFY2(d_->WaitForEnd(), qPrintable(Status()));
    QCOMPARE(Status(), end);
}

void TestDebuggerRoads::stepOverRecursiveCallStaysInFrame()
{
    TEditForm* editor = Open(QStringLiteral("recurse32.asm"));
    QVERIFY(editor);
    // The first time the recursive call is reached, EAX is 2 in the outermost frame of sum.
    QVERIFY2(d_->RunToBreakpoint(editor, 15), qPrintable(Status()));
    QCOMPARE(d_->Register(QStringLiteral("eax")), quint64(2));
    Key(Qt::Key_F9); // no breakpoint left in the deeper calls
    Key(Qt::Key_F10);
    QVERIFY2(WaitForStop(16), qPrintable(Status()));
    // This frame's call returned the sum of 2, 1 and 0, not a deeper frame's.
    QCOMPARE(d_->Register(QStringLiteral("eax")), quint64(3));
    Key(Qt::Key_F10);
    QVERIFY(WaitForStop(17));
    QCOMPARE(d_->Register(QStringLiteral("ecx")), quint64(3));
}

void TestDebuggerRoads::temporaryBreakpointNeverStopsLater_data()
{
    QTest::addColumn<bool>("runToCursor");
    QTest::newRow("Step Over a call that stops inside it") << false;
    QTest::newRow("Run to Cursor that stops at a breakpoint first") << true;
}

void TestDebuggerRoads::temporaryBreakpointNeverStopsLater()
{
    QFETCH(bool, runToCursor);
    TEditForm* editor = Open(QStringLiteral("steps32.asm"));
    QVERIFY(editor);
    editor->ShowLine(20); // inside twice
    Key(Qt::Key_F9);
    if (runToCursor) {
        Key(Qt::Key_F10);
        QVERIFY(WaitForStop(4));
        editor->ShowLine(11); // after the call
        Key(Qt::Key_F10, Qt::ControlModifier);
    } else {
        QVERIFY(d_->RunToBreakpoint(editor, 9));
        Key(Qt::Key_F10);
    }
    QVERIFY2(WaitForStop(20), qPrintable(Status()));
    Key(Qt::Key_F5);
    QVERIFY2(d_->WaitForEnd(), qPrintable(Status()));
    QCOMPARE(Status(), QStringLiteral("The program exited with status 0."));
}

void TestDebuggerRoads::runAfterStepsGoesAtFullSpeed()
{
    QVERIFY(Open(QStringLiteral("loop64.asm")));
    Key(Qt::Key_F5);
    QVERIFY(WaitForStop(4));
    for (int line : {5, 6, 9, 11}) {
        Key(Qt::Key_F10);
        QVERIFY2(WaitForStop(line), qPrintable(Status()));
    }
    QVERIFY(frame_->Debug->StepBack1->isEnabled());
    // A million instructions: at once without the record, minutes under it.
    Key(Qt::Key_F5);
    QVERIFY2(d_->WaitForEnd(), qPrintable(Status()));
    QCOMPARE(Status(), QStringLiteral("The program exited with status 7."));
}

void TestDebuggerRoads::stepBackThenRunGoesOn()
{
    TEditForm* editor = Open(QStringLiteral("steps32.asm"));
    QVERIFY(editor);
    QVERIFY(d_->RunToBreakpoint(editor, 6));
    Key(Qt::Key_F10);
    QVERIFY(WaitForStop(7));
    Key(Qt::Key_F10);
    QVERIFY(WaitForStop(8));
    QVERIFY2(Status().contains(QStringLiteral("Step Back can undo 2 steps")), qPrintable(Status()));
    Key(Qt::Key_F11, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY(WaitForStop(7));
    QVERIFY2(Status().contains(QStringLiteral("Step Back can undo 1 step")), qPrintable(Status()));
    Key(Qt::Key_F5);
    QVERIFY2(d_->WaitForEnd(), qPrintable(Status()));
    QCOMPARE(Status(), QStringLiteral("The program exited with status 0."));
}

void TestDebuggerRoads::movedBreakpointIsCleared()
{
    TEditForm* editor = Open(QStringLiteral("steps32.asm"));
    QVERIFY(editor);
    editor->ShowLine(9);
    Key(Qt::Key_F9);
    QVERIFY(d_->RunToBreakpoint(editor, 5));
    Key(Qt::Key_F9);
    // A line typed above the breakpoint moves it; F9 on the moved mark clears it in gdb too.
    editor->Memo1->setCaret(0);
    QTest::keyClicks(editor->Memo1, QStringLiteral("; a"));
    QTest::keyClick(editor->Memo1, Qt::Key_Return);
    QCOMPARE(frame_->Debug->BreakpointLines(editor->FileName), QList<int>({10}));
    editor->ShowLine(10);
    Key(Qt::Key_F9);
    QVERIFY(frame_->Debug->BreakpointLines(editor->FileName).isEmpty());
    Key(Qt::Key_F5);
    QVERIFY2(d_->WaitForEnd(), qPrintable(Status()));
    QCOMPARE(Status(), QStringLiteral("The program exited with status 0."));
}

void TestDebuggerRoads::breakpointsBelongToTheFile()
{
    TEditForm* first = Open(QStringLiteral("steps32.asm"));
    QVERIFY(first);
    TEditForm* second = frame_->OpenSourceFile(first->FileName);
    frame_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frame_));
    QCOMPARE(frame_->ActiveMDIChild(), second);
    second->ShowLine(7);
    Key(Qt::Key_F9);
    // Both windows of the file show it.
    QCOMPARE(second->Memo1->lineMarks().ColorOf(6), TDebugMarks::BreakpointColor);
    QCOMPARE(first->Memo1->lineMarks().ColorOf(6), TDebugMarks::BreakpointColor);
    QCOMPARE(frame_->Debug->BreakpointLines(first->FileName), QList<int>{7});
    // An edit in one window moves the file's breakpoint in the other too.
    second->Memo1->setCaret(0);
    QTest::keyClick(second->Memo1, Qt::Key_Return);
    QCOMPARE(frame_->Debug->BreakpointLines(first->FileName), QList<int>{8});
    QCOMPARE(first->Memo1->lineMarks().ColorOf(7), TDebugMarks::BreakpointColor);
    QVERIFY(!first->Memo1->lineMarks().ColorOf(6).isValid());
    // F9 on it in the first window clears it everywhere.
    frame_->MDIArea->setActiveSubWindow(first);
    first->ShowLine(8);
    Key(Qt::Key_F9);
    QVERIFY(first->Memo1->lineMarks().IsEmpty());
    QVERIFY(second->Memo1->lineMarks().IsEmpty());
}

void TestDebuggerRoads::foreignBreakpointsDoNotCount()
{
    TEditForm* other = Open(QStringLiteral("steps64.asm"));
    QVERIFY(other);
    other->ShowLine(9);
    Key(Qt::Key_F9);
    QVERIFY(Open(QStringLiteral("steps32.asm")));
    // F10 as the first command stops at the program's first line, whatever other sources hold.
    Key(Qt::Key_F10);
    QVERIFY2(WaitForStop(4), qPrintable(Status()));
    QCOMPARE(QFileInfo(Session()->State().File).fileName(), QStringLiteral("steps32.asm"));
    QVERIFY(Session()->Breakpoints().isEmpty());
}

void TestDebuggerRoads::argumentsReachTheProgram_data()
{
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QString>("output");
    QTest::newRow("quotes group") << "one \"two three\"" << "one\ntwo three\n";
    QTest::newRow("empty argument") << "a \"\" b" << "a\n\nb\n";
    QTest::newRow("shell characters mean nothing") << "$HOME '*' ; `x` \\n" << "$HOME\n'*'\n;\n`x`\n\\n\n";
    QTest::newRow("a NUL is refused") << QStringLiteral("a") + QChar(0) + QStringLiteral("b") << QString();
}

void TestDebuggerRoads::argumentsReachTheProgram()
{
    QFETCH(QString, arguments);
    QFETCH(QString, output);
    QVERIFY(Open(QStringLiteral("args64.asm")));
    SetArguments(arguments);
    Key(Qt::Key_F5);
    if (output.isEmpty()) {
        QVERIFY2(d_->WaitForEnd(), qPrintable(Status()));
        QVERIFY2(Status().contains(QStringLiteral("NUL")), qPrintable(Status()));
        return;
    }
    QVERIFY(WaitForStop(5));
    Key(Qt::Key_F5);
    QVERIFY2(d_->WaitForEnd(), qPrintable(Status()));
    QTRY_COMPARE(frame_->Debug->Console()->Output->toPlainText().section(QStringLiteral("[ended]"), 0, 0), output);
}

void TestDebuggerRoads::oddFolderNames_data()
{
    QTest::addColumn<QString>("folder");
    QTest::newRow("colon") << "col:on";
    QTest::newRow("if") << "x if y";
    QTest::newRow("quotes") << "say \"hi\" 'there'";
    QTest::newRow("dollar and blanks") << "$HOME and  more";
    QTest::newRow("line break") << "two\nlines";
}

void TestDebuggerRoads::oddFolderNames()
{
    QFETCH(QString, folder);
    const QString path = d_->Env().Work(folder);
    QVERIFY(QDir().mkpath(path));
    TEditForm* editor = Open(QStringLiteral("steps32.asm"), path);
    QVERIFY(editor);
    if (folder.contains(u'\n')) {
        Key(Qt::Key_F5);
        QTRY_VERIFY2(Status().contains(QStringLiteral("line break")), qPrintable(Status()));
        QVERIFY(!Session() || !Session()->IsActive());
        return;
    }
    QVERIFY2(d_->RunToBreakpoint(editor, 7), qPrintable(Status()));
    QCOMPARE(Session()->Breakpoints().size(), 1);
}

void TestDebuggerRoads::childrenEndWithTheSession_data()
{
    QTest::addColumn<bool>("stopped");
    QTest::newRow("Stop") << true;
    QTest::newRow("the program ends by itself") << false;
}

void TestDebuggerRoads::childrenEndWithTheSession()
{
    QFETCH(bool, stopped);
    if (QStandardPaths::findExecutable(QStringLiteral("gcc")).isEmpty())
        QSKIP("gcc builds the C sample; the set-up installs it with g++");
    TEditForm* editor = Open(QStringLiteral("child.c"));
    QVERIFY(editor);
    QVERIFY2(d_->RunToBreakpoint(editor, 17), qPrintable(Status()));
    QFile pidFile(d_->Env().Work(QStringLiteral("child.pid")));
    QVERIFY(pidFile.open(QIODevice::ReadOnly));
    const qint64 child = pidFile.readAll().trimmed().toLongLong();
    QVERIFY(child > 0 && Alive(child));
    Key(Qt::Key_F5, stopped ? Qt::ShiftModifier : Qt::NoModifier);
    QVERIFY(d_->WaitForEnd());
    QTRY_VERIFY(!Alive(child));
}

void TestDebuggerRoads::programWithoutExecuteBit()
{
    TEditForm* editor = Open(QStringLiteral("steps32.asm"));
    QVERIFY(editor);
    QFile program(d_->Env().Work(QStringLiteral("steps32.exe")));
    QVERIFY(program.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
    Key(Qt::Key_F5);
    QTRY_VERIFY2(Status().contains(QStringLiteral("not marked executable")), qPrintable(Status()));
    QVERIFY(!Session() || !Session()->IsActive());
}

void TestDebuggerRoads::failedStartSaysItOnce_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("stopAtEntry");
    QTest::addColumn<bool>("breakpoint");
    QTest::newRow("started to its first line") << "steps32.asm" << false << false;
    QTest::newRow("started by a step") << "steps32.asm" << true << false;
    QTest::newRow("started to a breakpoint") << "steps32.asm" << false << true;
    QTest::newRow("started by a step, without symbols") << "nosyms64.asm" << true << false;
    QTest::newRow("run without symbols") << "nosyms64.asm" << false << false;
}

// A program that cannot be run once gdb starts it (its execute bit gone after the Debug menu
// looked) ends the session with gdb's one message, said once.
void TestDebuggerRoads::failedStartSaysItOnce()
{
    QFETCH(QString, name);
    QFETCH(bool, stopAtEntry);
    QFETCH(bool, breakpoint);
    TEditForm* editor = name.startsWith(QStringLiteral("nosyms")) ? BuildAndOpen(name, ExitsWith5, true) : Open(name);
    QVERIFY(editor);
    const QString program = editor->FileName.left(editor->FileName.lastIndexOf(u'.')) + QStringLiteral(".exe");
    QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner));
    TGdbSession session(nullptr);
    QSignalSpy messages(&session, &TDebugBackEnd::Message);
    QSignalSpy ended(&session, &TDebugBackEnd::Ended);
    const QList<TBreakpoint> breakpoints = breakpoint ? QList<TBreakpoint>{{editor->FileName, 7}} : QList<TBreakpoint>();
    session.Start({program, editor->FileName, {}, d_->Env().WorkDir(), QString(), breakpoints, stopAtEntry});
    QTRY_VERIFY(!session.IsActive());
    QCOMPARE(ended.size(), 1);
    QVERIFY2(ended[0][0].toString().contains(QStringLiteral("126")), qPrintable(ended[0][0].toString()));
    QCOMPARE(messages.size(), 0);
}

// Ctrl+Break (Ctrl+Pause) stops a program that waits in a system call.
void TestDebuggerRoads::breakStopsWaitingProgram()
{
    QVERIFY(Open(QStringLiteral("wait32.asm")));
    Key(Qt::Key_F5);
    QVERIFY(WaitForStop(4));
    Key(Qt::Key_F5);
    QTRY_COMPARE(Status(), QStringLiteral("Running\u2026"));
    Key(Qt::Key_Pause, Qt::ControlModifier);
    QTRY_COMPARE(Session()->Phase(), TDebugBackEnd::TPhase::Stopped);
    QVERIFY2(Status().startsWith(QStringLiteral("SIGINT")), qPrintable(Status()));
    Key(Qt::Key_F5, Qt::ShiftModifier);
    QVERIFY(d_->WaitForEnd());
}

void TestDebuggerRoads::registerEditWhileRunningIsRefused()
{
    QVERIFY(Open(QStringLiteral("wait32.asm")));
    Key(Qt::Key_F5);
    QVERIFY(WaitForStop(4));
    QTableWidget* registers = Cpu()->RegistersPane->Table;
    const QList<QTableWidgetItem*> found = registers->findItems(QStringLiteral("EAX"), Qt::MatchExactly);
    QVERIFY(!found.isEmpty());
    QTableWidgetItem* value = registers->item(found.first()->row(), 1);
    const QString before = value->text();
    registers->setFocus();
    registers->setCurrentItem(value);
    registers->editItem(value);
    QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget() != registers);
    QWidget* box = QApplication::focusWidget();
    // The program runs on (it waits for a line of input) while the value is typed.
    frame_->Debug->StartContinue1->trigger();
    QTRY_COMPARE(Session()->Phase(), TDebugBackEnd::TPhase::Running);
    QTRY_COMPARE(Status(), QStringLiteral("Running\u2026"));
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, QStringLiteral("2A"));
    QTest::keyClick(box, Qt::Key_Return);
    QTRY_VERIFY2(Status().contains(QStringLiteral("when the program is stopped")), qPrintable(Status()));
    QTRY_COMPARE(registers->item(found.first()->row(), 1)->text(), before);
}

void TestDebuggerRoads::rebuiltProgramShowsNewSource()
{
    TEditForm* editor = Open(QStringLiteral("steps32.asm"));
    QVERIFY(editor);
    QVERIFY(d_->RunToBreakpoint(editor, 5));
    QVERIFY(!Cpu()->CodePane->findItems(QStringLiteral("    5: mov eax, 1"), Qt::MatchExactly).isEmpty());
    Key(Qt::Key_F5, Qt::ShiftModifier);
    QVERIFY(d_->WaitForEnd());
    QFile source(editor->FileName);
    QVERIFY(source.open(QIODevice::ReadOnly));
    const QByteArray text = source.readAll().replace("mov eax, 1\n", "mov eax, 9\n");
    source.close();
    QVERIFY(WriteFile(editor->FileName, text));
    QVERIFY(TDebugDriver::Build(editor->FileName));
    Key(Qt::Key_F5);
    QVERIFY(WaitForStop(5));
    QTRY_VERIFY(!Cpu()->CodePane->findItems(QStringLiteral("    5: mov eax, 9"), Qt::MatchExactly).isEmpty());
}

void TestDebuggerRoads::endClearsTheViews()
{
    TEditForm* editor = Open(QStringLiteral("steps32.asm"));
    QVERIFY(editor);
    QVERIFY(d_->RunToBreakpoint(editor, 6));
    Key(Qt::Key_F10);
    QVERIFY(WaitForStop(7));
    Key(Qt::Key_F5);
    QVERIFY(d_->WaitForEnd());
    QVERIFY(CurrentCodeRow().isEmpty());
    QVERIFY(!editor->Memo1->lineMarks().ColorOf(6).isValid());
    QVERIFY(!Cpu()->RegistersPane->isEnabled());
    for (int row = 0; row < Cpu()->RegistersPane->Table->rowCount(); ++row)
        QVERIFY(Cpu()->RegistersPane->Table->item(row, 1)->background().color() != QColor(Qt::yellow));
    // The next session's first stop marks nothing as changed.
    Key(Qt::Key_F5);
    QVERIFY(WaitForStop(6));
    for (QTableWidget* table : {Cpu()->RegistersPane->Table, static_cast<QTableWidget*>(Cpu()->FlagsPane)}) {
        for (int row = 0; row < table->rowCount(); ++row)
            QVERIFY2(table->item(row, 1)->background().color() != QColor(Qt::yellow),
                     qPrintable(table->item(row, 0)->text()));
    }
}

void TestDebuggerRoads::signalAfterFaultIsNamed()
{
    QVERIFY(Open(QStringLiteral("fault32.asm")));
    Key(Qt::Key_F5);
    QVERIFY(WaitForStop(4));
    Key(Qt::Key_F5);
    QVERIFY(WaitForStop(5));
    Key(Qt::Key_F5);
    QVERIFY(d_->WaitForEnd());
    QCOMPARE(Status(), QStringLiteral("The program was ended by SIGSEGV (Segmentation fault)."));
}

void TestDebuggerRoads::secondProgramNamesTheConsole()
{
    QVERIFY(Open(QStringLiteral("steps32.asm")));
    Key(Qt::Key_F5);
    QVERIFY(WaitForStop(4));
    QVERIFY(frame_->Debug->Console()->windowTitle().contains(QStringLiteral("steps32.exe")));
    Key(Qt::Key_F5, Qt::ShiftModifier);
    QVERIFY(d_->WaitForEnd());
    QVERIFY(Open(QStringLiteral("steps64.asm")));
    Key(Qt::Key_F5);
    QVERIFY(WaitForStop(4));
    QVERIFY2(frame_->Debug->Console()->windowTitle().contains(QStringLiteral("steps64.exe")),
             qPrintable(frame_->Debug->Console()->windowTitle()));
}

// What the CPU window tells beyond the values: a conditional jump's fate, return addresses,
// memory that cannot be read, addresses as wide as the program's, and the editor's file in the
// status bar while the CPU window is active.
void TestDebuggerRoads::cpuWindowNotes()
{
    TEditForm* editor = Open(QStringLiteral("steps32.asm"));
    QVERIFY(editor);
    QVERIFY(d_->RunToBreakpoint(editor, 9));
    Key(Qt::Key_F11);
    QVERIFY(WaitForStop(20));
    QTRY_COMPARE(Cpu()->StackPane->item(0, 3)->text(), QStringLiteral("return to _start+19"));
    QVERIFY(Session()->State().Frames.size() >= 2);
    QCOMPARE(Cpu()->StackPane->item(0, 1)->text().size(), 8);
    QTest::keyClicks(Cpu()->MemoryPane->Address, QStringLiteral("nosuch"));
    QTest::keyClick(Cpu()->MemoryPane->Address, Qt::Key_Return);
    QTRY_VERIFY(Cpu()->MemoryPane->Note->isVisibleTo(Cpu()));
    QVERIFY2(Cpu()->MemoryPane->Note->text().contains(QStringLiteral("nosuch")), qPrintable(Cpu()->MemoryPane->Note->text()));
    Cpu()->MemoryPane->Address->clear();
    QTest::keyClicks(Cpu()->MemoryPane->Address, QStringLiteral("msg"));
    QTest::keyClick(Cpu()->MemoryPane->Address, Qt::Key_Return);
    QTRY_VERIFY(Cpu()->MemoryPane->Table->rowCount() > 0);
    QCOMPARE(Cpu()->MemoryPane->Table->item(0, 0)->text().size(), 8);
    frame_->MDIArea->setActiveSubWindow(Cpu());
    QTRY_COMPARE(frame_->Label2->text(), editor->windowTitle());
    QVERIFY(frame_->AsmButton->isEnabled());
    d_->Key(Qt::Key_F5, Qt::ShiftModifier);
    QVERIFY(d_->WaitForEnd());
    QVERIFY(Open(QStringLiteral("loop64.asm")));
    Key(Qt::Key_F5);
    QVERIFY(WaitForStop(4));
    Key(Qt::Key_F10);
    QVERIFY(WaitForStop(5));
    Key(Qt::Key_F10);
    QVERIFY(WaitForStop(6));
    QVERIFY2(CurrentCodeRow().endsWith(QStringLiteral("; taken")), qPrintable(CurrentCodeRow()));
    QVERIFY(Cpu()->Jumps->text().contains(QStringLiteral(" JG")));
}

QTEST_MAIN(TestDebuggerRoads)
#include "tst_debuggerroads.moc"
