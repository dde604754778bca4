/*
 * Measures, from the bytes at the instruction pointer, how far a debugger's step over must run for
 * the instructions it treats as one step. StepOverLength skips the prefixes and notes any REP or
 * REPNE among them. It then sizes CALLs, INTs and repeated string instructions from the opcode;
 * for FF /2 and /3 it also reads the ModR/M byte. Any other instruction gives 0.
 */
#include "InstructionLength.h"

namespace {

bool IsSegmentPrefix(uint8_t byte)
{
    // F0h (LOCK) is skipped along with the segment overrides.
    return byte == 0x26 || byte == 0x2E || byte == 0x36 || byte == 0x3E || byte == 0xF0;
}

bool IsStringInstruction(uint8_t byte)
{
    return (byte >= 0xA4 && byte <= 0xA7) || (byte >= 0xAA && byte <= 0xAF) || (byte >= 0x6C && byte <= 0x6F);
}

// The bytes of a ModR/M byte and its displacement, in 16-bit addressing.
int ModRmLength(uint8_t modRm)
{
    const int mode = modRm >> 6, rm = modRm & 7;
    if (mode == 0)
        return rm == 6 ? 3 : 1;
    return mode == 1 ? 2 : mode == 2 ? 3 : 1;
}

} // namespace

int StepOverLength(const QByteArray& code)
{
    auto byteAt = [&code](int at) { return at < code.size() ? uint8_t(code[at]) : uint8_t(0); };
    int at = 0;
    bool repeat = false;
    // The loop stops before the last byte, so the opcode is always read from Code. byteAt gives 0
    // past the end of Code.
    while (at < code.size() - 1 && (IsSegmentPrefix(uint8_t(code[at])) || uint8_t(code[at]) == 0xF2 || uint8_t(code[at]) == 0xF3)) {
        repeat = repeat || uint8_t(code[at]) >= 0xF2;
        ++at;
    }
    const uint8_t opcode = byteAt(at);
    switch (opcode) {
    // CALL rel16 takes 3 bytes and CALL ptr16:16 takes 5; F3 A4 (REP MOVSB) reaches the default
    // case and gives 2.
    case 0xE8: return at + 3;
    case 0x9A: return at + 5;
    case 0xCD: return at + 2;
    case 0xCC:
    case 0xCE: return at + 1;
    case 0xFF: {
        const uint8_t modRm = byteAt(at + 1);
        const int operation = (modRm >> 3) & 7;
        // /2 and /3 are the near and far indirect CALLs: FF 16 34 12 gives 1 + 3 = 4.
        return operation == 2 || operation == 3 ? at + 1 + ModRmLength(modRm) : 0;
    }
    default:
        return repeat && IsStringInstruction(opcode) ? at + 1 : 0;
    }
}
