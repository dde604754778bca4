/*
 * Turns gdb/MI result values of a stopped program into registers, frames, memory and instructions,
 * and compares them with the previous stop's. The functions keep no state: callers pass the
 * earlier values to MarkChanges. Every number goes through Number, so unreadable text reads as 0.
 */
#include "StopStateReader.h"

#include <QHash>

#include <algorithm>

namespace StopStateReader {

QStringList RegistersShown(int width)
{
    static const QStringList segments = {"cs", "ss", "ds", "es", "fs", "gs"};
    if (width == 4)
        return QStringList{"eax", "ebx", "ecx", "edx", "esi", "edi", "ebp", "esp", "eip", "eflags"} + segments;
    return QStringList{"rax", "rbx", "rcx", "rdx", "rsi", "rdi", "rbp", "rsp", "r8",  "r9",     "r10",
                       "r11", "r12", "r13", "r14", "r15", "rip", "eflags"}
        + segments;
}

int WidthOfArch(const QString& arch)
{
    return arch.contains(QStringLiteral("64")) ? 8 : 4;
}

quint64 Number(const QString& text)
{
    bool ok = false;
    // Only a lowercase 0x prefix selects hex: 0x1f is 31, 31 is 31, and 0X1f reads as 0.
    const quint64 value = text.startsWith(QStringLiteral("0x")) ? text.mid(2).toULongLong(&ok, 16)
                                                                 : text.toULongLong(&ok, 10);
    return ok ? value : 0;
}

QList<TRegisterValue> Registers(const TMiValue& values, const QList<QString>& namesByNumber)
{
    QList<TRegisterValue> registers;
    for (const TMiValue& value : values.Values()) {
        const qsizetype number = qsizetype(Number(value[u"number"].Text));
        // Numbers with no name in the list are dropped, so the result can be shorter than the
        // answer.
        if (number < namesByNumber.size())
            registers.append({namesByNumber[number], Number(value[u"value"].Text), false});
    }
    return registers;
}

QList<TStackFrame> Frames(const TMiValue& stack)
{
    QList<TStackFrame> frames;
    for (const TMiValue& frame : stack.Values()) {
        frames.append({int(Number(frame[u"level"].Text)), Number(frame[u"addr"].Text), frame[u"func"].Text,
                       frame[u"fullname"].Text, int(Number(frame[u"line"].Text))});
    }
    return frames;
}

bool StartsLine(const TMiValue& lines, quint64 pc)
{
    const QList<TMiValue> entries = lines.Values();
    // Line 0 marks the end of a run of code, not a line.
    const auto at = std::find_if(entries.cbegin(), entries.cend(), [pc](const TMiValue& entry) {
        return Number(entry[u"pc"].Text) == pc && Number(entry[u"line"].Text) > 0;
    });
    if (at == entries.cend())
        return false;
    // A compiler may begin a line's table anew inside the line (after a call in it, say): only
    // the line's first row is where the line begins.
    const quint64 line = Number((*at)[u"line"].Text);
    return std::none_of(entries.cbegin(), entries.cend(), [pc, line](const TMiValue& entry) {
        return Number(entry[u"line"].Text) == line && Number(entry[u"pc"].Text) < pc;
    });
}

void Memory(const TMiValue& memory, TMemoryRegion& region)
{
    const QList<TMiValue> blocks = memory.Values();
    region.Bytes.clear();
    region.Error.clear();
    // An empty answer sets only Error, and leaves Address and Changed as they were.
    if (blocks.isEmpty()) {
        region.Error = QStringLiteral("Cannot read memory there.");
        return;
    }
    region.Address = Number(blocks.first()[u"begin"].Text);
    // Blocks are joined in order, so each byte's address is counted on from the first block's
    // begin.
    for (const TMiValue& block : blocks)
        region.Bytes += QByteArray::fromHex(block[u"contents"].Text.toLatin1());
    region.Changed = QList<bool>(region.Bytes.size(), false);
}

namespace {

void AddInstructions(QList<TInstruction>& code, const TMiValue& list, const QString& file, int line)
{
    for (const TMiValue& instruction : list.Values())
        code.append({Number(instruction[u"address"].Text), instruction[u"inst"].Text.simplified(), file, line});
}

} // namespace

QList<TInstruction> Code(const TMiValue& instructions)
{
    QList<TInstruction> code;
    for (const TMiValue::Field& item : instructions.Items) {
        const TMiValue& value = item.Value;
        if (value.Has(u"line_asm_insn"))
            AddInstructions(code, value[u"line_asm_insn"], value[u"fullname"].Text, int(Number(value[u"line"].Text)));
        else
            code.append({Number(value[u"address"].Text), value[u"inst"].Text.simplified(), QString(), 0});
    }
    return code;
}

void MarkChanges(QList<TRegisterValue>& now, const QList<TRegisterValue>& before)
{
    QHash<QString, quint64> previous;
    for (const TRegisterValue& r : before)
        previous.insert(r.Name, r.Value);
    for (TRegisterValue& r : now) {
        // A register missing from the previous stop takes its own value as Before, so it is never
        // marked changed. When Before holds a name twice, the last value wins.
        r.Before = previous.value(r.Name, r.Value);
        r.Changed = r.Before != r.Value;
    }
}

// Compared address by address: a byte that was not shown before (the stack grew onto it) counts
// as changed.
void MarkChanges(TMemoryRegion& now, const TMemoryRegion& before)
{
    // Every flag is reset first, so with no previous bytes nothing is marked.
    now.Changed = QList<bool>(now.Bytes.size(), false);
    if (before.Bytes.isEmpty())
        return;
    for (qsizetype i = 0; i < now.Bytes.size(); ++i) {
        const quint64 address = now.Address + quint64(i);
        const quint64 at = address - before.Address;
        // With Before at 1000h holding 4 bytes and Now at FFEh holding 8, FFEh and FFFh are
        // changed, 1000h to 1003h are compared by value, and 1004h and 1005h stay unmarked.
        now.Changed[i] = address < before.Address ? true
                       : at < quint64(before.Bytes.size()) ? now.Bytes[i] != before.Bytes[qsizetype(at)]
                                                           : false;
    }
}

} // namespace StopStateReader
