#pragma once

#include "DebugBackEnd.h"
#include "DosMachine.h"
#include "DosScreenImage.h"
#include "DosSourceMap.h"
#include "DosStateReader.h"

#include <optional>

// The debugging commands on a DOS machine, by source line or by instruction, each run to its
// stop on the caller's thread. Break may come from any thread, before a command or during it:
// whatever the command runs stops for it. A command that stops because the program waits for
// a key, or for a Break that only let keys in, is taken up again by Resume.
class TDosDebugger {
public:
    TDosDebugger();

    // Loads the program; returns why it cannot be, or empty.
    QString Load(const TDebugLaunch& launch);

    TDosStop Continue();
    TDosStop Step(TStepKind kind, bool byInstruction);
    TDosStop RunTo(uint32_t linear);
    TDosStop RunToLine(int line);
    // The command that waited for a key, again.
    TDosStop Resume();
    bool StepBack(bool byInstruction);
    void Break() { machine_.Break(); }
    // Forgets a Break that came after the stop it was meant for.
    void ClearBreak() { machine_.ClearBreak(); }

    // Sets those of the breakpoints that are in the program's source (Breakpoints() has them with
    // their addresses); returns what to tell the user of those newly wanted on lines without code,
    // or empty.
    QString SetBreakpoints(const QList<TBreakpoint>& wanted);
    const QList<TBreakpoint>& Breakpoints() const { return breakpoints_; }
    // Why the register cannot be set; empty when it is.
    QString SetRegister(const QString& name, quint64 value);
    void Watch(const QString& expression, int length) { reader_.Watch(expression, length); }
    void FeedKey(uint16_t key) { machine_.FeedKey(key); }
    void FeedKeys(const QByteArray& text) { machine_.FeedKeys(text); }

    TStopState State(const TDosStop& stop, bool newStop = true) { return reader_.Read(machine_, stop, newStop); }
    // The screen; may be read from any thread while the program runs.
    TDosScreenImage Screen() const { return TDosStateReader::Screen(machine_.Memory()); }
    const TDosSourceMap& SourceMap() const { return map_; }
    int StepsBack() const { return int(machine_.RecordedSteps()); }
    const TDosStop& LastStop() const { return machine_.LastStop(); }

private:
    // What a step goes for: the kind, and where it began.
    struct TStepGoal {
        TStepKind Kind = TStepKind::Over;
        bool ByInstruction = true;
        int Line = 0;
        uint16_t StackPointer = 0;
    };

    TDosStop RunStep(const TStepGoal& goal);
    TDosStop StepOnce(const TStepGoal& goal);
    bool Reached(const TStepGoal& goal) const;
    bool AtReturn() const;
    TDosStop StepOver();
    TDosStop ContinueToReturn();
    TDosStop RunFree(std::optional<uint32_t> until);
    QString NotSetNotice(const QList<int>& lines) const;

    TDosMachine machine_;
    TDosSourceMap map_;
    QList<TBreakpoint> breakpoints_;
    QList<int> withoutCode_; // the lines of the breakpoints last wanted that have no code
    TDosStateReader reader_{map_};
    // Where a call or interrupt stepped over returns to, and the stack pointer there, while it runs.
    std::optional<std::pair<uint32_t, uint16_t>> pendingReturn_;
    // Whether a step out has run the return from its frame.
    bool leftFrame_ = false;
    // The command a wait for a key interrupted.
    std::function<TDosStop()> resume_;
};
