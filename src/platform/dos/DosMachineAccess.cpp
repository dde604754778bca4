/*
 * Each breakpoint is a code hook on its one address, kept in the map by address with the hook's
 * handle so removal can delete it; adding a hook, removing one or writing memory drops the
 * emulator's translated code there, so the next run sees the change.
 */
#include "DosMachine.h"

#include "RealModeCpu.h"

#include <unicorn/unicorn.h>

// What the debugger sets and reads between runs: breakpoints, registers, memory and typed keys.

void TDosMachine::SetBreakpoint(uint32_t linear)
{
    // Setting an address twice leaves its one hook as it is.
    if (breakpoints_.count(linear))
        return;
    size_t hook = 0;
    AddCodeHook(hook, linear);
    breakpoints_[linear] = hook;
}

void TDosMachine::RemoveBreakpoint(uint32_t linear)
{
    const auto found = breakpoints_.find(linear);
    if (found == breakpoints_.end())
        return;
    RemoveCodeHook(found->second, linear);
    breakpoints_.erase(found);
}

QList<uint32_t> TDosMachine::Breakpoints() const
{
    QList<uint32_t> addresses;
    // The map keeps the addresses in ascending order.
    for (const auto& [address, hook] : breakpoints_)
        addresses.append(address);
    return addresses;
}

TDosRegisters TDosMachine::Registers() const
{
    return cpu_->Registers();
}

void TDosMachine::SetRegisters(const TDosRegisters& registers)
{
    cpu_->SetRegisters(registers);
}

QByteArray TDosMachine::ReadMemory(uint32_t linear, uint32_t size) const
{
    return cpu_->Read(linear, size);
}

void TDosMachine::WriteMemory(uint32_t linear, const QByteArray& bytes)
{
    cpu_->Fill(linear, bytes);
    // Translated code over the written bytes is dropped, so changed instructions run as written.
    uc_ctl_remove_cache(cpu_->Engine(), linear, linear + uint32_t(bytes.size()));
}

void TDosMachine::FeedKeys(const QByteArray& text)
{
    keyboard_.FeedText(text);
}

void TDosMachine::FeedKey(uint16_t key)
{
    keyboard_.Feed(key);
}
