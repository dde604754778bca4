#pragma once

#include <QByteArray>
#include <QList>
#include <utility>

// Return addresses on a stack, found without frame information: a word that points into code
// right after a call instruction.
namespace ReturnAddresses {

using TRange = std::pair<quint64, quint64>; // [first, end)

// The executable ranges of a process, from the text of /proc/PID/maps.
QList<TRange> ExecutableRanges(const QByteArray& maps);
bool IsInside(const QList<TRange>& ranges, quint64 address);

// How many bytes of code are read before a candidate address.
constexpr int BytesBefore = 8;
// Whether the BytesBefore bytes before an address end with a call instruction (a direct call,
// or an indirect one through a register or memory).
bool EndsWithCall(const QByteArray& bytesBefore);

} // namespace ReturnAddresses
