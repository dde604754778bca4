#pragma once

#include "DebugState.h"

#include <QObject>
#include <QStringList>
#include <functional>
#include <optional>

class TGdbChannel;
class TGdbStateReader;
struct TMiRecord;
struct TMiValue;

// A place the user asked the program to stop at.
struct TBreakpoint {
    QString File; // full path
    int Line = 0;
    int Number = 0;       // gdb's number; 0 until gdb has set it
    quint64 Address = 0;
};

// What a debugging session starts.
struct TDebugLaunch {
    QString Program;        // full path of the built program
    QStringList Arguments;  // the program's arguments, one word each
    QString Folder;         // the program's working folder
    QString TerminalName;   // the terminal its input and output go to; empty for none
    QList<TBreakpoint> Breakpoints; // of every source file; those of the program's own are set
    bool StopAtEntry = false; // stop where the program begins, whatever the breakpoints
};

enum class TStepKind { Over, Into, Out, Back };

// One gdb (machine interface) running one program. Everything is asynchronous: a command is
// written and its answer handled when it comes, so no caller ever waits on gdb. Every command
// that runs the program ends in a stop, the end of the program, or a message. Steps are
// recorded, so that Step Back can undo them; runs (Continue, Run To) go at full speed.
class TGdbSession : public QObject {
    Q_OBJECT

public:
    enum class TPhase { Idle, Starting, Running, Stopped, Ended };
    static constexpr int RecordLimit = 200000;

    explicit TGdbSession(QObject* parent, const QString& gdbProgram = QStringLiteral("gdb"));

    void Start(const TDebugLaunch& launch);
    void Continue();
    // By source line, or by instruction when ByInstruction or when the stop has no source line.
    void Step(TStepKind kind, bool byInstruction);
    void RunToLine(const QString& file, int line);
    void RunToAddress(quint64 address);
    // The breakpoints wanted now, of every source file: gdb gets those of the program's own
    // sources, moved and removed as the list says.
    void SetBreakpoints(const QList<TBreakpoint>& wanted);
    // Refused, with a message, unless the program is stopped.
    void SetRegister(const QString& name, quint64 value);
    // The memory pane's region: Length bytes from what Expression names.
    void WatchMemory(const QString& expression, int length);
    // Ends the program, everything it started, and gdb.
    void Stop();

    TPhase Phase() const { return phase_; }
    bool IsActive() const { return phase_ != TPhase::Idle && phase_ != TPhase::Ended; }
    const TStopState& State() const { return state_; }
    const QList<TBreakpoint>& Breakpoints() const { return breakpoints_; }
    // How many of the steps taken Step Back can undo.
    int StepsBack() const { return stepsBack_; }
    bool CanStepBack() const { return stepsBack_ > 0; }
    // Why Step Back is not possible now; empty when it is.
    QString StepBackReason() const;
    // Why the record ended or Step Back stops where it does; empty when there is nothing to say.
    const QString& RecordNote() const { return recordNote_; }
    qint64 GdbProcessId() const;
    qint64 ProgramProcessId() const { return programPid_; }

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
