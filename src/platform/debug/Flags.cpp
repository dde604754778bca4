/*
 * Reads the bits of the x86 flags register for the CPU window: the flags it lists, the sixteen
 * condition codes of the Conditions table and whether a given conditional jump or loop instruction
 * would jump. JumpsTaken walks the table in order; JumpTaken first looks the mnemonic up in the
 * table and then tests the jumps that depend on the count register.
 */
#include "Flags.h"

namespace {

// Bit positions of the flags in the flags register.
enum : int { CF = 0, PF = 2, AF = 4, ZF = 6, SF = 7, TF = 8, IF = 9, DF = 10, OF = 11 };

bool Bit(quint64 flags, int bit)
{
    return (flags >> bit) & 1;
}

// A condition code's test, the name the CPU window gives it, and every mnemonic that jumps
// on it.
struct TCondition {
    bool (*Holds)(quint64 flags);
    const char* Shown;
    const char* Mnemonics;
};

// One entry for each condition code, in code order from 0 to 15; with flags 0x44 (PF and ZF set)
// JNO, JAE/JNC, JE/JZ, JBE, JNS, JP, JGE and JLE hold.
const TCondition Conditions[] = {
    {[](quint64 f) { return Bit(f, OF); }, "JO", "JO"},
    {[](quint64 f) { return !Bit(f, OF); }, "JNO", "JNO"},
    {[](quint64 f) { return Bit(f, CF); }, "JB/JC", "JB JC JNAE"},
    {[](quint64 f) { return !Bit(f, CF); }, "JAE/JNC", "JAE JNB JNC"},
    {[](quint64 f) { return Bit(f, ZF); }, "JE/JZ", "JE JZ"},
    {[](quint64 f) { return !Bit(f, ZF); }, "JNE/JNZ", "JNE JNZ"},
    {[](quint64 f) { return Bit(f, CF) || Bit(f, ZF); }, "JBE", "JBE JNA"},
    {[](quint64 f) { return !Bit(f, CF) && !Bit(f, ZF); }, "JA", "JA JNBE"},
    {[](quint64 f) { return Bit(f, SF); }, "JS", "JS"},
    {[](quint64 f) { return !Bit(f, SF); }, "JNS", "JNS"},
    {[](quint64 f) { return Bit(f, PF); }, "JP", "JP JPE"},
    {[](quint64 f) { return !Bit(f, PF); }, "JNP", "JNP JPO"},
    {[](quint64 f) { return Bit(f, SF) != Bit(f, OF); }, "JL", "JL JNGE"},
    {[](quint64 f) { return Bit(f, SF) == Bit(f, OF); }, "JGE", "JGE JNL"},
    {[](quint64 f) { return Bit(f, ZF) || Bit(f, SF) != Bit(f, OF); }, "JLE", "JLE JNG"},
    {[](quint64 f) { return !Bit(f, ZF) && Bit(f, SF) == Bit(f, OF); }, "JG", "JG JNLE"},
};

} // namespace

const QList<TFlag>& FlagsShown()
{
    static const QList<TFlag> flags = {{"CF", CF}, {"PF", PF}, {"AF", AF}, {"ZF", ZF}, {"SF", SF},
                                       {"TF", TF}, {"IF", IF}, {"DF", DF}, {"OF", OF}};
    return flags;
}

bool FlagSet(quint64 flags, const TFlag& flag)
{
    return Bit(flags, flag.Bit);
}

QStringList JumpsTaken(quint64 flags)
{
    QStringList jumps;
    for (const TCondition& condition : Conditions) {
        if (condition.Holds(flags))
            jumps += QString::fromLatin1(condition.Shown);
    }
    return jumps;
}

std::optional<bool> JumpTaken(const QString& instruction, quint64 flags, quint64 counter)
{
    // Only the first word counts, upper-cased: "jne 0x401000" is looked up as JNE.
    const QString mnemonic = instruction.section(u' ', 0, 0, QString::SectionSkipEmpty).toUpper();
    for (const TCondition& condition : Conditions) {
        if (QString::fromLatin1(condition.Mnemonics).split(u' ').contains(mnemonic))
            return condition.Holds(flags);
    }
    // JCXZ and JECXZ test only the low 16 or 32 bits of the count register.
    const quint64 cx = counter & 0xFFFF;
    const quint64 ecx = counter & 0xFFFFFFFF;
    if (mnemonic == u"JCXZ")
        return cx == 0;
    if (mnemonic == u"JECXZ")
        return ecx == 0;
    if (mnemonic == u"JRCXZ")
        return counter == 0;
    // LOOP counts down first, then jumps while the count is not zero.
    if (mnemonic == u"LOOP")
        return counter != 1;
    if (mnemonic == u"LOOPE" || mnemonic == u"LOOPZ")
        return counter != 1 && Bit(flags, ZF);
    if (mnemonic == u"LOOPNE" || mnemonic == u"LOOPNZ")
        return counter != 1 && !Bit(flags, ZF);
    // Anything else, an unconditional JMP included, gives none.
    return std::nullopt;
}
