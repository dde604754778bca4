/*
 * Exercises the debugger workbench end to end by pressing keys. Each slot opens a sample through a
 * TDebugDriver, presses the Debug menu's keys, waits for a stop or for the end, and then checks
 * the status text, the breakpoint lists, the console output, the line marks or the CPU window's
 * panes. init builds a new driver and takes its frame before every slot, and cleanup destroys that
 * driver, so no slot works on another slot's frame. The small private helpers only forward to the
 * driver or the frame. The _data functions feed rows to the parameterized slots.
 */
#include "ConsoleWindow.h"
#include "CpuPanes.h"
#include "CpuWindow.h"
#include "DebugCommands.h"
#include "DebugDriver.h"
#include "DebugMarks.h"
#include "GdbSession.h"
#include "MDIEdit.h"
#include "MDIFrame.h"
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
    // The state letter in /proc is read, so a zombie that nobody reaped counts as gone. If the
    // file cannot be opened, the process entry no longer exists and the answer is false.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return false;
    const QByteArray line = stat.readAll();
    // The command name in parentheses may itself contain ')' or blanks, so the last ')' is used
    // and two characters are skipped: the parenthesis and a blank. For "42 (a) b) Z 1" this
    // reaches "Z", which gives false.
    return !line.mid(line.lastIndexOf(')') + 2, 1).startsWith('Z');
}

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
    void registerEditWhileRunningIsRefused();
    void breakStopsWaitingProgram();
    void rebuiltProgramShowsNewSource();
    void endClearsTheViews();
    void signalAfterFaultIsNamed();
    void secondProgramNamesTheConsole();
    void cpuWindowNotes();

private:
    // The folder is passed through unchanged; the default empty string leaves the choice of place
    // to the driver.
    TEditForm* Open(const QString& sample, const QString& folder = QString()) { return d_->OpenSample(sample, folder); }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { d_->Key(key, modifiers); }
    bool WaitForStop(int line) { return d_->WaitForStop(line); }
    QString Status() const { return d_->Status(); }
    TDebugBackEnd* Session() const { return d_->Session(); }
    // Reaches through the frame's Debug commands, so it is only usable between init and the
    // following cleanup.
    TCpuWindow* Cpu() const { return frame_->Debug->CpuWindow(); }
    QString CurrentCodeRow() const;

    // d_ owns the driver; frame_ points to the frame that driver reports and is only meaningful
    // while d_ holds it.
    std::unique_ptr<TDebugDriver> d_;
    TFrameForm* frame_ = nullptr;
};

void TestDebuggerRoads::init()
{
    // Each slot gets a driver of its own, created here and destroyed in cleanup, so every test
    // works on a new frame.
    d_ = std::make_unique<TDebugDriver>();
    frame_ = d_->Frame();
    // The keys go to the frame, so it must be the active window before any slot presses one.
    QVERIFY(QTest::qWaitForWindowActive(frame_));
}

void TestDebuggerRoads::cleanup()
{
    // Destroys the driver. frame_ is not cleared here; the next init reassigns it.
    d_.reset();
}

QString TestDebuggerRoads::CurrentCodeRow() const
{
    // Finds the row that starts with the current-instruction marker. An empty result means no row
    // is marked, which endClearsTheViews expects once the program has ended.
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
    // Each row stops on the exit call's line, 18 in both samples, and then either steps over it
    // (F10) or runs (F5). The 32-bit sample uses int 0x80 and the 64-bit sample uses syscall.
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
    // Where the record cannot follow the library's strlen, some machines stop once more inside
    // line 8 (the stop says so); the next F10 then finishes it.
    const auto stoppedAgainInLine8 = [this]() {
        return Status().startsWith(QStringLiteral("Stopped at line 8 ")) && Status().contains(QStringLiteral("record"));
    };
    // Waits up to a minute for either outcome, because stepping over library code under the record
    // can be slow; accepting both lets the test hold on machines of either kind.
    QVERIFY2(QTest::qWaitFor([&]() { return stoppedAgainInLine8() || Status().startsWith(QStringLiteral("Stopped at line 9 ")); },
                             60000),
             qPrintable(Status()));
    if (stoppedAgainInLine8())
        Key(Qt::Key_F10);
    QVERIFY2(WaitForStop(9), qPrintable(Status()));
    // Polled, because the console text may arrive after the stop has been reported.
    QTRY_VERIFY(frame_->Debug->Console()->Output->toPlainText().contains(QStringLiteral("hello from C 12")));
    Key(Qt::Key_F5);
    QVERIFY(d_->WaitForEnd());
    QCOMPARE(Status(), QStringLiteral("The program exited with status 3."));
}

