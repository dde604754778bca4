#include "CpuPanes.h"
#include "CpuWindow.h"
#include "DebugCommands.h"
#include "DebugDriver.h"
#include "DosScreen.h"
#include "DosSession.h"
#include "MDIEdit.h"
#include "MDIFrame.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QtTest>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// The program's screen, as its memory holds it.
QString ScreenText(const TDebugBackEnd* session)
{
    const auto* dos = qobject_cast<const TDosSession*>(session);
    QString text;
    const QByteArray cells = dos ? dos->Screen().Text : QByteArray();
    for (qsizetype i = 0; i < cells.size(); i += 2)
        text += QChar(cells[i]);
    return text;
}

// breaks.asm: its first line, the lines of the procedure that polls the keyboard, the line that
// waits for a key, the call that never returns, the line after it, and the line that never ends.
constexpr int FirstLine = 9;
const QList<int> PollLines{15, 16, 17};
constexpr int WaitLine = 11;
constexpr int CallLine = 12;
constexpr int AfterCallLine = 13;
constexpr int EndlessLine = 22;
constexpr int BreakRounds = 600; // for each command

// Ends the test program when what it watches has not ended within two minutes: a hang fails.
class THangWatch {
public:
    explicit THangWatch(const char* what)
        : thread_([this, what]() {
            std::unique_lock lock(mutex_);
            if (!ended_.wait_for(lock, std::chrono::minutes(2), [this]() { return done_; }))
                qFatal("%s did not end", what);
        })
    {
    }
    ~THangWatch()
    {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        ended_.notify_all();
        thread_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable ended_;
    bool done_ = false;
    std::thread thread_;
};

} // namespace

// DOS programs stepped on the workbench's own DOS machine, driven by the Debug menu's keys as a
// learner would: stops on source lines from the assembler's listing, steps over and into calls
// and interrupts, registers, flags, the stack and memory, Step Back, Break and faults.
class TestDosDebugger : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void breakpointStopsOnListingLine_data();
    void breakpointStopsOnListingLine();
    void stepsThroughCallsAndInterrupts();
    void stepOverCall();
    void jumpsTakenAfterCompareAndSubtract();
    void stateAfterSteps();
    void stepBackAcrossInterrupt();
    void breakStopsEndlessLoop();
    void divideErrorStopsOnItsLine();
    void programEndsWithItsReturnCode();
    void screenShowsTextAndTakesKeys();
    void stepOverInterruptThatWaitsForKeys();
    void breakpointOnLineWithoutCodeIsTold_data();
    void breakpointOnLineWithoutCodeIsTold();
    void everyRunningCommandBreaksAndStops_data();
    void everyRunningCommandBreaksAndStops();
    void keysReachStepOverOfPollingProcedure();
    void breaksAtRandomMomentsAreNeverLost_data();
    void breaksAtRandomMomentsAreNeverLost();
    void closingMidRunEndsTheSession();

private:
    // Starts breaks.asm stopped at its first line, types Keys for it, and runs it to Line.
    bool ReachLine(TEditForm* editor, int line, const QString& keys);
    bool WaitForStopIn(const QList<int>& lines);
    // Until the Debug menu shows the program running (or waiting for a key) for a while.
    bool WaitUntilRunShown();
    TEditForm* Open(const QString& source, const QString& program) { return d_->OpenDosProgram(source, program); }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { d_->Key(key, modifiers); }
    bool WaitForStop(int line) { return d_->WaitForStop(line); }
    QString Status() const { return d_->Status(); }
    TCpuWindow* Cpu() const { return frame_->Debug->CpuWindow(); }
    QString CurrentCodeRow() const;
    QString RegisterRow(const QString& name) const;

    std::unique_ptr<TDebugDriver> d_;
    TFrameForm* frame_ = nullptr;
};

void TestDosDebugger::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("nasm")).isEmpty())
        QSKIP("nasm is not installed (package nasm)");
}

void TestDosDebugger::init()
{
    d_ = std::make_unique<TDebugDriver>();
    frame_ = d_->Frame();
    QVERIFY(QTest::qWaitForWindowActive(frame_));
}

void TestDosDebugger::cleanup()
{
    d_.reset();
}

QString TestDosDebugger::CurrentCodeRow() const
{
    for (int row = 0; row < Cpu()->CodePane->count(); ++row) {
        if (Cpu()->CodePane->item(row)->text().startsWith(u'\u25BA'))
            return Cpu()->CodePane->item(row)->text();
    }
    return {};
}

