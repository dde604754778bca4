#include "MemoryFault.h"

#include "StopStateReader.h"

#include <QRegularExpression>

namespace {

// The operands of an instruction, split at the commas outside brackets.
QStringList Operands(const QString& text)
{
    QStringList operands;
    int depth = 0;
    QString operand;
    for (QChar c : text) {
        depth += c == u'[' ? 1 : c == u']' ? -1 : 0;
        if (c == u',' && depth == 0) {
            operands += operand.trimmed();
            operand.clear();
        } else {
            operand += c;
        }
    }
    if (!operand.trimmed().isEmpty())
        operands += operand.trimmed();
    return operands;
}

bool IsMemory(const QString& operand)
{
    static const QRegularExpression segment(QStringLiteral("\\b[c-gs]s:"));
    return operand.contains(u'[') || operand.contains(QStringLiteral("PTR")) || operand.contains(segment);
}

bool StartsWithAny(const QString& mnemonic, std::initializer_list<const char*> prefixes)
{
    return std::any_of(prefixes.begin(), prefixes.end(),
                       [&](const char* prefix) { return mnemonic.startsWith(QLatin1String(prefix)); });
}

} // namespace

namespace MemoryFault {

bool IsMemoryFault(const QString& signalName)
{
    return signalName == u"SIGSEGV" || signalName == u"SIGBUS";
}

// The kernel's own fault codes lie between 0 (sent by a program) and SI_KERNEL (128, a fault
// without an address); only they carry the address reached.
bool TellsAddress(int code)
{
    return code > 0 && code < 128;
}

std::optional<quint64> AddressOf(const QString& pointer)
{
    const QString number = pointer.section(u' ', -1);
    if (!number.startsWith(QStringLiteral("0x")))
        return std::nullopt;
    return StopStateReader::Number(number);
}

TMemoryAccess AccessOf(const QString& instruction)
{
    QStringList words = instruction.simplified().split(u' ');
    while (!words.isEmpty() && StartsWithAny(words.first(), {"rep", "lock"}))
        words.removeFirst();
    if (words.isEmpty())
        return TMemoryAccess::Unknown;
    const QString mnemonic = words.takeFirst();
    const QStringList operands = Operands(words.join(u' '));
    const auto memory = std::count_if(operands.cbegin(), operands.cend(), IsMemory);
    if (memory != 1 || mnemonic == u"lea" || mnemonic == u"xchg")
        return TMemoryAccess::Unknown;
    if (!IsMemory(operands.first()))
        return TMemoryAccess::Read;
    // The memory is the first operand: a store writes it, a comparison or a jump reads it, and
    // anything else (add, inc) reads and then writes it.
    if (StartsWithAny(mnemonic, {"mov", "stos", "set", "fst", "fist"}))
        return TMemoryAccess::Write;
    if (StartsWithAny(mnemonic, {"cmp", "test", "call", "jmp", "bt", "mul", "imul", "div", "idiv", "fld", "fild"})
        && !StartsWithAny(mnemonic, {"btc", "btr", "bts", "cmpxchg"}))
        return TMemoryAccess::Read;
    return TMemoryAccess::Unknown;
}

TMemoryAccess AccessAt(const TStopState& state)
{
    for (const TInstruction& instruction : state.Code) {
        if (instruction.Address == state.Pc)
            return AccessOf(instruction.Text);
    }
    return TMemoryAccess::Unknown;
}

} // namespace MemoryFault
