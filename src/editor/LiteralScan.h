#pragma once

#include <QString>
#include <QStringView>

// Fast scans of UTF-16 text for a literal: a vectorised pass for one chosen unit of the text
// looked for (the one least likely in source text), each place it stands then checked whole.
namespace LiteralScan {

// A unit to scan for, with the other case of an ASCII letter when case is ignored.
struct TUnit {
    char16_t Unit = 0;
    char16_t OtherCase = 0;
    qsizetype Offset = 0; // its place in the literal
};

// The unit of Literal to scan for; none (Unit 0) when no unit can stand for the literal
// under Cs (a letter outside ASCII, or one whose case partners reach outside ASCII, when case
// is ignored).
TUnit ChooseUnit(QStringView literal, Qt::CaseSensitivity cs);
// Where Unit (or its other case) first stands in Text at or after From; -1 when nowhere.
qsizetype FindUnit(QStringView text, qsizetype from, const TUnit& unit);
// Whether Text holds a unit of a surrogate pair (a character beyond 16 bits, or half of one).
bool HasSurrogate(QStringView text);
// Where Literal first stands in Text at or after From; -1 when nowhere. As
// QStringView::indexOf, faster.
qsizetype Find(QStringView text, QStringView literal, qsizetype from, Qt::CaseSensitivity cs);

// The longest run of literal text that every match of the regular expression Pattern holds,
// read from its outermost level only; empty when none can be told safely (alternatives at the
// outermost level, options set inside the pattern, quoted runs).
QString RequiredLiteral(QStringView pattern);

} // namespace LiteralScan