// The registers pane's value beside a register's name.
QString TestDosDebugger::RegisterRow(const QString& name) const
{
    QTableWidget* table = Cpu()->RegistersPane->Table;
    for (int row = 0; row < table->rowCount(); ++row) {
        if (table->item(row, 0)->text() == name)
            return table->item(row, 1)->text();
    }
    return {};
}

void TestDosDebugger::breakpointStopsOnListingLine_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("program");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("name");
    QTest::addColumn<quint64>("value");
    QTest::newRow(".COM, ORG 100h") << "stepping.asm" << "STEPPING.COM" << 6 << "ax" << quint64(10);
    QTest::newRow("MZ .EXE with its header in the source") << "program.asm" << "PROGRAM.EXE" << 27 << "dx" << quint64(0);
    QTest::newRow("MZ .EXE in sections from offset 0") << "sections.asm" << "SECTIONS.EXE" << 24 << "dx" << quint64(0);
}

void TestDosDebugger::breakpointStopsOnListingLine()
{
    QFETCH(QString, source);
    QFETCH(QString, program);
    QFETCH(int, line);
    QFETCH(QString, name);
    QFETCH(quint64, value);
    TEditForm* editor = Open(source, program);
    QVERIFY(editor);
    QVERIFY2(d_->RunToBreakpoint(editor, line), qPrintable(Status()));
    QCOMPARE(d_->Register(name), value);
    QCOMPARE(Status(), QStringLiteral("Stopped at line %1 of %2").arg(line).arg(source));
    // The code pane shows segment:offset and the source line above its instruction.
    QVERIFY2(CurrentCodeRow().contains(QRegularExpression(QStringLiteral("[0-9A-F]{4}:[0-9A-F]{4}"))),
             qPrintable(CurrentCodeRow()));
}

void TestDosDebugger::stepsThroughCallsAndInterrupts()
{
    QVERIFY(Open(QStringLiteral("stepping.asm"), QStringLiteral("STEPPING.COM")));
    Key(Qt::Key_F10);
    QVERIFY2(WaitForStop(4), qPrintable(Status()));
    Key(Qt::Key_F11);
    QVERIFY2(WaitForStop(5), qPrintable(Status()));
    Key(Qt::Key_F11); // into the call
    QVERIFY2(WaitForStop(14), qPrintable(Status()));
    Key(Qt::Key_F11, Qt::ShiftModifier); // and out of it again
    QVERIFY2(WaitForStop(6), qPrintable(Status()));
    QCOMPARE(d_->Register(QStringLiteral("ax")), quint64(10));
    for (int line = 7; line <= 11; ++line) {
        Key(Qt::Key_F10);
        QVERIFY2(WaitForStop(line), qPrintable(Status()));
    }
    Key(Qt::Key_F10); // over int 21h AH=02h
    QVERIFY2(WaitForStop(12), qPrintable(Status()));
    QTRY_VERIFY(ScreenText(d_->Session()).contains(u'*'));
}

void TestDosDebugger::stepOverCall()
{
    QVERIFY(Open(QStringLiteral("stepping.asm"), QStringLiteral("STEPPING.COM")));
    Key(Qt::Key_F10);
    QVERIFY2(WaitForStop(4), qPrintable(Status()));
    Key(Qt::Key_F10);
    QVERIFY2(WaitForStop(5), qPrintable(Status()));
    Key(Qt::Key_F10);
    QVERIFY2(WaitForStop(6), qPrintable(Status()));
    QCOMPARE(d_->Register(QStringLiteral("ax")), quint64(10));
}

void TestDosDebugger::jumpsTakenAfterCompareAndSubtract()
{
    TEditForm* editor = Open(QStringLiteral("jumps.asm"), QStringLiteral("JUMPS.COM"));
    QVERIFY(editor);
    QVERIFY2(d_->RunToBreakpoint(editor, 5), qPrintable(Status()));
    QVERIFY2(CurrentCodeRow().endsWith(QStringLiteral("; taken")), qPrintable(CurrentCodeRow()));
    QCOMPARE(d_->Register(QStringLiteral("flags")) & 0x40, quint64(0x40)); // ZF
    Key(Qt::Key_F10);
    QVERIFY2(WaitForStop(7), qPrintable(Status()));
    Key(Qt::Key_F10);
    QVERIFY2(WaitForStop(8), qPrintable(Status()));
    QVERIFY2(CurrentCodeRow().endsWith(QStringLiteral("; not taken")), qPrintable(CurrentCodeRow()));
    QCOMPARE(d_->Register(QStringLiteral("flags")) & 0x81, quint64(0x81)); // SF and CF
    QCOMPARE(d_->Register(QStringLiteral("ax")), quint64(0xFFFF));
    Key(Qt::Key_F10);
    QVERIFY2(WaitForStop(9), qPrintable(Status()));
    Key(Qt::Key_F5);
    QVERIFY2(d_->WaitForEnd(), qPrintable(Status()));
    QCOMPARE(Status(), QStringLiteral("The program exited with status 255."));
}

