#pragma once

#include "DebugState.h"

#include <QString>
#include <optional>

// The texts the CPU window shows, as pure functions.
namespace CpuText {

// A value in hexadecimal with Bytes*2 digits, upper case.
QString Hex(quint64 value, int bytes);

// An address as the panes show it: in a 16-bit program (Width 2) as Segment:Offset when a
// segment register's value is given and the address lies in its 64 KB, else as five hexadecimal
// digits; in any other program as a value of its width.
QString Address(quint64 address, int width, std::optional<quint64> segment);
// The same, by the segment register named (cs, ss, ds) of the stopped program.
QString Address(const TStopState& state, quint64 address, QStringView segment);

// The 32-, 16- and 8-bit parts of a general register (RAX: EAX AX AH AL; ESI: SI; R8: R8D R8W
// R8B), named in upper case, Changed as the whole register.
QList<TRegisterValue> RegisterParts(const TRegisterValue& reg, int width);

// Where a stack word lies, from the stack pointer and, while the frame pointer holds an address
// near it, from the frame pointer: "[rsp+8] [rbp-8]".
QString StackOffsets(quint64 address, quint64 sp, quint64 bp, int width);

// The little-endian unit of Size bytes at Offset.
quint64 UnitAt(const QByteArray& bytes, qsizetype offset, int size);

// A byte as the dump's character column shows it: printable ASCII, otherwise ".".
QChar DumpChar(char byte);

// What gdb reads for what the user typed in the memory pane: a register (rsp, eax, r8) as its
// value ($rsp), a bare symbol (msg) at its address (&msg), anything else (0x402000, $rsp+8,
// *ptr) as it stands.
QString MemoryExpression(const QString& typed);

} // namespace CpuText
