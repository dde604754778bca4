#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One flag of the flags register as the CPU window lists it.
struct TFlag {
    const char* Name;
    int Bit;
};

// CF PF AF ZF SF TF IF DF OF, in the order the CPU window shows them.
const QList<TFlag>& FlagsShown();

bool FlagSet(quint64 flags, const TFlag& flag);

// The conditional jumps (every mnemonic, synonyms included) that would be taken with these
// flags, in the order of their condition codes: JO, JNO, JB/JC/JNAE, ... JG/JNLE.
QStringList JumpsTaken(quint64 flags);
