#include "DosMachine.h"

#include "DosMemory.h"
#include "DosLoader.h"
#include "DosServices.h"
#include "InstructionLength.h"
#include "SliceTimer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <unicorn/unicorn.h>

#include <optional>

namespace {

constexpr uint32_t NoAddress = 0xFFFFFFFF;
// An address the processor never reaches, for the emulator's end address.
constexpr uint64_t Unreached = 0x200000;
using DosLayout::HandlersEnd;
constexpr uint32_t StubsStart = DosLayout::HandlerStubsStart;
constexpr uint32_t TimerStart = DosLayout::TimerHandlerStart;
// 18.2 ticks a second: 1,193,182 Hz counted down from 65,536.
constexpr qint64 TickNanoseconds = 54925493;
// How long a run without a hook on every instruction goes before it looks at Break again: the
// emulator loses a stop asked for just as it starts.
constexpr uint64_t BreakCheckMicroseconds = 50000;

// Memory that holds no code: the vectors and BIOS data, video memory, and the BIOS area but for
// its handlers.
constexpr std::pair<uint32_t, uint32_t> NoCode[] = {
    {0x00000, 0x004FF}, {0xA0000, StubsStart - 1}, {HandlersEnd + 1, RealModeMemorySize - 1}};

QString FaultName(uint8_t vector)
{
    switch (vector) {
    case 0x00: return QStringLiteral("Divide error");
    case 0x04: return QStringLiteral("Overflow (INTO)");
    case 0x06: return QStringLiteral("Invalid opcode");
    default: return {};
    }
}

} // namespace

struct TDosMachineHooks {
    static void Interrupt(uc_engine*, uint32_t vector, void* machine)
    {
        auto* self = static_cast<TDosMachine*>(machine);
        self->cpu_->Delivered(vector);
        self->Interrupt(uint8_t(vector));
    }
    static void Handler(uc_engine*, uint64_t address, uint32_t, void* machine)
    {
        auto* self = static_cast<TDosMachine*>(machine);
        if (!self->StopForOutside(uint32_t(address)))
            self->OnHandler(uint32_t(address));
    }
    static void Breakpoint(uc_engine*, uint64_t address, uint32_t, void* machine)
    {
        auto* self = static_cast<TDosMachine*>(machine);
        if (!self->StopForOutside(uint32_t(address)))
            self->OnBreakpoint(uint32_t(address));
    }
    static void Nowhere(uc_engine*, uint64_t address, uint32_t, void* machine)
    {
        static_cast<TDosMachine*>(machine)->RequestStop(
            TDosStopReason::Fault,
            QStringLiteral("Jump to nowhere: no code at %1").arg(QString::number(address, 16).toUpper().rightJustified(5, u'0')),
            uint32_t(address));
    }
    static void Step(uc_engine*, uint64_t address, uint32_t, void* machine)
    {
        auto* self = static_cast<TDosMachine*>(machine);
        if (!self->StopForOutside(uint32_t(address)))
            self->OnRecordedStep(uint32_t(address));
    }
    static void Write(uc_engine*, uc_mem_type, uint64_t address, int size, int64_t, void* machine)
    {
        auto* self = static_cast<TDosMachine*>(machine);
        self->record_.NoteWrite(*self->cpu_, uint32_t(address), uint32_t(size));
    }
    static uint32_t In(uc_engine*, uint32_t port, int, void* machine)
    {
        return static_cast<TDosMachine*>(machine)->bios_.ReadPort(uint16_t(port));
    }
    static void Out(uc_engine*, uint32_t port, int, uint32_t value, void* machine)
    {
        static_cast<TDosMachine*>(machine)->bios_.WritePort(uint16_t(port), uint8_t(value));
    }
};

