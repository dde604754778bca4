/*
 * Turns the stopped program's data into the texts of the CPU window: hexadecimal values and
 * addresses, in a 16-bit program as segment and offset, the named parts of general registers, a
 * stack word's place from the stack and frame pointers, little-endian units read from bytes, dump
 * characters, and expressions for gdb from what the user typed. Every function works only from its
 * arguments and keeps no state.
 */
#include "CpuText.h"

#include <QRegularExpression>

namespace CpuText {

QString Hex(quint64 value, int bytes)
{
    // The width is a minimum: Hex(0x1F, 2) gives "001F", and a larger value keeps all its digits.
    return QStringLiteral("%1").arg(value, bytes * 2, 16, QLatin1Char('0')).toUpper();
}

QString Address(quint64 address, int width, std::optional<quint64> segment)
{
    if (width != 2)
        return Hex(address, width);
    const quint64 base = segment ? *segment << 4 : 0;
    // A segment covers the 64 KB from its value times 16: with segment 0x1234, address 0x12350 is
    // offset 0x10 and reads "1234:0010"; outside that range it reads "12350".
    if (segment && address >= base && address - base <= 0xFFFF)
        return Hex(*segment, 2) + u':' + Hex(address - base, 2);
    return QStringLiteral("%1").arg(address, 5, 16, QLatin1Char('0')).toUpper();
}

QString Address(const TStopState& state, quint64 address, QStringView segment)
{
    // An empty name or a register the stop does not have leaves the address in its flat form.
    const TRegisterValue* reg = segment.isEmpty() ? nullptr : state.Register(segment);
    return Address(address, state.Width, reg ? std::optional<quint64>(reg->Value) : std::nullopt);
}

namespace {

struct TPart {
    QString Name;
    int Shift;
    int Bytes;
};

QList<TPart> PartsOf(const QString& name, int width)
{
    const QString lower = name.toLower();
    QString base = lower;
    // A 64-bit rXX name or a 32-bit eXX name is reduced to its two-letter base; r8 to r15 keep the
    // digit and are handled below.
    if (width == 8 && lower.startsWith(u'r') && lower.size() == 3 && !lower[1].isDigit())
        base = lower.mid(1); // rax -> ax
    else if (width == 4 && lower.startsWith(u'e') && lower.size() == 3)
        base = lower.mid(1); // eax -> ax
    QList<TPart> parts;
    // In a 16-bit program a two-letter name ending in x splits into its high byte, shifted by 8,
    // and its low byte.
    if (width == 2 && lower.size() == 2 && lower.endsWith(u'x')) // ax -> AH AL
        return {{QString(lower[0].toUpper()) + u'H', 8, 1}, {QString(lower[0].toUpper()) + u'L', 0, 1}};
    if (width == 8 && lower.size() >= 2 && lower[1].isDigit()) { // r8 .. r15
        const QString up = lower.toUpper();
        return {{up + u'D', 0, 4}, {up + u'W', 0, 2}, {up + u'B', 0, 1}};
    }
    // A name that lost no prefix, such as a 16-bit si or a segment register, or whose base is not
    // two letters, has no parts; rax gives EAX, AX, AH and AL, and rsi gives ESI and SI.
    if (base == lower || base.size() != 2)
        return parts;
    if (width == 8)
        parts.append({u'E' + base.toUpper(), 0, 4});
    parts.append({base.toUpper(), 0, 2});
    if (base.endsWith(u'x')) {
        parts.append({QString(base[0].toUpper()) + u'H', 8, 1});
        parts.append({QString(base[0].toUpper()) + u'L', 0, 1});
    }
    return parts;
}

// Small offsets read the same in either base; larger ones are written as hexadecimal.
QString Offset(qint64 value)
{
    return value < 10 ? QString::number(value) : QStringLiteral("0x") + QString::number(value, 16);
}

} // namespace

QList<TRegisterValue> RegisterParts(const TRegisterValue& reg, int width)
{
    QList<TRegisterValue> parts;
    // Instruction pointers and flags registers are shown whole.
    if (reg.Name.endsWith(QStringLiteral("ip")) || reg.Name.contains(QStringLiteral("flags")))
        return parts;
    for (const TPart& part : PartsOf(reg.Name, width)) {
        // Eight bytes take the full mask because shifting a 64-bit value by 64 is undefined; AH of
        // 0x1122334455667788 is (value >> 8) & 0xFF = 0x77.
        const quint64 mask = part.Bytes == 8 ? ~quint64(0) : (quint64(1) << (part.Bytes * 8)) - 1;
        parts.append({part.Name, (reg.Value >> part.Shift) & mask, reg.Changed});
    }
    return parts;
}

QString StackOffsets(quint64 address, quint64 sp, quint64 bp, int width)
{
    const QString prefix = width == 8 ? QStringLiteral("r") : width == 4 ? QStringLiteral("e") : QString();
    auto offset = [&](const QString& name, quint64 base) {
        // The difference wraps as unsigned and reads as signed, so a word below the pointer gets a
        // minus sign: sp + 8 gives "[rsp+8]", sp + 16 "[rsp+0x10]", sp itself "[rsp]".
        const qint64 delta = qint64(address - base);
        const QString sign = delta < 0 ? QStringLiteral("-") : QStringLiteral("+");
        return delta == 0 ? QStringLiteral("[%1]").arg(name)
                          : QStringLiteral("[%1%2%3]").arg(name, sign, Offset(qAbs(delta)));
    };
    QString text = offset(prefix + QStringLiteral("sp"), sp);
    // A frame pointer that points somewhere else (zero in a program that never set it) says nothing.
    if (bp != 0 && qAbs(qint64(address - bp)) <= 0x1000)
        text += u' ' + offset(prefix + QStringLiteral("bp"), bp);
    return text;
}

quint64 UnitAt(const QByteArray& bytes, qsizetype offset, int size)
{
    quint64 value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | quint8(offset + i < bytes.size() ? bytes[offset + i] : 0);
    return value;
}

QChar DumpChar(char byte)
{
    // A byte from 0x7f up fails one of the two tests whether char is signed or not, and shows as
    // ".".
    return byte >= 0x20 && byte < 0x7f ? QChar::fromLatin1(byte) : QChar(u'.');
}

QString MemoryExpression(const QString& typed)
{
    static const QRegularExpression registerName(
        QStringLiteral("^([er]?(ax|bx|cx|dx|si|di|bp|sp|ip)|[abcd][hl]|r([89]|1[0-5])[dwb]?|[cdefgs]s)$"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression symbol(QStringLiteral("^[A-Za-z_.?@][A-Za-z0-9_.$?@#~]*$"));
    const QString text = typed.trimmed();
    // Register names would also match the symbol pattern, so they are tested first; otherwise
    // "eax" would become "&eax". A number or "$rsp+8" matches neither and passes unchanged.
    if (registerName.match(text).hasMatch())
        return u'$' + text.toLower();
    if (symbol.match(text).hasMatch())
        return u'&' + text;
    return text;
}

} // namespace CpuText
