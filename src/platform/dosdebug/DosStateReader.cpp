/*
 * Builds the stop state the CPU window shows from a stopped machine and the source map. Read sets
 * the comparison base, then fills the registers, the code, the stack and the watched memory, and
 * keeps the result as last_. Each part is compared with before_, the state read at the previous
 * stop. A re-read at the same stop therefore still marks what the last step changed. Screen is
 * static and reads video memory directly.
 */
#include "DosStateReader.h"

#include "Disassembler16.h"
#include "DosAddress.h"

namespace {

// The longest 16-bit instruction with its prefixes.
constexpr uint32_t LongestInstruction = 15;
// How far before CS:IP the listing begins, at most: a few source lines.
constexpr uint32_t CodeBefore = 96;
constexpr int LinesBefore = 8;

// Turns a stop reason into the state's reason text; any reason not listed becomes "stopped".
QString ReasonOf(TDosStopReason reason)
{
    switch (reason) {
    case TDosStopReason::Breakpoint: return QStringLiteral("breakpoint-hit");
    case TDosStopReason::Stepped: return QStringLiteral("end-stepping-range");
    case TDosStopReason::Break: return QStringLiteral("break");
    case TDosStopReason::Fault: return QStringLiteral("fault");
    case TDosStopReason::Unsupported: return QStringLiteral("unsupported");
    default: return QStringLiteral("stopped");
    }
}

} // namespace

TStopState TDosStateReader::Read(const TDosMachine& machine, const TDosStop& stop, bool newStop)
{
    // Only a new stop moves the comparison base. A re-read after Watch or a register set still
    // compares with the stop before, not with itself.
    if (newStop)
        before_ = last_;
    TStopState state;
    const TDosRegisters r = machine.Registers();
    state.Width = 2;
    state.Reason = ReasonOf(stop.Reason);
    // Only faults and unsupported instructions carry their text as the signal name.
    if (stop.Reason == TDosStopReason::Fault || stop.Reason == TDosStopReason::Unsupported)
        state.SignalName = stop.Text;
    state.Pc = Linear(r.CS, r.IP);
    state.Line = map_.LineAt(uint32_t(state.Pc));
    state.File = state.Line > 0 ? map_.Source() : QString();
    ReadRegisters(state, r);
    ReadCode(state, machine, r);
    TMemoryRegion stack;
    stack.Expression = QStringLiteral("ss:sp");
    // The stack is cut at the end of its segment: with SP at 0xFFF0 it is 16 bytes, not 32.
    stack.Length = std::min(StackWords * 2, 0x10000 - r.SP);
    state.Stack = ReadRegion(stack, machine, Linear(r.SS, r.SP));
    if (!watch_.Expression.isEmpty()) {
        const TDosAddress address = EvaluateDosAddress(watch_.Expression, r, map_);
        TMemoryRegion region = watch_;
        region.Segment = address.Segment;
        region.Error = address.Error;
        // An address that does not evaluate keeps its error and has no bytes.
        state.Memory = {address.Error.isEmpty() ? ReadRegion(region, machine, address.Linear) : region};
    }
    last_ = state;
    return state;
}

void TDosStateReader::Watch(const QString& expression, int length)
{
    // Clears every address, byte and error of the earlier watch; the next Read evaluates the
    // expression.
    watch_ = {};
    watch_.Expression = expression;
    watch_.Length = length;
}

void TDosStateReader::ReadRegisters(TStopState& state, const TDosRegisters& r) const
{
    static const QStringList names = DosRegisterNames();
    for (const QString& key : names) {
        const quint64 value = *DosRegisterValue(r, key);
        const TRegisterValue* before = before_.Register(key);
        // A register with no earlier value, as at the first stop, is its own old value, so it is
        // not marked changed.
        const quint64 old = before ? before->Value : value;
        state.Registers.append({key, value, old != value, old});
    }
}

