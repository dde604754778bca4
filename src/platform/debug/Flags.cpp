#include "Flags.h"

namespace {

enum : int { CF = 0, PF = 2, AF = 4, ZF = 6, SF = 7, TF = 8, IF = 9, DF = 10, OF = 11 };

bool Bit(quint64 flags, int bit)
{
    return (flags >> bit) & 1;
}

// A condition code's test and the mnemonics that jump on it.
struct TCondition {
    bool (*Holds)(quint64 flags);
    const char* Mnemonics;
};

const TCondition Conditions[] = {
    {[](quint64 f) { return Bit(f, OF); }, "JO"},
    {[](quint64 f) { return !Bit(f, OF); }, "JNO"},
    {[](quint64 f) { return Bit(f, CF); }, "JB JC JNAE"},
    {[](quint64 f) { return !Bit(f, CF); }, "JAE JNB JNC"},
    {[](quint64 f) { return Bit(f, ZF); }, "JE JZ"},
    {[](quint64 f) { return !Bit(f, ZF); }, "JNE JNZ"},
    {[](quint64 f) { return Bit(f, CF) || Bit(f, ZF); }, "JBE JNA"},
    {[](quint64 f) { return !Bit(f, CF) && !Bit(f, ZF); }, "JA JNBE"},
    {[](quint64 f) { return Bit(f, SF); }, "JS"},
    {[](quint64 f) { return !Bit(f, SF); }, "JNS"},
    {[](quint64 f) { return Bit(f, PF); }, "JP JPE"},
    {[](quint64 f) { return !Bit(f, PF); }, "JNP JPO"},
    {[](quint64 f) { return Bit(f, SF) != Bit(f, OF); }, "JL JNGE"},
    {[](quint64 f) { return Bit(f, SF) == Bit(f, OF); }, "JGE JNL"},
    {[](quint64 f) { return Bit(f, ZF) || Bit(f, SF) != Bit(f, OF); }, "JLE JNG"},
    {[](quint64 f) { return !Bit(f, ZF) && Bit(f, SF) == Bit(f, OF); }, "JG JNLE"},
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
            jumps += QString::fromLatin1(condition.Mnemonics).split(u' ');
    }
    return jumps;
}
