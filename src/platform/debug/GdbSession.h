#pragma once

#include "DebugState.h"
#include "MiRecord.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <functional>
#include <optional>

class QProcess;
class QTimer;

// A place the user asked the program to stop at.
struct TBreakpoint {
    QString File; // full path
    int Line = 0;
    int Number = 0;       // gdb's number; 0 until gdb has set it
    quint64 Address = 0;
};

// What a debugging session starts.
struct TDebugLaunch {
    QString Program;      // full path of the built program
    QString Arguments;    // as the user typed them; double quotes group
    QString Folder;       // the program's working folder
    QString TerminalName; // the terminal its input and output go to; empty for none
    QList<TBreakpoint> Breakpoints;
};

enum class TStepKind { Over, Into, Out, Back };

// One gdb (machine interface) running one program. Everything is asynchronous: a command is
// written and its answer handled when it comes, so no caller ever waits on gdb. The state of
// the stopped program is kept as plain data and refreshed at every stop.
class TGdbSession : public QObject {
    Q_OBJECT

public:
    enum class TPhase { Idle, Starting, Running, Stopped, Ended };
    static constexpr int AnswerTimeoutMs = 5000;
    static constexpr int RecordLimit = 10000;
    static constexpr int StackWords = 16;

    explicit TGdbSession(QObject* parent, const QString& gdbProgram = QStringLiteral("gdb"));
    ~TGdbSession() override;

    void Start(const TDebugLaunch& launch);
    void Continue();
    // By source line, or by instruction when ByInstruction or when the stop has no source line.
    void Step(TStepKind kind, bool byInstruction);
    // Runs to a location: "file:line" or "*0x401000".
    void RunTo(const QString& location);
    void SetBreakpoint(const QString& file, int line, bool set);
    void SetRegister(const QString& name, quint64 value);
    // The memory pane's region: Length bytes from what Expression names.
    void WatchMemory(const QString& expression, int length);
    // Ends the program and gdb.
    void Stop();

    TPhase Phase() const { return phase_; }
    bool IsActive() const { return phase_ != TPhase::Idle && phase_ != TPhase::Ended; }
    const TStopState& State() const { return state_; }
    const QList<TBreakpoint>& Breakpoints() const { return breakpoints_; }
    bool CanStepBack() const { return stepBackReason_.isEmpty(); }
    // Why Step Back is not possible now; empty when it is.
    const QString& StepBackReason() const { return stepBackReason_; }
    qint64 GdbProcessId() const;

signals:
    // The program stopped and State() shows it.
    void Stopped();
    void Resumed();
    // The session is over; Reason tells the user why.
    void Ended(const QString& reason);
    // A message for the status bar.
    void Message(const QString& text);
    void BreakpointsChanged();

private:
    using TAnswer = std::function<void(const TMiRecord&)>;
    void Send(const QByteArray& command, TAnswer answer = {});
    void SendConsole(const QString& command, TAnswer answer = {});
    void ReadOutput();
    void Handle(const TMiRecord& record);
    void HandleStop(const TMiValue& results);
    void HandleExit(const TMiValue& results);
    void SetEntryBreakpoint(const QStringList& places);
    void InsertBreakpoint(const TBreakpoint& breakpoint);
    void StartRecording();
    void Resume(const QByteArray& command);
    void StepOut();
    std::optional<quint64> AfterCall() const;
    void StepOverCall(quint64 after);
    void StepOutOneInstruction();
    void Refresh();
    void RefreshPart(const QByteArray& command, std::function<void(const TMiValue&)> read);
    void RefreshWatch(qsizetype index);
    void ReadRegisterValues();
    void RefreshCode();
    void FinishRefresh();
    void End(const QString& reason);
    void ProcessFailed();
    void ProcessFinished();

    QString gdbProgram_;
    QProcess* gdb_;
    QTimer* answerTimer_;
    QByteArray received_;
    quint64 nextToken_ = 1;
    QHash<quint64, TAnswer> pending_;
    TPhase phase_ = TPhase::Idle;
    TStopState state_;
    TStopState next_;
    int refreshing_ = 0;
    int steppingOut_ = -1; // instructions stepped while leaving a function by hand; -1: not leaving
    bool recording_ = false;
    QList<QString> registerNames_;
    QList<TBreakpoint> breakpoints_;
    QList<TMemoryRegion> watches_;
    QString stepBackReason_;
    QString lastComplaint_; // the last line gdb wrote to its error channel
};