// The code from a few source lines before CS:IP (where decoding from there meets CS:IP) on.
void TDosStateReader::ReadCode(TStopState& state, const TDosMachine& machine, const TDosRegisters& r) const
{
    const uint32_t pc = uint32_t(state.Pc);
    const uint32_t start = CodeStart(pc, r.CS, machine);
    // The lead-in plus room for CodeAfter instructions of the longest length: 24 × 15 = 360 bytes
    // from CS:IP.
    const QByteArray bytes = machine.ReadMemory(start, pc - start + CodeAfter * LongestInstruction);
    int after = 0;
    for (const TDecodedInstruction& decoded : Disassemble16(bytes, start, uint16_t(start - (uint32_t(r.CS) << 4)), 4 * CodeAfter)) {
        // The count reaches 25 on the 25th instruction from CS:IP, so 24 are listed, the current
        // one included.
        if (decoded.Address >= pc && ++after > CodeAfter)
            break;
        const int line = map_.LineAt(decoded.Address);
        state.Code.append({decoded.Address, decoded.Text, line > 0 ? map_.Source() : QString(), line});
    }
}

uint32_t TDosStateReader::CodeStart(uint32_t pc, uint16_t codeSegment, const TDosMachine& machine) const
{
    const uint32_t segmentStart = uint32_t(codeSegment) << 4;
    const int line = map_.LineAt(pc);
    // The farthest line is tried first, so the longest lead-in that decodes in step wins. A PC
    // with no source line starts at itself.
    for (int back = LinesBefore; back > 0 && line > 0; --back) {
        const std::optional<uint32_t> from = map_.AddressOf(std::max(1, line - back));
        // Skips a line without code, one past CS:IP, one more than CodeBefore bytes back, or one
        // before the segment start, where the offset within CS would wrap.
        if (!from || *from > pc || pc - *from > CodeBefore || *from < segmentStart)
            continue;
        const QList<TDecodedInstruction> decoded = Disassemble16(machine.ReadMemory(*from, pc - *from + 1), *from,
                                                                 uint16_t(*from - segmentStart), int(CodeBefore));
        // Decoding from data or from mid-instruction can step over CS:IP; only a start that lands
        // on it exactly is taken.
        if (std::any_of(decoded.cbegin(), decoded.cend(), [pc](const TDecodedInstruction& d) { return d.Address == pc; }))
            return *from;
    }
    return pc;
}

TMemoryRegion TDosStateReader::ReadRegion(TMemoryRegion region, const TDosMachine& machine, uint32_t linear) const
{
    region.Address = linear;
    // A negative length reads nothing.
    region.Bytes = machine.ReadMemory(linear, uint32_t(std::max(0, region.Length)));
    // Compared byte by byte at the same address with what the stop before showed.
    const TMemoryRegion* before = region.Expression == before_.Stack.Expression ? &before_.Stack : nullptr;
    for (const TMemoryRegion& watched : before_.Memory) {
        if (watched.Expression == region.Expression)
            before = &watched;
    }
    for (qsizetype i = 0; i < region.Bytes.size(); ++i) {
        // Below the earlier start the index wraps to a huge value and fails the bounds test. With
        // the earlier region at 0x1000 and this one at 0x0FFE, bytes 0 and 1 are unchanged and
        // byte 2 compares with earlier byte 0.
        const quint64 at = linear + quint64(i) - (before ? before->Address : 0);
        region.Changed.append(before && at < quint64(before->Bytes.size()) && before->Bytes[qsizetype(at)] != region.Bytes[i]);
    }
    return region;
}

TDosScreenImage TDosStateReader::Screen(const uint8_t* memory)
{
    // No bounds are checked, so Memory must hold every address read here.
    const auto bytes = [memory](uint32_t linear, int size) {
        return QByteArray(reinterpret_cast<const char*>(memory + linear), size);
    };
    TDosScreenImage image;
    image.Mode = memory[Linear(0x0040, 0x0049)];
    // Mode 0x13 takes one byte per pixel at 0xA0000 and three bytes for each of 256 palette
    // entries. Any other mode is read as text at 0xB8000, two bytes per cell.
    if (image.Mode == 0x13) {
        image.Pixels = bytes(0xA0000, TDosScreenImage::Width * TDosScreenImage::Height);
        image.Palette = bytes(PaletteAddress, 256 * 3);
        return image;
    }
    image.Text = bytes(0xB8000, TDosScreenImage::Columns * TDosScreenImage::Rows * 2);
    image.CursorColumn = memory[Linear(0x0040, 0x0050)];
    image.CursorRow = memory[Linear(0x0040, 0x0051)];
    return image;
}
