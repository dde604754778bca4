#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// One flag of the flags register as the CPU window lists it.
struct TFlag {
    const char* Name;
    int Bit;
};

// CF PF AF ZF SF TF IF DF OF, in the order the CPU window shows them.
const QList<TFlag>& FlagsShown();

bool FlagSet(quint64 flags, const TFlag& flag);

// The conditional jumps that would be taken with these flags, one name for each condition
// (JE/JZ for both), in the order of their condition codes: JO, JNO, JB/JC, ... JG.
QStringList JumpsTaken(quint64 flags);

// Whether the instruction (in Intel syntax) jumps with these flags and this count register
// (RCX, ECX or CX, as wide as the program's); none when it is no conditional jump.
std::optional<bool> JumpTaken(const QString& instruction, quint64 flags, quint64 counter);