void TestDosDebugger::stateAfterSteps()
{
    TEditForm* editor = Open(QStringLiteral("stepping.asm"), QStringLiteral("STEPPING.COM"));
    QVERIFY(editor);
    QVERIFY2(d_->RunToBreakpoint(editor, 7), qPrintable(Status()));
    // cmp ax, 10 with AX 10: the zero flag set, the byte halves shown.
    QCOMPARE(d_->Register(QStringLiteral("flags")) & 0x40, quint64(0x40));
    Cpu()->RegistersPane->Parts->setChecked(true);
    QCOMPARE(RegisterRow(QStringLiteral("AL")), QStringLiteral("0A"));
    QCOMPARE(RegisterRow(QStringLiteral("CS")).size(), 4);
    const quint64 sp = d_->Register(QStringLiteral("sp"));
    Key(Qt::Key_F10); // push ax
    QVERIFY2(WaitForStop(8), qPrintable(Status()));
    QCOMPARE(d_->Register(QStringLiteral("sp")), sp - 2);
    QTableWidget* stack = Cpu()->StackPane;
    QCOMPARE(stack->item(0, 2)->text(), QStringLiteral("000A"));
    QVERIFY(stack->item(0, 1)->text().contains(u':'));
    // The memory pane on the program's variable: the write is highlighted.
    Cpu()->MemoryPane->Address->setText(QStringLiteral("value"));
    QTest::keyClick(Cpu()->MemoryPane->Address, Qt::Key_Return);
    QTRY_COMPARE(Cpu()->MemoryPane->Table->item(0, 1)->text(), QStringLiteral("00"));
    Key(Qt::Key_F10); // mov [value], ax
    QVERIFY2(WaitForStop(9), qPrintable(Status()));
    QTRY_COMPARE(Cpu()->MemoryPane->Table->item(0, 1)->text(), QStringLiteral("0A"));
    QVERIFY(Cpu()->MemoryPane->Table->item(0, 1)->background() != QBrush());
    QVERIFY(Cpu()->MemoryPane->Table->item(0, 0)->text().contains(u':'));
}

