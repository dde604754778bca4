/*
 * Plays a scripted three-instruction 16-bit program through the TDebugBackEnd interface, and
 * checks that the Debug menu and the CPU window follow it using nothing but that interface.
 * TScriptedBackEnd never runs a process. Each command either rebuilds a whole TStopState in StopAt
 * and emits Stopped, or marks the phase Ended and emits Ended. The test installs the back end
 * through the Debug commands' BackEndFor factory, starts it with F10, steps twice, steps back once
 * and continues to the end. After each stop it reads the register, flags and code panes and the
 * status bar.
 */
#include "CpuPanes.h"
#include "CpuWindow.h"
#include "DebugBackEnd.h"
#include "DebugCommands.h"
#include "DebugDriver.h"
#include "MDIEdit.h"
#include "MDIFrame.h"
#include "TestSupport.h"

#include <QLabel>
#include <QtTest>

namespace {

// A back end that plays a script of stops: a 16-bit program of three instructions, with no
// debugger behind it. It shows that the Debug menu and the CPU window need nothing but the
// interface.
class TScriptedBackEnd : public TDebugBackEnd {
public:
    using TDebugBackEnd::TDebugBackEnd;

    // The launch is kept before the first stop because StopAt derives the stop's file name from
    // launch_.Program.
    void Start(const TDebugLaunch& launch) override
    {
        launch_ = launch;
        phase_ = TPhase::Starting;
        StopAt(0);
    }
    void Continue() override { Finish(); }
    // A forward step moves through the three scripted stops, 0, 1 and 2. From step 2 it ends the
    // program instead, so a third F10 would call Finish.
    void Step(TStepKind kind, bool) override
    {
        if (kind == TStepKind::Back && step_ > 0)
            StopAt(step_ - 1);
        else if (step_ + 1 < 3)
            StopAt(step_ + 1);
        else
            Finish();
    }
    void RunToLine(const QString&, int) override { Finish(); }
    void RunToAddress(quint64) override { Finish(); }
    void SetBreakpoints(const QList<TBreakpoint>& wanted) override { breakpoints_ = wanted; }
    // Only a register whose name matches exactly is changed. Stopped is emitted even when no name
    // matches, so the views redraw either way.
    void SetRegister(const QString& name, quint64 value) override
    {
        for (TRegisterValue& reg : state_.Registers) {
            if (reg.Name == name)
                reg.Value = value;
        }
        emit Stopped();
    }
    void WatchMemory(const QString&, int) override {}
    void Break() override {}
    void Stop() override { Finish(); }
    TPhase Phase() const override { return phase_; }
    const TStopState& State() const override { return state_; }
    const QList<TBreakpoint>& Breakpoints() const override { return breakpoints_; }
    int StepsBack() const override { return step_; }
    // An empty reason at every step past 0 leaves Step Back available. Only the first stop gives a
    // reason.
    QString StepBackReason() const override { return step_ ? QString() : QStringLiteral("At the start."); }
    QString RecordNote() const override { return {}; }

    // Public so the test can check the flags the Debug menu launched with, such as StopAtEntry.
    TDebugLaunch launch_;

private:
    void StopAt(int step)
    {
        step_ = step;
        // AX grows by 5 per step, as the two "add ax, 5" do: 0, 5, 10. Step 2 therefore shows
        // 000A.
        const quint64 ax = quint64(step) * 5;
        TStopState next;
        next.Width = 2;
        // Each instruction is three bytes long, so Pc is 0x100, 0x103 or 0x106, the addresses
        // listed in Code.
        next.Pc = 0x100 + quint64(step) * 3;
        // The last four characters of the program path are replaced: "count.exe" gives
        // "count.asm".
        next.File = launch_.Program.left(launch_.Program.size() - 4) + QStringLiteral(".asm");
        next.Line = 3 + step;
        // Each entry gives a name, a value, whether it changed, and its previous value. AX counts
        // as changed after step 0, with 5 less as its previous value. Flags change only at step 2.
        next.Registers = {{QStringLiteral("ax"), ax, step > 0, step > 0 ? ax - 5 : ax},
                          {QStringLiteral("sp"), 0xFFFE, false, 0xFFFE},
                          {QStringLiteral("ip"), next.Pc, step > 0, next.Pc},
                          {QStringLiteral("flags"), step == 2 ? 0x46u : 0x2u, step == 2, 0x2}};
        next.Code = {{0x100, QStringLiteral("add ax, 5"), next.File, 3},
                     {0x103, QStringLiteral("add ax, 5"), next.File, 4},
                     {0x106, QStringLiteral("jz 0x100"), next.File, 5}};
        // The state is replaced before the phase and the signal, so any listener of Stopped sees
        // the complete new stop.
        state_ = next;
        phase_ = TPhase::Stopped;
        emit Stopped();
    }
    void Finish()
    {
        phase_ = TPhase::Ended;
        emit Ended(QStringLiteral("The program exited with status 0."));
    }

