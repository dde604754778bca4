#pragma once

#include "DebugState.h"

#include <optional>

// What a memory fault tells of itself: the address the program could not reach, and whether the
// instruction that faulted read or wrote there.
namespace MemoryFault {

// Whether the signal is that of a memory access that failed (SIGSEGV, SIGBUS).
bool IsMemoryFault(const QString& signalName);
// Whether a fault of this code (siginfo's si_code) tells the address it could not reach: a
// protection fault and a signal another program sent do not.
bool TellsAddress(int code);
// The address in gdb's value of a pointer: "(void *) 0x0".
std::optional<quint64> AddressOf(const QString& pointer);
// How an instruction (Intel syntax, as gdb shows it) uses the memory it names: Unknown where it
// both reads and writes it, reaches two places, or names none.
TMemoryAccess AccessOf(const QString& instruction);
// The access of the instruction the program stopped at.
TMemoryAccess AccessAt(const TStopState& state);

} // namespace MemoryFault
