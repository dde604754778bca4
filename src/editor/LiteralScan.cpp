/*
 * Finds a literal in UTF-16 text by scanning for one of its units and checking the whole literal
 * wherever that unit stands. ChooseUnit picks the unit rarest in source text, or none when
 * ignoring case could match units outside ASCII. FindUnit scans for that unit, sixteen units at a
 * time where SSE2 is built in and then one by one. Find steps from hit to hit and falls back to
 * QStringView::indexOf when no unit was chosen. RequiredLiteral reads a regular expression for a
 * run of plain text that every match holds.
 */
#include "LiteralScan.h"

#include <QtGlobal>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace LiteralScan {
namespace {

// How often a unit stands in source text, from rare (high) to common (low).
int Rarity(char16_t c)
{
    // The index in this string is the score: space scores 0, 'e' 2 and 'z' 27. A unit not listed,
    // such as a digit or punctuation, scores 100 and so is preferred to any letter.
    static const char16_t common[] = u" \tetaoinsrhldcumfpgwybvkxjqz"; // commonest first
    // Upper-case ASCII letters are scored as their lower case.
    if (c >= u'A' && c <= u'Z')
        c = char16_t(c + 32);
    for (int i = 0; common[i]; ++i) {
        if (common[i] == c)
            return i;
    }
    return 100;
}

bool IsAsciiLetter(char16_t c)
{
    // Setting bit 0x20 maps 'A'..'Z' onto 'a'..'z' and leaves lower case as it is, so one range
    // test covers both cases.
    return (c | 0x20) >= u'a' && (c | 0x20) <= u'z';
}

// Letters whose case partners include a unit outside ASCII (the Kelvin sign, the long s).
bool HasWideCasePartner(char16_t c)
{
    return (c | 0x20) == u'k' || (c | 0x20) == u's';
}

} // namespace

TUnit ChooseUnit(QStringView literal, Qt::CaseSensitivity cs)
{
    TUnit best;
    int bestRarity = -1;
    for (qsizetype i = 0; i < literal.size(); ++i) {
        const char16_t c = literal[i].unicode();
        const bool letter = IsAsciiLetter(c);
        // A unit that no case mapping changes, such as a digit or punctuation, matches only itself
        // even when case is ignored.
        const bool caseless = QChar::toLower(c) == c && QChar::toUpper(c) == c && QChar::toCaseFolded(c) == c;
        // When case is ignored, a unit with case partners is usable only if it is an ASCII letter
        // other than k or s, whose two cases differ by bit 0x20 alone.
        if (cs == Qt::CaseInsensitive && !caseless && (!letter || HasWideCasePartner(c)))
            continue;
        // Surrogates are never chosen. A unit only as rare as the best so far is passed over, so
        // the first of equally rare units wins. Example: in "mov eax", 'x' scores 24 and beats 'v'
        // at 22, giving Offset 6.
        if (QChar::isSurrogate(c) || Rarity(c) <= bestRarity)
            continue;
        bestRarity = Rarity(c);
        // XOR with 0x20 flips an ASCII letter's case, 'x' to 'X'. Otherwise OtherCase equals Unit,
        // and the scan compares the same value twice.
        const char16_t other = cs == Qt::CaseInsensitive && letter ? char16_t(c ^ 0x20) : c;
        best = {c, other, i};
    }
    return best;
}

qsizetype FindUnit(QStringView text, qsizetype from, const TUnit& unit)
{
    const char16_t* data = reinterpret_cast<const char16_t*>(text.data());
    const qsizetype size = text.size();
    // A negative From starts the scan at 0.
    qsizetype i = std::max<qsizetype>(from, 0);
#if defined(__SSE2__)
    const __m128i one = _mm_set1_epi16(short(unit.Unit));
    const __m128i other = _mm_set1_epi16(short(unit.OtherCase));
    // Each pass compares 16 units, held in two 8-unit registers, with both cases. Fewer than 16
    // remaining units are left to the plain loop below.
    for (; i + 16 <= size; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i + 8));
        const __m128i hitsA = _mm_or_si128(_mm_cmpeq_epi16(a, one), _mm_cmpeq_epi16(a, other));
        const __m128i hitsB = _mm_or_si128(_mm_cmpeq_epi16(b, one), _mm_cmpeq_epi16(b, other));
        // movemask gives one bit per byte, so two bits per unit, and B's bits sit above A's. The
        // lowest set bit divided by 2 is therefore the unit's index in the block. Example: a hit
        // at unit 3 sets bits 6 and 7, ctz gives 6, and the index is 3.
        const unsigned mask = unsigned(_mm_movemask_epi8(hitsA)) | (unsigned(_mm_movemask_epi8(hitsB)) << 16);
        if (mask != 0)
            return i + __builtin_ctz(mask) / 2;
    }
#endif
    for (; i < size; ++i) {
        if (data[i] == unit.Unit || data[i] == unit.OtherCase)
            return i;
    }
    return -1;
}

