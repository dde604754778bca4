#pragma once

#include "DebugBackEnd.h"
#include "DosDebugger.h"
#include "DosScreenImage.h"

#include <QMutex>
#include <QThread>
#include <atomic>
#include <functional>
#include <optional>

class QTimer;

// Debugs a DOS program on a machine of its own. The machine runs on a thread of its own, so that
// a program that runs long (or for ever) leaves the workbench free, and can be broken into. Its
// screen (where its standard output goes, as on DOS) is shown while it runs and at every stop;
// the keys typed into it go to the program.
class TDosSession : public TDebugBackEnd {
    Q_OBJECT

public:
    static constexpr int ScreenRefreshMs = 100;

    explicit TDosSession(QObject* parent);
    ~TDosSession() override;

    void Start(const TDebugLaunch& launch) override;
    void Continue() override;
    void Step(TStepKind kind, bool byInstruction) override;
    void RunToLine(const QString& file, int line) override;
    void RunToAddress(quint64 address) override;
    void SetBreakpoints(const QList<TBreakpoint>& wanted) override;
    void SetRegister(const QString& name, quint64 value) override;
    void WatchMemory(const QString& expression, int length) override;
    void Break() override;
    void Stop() override;

    TPhase Phase() const override { return phase_; }
    const TStopState& State() const override { return state_; }
    const QList<TBreakpoint>& Breakpoints() const override { return breakpoints_; }
    int StepsBack() const override { return stepsBack_; }
    QString StepBackReason() const override;
    QString RecordNote() const override { return {}; }

    // A key typed into the program's screen: a BIOS key word.
    void TypeKey(quint16 key);
    const TDosScreenImage& Screen() const { return screen_; }

signals:
    void ScreenChanged();

private:
    struct TOutcome {
        TDosStop Stop;
        TStopState State;
        TDosScreenImage Screen;
        int StepsBack = 0;
        QList<TBreakpoint> Breakpoints;
    };

    // Runs a command on the machine's thread in Phase (Running, or Starting for the start); its
    // stop comes back to Finished.
    void Post(std::function<TDosStop()> command, TPhase phase = TPhase::Running);
    // The program goes on in Phase; the Debug menu hears that it runs.
    void EnterPhase(TPhase phase);
    TOutcome RunOnMachine(const std::function<TDosStop()>& command);
    // Does what came while the machine ran: keys typed, breakpoints changed.
    bool TakeInbox();
    void Tell(const QString& notice);
    void Finished(const TOutcome& outcome);
    // Runs Work on the machine's thread while the program is stopped, and shows the stop again.
    void WhileStopped(const std::function<QString()>& work);
    void ShowScreen(const TDosScreenImage& screen);
    void End(const QString& reason);
    bool Forward();

    QThread thread_;
    QObject* worker_;
    TDosDebugger debugger_;
    TPhase phase_ = TPhase::Idle;
    TDosStop stop_;
    TStopState state_;
    TDosScreenImage screen_;
    QList<TBreakpoint> breakpoints_;
    QList<std::pair<QString, int>> wantedPlaces_; // the file and line of each breakpoint last handed over
    int stepsBack_ = 0;
    QTimer* screenTimer_;
    // What the machine's thread is to take in at its next chance; guarded by inboxLock_.
    QMutex inboxLock_;
    QList<quint16> keys_;
    std::optional<QList<TBreakpoint>> wantedBreakpoints_;
    std::optional<std::pair<QString, int>> watch_;
    bool busy_ = false; // a command is on the machine's thread
    QString notice_;    // told while the command ran
    std::atomic<bool> userBreak_{false};
    std::atomic<bool> ending_{false};
};