    TPhase phase_ = TPhase::Idle;
    TStopState state_;
    QList<TBreakpoint> breakpoints_;
    // The step index also serves as the count StepsBack reports.
    int step_ = 0;
};

} // namespace

// The Debug menu and the CPU window over a back end of the test's own.
class TestDebugBackEnd : public QObject {
    Q_OBJECT

private slots:
    void cpuWindowFollowsAScriptedBackEnd();
};

void TestDebugBackEnd::cpuWindowFollowsAScriptedBackEnd()
{
    TDebugDriver d;
    TFrameForm* frame = d.Frame();
    QVERIFY(QTest::qWaitForWindowActive(frame));
    const QString source = d.Env().Work(QStringLiteral("count.asm"));
    const QString program = d.Env().Work(QStringLiteral("count.exe"));
    QVERIFY(WriteFile(source, "org 100h\r\nstart:\r\n add ax, 5\r\n add ax, 5\r\n jz start\r\n"));
    // The program file only has to exist and be executable. The scripted back end never runs its
    // contents.
    QVERIFY(WriteFile(program, "#!/bin/sh\n"));
    QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    TScriptedBackEnd* backEnd = nullptr;
    // The lambda captures backEnd by reference, so the test can reach the object the Debug menu
    // creates under its own parent.
    frame->Debug->BackEndFor = [&backEnd](QObject* parent, const QString&) {
        backEnd = new TScriptedBackEnd(parent);
        return backEnd;
    };
    frame->OpenSourceFile(source);
    frame->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frame));
    // F10 with no session starts the program stopped at its entry, which the launch flag confirms.
    d.Key(Qt::Key_F10);
    QVERIFY(backEnd);
    QVERIFY(backEnd->launch_.StopAtEntry);
    TCpuWindow* cpu = frame->Debug->CpuWindow();
    QVERIFY(cpu);
    QTableWidget* registers = cpu->RegistersPane->Table;
    QCOMPARE(registers->item(0, 0)->text(), QStringLiteral("AX"));
    // Width 2 shows four hex digits: AX is 0 at step 0.
    QCOMPARE(registers->item(0, 1)->text(), QStringLiteral("0000"));
    QCOMPARE(registers->item(3, 1)->text(), QStringLiteral("0002"));
    QVERIFY(cpu->CodePane->item(1)->text().contains(QStringLiteral("0100  add ax, 5")));
    // Two more steps reach step 2, where AX is 10 and is highlighted as changed.
    d.Key(Qt::Key_F10);
    d.Key(Qt::Key_F10);
    QCOMPARE(registers->item(0, 1)->text(), QStringLiteral("000A"));
    QCOMPARE(registers->item(0, 1)->background().color(), QColor(Qt::yellow));
    // The flags of the 16-bit program: ZF set by the last step, and the jump it makes.
    QCOMPARE(cpu->FlagsPane->item(3, 0)->text(), QStringLiteral("ZF"));
    QCOMPARE(cpu->FlagsPane->item(3, 1)->text(), QStringLiteral("1"));
    QVERIFY(cpu->Jumps->text().contains(QStringLiteral("JE/JZ")));
    QVERIFY(d.Status().contains(QStringLiteral("line 5 of count.asm")));
    // Ctrl+Shift+F11 steps back to step 1, where AX is 5 again.
    d.Key(Qt::Key_F11, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(registers->item(0, 1)->text(), QStringLiteral("0005"));
    // F5 calls Continue, which ends the script. The Ended message becomes the status, and the
    // panes are disabled.
    d.Key(Qt::Key_F5);
    QCOMPARE(d.Status(), QStringLiteral("The program exited with status 0."));
    QVERIFY(!cpu->RegistersPane->isEnabled());
}

QTEST_MAIN(TestDebugBackEnd)
#include "tst_debugbackend.moc"