TDosMachine::TDosMachine()
    : cpu_(std::make_unique<TRealModeCpu>())
    , bios_(*cpu_, keyboard_)
{
    uc_engine* engine = cpu_->Engine();
    uc_hook hook;
    uc_hook_add(engine, &hook, UC_HOOK_INTR, reinterpret_cast<void*>(&TDosMachineHooks::Interrupt), this, 1, 0);
    uc_hook_add(engine, &hook, UC_HOOK_INSN, reinterpret_cast<void*>(&TDosMachineHooks::In), this, 1, 0, UC_X86_INS_IN);
    uc_hook_add(engine, &hook, UC_HOOK_INSN, reinterpret_cast<void*>(&TDosMachineHooks::Out), this, 1, 0, UC_X86_INS_OUT);
    AddAddressHooks();
    cpu_->BeforeWrite = [this](uint32_t linear, uint32_t size) {
        if (stepHook_)
            record_.NoteWrite(*cpu_, linear, size);
    };
}

TDosMachine::~TDosMachine() = default;

// The hooks on code addresses: the built-in handlers, memory without code, the breakpoints. The
// emulator calls hooks in the order they were added, and the record of a step must begin before
// any of these acts, so they are added again after the record's hook.
void TDosMachine::AddAddressHooks()
{
    uc_engine* engine = cpu_->Engine();
    for (size_t hook : addressHooks_)
        uc_hook_del(engine, hook);
    addressHooks_.clear();
    size_t hook = 0;
    uc_hook_add(engine, &hook, UC_HOOK_CODE, reinterpret_cast<void*>(&TDosMachineHooks::Handler), this, StubsStart, HandlersEnd);
    addressHooks_.push_back(hook);
    for (const auto& [from, to] : NoCode) {
        uc_hook_add(engine, &hook, UC_HOOK_CODE, reinterpret_cast<void*>(&TDosMachineHooks::Nowhere), this, from, to);
        addressHooks_.push_back(hook);
    }
    for (auto& [address, breakpointHook] : breakpoints_) {
        uc_hook_del(engine, breakpointHook);
        AddCodeHook(breakpointHook, address);
    }
}

QString TDosMachine::Load(const QString& program, const QStringList& arguments)
{
    QFile file(program);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("Cannot read %1: %2").arg(program, file.errorString());
    const QFileInfo info(program);
    dos_ = std::make_unique<TDosServices>(*cpu_, bios_, keyboard_, info.absolutePath());
    dos_->Output = [this](const QByteArray& bytes) {
        if (Output)
            Output(bytes);
    };
    SetUpDosMemory(*cpu_, bios_);
    const QString failure = LoadDosImage(*cpu_, *dos_, file.readAll(), QStringLiteral("C:\\") + info.fileName().toUpper(), arguments);
    loaded_ = failure.isEmpty();
    stop_ = {TDosStopReason::None, {}, -1, cpu_->Registers()};
    return failure;
}

uint32_t TDosMachine::Pc() const
{
    const TDosRegisters r = cpu_->Registers();
    return Linear(r.CS, r.IP);
}

bool TDosMachine::InHandlers(const TDosRegisters& r) const
{
    const uint32_t pc = Linear(r.CS, r.IP);
    return pc >= StubsStart && pc <= HandlersEnd;
}

void TDosMachine::RequestStop(TDosStopReason reason, const QString& text, uint32_t linear)
{
    ForgetUnrunStep(linear == NoAddress ? Pc() : linear);
    StopEmulator(reason, text, linear);
}

void TDosMachine::StopEmulator(TDosStopReason reason, const QString& text, uint32_t linear)
{
    if (pending_.Reason == TDosStopReason::None && reason != TDosStopReason::None)
        pending_ = {reason, text};
    cpu_->ForceIp(linear == NoAddress ? cpu_->Ip() : uint16_t(linear - Linear(cpu_->Registers().CS, 0)));
    uc_emu_stop(cpu_->Engine());
}