void TestDebuggerRoads::stepOverRecursiveCallStaysInFrame()
{
    TEditForm* editor = Open(QStringLiteral("recurse32.asm"));
    QVERIFY(editor);
    // The first time the recursive call is reached, EAX is 2 in the outermost frame of sum.
    QVERIFY2(d_->RunToBreakpoint(editor, 15), qPrintable(Status()));
    // EAX is checked before the step over the recursive call, so that the value after it (3) can
    // only come from this frame's call having fully returned.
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
    // The end only comes within the driver's wait if Run left the record behind, because the loop
    // runs a million instructions.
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
    // Run after a step back must go forward to the normal exit, not stop or replay.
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
    // Typing "; a" and Return at caret 0 inserts a line at the top, so every line moves down by
    // one: the breakpoint on 9 becomes 10.
    QTest::keyClicks(editor->Memo1, QStringLiteral("; a"));
    QTest::keyClick(editor->Memo1, Qt::Key_Return);
    QCOMPARE(frame_->Debug->BreakpointLines(editor->FileName), QList<int>({10}));
    editor->ShowLine(10);
    Key(Qt::Key_F9);
    // F9 on the moved line must empty the list. The F5 that follows must then reach the exit with
    // no stop at 9 or 10.
    QVERIFY(frame_->Debug->BreakpointLines(editor->FileName).isEmpty());
    Key(Qt::Key_F5);
    QVERIFY2(d_->WaitForEnd(), qPrintable(Status()));
    QCOMPARE(Status(), QStringLiteral("The program exited with status 0."));
}

void TestDebuggerRoads::breakpointsBelongToTheFile()
{
    TEditForm* first = Open(QStringLiteral("steps32.asm"));
    QVERIFY(first);
    // Opens the same file a second time. The frame is activated again so that keys reach it and
    // the new window is the active child.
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
    // The first window is made active so that this F9 acts on its copy of the breakpoint.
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
    // Each row pairs the argument text with the console output expected before "[ended]", one
    // argument per line. An empty expected output marks the NUL row, which must end with a status
    // naming NUL.
    QTest::newRow("quotes group") << "one \"two three\"" << "one\ntwo three\n";
    QTest::newRow("empty argument") << "a \"\" b" << "a\n\nb\n";
    // $HOME, quotes, the semicolon, backquotes and a backslash followed by n all arrive literally,
    // with no expansion by a shell.
    QTest::newRow("shell characters mean nothing") << "$HOME '*' ; `x` \\n" << "$HOME\n'*'\n;\n`x`\n\\n\n";
    QTest::newRow("a NUL is refused") << QStringLiteral("a") + QChar(0) + QStringLiteral("b") << QString();
}

void TestDebuggerRoads::argumentsReachTheProgram()
{
    QFETCH(QString, arguments);
    QFETCH(QString, output);
    QVERIFY(Open(QStringLiteral("args64.asm")));
    // Set before F5, so the start that follows uses them.
    TDebugDriver::SetArguments(arguments);
    Key(Qt::Key_F5);
    if (output.isEmpty()) {
        QVERIFY2(d_->WaitForEnd(), qPrintable(Status()));
        QVERIFY2(Status().contains(QStringLiteral("NUL")), qPrintable(Status()));
        return;
    }
    QVERIFY(WaitForStop(5));
    Key(Qt::Key_F5);
    QVERIFY2(d_->WaitForEnd(), qPrintable(Status()));
    // section keeps only the text before the first "[ended]", so the end marker and anything after
    // it are left out of the comparison.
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
    // Builds a work path that contains the row's odd folder name, and the sample is opened from
    // there.
    const QString path = d_->Env().Work(folder);
    QVERIFY(QDir().mkpath(path));
    TEditForm* editor = Open(QStringLiteral("steps32.asm"), path);
    QVERIFY(editor);
    // A line break in the folder name must stop the start with a status about it, with no active
    // session left behind.
    if (folder.contains(u'\n')) {
        Key(Qt::Key_F5);
        QTRY_VERIFY2(Status().contains(QStringLiteral("line break")), qPrintable(Status()));
        QVERIFY(!Session() || !Session()->IsActive());
        return;
    }
    QVERIFY2(d_->RunToBreakpoint(editor, 7), qPrintable(Status()));
    // Exactly one breakpoint in gdb shows that the path with colons, quotes or dollars was passed
    // through intact.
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
    // child > 0 rejects an empty or unparsable file, for which toLongLong returns 0.
    QVERIFY(child > 0 && Alive(child));
    // Shift+F5 stops the program, while plain F5 lets it run to its end; in both cases the child
    // must disappear, polled because that can take a moment.
    Key(Qt::Key_F5, stopped ? Qt::ShiftModifier : Qt::NoModifier);
    QVERIFY(d_->WaitForEnd());
    QTRY_VERIFY(!Alive(child));
}