bool HasSurrogate(QStringView text)
{
    const char16_t* data = reinterpret_cast<const char16_t*>(text.data());
    const qsizetype size = text.size();
    qsizetype i = 0;
#if defined(__SSE2__)
    // A unit is a surrogate when its top five bits are 11011, that is 0xD800 to 0xDFFF. Masking
    // with 0xF800 and comparing with 0xD800 tests this for 8 units at once.
    const __m128i high5 = _mm_set1_epi16(short(0xF800));
    const __m128i surrogate = _mm_set1_epi16(short(0xD800));
    // Hits are gathered across all blocks and tested once after the loop.
    __m128i any = _mm_setzero_si128();
    for (; i + 8 <= size; i += 8) {
        const __m128i units = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + i));
        any = _mm_or_si128(any, _mm_cmpeq_epi16(_mm_and_si128(units, high5), surrogate));
    }
    if (_mm_movemask_epi8(any) != 0)
        return true;
#endif
    for (; i < size; ++i) {
        if ((data[i] & 0xF800) == 0xD800)
            return true;
    }
    return false;
}

qsizetype Find(QStringView text, QStringView literal, qsizetype from, Qt::CaseSensitivity cs)
{
    const TUnit unit = ChooseUnit(literal, cs);
    // The case rules that ChooseUnit refuses, and an empty literal, are left to Qt's own search.
    if (unit.Unit == 0 || literal.isEmpty())
        return text.indexOf(literal, from, cs);
    // The scan starts Offset units into the text, so a hit never puts the literal's start before
    // From.
    for (qsizetype at = std::max<qsizetype>(from, 0) + unit.Offset;;) {
        const qsizetype hit = FindUnit(text, at, unit);
        // A hit too near the end for the literal to fit ends the search, since any later hit lies
        // further on.
        if (hit < 0 || hit - unit.Offset + literal.size() > text.size())
            return -1;
        const qsizetype start = hit - unit.Offset;
        // The whole literal is compared under Cs. Example: for "mov", Offset is 2, so a 'v' at 10
        // compares text 8 to 10 with the literal.
        if (text.sliced(start, literal.size()).compare(literal, cs) == 0)
            return start;
        // The next scan starts just past this hit, so overlapping matches are still found.
        at = hit + 1;
    }
}

QString RequiredLiteral(QStringView pattern)
{
    // Options, non-capturing groups and lookarounds, all written "(?", and \Q quoting change what
    // the text means, so no literal is offered for them.
    if (pattern.contains(u"(?") || pattern.contains(u"\\Q"))
        return QString();
    QString longest;
    QString run;
    // A tie in length keeps the earlier run.
    const auto endRun = [&]() {
        if (run.size() > longest.size())
            longest = run;
        run.clear();
    };
    // Depth counts the open groups. Text inside a group is never taken, as a group may hold
    // alternatives or be repeated.
    int depth = 0;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        const QChar after = i + 1 < pattern.size() ? pattern[i + 1] : QChar();
        QChar literal;
        // A backslash before punctuation makes that unit literal: \. gives '.'.
        if (c == u'\\' && !after.isNull() && !after.isLetterOrNumber()) {
            literal = after;
            ++i;
        } else if (c == u'\\') {
            // An escape that spells a character by its number or a class by its name.
            if (QStringView(u"xpPuocgkN0123456789").contains(after))
                return QString();
            // Another lettered escape, such as \d or \s, stands for no single unit: its letter is
            // skipped and the run ends.
            ++i;
        } else if (c == u'[') {
            // A class is skipped up to its closing bracket, with a ']' right after '[' counted as
            // a member and escaped units inside skipped as well; the run ends there.
            for (i += (after == u']') ? 2 : 1; i < pattern.size() && pattern[i] != u']'; ++i)
                i += pattern[i] == u'\\' ? 1 : 0;
        } else if (c == u'{') {
            // A counted repeat is skipped up to its '}'. The unit before the '{' was already left
            // out of the run.
            while (i + 1 < pattern.size() && pattern[i] != u'}')
                ++i;
        } else if (c == u'|' && depth == 0) {
            // An alternative at the outermost level means no run is held by every match.
            return QString();
        } else if (c == u'(' || c == u')') {
            depth += c == u'(' ? 1 : -1;
        } else if (!QStringView(u"|.^$*+?{}").contains(c)) {
            literal = c;
        }
        const QChar next = i + 1 < pattern.size() ? pattern[i + 1] : QChar();
        // A unit that may be absent, because it is followed by ?, * or {, is not taken and breaks
        // the run. Example: "ab?c" gives runs "a" and "c", and "a" is kept.
        if (literal.isNull() || depth > 0 || next == u'?' || next == u'*' || next == u'{') {
            endRun();
            continue;
        }
        run += literal;
        // A unit followed by + stands at least once but may repeat, so it is taken and then closes
        // the run: "ab+c" gives "ab".
        if (next == u'+')
            endRun();
    }
    endRun();
    return longest;
}

} // namespace LiteralScan