// A software interrupt or a processor exception: the flags, CS and IP go onto the stack and the
// vector in the table at 0000:0000 is called, as the processor does in real mode.
void TDosMachine::Interrupt(uint8_t vector)
{
    ++interrupts_;
    TDosRegisters r = cpu_->Registers();
    r.SP -= 6;
    const uint32_t frame = Linear(r.SS, r.SP);
    cpu_->WriteWord(frame, r.IP);
    cpu_->WriteWord(frame + 2, r.CS);
    cpu_->WriteWord(frame + 4, r.Flags);
    r.Flags &= ~(DosFlag::Interrupt | DosFlag::Trap);
    r.IP = cpu_->Word(vector * 4u);
    r.CS = cpu_->Word(vector * 4u + 2);
    cpu_->SetRegisters(r);
}

// Leaves a built-in handler as IRET would; to the INT instruction itself for a call that stops.
void TDosMachine::ReturnFromHandler(bool toTheInt)
{
    TDosRegisters r = cpu_->Registers();
    const uint32_t frame = Linear(r.SS, r.SP);
    r.IP = cpu_->Word(frame);
    r.CS = cpu_->Word(frame + 2);
    r.Flags = cpu_->Word(frame + 4);
    r.SP += 6;
    if (toTheInt && cpu_->Byte(Linear(r.CS, r.IP - 2)) == 0xCD)
        r.IP -= 2;
    cpu_->SetRegisters(r);
}

void TDosMachine::OnHandler(uint32_t linear)
{
    // When the emulator is told to stop between a trap and its instruction, it stops before the
    // instruction and meets the trap again first thing when it goes on: a service already done
    // for the same interrupt is not done twice.
    const bool again = linear == runStart_ && firstTrapOfRun_ && servicedAt_ == linear && servicedInterrupt_ == interrupts_;
    firstTrapOfRun_ = false;
    if (again || linear > TimerStart)
        return;
    if (linear == TimerStart) {
        bios_.Tick();
        servicedInterrupt_ = interrupts_;
        servicedAt_ = linear;
        return;
    }
    const uint8_t vector = uint8_t(linear - StubsStart);
    if (const QString fault = FaultName(vector); !fault.isEmpty()) {
        ReturnFromHandler(false);
        RequestStop(TDosStopReason::Fault, fault);
        return;
    }
    TDosRegisters r = cpu_->Registers();
    TServiceResult result;
    switch (vector) {
    case 0x10: result = bios_.Video(r); break;
    case 0x11: r.AX = 0x0021; break;
    case 0x12: r.AX = 640; break;
    case 0x16: result = bios_.Keyboard(r); break;
    case 0x1A:
        CatchUpTicks();
        result = bios_.Clock(r);
        break;
    case 0x20: result = dos_->Terminate(0); break;
    case 0x21: result = dos_->Call(r); break;
    case 0x33: r.AX = 0; break; // no mouse
    case 0x03:
        ReturnFromHandler(false);
        RequestStop(TDosStopReason::Breakpoint, QStringLiteral("INT 3"));
        return;
    case 0x05: case 0x09: case 0x1B: case 0x1C: case 0x22: case 0x23: case 0x24: case 0x28: case 0x2F:
        break; // nothing to do
    default:
        result = {TServiceEnd::Unsupported, QStringLiteral("INT %1h is not supported").arg(HexByte(vector))};
        break;
    }
    switch (result.End) {
    case TServiceEnd::Done: {
        // What the service returns in the carry and zero flags goes into the flags IRET restores.
        const uint32_t flags = Linear(r.SS, r.SP + 4);
        const uint16_t returned = DosFlag::Carry | DosFlag::Zero;
        cpu_->WriteWord(flags, uint16_t((cpu_->Word(flags) & ~returned) | (r.Flags & returned)));
        cpu_->SetRegisters(r);
        servicedInterrupt_ = interrupts_;
        servicedAt_ = linear;
        // A handler of the program's own for the timer: the run goes on in slices.
        if (!slicing_ && TimerHandled())
            StopEmulator(TDosStopReason::None, {}, linear);
        break;
    }
    case TServiceEnd::WaitForKey:
        RequestStop(TDosStopReason::WaitingForKey, {}, linear);
        break;
    case TServiceEnd::Ended:
        ReturnFromHandler(true);
        RequestStop(TDosStopReason::Ended);
        break;
    case TServiceEnd::Unsupported:
        ReturnFromHandler(true);
        RequestStop(TDosStopReason::Unsupported, result.Text);
        break;
    }
}