void TestDosDebugger::stepBackAcrossInterrupt()
{
    TEditForm* editor = Open(QStringLiteral("stepping.asm"), QStringLiteral("STEPPING.COM"));
    QVERIFY(editor);
    QVERIFY2(d_->RunToBreakpoint(editor, 11), qPrintable(Status()));
    const quint64 ax = d_->Register(QStringLiteral("ax"));
    Key(Qt::Key_F10);
    QVERIFY2(WaitForStop(12), qPrintable(Status()));
    Key(Qt::Key_F11, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY2(WaitForStop(11), qPrintable(Status()));
    QCOMPARE(d_->Register(QStringLiteral("ax")), ax);
    Key(Qt::Key_F10); // and forward over it again
    QVERIFY2(WaitForStop(12), qPrintable(Status()));
}

void TestDosDebugger::breakStopsEndlessLoop()
{
    QVERIFY(Open(QStringLiteral("stepping.asm"), QStringLiteral("STEPPING.COM")));
    Key(Qt::Key_F5);
    QVERIFY2(WaitForStop(4), qPrintable(Status()));
    Key(Qt::Key_F5);
    // Once it has written its star it is in the loop.
    QTRY_VERIFY(ScreenText(d_->Session()).contains(u'*'));
    QVERIFY(frame_->Debug->Break1->isEnabled());
    Key(Qt::Key_Pause, Qt::ControlModifier); // Ctrl+Break
    QVERIFY2(WaitForStop(17), qPrintable(Status()));
    Key(Qt::Key_F5, Qt::ShiftModifier);
    QVERIFY(d_->WaitForEnd());
    QCOMPARE(Status(), QStringLiteral("Debugging stopped."));
    // A new start after Stop begins the program again.
    Key(Qt::Key_F10);
    QVERIFY2(WaitForStop(4), qPrintable(Status()));
}

void TestDosDebugger::divideErrorStopsOnItsLine()
{
    QVERIFY(Open(QStringLiteral("divide.asm"), QStringLiteral("DIVIDE.COM")));
    Key(Qt::Key_F5);
    QVERIFY2(WaitForStop(3), qPrintable(Status()));
    Key(Qt::Key_F5);
    QVERIFY2(WaitForStop(8), qPrintable(Status()));
    QCOMPARE(Status(), QStringLiteral("Divide error at line 8 of divide.asm"));
    Key(Qt::Key_F5);
    QVERIFY2(d_->WaitForEnd(), qPrintable(Status()));
    QCOMPARE(Status(), QStringLiteral("The program was ended: Divide error."));
}

void TestDosDebugger::programEndsWithItsReturnCode()
{
    QVERIFY(Open(QStringLiteral("program.asm"), QStringLiteral("PROGRAM.EXE")));
    Key(Qt::Key_F5);
    QVERIFY2(WaitForStop(24), qPrintable(Status()));
    Key(Qt::Key_F5);
    QVERIFY2(d_->WaitForEnd(), qPrintable(Status()));
    QCOMPARE(Status(), QStringLiteral("The program exited with status 3."));
    QVERIFY(ScreenText(d_->Session()).contains(QStringLiteral("Hello from an MZ program")));
    QVERIFY(!frame_->Debug->Console());
}

void TestDosDebugger::screenShowsTextAndTakesKeys()
{
    QVERIFY(Open(QStringLiteral("echo.asm"), QStringLiteral("ECHO.COM")));
    Key(Qt::Key_F5);
    QVERIFY2(WaitForStop(3), qPrintable(Status()));
    Key(Qt::Key_F5);
    QTRY_VERIFY(Status().contains(QStringLiteral("waits for a key")));
    TDosScreen* screen = frame_->Debug->DosScreen();
    QVERIFY(screen && screen->isVisible());
    QCOMPARE(screen->windowTitle(), QStringLiteral("DOS screen - ECHO.COM"));
    // Each key shows as it is typed, before Enter; Backspace takes the last one off again.
    QTest::keyClicks(screen, QStringLiteral("okx"));
    QTRY_VERIFY(ScreenText(d_->Session()).startsWith(QStringLiteral("okx ")));
    QTest::keyClick(screen, Qt::Key_Backspace);
    QTRY_VERIFY(ScreenText(d_->Session()).startsWith(QStringLiteral("ok  ")));
    QTest::keyClick(screen, Qt::Key_Return);
    QVERIFY2(d_->WaitForEnd(), qPrintable(Status()));
    QVERIFY2(ScreenText(d_->Session()).contains(QStringLiteral("[ok]")), qPrintable(ScreenText(d_->Session()).simplified()));
}

// F10 over an INT 21h that reads a line waits for the keys, then stops after the INT.
void TestDosDebugger::stepOverInterruptThatWaitsForKeys()
{
    TEditForm* editor = Open(QStringLiteral("echo.asm"), QStringLiteral("ECHO.COM"));
    QVERIFY(editor);
    QVERIFY2(d_->RunToBreakpoint(editor, 5), qPrintable(Status()));
    Key(Qt::Key_F10);
    QTRY_VERIFY(Status().contains(QStringLiteral("waits for a key")));
    QTest::keyClicks(frame_->Debug->DosScreen(), QStringLiteral("abc"));
    QVERIFY(d_->Session()->Phase() == TDebugBackEnd::TPhase::Running);
    QTest::keyClick(frame_->Debug->DosScreen(), Qt::Key_Return);
    QVERIFY2(WaitForStop(6), qPrintable(Status()));
    QCOMPARE(d_->Register(QStringLiteral("ax")) >> 8, quint64(0x0A));
}

void TestDosDebugger::breakpointOnLineWithoutCodeIsTold_data()
{
    QTest::addColumn<bool>("whileStopped");
    // Set before the start, the breakpoint is none: the program stops where it begins, and the
    // status bar says why it did not stop there.
    QTest::newRow("before the start") << false;
    QTest::newRow("while stopped") << true;
}

// sections.asm's last line is a comment after all its code and data.
void TestDosDebugger::breakpointOnLineWithoutCodeIsTold()
{
    QFETCH(bool, whileStopped);
    TEditForm* editor = Open(QStringLiteral("sections.asm"), QStringLiteral("SECTIONS.EXE"));
    QVERIFY(editor);
    if (whileStopped) {
        Key(Qt::Key_F10);
        QVERIFY2(WaitForStop(18), qPrintable(Status()));
    }
    editor->ShowLine(31);
    Key(Qt::Key_F9);
    if (!whileStopped) {
        Key(Qt::Key_F5);
        QVERIFY2(WaitForStop(18), qPrintable(Status()));
    }
    QTRY_COMPARE(Status(), QStringLiteral("No breakpoint at line 31: the line has no code."));
}

bool TestDosDebugger::ReachLine(TEditForm* editor, int line, const QString& keys)
{
    Key(Qt::Key_F10);
    if (!WaitForStop(FirstLine))
        return false;
    QTest::keyClicks(frame_->Debug->DosScreen(), keys);
    if (line == FirstLine)
        return true;
    editor->ShowLine(line);
    Key(Qt::Key_F9);
    Key(Qt::Key_F5);
    const bool reached = WaitForStop(line);
    Key(Qt::Key_F9); // the breakpoint off again
    return reached;
}

bool TestDosDebugger::WaitForStopIn(const QList<int>& lines)
{
    return QTest::qWaitFor([this, lines]() {
        return d_->Session()->Phase() == TDebugBackEnd::TPhase::Stopped && lines.contains(d_->Session()->State().Line);
    }, 20000);
}

bool TestDosDebugger::WaitUntilRunShown()
{
    return QTest::qWaitFor([this]() {
        return Status() == QStringLiteral("Running\u2026") || Status().contains(QStringLiteral("waits for a key"));
    }, 20000);
}

void TestDosDebugger::everyRunningCommandBreaksAndStops_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<QString>("keys"); // typed before, for the program to get past its reads
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("caret"); // for Run to Cursor
    QTest::addColumn<QList<int>>("brokenAt");
    const int none = Qt::NoModifier;
    QTest::newRow("Run") << FirstLine << "" << int(Qt::Key_F5) << none << 0 << PollLines;
    QTest::newRow("Step Over a call that polls the keyboard") << FirstLine << "" << int(Qt::Key_F10) << none << 0 << PollLines;
    QTest::newRow("Step Over a call that never returns") << CallLine << "ab" << int(Qt::Key_F10) << none << 0
                                                         << QList<int>{21, EndlessLine};
    // Broken into where it waits, inside the BIOS: no line of the program.
    QTest::newRow("Step Into an INT that waits for a key") << WaitLine << "a" << int(Qt::Key_F11) << none << 0 << QList<int>{0};
    QTest::newRow("Step Out of a procedure that never returns") << EndlessLine << "ab" << int(Qt::Key_F11)
                                                                << int(Qt::ShiftModifier) << 0 << QList<int>{EndlessLine};
    QTest::newRow("Step Over a line that never ends") << EndlessLine << "ab" << int(Qt::Key_F10) << none << 0
                                                      << QList<int>{EndlessLine};
    QTest::newRow("Step Into a line that never ends") << EndlessLine << "ab" << int(Qt::Key_F11) << none << 0
                                                      << QList<int>{EndlessLine};
    QTest::newRow("Run to Cursor on a line never reached") << CallLine << "ab" << int(Qt::Key_F10) << int(Qt::ControlModifier)
                                                           << AfterCallLine << QList<int>{21, EndlessLine};
}

