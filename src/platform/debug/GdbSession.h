#pragma once

#include "DebugBackEnd.h"

#include <functional>
#include <optional>

class TGdbChannel;
class TGdbStateReader;
struct TMiRecord;
struct TMiValue;

// One gdb (machine interface) running one program. Everything is asynchronous: a command is
// written and its answer handled when it comes, so no caller ever waits on gdb. Every command
// that runs the program ends in a stop, the end of the program, or a message. Steps are
// recorded, so that Step Back can undo them; runs (Continue, Run To) go at full speed.
class TGdbSession : public TDebugBackEnd {
    Q_OBJECT

public:
    static constexpr int RecordLimit = 200000;

    explicit TGdbSession(QObject* parent, const QString& gdbProgram = QStringLiteral("gdb"));

    void Start(const TDebugLaunch& launch) override;
    void Continue() override;
    void Step(TStepKind kind, bool byInstruction) override;
    void RunToLine(const QString& file, int line) override;
    void RunToAddress(quint64 address) override;
    void SetBreakpoints(const QList<TBreakpoint>& wanted) override;
    void SetRegister(const QString& name, quint64 value) override;
    void WatchMemory(const QString& expression, int length) override;
    // Ends the program, everything it started, and gdb.
    void Break() override;
    void Stop() override;

    TPhase Phase() const override { return phase_; }
    const TStopState& State() const override { return state_; }
    const QList<TBreakpoint>& Breakpoints() const override { return breakpoints_; }
    int StepsBack() const override { return stepsBack_; }
    QString StepBackReason() const override;
    QString RecordNote() const override { return recordNote_; }
    qint64 GdbProcessId() const;
    qint64 ProgramProcessId() const { return programPid_; }

private:
    void Handle(const TMiRecord& record);
    void ReadSourceFiles(const TMiValue& results);
    void RunFromEntry(const QStringList& places);
    void ApplyBreakpoints();
    void InsertBreakpoint(const TBreakpoint& breakpoint);
    void InsertTemporary(const QByteArray& location, const QByteArray& condition, std::function<void()> then);
    void RemoveTemporaries();
    void Forward(const QByteArray& command, bool recorded);
    void Resume(const QByteArray& command);
    void Run(const QByteArray& command);
    void ResumeFailed(const QString& message);
    void HandleStop(const TMiValue& results);
    void TakeStop(const TMiValue& results);
    void FinishStepAfterReturn(const TMiValue& results);
    void HandleExit(const TMiValue& results);
    void GoOnWithoutRecord();
    void StartRecording();
    void StopRecording(const QString& why);
    void CountStep(const QString& reason);
    void StepOut();
    std::optional<quint64> AfterCall() const;
    void StepOutOneInstruction();
    void Refresh();
    void End(const QString& reason);

    TGdbChannel* channel_;
    TGdbStateReader* reader_;
    TPhase phase_ = TPhase::Idle;
    TStopState state_;
    TStopState next_;
    QByteArray current_;          // the command that runs the program now
    bool back_ = false;           // it runs the program backwards
    bool finishingStep_ = false;  // leaving a call that the record could not follow
    bool replayEnded_ = false;    // the replay reached the present once in this command
    int steppingOut_ = -1; // instructions stepped while leaving a function by hand; -1: not leaving
    bool recording_ = false;
    bool recordSetUp_ = false;
    int stepsBack_ = 0;
    QString recordNote_;          // why the record ended or Step Back stops here
    QList<TBreakpoint> wanted_;
    QList<TBreakpoint> breakpoints_;
    std::optional<QStringList> ownSources_; // the program's source files, once gdb named them
    QList<int> temporaries_;
    QList<TMemoryRegion> watches_;
    qint64 programPid_ = 0;
    bool stopAtEntry_ = false;
};