void TDosMachine::OnBreakpoint(uint32_t linear)
{
    if (linear == skipBreakpointAt_) {
        skipBreakpointAt_ = NoAddress;
        return;
    }
    skipBreakpointAt_ = NoAddress;
    if (linear == returnAt_) {
        if (cpu_->Registers().SP >= returnStack_)
            RequestStop(TDosStopReason::Stepped, {}, linear);
        if (!breakpoints_.count(linear))
            return;
    }
    if (breakpoints_.count(linear))
        RequestStop(TDosStopReason::Breakpoint, {}, linear);
}

// A stop before the instruction the record's hook has just begun a step for: the step did not
// run, and what was written meanwhile (by a service that ended the program) counts to the one before.
void TDosMachine::ForgetUnrunStep(uint32_t linear)
{
    if (stepHook_ && record_.Steps() > 0 && Linear(record_.Last().CS, record_.Last().IP) == linear)
        record_.MergeLast();
}

void TDosMachine::OnRecordedStep(uint32_t linear)
{
    if (stepping_ && ++stepInstructions_ > 1) {
        StopEmulator(TDosStopReason::Stepped, {}, linear);
        return;
    }
    // Inside a hook the instruction pointer may read as the linear address: it is made anew.
    TDosRegisters r = cpu_->Registers();
    r.IP = uint16_t(linear - Linear(r.CS, 0));
    record_.BeginStep(r, keyboard_.Position());
}

void TDosMachine::SetStepHooks(bool on)
{
    uc_engine* engine = cpu_->Engine();
    if (on && !stepHook_) {
        uc_hook_add(engine, &stepHook_, UC_HOOK_CODE, reinterpret_cast<void*>(&TDosMachineHooks::Step), this, 1, 0);
        uc_hook_add(engine, &writeHook_, UC_HOOK_MEM_WRITE, reinterpret_cast<void*>(&TDosMachineHooks::Write), this, 1, 0);
        AddAddressHooks();
        uc_ctl_remove_cache(engine, 0, RealModeMemorySize);
        everyInstructionHooked_ = true;
    } else if (!on && stepHook_) {
        everyInstructionHooked_ = false;
        uc_hook_del(engine, stepHook_);
        uc_hook_del(engine, writeHook_);
        stepHook_ = writeHook_ = 0;
        uc_ctl_remove_cache(engine, 0, RealModeMemorySize);
    }
}

void TDosMachine::AddCodeHook(size_t& hook, uint32_t linear)
{
    uc_hook_add(cpu_->Engine(), &hook, UC_HOOK_CODE, reinterpret_cast<void*>(&TDosMachineHooks::Breakpoint), this, linear, linear);
    // Code already translated would not call the new hook.
    uc_ctl_remove_cache(cpu_->Engine(), linear, linear + 1);
}

void TDosMachine::RemoveCodeHook(size_t hook, uint32_t linear)
{
    uc_hook_del(cpu_->Engine(), hook);
    uc_ctl_remove_cache(cpu_->Engine(), linear, linear + 1);
}

// The machine's clock: the time it has spent running.
qint64 TDosMachine::Clock() const
{
    return clock_ + (runTimer_.isValid() ? runTimer_.nsecsElapsed() : 0);
}