// Each command that runs the program, broken into while it runs; then, in a new session, the
// same command stopped while it runs; and a new start at once.
void TestDosDebugger::everyRunningCommandBreaksAndStops()
{
    QFETCH(int, from);
    QFETCH(QString, keys);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(int, caret);
    QFETCH(QList<int>, brokenAt);
    TEditForm* editor = Open(QStringLiteral("breaks.asm"), QStringLiteral("BREAKS.COM"));
    QVERIFY(editor);
    for (const bool broken : {true, false}) {
        QVERIFY2(ReachLine(editor, from, keys), qPrintable(Status()));
        if (caret > 0)
            editor->ShowLine(caret);
        Key(key, Qt::KeyboardModifiers(modifiers));
        QVERIFY2(WaitUntilRunShown(), qPrintable(Status()));
        if (broken) {
            Key(Qt::Key_Pause, Qt::ControlModifier);
            QVERIFY2(WaitForStopIn(brokenAt), qPrintable(Status()));
        }
        Key(Qt::Key_F5, Qt::ShiftModifier);
        QVERIFY(d_->WaitForEnd());
        QCOMPARE(Status(), QStringLiteral("Debugging stopped."));
    }
    Key(Qt::Key_F10);
    QVERIFY2(WaitForStop(FirstLine), qPrintable(Status()));
}

