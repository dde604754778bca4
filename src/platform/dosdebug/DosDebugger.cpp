#include "DosDebugger.h"

#include "DosAddress.h"
#include "GdbCommands.h"
#include "InstructionLength.h"

#include <QFile>

namespace {

// The size of an MZ program's header, from the header itself; 0 for any other file.
uint32_t HeaderBytes(const QString& program)
{
    QFile file(program);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray header = file.read(10);
    if (header.size() < 10 || !(header.startsWith("MZ") || header.startsWith("ZM")))
        return 0;
    return (uint32_t(uint8_t(header[8])) | uint32_t(uint8_t(header[9])) << 8) * 16;
}

bool IsReturn(uint8_t opcode)
{
    return opcode == 0xC3 || opcode == 0xC2 || opcode == 0xCB || opcode == 0xCA || opcode == 0xCF;
}

} // namespace

TDosDebugger::TDosDebugger() = default;

QString TDosDebugger::Load(const TDebugLaunch& launch)
{
    const QString failure = machine_.Load(launch.Program, launch.Arguments);
    if (!failure.isEmpty())
        return failure;
    const uint32_t header = HeaderBytes(launch.Program);
    // At the start ES holds the program segment prefix, for a .COM as for an .EXE.
    const TDosSourceMap::TLoad load{machine_.Registers().ES, header > 0, header};
    map_ = TDosSourceMap::ForProgram(launch.Program, GdbCommands::SamePath(launch.Source), load);
    return {};
}

// A run that is not recorded leaves nothing that Step Back could go back to.
TDosStop TDosDebugger::RunFree(std::optional<uint32_t> until)
{
    machine_.ClearRecord();
    const bool temporary = until && !machine_.Breakpoints().contains(*until);
    if (temporary)
        machine_.SetBreakpoint(*until);
    runningFree_ = true;
    const TDosStop stop = breakRequested_ ? TDosStop{TDosStopReason::Break, {}, -1, machine_.Registers()} : machine_.Continue();
    runningFree_ = false;
    if (temporary)
        machine_.RemoveBreakpoint(*until);
    resume_ = [this, until] { return RunFree(until); };
    breakRequested_ = false;
    machine_.ClearBreak();
    return stop;
}

TDosStop TDosDebugger::Continue()
{
    return RunFree(std::nullopt);
}

TDosStop TDosDebugger::RunTo(uint32_t linear)
{
    return RunFree(linear);
}

TDosStop TDosDebugger::RunToLine(int line)
{
    const std::optional<uint32_t> address = map_.AddressOf(line);
    return address ? RunFree(*address) : Continue();
}

TDosStop TDosDebugger::Step(TStepKind kind, bool byInstruction)
{
    const TDosRegisters r = machine_.Registers();
    const int line = map_.LineAt(Linear(r.CS, r.IP));
    pendingReturn_.reset();
    leftFrame_ = false;
    return RunStep({kind, byInstruction || line == 0, line, r.SP});
}

TDosStop TDosDebugger::Resume()
{
    return resume_ ? resume_() : Continue();
}

// Instruction after instruction until the goal is reached, the program stops for another
// reason, or Break comes.
TDosStop TDosDebugger::RunStep(const TStepGoal& goal)
{
    resume_ = [this, goal] { return RunStep(goal); };
    TDosStop stop;
    do {
        if (breakRequested_) {
            stop = {TDosStopReason::Break, {}, -1, machine_.Registers()};
            break;
        }
        stop = StepOnce(goal);
    } while (stop.Reason == TDosStopReason::Stepped && !Reached(goal));
    breakRequested_ = false;
    machine_.ClearBreak();
    return stop;
}

TDosStop TDosDebugger::StepOnce(const TStepGoal& goal)
{
    if (goal.Kind == TStepKind::Into)
        return machine_.Step();
    if (goal.Kind == TStepKind::Out && !pendingReturn_ && AtReturn() && machine_.Registers().SP >= goal.StackPointer) {
        leftFrame_ = true;
        return machine_.Step();
    }
    return StepOver();
}

// A call or interrupt as one step, run to where it returns; any other instruction is one step.
TDosStop TDosDebugger::StepOver()
{
    if (pendingReturn_)
        return ContinueToReturn();
    const TDosRegisters r = machine_.Registers();
    const int length = StepOverLength(machine_.ReadMemory(Linear(r.CS, r.IP), 16));
    if (length == 0)
        return machine_.StepOver();
    pendingReturn_ = {Linear(r.CS, uint16_t(r.IP + length)), r.SP};
    return ContinueToReturn();
}

// Taken up again after a wait for a key, the call goes on to its return.
TDosStop TDosDebugger::ContinueToReturn()
{
    const TDosStop stop = machine_.RunToReturn(pendingReturn_->first, pendingReturn_->second);
    if (stop.Reason != TDosStopReason::WaitingForKey)
        pendingReturn_.reset();
    return stop;
}

bool TDosDebugger::AtReturn() const
{
    const TDosRegisters r = machine_.Registers();
    return IsReturn(uint8_t(machine_.ReadMemory(Linear(r.CS, r.IP), 1).at(0)));
}

// Whether the step is done: by instruction after one, by line once on another line of the
// program; a step out once a return has left the step's frame (and, by line, on a line).
bool TDosDebugger::Reached(const TStepGoal& goal) const
{
    const TDosRegisters r = machine_.Registers();
    const int line = map_.LineAt(Linear(r.CS, r.IP));
    if (goal.Kind == TStepKind::Out)
        return leftFrame_ && (goal.ByInstruction || line > 0);
    return goal.ByInstruction || (line > 0 && line != goal.Line);
}

bool TDosDebugger::StepBack(bool byInstruction)
{
    const TDosRegisters r = machine_.Registers();
    const int line = map_.LineAt(Linear(r.CS, r.IP));
    bool went = false;
    while (machine_.StepBack()) {
        went = true;
        const TDosRegisters now = machine_.Registers();
        const int at = map_.LineAt(Linear(now.CS, now.IP));
        if (byInstruction || line == 0 || (at > 0 && at != line))
            break;
    }
    return went;
}

void TDosDebugger::Break()
{
    breakRequested_ = true;
    if (runningFree_)
        machine_.Break();
}

QList<TBreakpoint> TDosDebugger::SetBreakpoints(const QList<TBreakpoint>& wanted)
{
    QList<TBreakpoint> set;
    QList<uint32_t> addresses;
    for (TBreakpoint breakpoint : wanted) {
        const std::optional<uint32_t> address = map_.AddressOf(breakpoint.Line);
        if (GdbCommands::SamePath(breakpoint.File) != map_.Source() || !address)
            continue;
        breakpoint.Address = *address;
        breakpoint.Number = int(set.size()) + 1;
        set.append(breakpoint);
        addresses.append(*address);
    }
    for (uint32_t address : machine_.Breakpoints()) {
        if (!addresses.contains(address))
            machine_.RemoveBreakpoint(address);
    }
    for (uint32_t address : addresses)
        machine_.SetBreakpoint(address);
    breakpoints_ = set;
    return set;
}

QString TDosDebugger::SetRegister(const QString& name, quint64 value)
{
    TDosRegisters r = machine_.Registers();
    if (value > 0xFFFF)
        return QStringLiteral("%1 holds 16 bits: %2 is too large.").arg(name.toUpper()).arg(value, 0, 16);
    if (!SetDosRegister(r, name, uint16_t(value)))
        return QStringLiteral("There is no register %1.").arg(name.toUpper());
    machine_.SetRegisters(r);
    return {};
}
