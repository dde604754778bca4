/*
 * Maps register names to TDosRegisters fields through one table that listing, reading and setting
 * all walk, and turns typed text into a linear address. The text is tried as segment:offset, then
 * a lone register, then a symbol of the map, then a hex number; the result also names the segment
 * register used, if any, or holds an error text.
 */
#include "DosAddress.h"

#include <QRegularExpression>

namespace {

struct TRegisterField {
    const char* Name;
    uint16_t TDosRegisters::*Field;
};

// Names are lower case; lookups ignore case, and DosRegisterNames gives them in this order.
constexpr TRegisterField RegisterFields[] = {
    {"ax", &TDosRegisters::AX}, {"bx", &TDosRegisters::BX}, {"cx", &TDosRegisters::CX},
    {"dx", &TDosRegisters::DX}, {"si", &TDosRegisters::SI}, {"di", &TDosRegisters::DI},
    {"bp", &TDosRegisters::BP}, {"sp", &TDosRegisters::SP}, {"cs", &TDosRegisters::CS},
    {"ds", &TDosRegisters::DS}, {"es", &TDosRegisters::ES}, {"ss", &TDosRegisters::SS},
    {"ip", &TDosRegisters::IP}, {"flags", &TDosRegisters::Flags}};

// Numbers are always hexadecimal: 0x1F, 1Fh and 1F all read as 31.
const QRegularExpression HexNumber(QStringLiteral("^(?:0x([0-9a-f]+)|([0-9a-f]+)h?)$"), QRegularExpression::CaseInsensitiveOption);

std::optional<uint32_t> NumberOf(const QString& text)
{
    const QRegularExpressionMatch match = HexNumber.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    bool ok = false;
    // Only one group captures, so joining both gives the digits; more than 32 bits fails here.
    const uint32_t value = (match.captured(1) + match.captured(2)).toUInt(&ok, 16);
    return ok ? std::optional<uint32_t>(value) : std::nullopt;
}

// A register's value, or a number.
std::optional<uint32_t> ValueOf(const QString& text, const TDosRegisters& registers)
{
    if (const std::optional<uint16_t> value = DosRegisterValue(registers, text))
        return *value;
    return NumberOf(text);
}

} // namespace

QStringList DosRegisterNames()
{
    QStringList names;
    for (const TRegisterField& field : RegisterFields)
        names.append(QString::fromLatin1(field.Name));
    return names;
}

std::optional<uint16_t> DosRegisterValue(const TDosRegisters& registers, const QString& name)
{
    for (const TRegisterField& field : RegisterFields) {
        if (name.compare(QLatin1String(field.Name), Qt::CaseInsensitive) == 0)
            return registers.*field.Field;
    }
    return std::nullopt;
}

bool SetDosRegister(TDosRegisters& registers, const QString& name, uint16_t value)
{
    for (const TRegisterField& field : RegisterFields) {
        if (name.compare(QLatin1String(field.Name), Qt::CaseInsensitive) == 0) {
            registers.*field.Field = value;
            return true;
        }
    }
    return false;
}

TDosAddress EvaluateDosAddress(const QString& typed, const TDosRegisters& registers, const TDosSourceMap& map)
{
    const QString text = typed.trimmed();
    const qsizetype colon = text.indexOf(u':');
    // colon > 0 needs text before the colon; a leading colon is not split.
    if (colon > 0) {
        const QString segmentText = text.left(colon).trimmed(), offsetText = text.mid(colon + 1).trimmed();
        const std::optional<uint32_t> segment = ValueOf(segmentText, registers), offset = ValueOf(offsetText, registers);
        // Each part may be a register or hex number but must fit 16 bits: ds:1234 passes, 10000:0
        // fails.
        if (!segment || !offset || *segment > 0xFFFF || *offset > 0xFFFF)
            return {0, {}, QStringLiteral("%1 is no segment:offset address.").arg(text)};
        // Only a segment given by register name is reported, lower-cased.
        const bool named = DosRegisterValue(registers, segmentText).has_value();
        return {Linear(uint16_t(*segment), uint16_t(*offset)), named ? segmentText.toLower() : QString(), {}};
    }
    if (const std::optional<uint16_t> offset = DosRegisterValue(registers, text)) {
        // A lone register is an offset in its usual segment: sp and bp in ss, the rest in ds; with
        // DS=1000h and BX=20h, bx gives 10020h.
        const QString segment = text.compare(u"sp", Qt::CaseInsensitive) == 0 || text.compare(u"bp", Qt::CaseInsensitive) == 0
            ? QStringLiteral("ss") : QStringLiteral("ds");
        return {Linear(*DosRegisterValue(registers, segment), *offset), segment, {}};
    }
    if (const std::optional<uint32_t> symbol = map.SymbolAddress(text))
        return {*symbol, QStringLiteral("ds"), {}};
    // A bare number must lie below RealModeMemorySize: 10FFFF is accepted, 110000 is not.
    if (const std::optional<uint32_t> linear = NumberOf(text); linear && *linear < RealModeMemorySize)
        return {*linear, {}, {}};
    return {0, {}, QStringLiteral("No symbol \"%1\" in the program.").arg(text)};
}