// Whether the program has a handler of its own for the timer's interrupt (08h) or the one the
// BIOS calls on each tick (1Ch).
bool TDosMachine::TimerHandled() const
{
    const uint32_t builtIn08 = uint32_t(DosLayout::Bios) << 16 | DosLayout::TimerHandler;
    const uint32_t builtIn1C = uint32_t(DosLayout::Bios) << 16 | uint16_t(DosLayout::HandlerStubs + 0x1C);
    const auto vector = [this](int number) { return uint32_t(cpu_->Word(number * 4 + 2)) << 16 | cpu_->Word(number * 4); };
    return vector(0x08) != builtIn08 || vector(0x1C) != builtIn1C;
}

// The BIOS's tick count brought up to the clock, for a program that reads it through INT 1Ah.
void TDosMachine::CatchUpTicks()
{
    for (const qint64 now = Clock(); nextTick_ <= now; nextTick_ += TickNanoseconds)
        bios_.Tick();
}

// The timer interrupt comes 18.2 times a second of the machine's running time, when the
// program has a handler for it and lets it through (the interrupt flag set, IRQ 0 not masked).
// Only then is the run cut into slices: each slice's end stops the emulator from another
// thread, which the emulator does not always take cleanly.
void TDosMachine::DeliverTick()
{
    if (Clock() < nextTick_)
        return;
    // Not between a built-in handler's service and its IRET: the tick waits for the next slice.
    const TDosRegisters r = cpu_->Registers();
    if (InHandlers(r))
        return;
    nextTick_ = Clock() + TickNanoseconds;
    if ((r.Flags & DosFlag::Interrupt) && bios_.TimerUnmasked())
        Interrupt(0x08);
}

TDosStop TDosMachine::Finish(TDosStop stop)
{
    stop.Registers = cpu_->Registers();
    if (stop.Reason == TDosStopReason::Ended)
        stop.ReturnCode = cpu_->Word(Linear(DosLayout::DosData, DosLayout::ReturnCode)) & 0xFF;
    pending_ = {};
    stop_ = stop;
    // The program can go no further: DOS closes its files, so what it wrote is on the disk now.
    if (dos_ && Over())
        dos_->CloseFiles();
    return stop;
}

// A stop asked for from outside the emulator (the end of a time slice, Break) is made by the
// next hook, before its instruction: the emulator, stopped by another thread just after a hook,
// would go back to the start of the block of code it was running and run its first
// instructions again.
bool TDosMachine::StopForOutside(uint32_t linear)
{
    if (!sliceOver_ && !breakRequested_)
        return false;
    StopEmulator(TDosStopReason::None, {}, linear);
    return true;
}

int TDosMachine::Emulate(uint64_t timeout)
{
    runStart_ = Pc();
    firstTrapOfRun_ = true;
    sliceOver_ = false;
    std::optional<TSliceTimer> slice;
    // With a hook on every instruction the hook stops the emulator; without, the emulator is
    // stopped from the timer's thread, at the start of a block of code.
    if (timeout > 0) {
        slice.emplace(timeout, [this] {
            sliceOver_ = true;
            if (!everyInstructionHooked_)
                uc_emu_stop(cpu_->Engine());
        });
    }
    return uc_emu_start(cpu_->Engine(), runStart_, Unreached, 0, 0);
}

TDosStop TDosMachine::Run(bool record)
{
    SetStepHooks(record);
    const uint32_t start = Pc();
    skipBreakpointAt_ = breakpoints_.count(start) ? start : NoAddress;
    pending_ = {};
    for (;;) {
        if (breakRequested_.exchange(false))
            return Finish({TDosStopReason::Break});
        slicing_ = TimerHandled();
        const uint64_t timeout = slicing_ ? uint64_t(std::max<qint64>(1, (nextTick_ - clock_) / 1000))
                                          : (everyInstructionHooked_ ? 0 : BreakCheckMicroseconds);
        runTimer_.start();
        const uc_err error = uc_err(Emulate(timeout));
        clock_ += runTimer_.nsecsElapsed();
        runTimer_.invalidate();
        if (error != UC_ERR_OK)
            return Finish({TDosStopReason::Fault, error == UC_ERR_INSN_INVALID ? FaultName(0x06) : QString::fromLatin1(uc_strerror(error))});
        if (pending_.Reason != TDosStopReason::None)
            return Finish(pending_);
        if (breakRequested_.exchange(false))
            return Finish({TDosStopReason::Break});
        if (TimerHandled())
            DeliverTick();
    }
}