void TestDebuggerRoads::programWithoutExecuteBit()
{
    TEditForm* editor = Open(QStringLiteral("steps32.asm"));
    QVERIFY(editor);
    QFile program(d_->Env().Work(QStringLiteral("steps32.exe")));
    // Owner read and write only, with no execute bit: the start must fail with a status that says
    // so and leave no active session.
    QVERIFY(program.setPermissions(QFile::ReadOwner | QFile::WriteOwner));
    Key(Qt::Key_F5);
    QTRY_VERIFY2(Status().contains(QStringLiteral("not marked executable")), qPrintable(Status()));
    QVERIFY(!Session() || !Session()->IsActive());
}

// Ctrl+Break (Ctrl+Pause) stops a program that waits in a system call.
void TestDebuggerRoads::breakStopsWaitingProgram()
{
    QVERIFY(Open(QStringLiteral("wait32.asm")));
    Key(Qt::Key_F5);
    QVERIFY(WaitForStop(4));
    Key(Qt::Key_F5);
    // The second F5 lets the program block in its read, so the status shows it running.
    QTRY_COMPARE(Status(), QStringLiteral("Running\u2026"));
    // Ctrl+Pause is Break: the program must stop, and the status must name SIGINT.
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
    // Column 1 holds the EAX value. before is kept so the cell can be checked after the refused
    // edit.
    QTableWidgetItem* value = registers->item(found.first()->row(), 1);
    const QString before = value->text();
    registers->setFocus();
    registers->setCurrentItem(value);
    registers->editItem(value);
    // editItem opens an edit box that takes the focus; that box is kept for typing after the
    // program has been resumed.
    QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget() != registers);
    QWidget* box = QApplication::focusWidget();
    // The program runs on (it waits for a line of input) while the value is typed.
    frame_->Debug->StartContinue1->trigger();
    // Continue is triggered through its action rather than by a key, leaving the focus in the edit
    // box for the typing below.
    QTRY_COMPARE(Session()->Phase(), TDebugBackEnd::TPhase::Running);
    QTRY_COMPARE(Status(), QStringLiteral("Running\u2026"));
    // Ctrl+A selects the old text so that "2A" replaces it. Return commits the edit, which must be
    // refused with a status, and the cell must show its old value again.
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
    // Code pane rows take the form of four spaces, the line number, a colon and the source text.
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
    // The flags pane is cast so that both tables share one loop; column 0's name in the message
    // tells which row failed.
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
    // The console title must follow the executable: steps32.exe first, then steps64.exe after the
    // second start.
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
    // The top stack row's note gives the return address as a symbol plus an offset, and at least
    // two frames must exist.
    QTRY_COMPARE(Cpu()->StackPane->item(0, 3)->text(), QStringLiteral("return to _start+19"));
    QVERIFY(Session()->State().Frames.size() >= 2);
    // A 32-bit program's addresses are shown as 8 hex digits.
    QCOMPARE(Cpu()->StackPane->item(0, 1)->text().size(), 8);
    QTest::keyClicks(Cpu()->MemoryPane->Address, QStringLiteral("nosuch"));
    QTest::keyClick(Cpu()->MemoryPane->Address, Qt::Key_Return);
    QTRY_VERIFY(Cpu()->MemoryPane->Note->isVisibleTo(Cpu()));
    QVERIFY2(Cpu()->MemoryPane->Note->text().contains(QStringLiteral("nosuch")), qPrintable(Cpu()->MemoryPane->Note->text()));
    // Cleared first, because keyClicks appends to the text already there.
    Cpu()->MemoryPane->Address->clear();
    QTest::keyClicks(Cpu()->MemoryPane->Address, QStringLiteral("msg"));
    QTest::keyClick(Cpu()->MemoryPane->Address, Qt::Key_Return);
    QTRY_VERIFY(Cpu()->MemoryPane->Table->rowCount() > 0);
    QCOMPARE(Cpu()->MemoryPane->Table->item(0, 0)->text().size(), 8);
    frame_->MDIArea->setActiveSubWindow(Cpu());
    // With the CPU window active, the status bar label still shows the editor's title, and the
    // assembler button stays enabled.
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