// A key typed while F10 runs a procedure that polls the keyboard reaches the program.
void TestDosDebugger::keysReachStepOverOfPollingProcedure()
{
    TEditForm* editor = Open(QStringLiteral("breaks.asm"), QStringLiteral("BREAKS.COM"));
    QVERIFY(editor);
    QVERIFY2(ReachLine(editor, FirstLine, QString()), qPrintable(Status()));
    Key(Qt::Key_F10);
    QVERIFY2(WaitUntilRunShown(), qPrintable(Status()));
    QTest::keyClicks(frame_->Debug->DosScreen(), QStringLiteral("k"));
    QVERIFY2(WaitForStop(FirstLine + 1), qPrintable(Status()));
    QCOMPARE(d_->Register(QStringLiteral("ax")) & 0xFF, quint64('k'));
}

void TestDosDebugger::breaksAtRandomMomentsAreNeverLost_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    const int none = Qt::NoModifier;
    QTest::newRow("Run") << int(Qt::Key_F5) << none;
    QTest::newRow("Step Over") << int(Qt::Key_F10) << none;
    QTest::newRow("Step Into") << int(Qt::Key_F11) << none;
    QTest::newRow("Step Out") << int(Qt::Key_F11) << int(Qt::ShiftModifier);
    QTest::newRow("Run to Cursor") << int(Qt::Key_F10) << int(Qt::ControlModifier);
}

// On the line that never ends (a call that never returns, run again and again), the command
// and then Break at a random moment after it, from at once to a millisecond later: every
// Break stops the program. NORVEL_BREAK_SEED repeats a run.
void TestDosDebugger::breaksAtRandomMomentsAreNeverLost()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    const quint32 seed = qEnvironmentVariableIsSet("NORVEL_BREAK_SEED") ? quint32(qEnvironmentVariableIntValue("NORVEL_BREAK_SEED"))
                                                                        : QRandomGenerator::global()->generate();
    qInfo("Breaks at random moments, seed %u (NORVEL_BREAK_SEED=%u repeats it)", seed, seed);
    QRandomGenerator random(seed);
    TEditForm* editor = Open(QStringLiteral("breaks.asm"), QStringLiteral("BREAKS.COM"));
    QVERIFY(editor);
    QVERIFY2(ReachLine(editor, EndlessLine, QStringLiteral("ab")), qPrintable(Status()));
    editor->ShowLine(AfterCallLine); // for Run to Cursor
    TDebugBackEnd* session = d_->Session();
    for (int round = 0; round < BreakRounds; ++round) {
        QSignalSpy stopped(session, &TDebugBackEnd::Stopped);
        Key(key, Qt::KeyboardModifiers(modifiers));
        const qint64 nanoseconds = random.bounded(4) == 0 ? 0 : random.bounded(1000000);
        QElapsedTimer spin;
        spin.start();
        while (spin.nsecsElapsed() < nanoseconds) {
        }
        Key(Qt::Key_Pause, Qt::ControlModifier);
        QVERIFY2(!stopped.isEmpty() || stopped.wait(20000),
                 qPrintable(QStringLiteral("round %1 of seed %2: %3").arg(round).arg(seed).arg(Status())));
        QCOMPARE(session->State().Line, EndlessLine);
    }
}

// Closing the workbench while the program runs ends the session, whatever the program does.
void TestDosDebugger::closingMidRunEndsTheSession()
{
    TEditForm* editor = Open(QStringLiteral("breaks.asm"), QStringLiteral("BREAKS.COM"));
    QVERIFY(editor);
    QVERIFY2(ReachLine(editor, CallLine, QStringLiteral("ab")), qPrintable(Status()));
    Key(Qt::Key_F10);
    QVERIFY2(WaitUntilRunShown(), qPrintable(Status()));
    THangWatch watch("Closing the workbench while F10 runs a call that never returns");
    d_.reset();
}

QTEST_MAIN(TestDosDebugger)
#include "tst_dosdebugger.moc"
