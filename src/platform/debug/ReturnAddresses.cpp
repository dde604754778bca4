/*
 * Finds the executable ranges of a process in its maps text, and tests whether the bytes before a
 * stack word end with an x86 call; IsInside and EndsWithCall together pick out words that look
 * like return addresses.
 */
#include "ReturnAddresses.h"

namespace ReturnAddresses {

QList<TRange> ExecutableRanges(const QByteArray& maps)
{
    QList<TRange> ranges;
    for (const QByteArray& line : maps.split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        // Only lines whose permission field holds an x are kept, and a blank line is skipped
        // because it splits into one field. A line "7f00-7f10 r-xp ..." gives 7f00h to 7f10h, with
        // the end excluded.
        if (fields.size() < 2 || !fields[1].contains('x'))
            continue;
        const QList<QByteArray> bounds = fields[0].split('-');
        bool firstOk = false;
        bool endOk = false;
        const quint64 first = bounds.value(0).toULongLong(&firstOk, 16);
        const quint64 end = bounds.value(1).toULongLong(&endOk, 16);
        if (firstOk && endOk)
            ranges.append({first, end});
    }
    return ranges;
}

bool IsInside(const QList<TRange>& ranges, quint64 address)
{
    for (const TRange& range : ranges) {
        if (address >= range.first && address < range.second)
            return true;
    }
    return false;
}

namespace {

// The length of an FF /2 call from its ModR/M byte on (the byte after FF), SIB and
// displacement included; 0 when the byte is not that of a call.
int IndirectCallLength(quint8 modrm, quint8 sib)
{
    const int mod = modrm >> 6;
    const int reg = (modrm >> 3) & 7;
    const int rm = modrm & 7;
    // Only reg 2 of FF is a near call. FF D0 (mod 3) counts 2 bytes with the FF, and FF 55 08 (mod
    // 1, rm 5) counts 3.
    if (reg != 2)
        return 0;
    if (mod == 3)
        return 2;
    const int sibBytes = rm == 4 ? 1 : 0;
    if (mod == 1)
        return 3 + sibBytes;
    if (mod == 2)
        return 6 + sibBytes;
    if (rm == 5)
        return 6;
    return 2 + sibBytes + (sibBytes && (sib & 7) == 5 ? 4 : 0);
}

} // namespace

bool EndsWithCall(const QByteArray& bytes)
{
    const qsizetype size = bytes.size();
    auto at = [&](qsizetype fromEnd) { return quint8(bytes[size - fromEnd]); };
    if (size >= 5 && at(5) == 0xE8)
        return true;
    // Each length from 2 to 7 puts the FF byte that far from the end. Keeping length below size
    // keeps every read inside the bytes, so an empty array is never a call.
    for (int length = 2; length <= 7 && length < size; ++length) {
        if (at(length) == 0xFF && IndirectCallLength(at(length - 1), length >= 3 ? at(length - 2) : 0) == length)
            return true;
    }
    return false;
}

} // namespace ReturnAddresses
