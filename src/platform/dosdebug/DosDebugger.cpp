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
    const TDosStop stop = machine_.Continue();
    if (temporary)
        machine_.RemoveBreakpoint(*until);
    resume_ = [this, until] { return RunFree(until); };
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
// reason, or Break comes (each step of the machine stops for it).
TDosStop TDosDebugger::RunStep(const TStepGoal& goal)
{
    resume_ = [this, goal] { return RunStep(goal); };
    TDosStop stop;
    do {
        stop = StepOnce(goal);
    } while (stop.Reason == TDosStopReason::Stepped && !Reached(goal));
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

// Taken up again after a wait for a key or a Break that only let keys in, the call goes on to
// its return.
TDosStop TDosDebugger::ContinueToReturn()
{
    const TDosStop stop = machine_.RunToReturn(pendingReturn_->first, pendingReturn_->second);
    if (stop.Reason == TDosStopReason::Stepped)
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

QString TDosDebugger::SetBreakpoints(const QList<TBreakpoint>& wanted)
{
    QList<TBreakpoint> set;
    QList<uint32_t> addresses;
    QList<int> withoutCode;
    for (TBreakpoint breakpoint : wanted) {
        if (GdbCommands::SamePath(breakpoint.File) != map_.Source())
            continue;
        const std::optional<uint32_t> address = map_.AddressOf(breakpoint.Line);
        if (!address) {
            withoutCode.append(breakpoint.Line);
            continue;
        }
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
    QList<int> untold;
    for (int line : std::as_const(withoutCode)) {
        if (!withoutCode_.contains(line))
            untold.append(line);
    }
    withoutCode_ = withoutCode;
    return NotSetNotice(untold);
}

// Why breakpoints on these lines of the program's source are not set: no code of the program
// comes from them, or no listing tells where any line's code is.
QString TDosDebugger::NotSetNotice(const QList<int>& lines) const
{
    if (lines.isEmpty())
        return {};
    QStringList numbers;
    for (int line : lines)
        numbers.append(QString::number(line));
    const bool one = lines.size() == 1;
    const QString which = one ? QStringLiteral("No breakpoint at line %1: ").arg(numbers.first())
                              : QStringLiteral("No breakpoints at lines %1: ").arg(numbers.join(QStringLiteral(", ")));
    if (map_.IsEmpty())
        return which + QStringLiteral("there is no listing (.lst) beside the program to tell where its lines are.");
    return which + (one ? QStringLiteral("the line has no code.") : QStringLiteral("the lines have no code."));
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
