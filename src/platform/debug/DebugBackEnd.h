#pragma once

#include "DebugState.h"

#include <QObject>
#include <QStringList>

// A place the user asked the program to stop at.
struct TBreakpoint {
    QString File; // full path
    int Line = 0;
    int Number = 0;       // the back end's own number; 0 until it has set it
    quint64 Address = 0;
};

// What a debugging session starts.
struct TDebugLaunch {
    QString Program;        // full path of the built program
    QString Source;         // full path of the source file it is built from, when known
    QStringList Arguments;  // the program's arguments, one word each
    QString Folder;         // the program's working folder
    QString TerminalName;   // the terminal its input and output go to; empty for none
    QList<TBreakpoint> Breakpoints; // of every source file; those of the program's own are set
    bool StopAtEntry = false; // stop where the program begins, whatever the breakpoints
    bool RunThrough = false;  // run on to the end without stopping at its first line (Run)
};

enum class TStepKind { Over, Into, Out, Back };

// What the Debug menu and the CPU window ask of whatever runs the program being debugged. Every
// command is asynchronous and ends in a stop (State() shows it), the end of the program, or a
// message. The stopped state is plain data, the program's address width and registers in it.
class TDebugBackEnd : public QObject {
    Q_OBJECT

public:
    enum class TPhase { Idle, Starting, Running, Stopped, Ended };

    using QObject::QObject;

    virtual void Start(const TDebugLaunch& launch) = 0;
    virtual void Continue() = 0;
    // By source line, or by instruction when ByInstruction or when the stop has no source line.
    virtual void Step(TStepKind kind, bool byInstruction) = 0;
    virtual void RunToLine(const QString& file, int line) = 0;
    virtual void RunToAddress(quint64 address) = 0;
    // The breakpoints wanted now, of every source file; those of the program's own are set.
    virtual void SetBreakpoints(const QList<TBreakpoint>& wanted) = 0;
    // Refused, with a message, unless the program is stopped.
    virtual void SetRegister(const QString& name, quint64 value) = 0;
    // The memory pane's region: Length bytes from what Expression names.
    virtual void WatchMemory(const QString& expression, int length) = 0;
    // Stops the running program where it is (an endless loop, a long run).
    virtual void Break() = 0;
    // Ends the program and everything it started.
    virtual void Stop() = 0;

    virtual TPhase Phase() const = 0;
    bool IsActive() const { return Phase() != TPhase::Idle && Phase() != TPhase::Ended; }
    virtual const TStopState& State() const = 0;
    virtual const QList<TBreakpoint>& Breakpoints() const = 0;
    // How many of the steps taken Step Back can undo.
    virtual int StepsBack() const = 0;
    bool CanStepBack() const { return StepsBack() > 0; }
    // Why Step Back is not possible now; empty when it is.
    virtual QString StepBackReason() const = 0;
    // Why the record ended or Step Back stops where it does; empty when there is nothing to say.
    virtual QString RecordNote() const = 0;

signals:
    // The program stopped and State() shows it.
    void Stopped();
    void Resumed();
    // The session is over; Reason tells the user why.
    void Ended(const QString& reason);
    // A message for the status bar.
    void Message(const QString& text);
    void BreakpointsChanged();
};