TDosStop TDosMachine::RunToReturn(uint32_t linear, uint16_t stackPointer)
{
    returnAt_ = linear;
    returnStack_ = stackPointer;
    size_t hook = 0;
    AddCodeHook(hook, linear);
    const TDosStop stop = Run(true);
    RemoveCodeHook(hook, linear);
    returnAt_ = NoAddress;
    return OutOfHandler(stop);
}

// Broken into inside a built-in service, the program stops after its INT, not in the BIOS.
TDosStop TDosMachine::OutOfHandler(const TDosStop& stop)
{
    if (stop.Reason != TDosStopReason::Break || !InHandlers(stop.Registers))
        return stop;
    TDosStop after = Step();
    if (after.Reason == TDosStopReason::Stepped)
        stop_.Reason = after.Reason = TDosStopReason::Break;
    return after;
}

bool TDosMachine::Over() const
{
    return !loaded_ || stop_.Reason == TDosStopReason::Ended || stop_.Reason == TDosStopReason::Fault
        || stop_.Reason == TDosStopReason::Unsupported;
}

TDosStop TDosMachine::Continue()
{
    if (Over())
        return stop_;
    return OutOfHandler(Run(recording_));
}

TDosStop TDosMachine::Step()
{
    if (Over())
        return stop_;
    if (breakRequested_.exchange(false))
        return Finish({TDosStopReason::Break});
    SetStepHooks(true);
    TDosRegisters r = cpu_->Registers();
    if (!InHandlers(r)) {
        pending_ = {};
        skipBreakpointAt_ = breakpoints_.count(Pc()) ? Pc() : NoAddress;
        stepping_ = true;
        stepInstructions_ = 0;
        const uc_err error = uc_err(Emulate(0));
        stepping_ = false;
        if (error != UC_ERR_OK)
            return Finish({TDosStopReason::Fault, error == UC_ERR_INSN_INVALID ? FaultName(0x06) : QString::fromLatin1(uc_strerror(error))});
        if (pending_.Reason != TDosStopReason::None && pending_.Reason != TDosStopReason::Breakpoint
            && pending_.Reason != TDosStopReason::Stepped)
            return Finish(pending_);
        // Broken into before the instruction began.
        if (stepInstructions_ == 0 && breakRequested_.exchange(false))
            return Finish({TDosStopReason::Break});
        r = cpu_->Registers();
    }
    // A built-in handler is one step: it runs to its return.
    if (InHandlers(r)) {
        const uint32_t frame = Linear(r.SS, r.SP);
        return RunToReturn(Linear(cpu_->Word(frame + 2), cpu_->Word(frame)), uint16_t(r.SP + 6));
    }
    return Finish({TDosStopReason::Stepped});
}

TDosStop TDosMachine::StepOver()
{
    const TDosRegisters r = cpu_->Registers();
    const int length = InHandlers(r) ? 0 : StepOverLength(cpu_->Read(Pc(), 16));
    if (Over() || length == 0)
        return Step();
    return RunToReturn(Linear(r.CS, uint16_t(r.IP + length)), r.SP);
}

bool TDosMachine::StepBack()
{
    TDosRegisters r;
    uint32_t position = 0;
    bool undone = false;
    while (record_.Undo(*cpu_, r, position)) {
        undone = true;
        if (!InHandlers(r))
            break;
    }
    if (!undone)
        return false;
    cpu_->SetRegisters(r);
    keyboard_.SetPosition(position);
    stop_ = {TDosStopReason::Stepped, {}, -1, r};
    return true;
}

void TDosMachine::Break()
{
    breakRequested_ = true;
    if (!everyInstructionHooked_)
        uc_emu_stop(cpu_->Engine());
}
