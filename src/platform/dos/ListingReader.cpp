#include "ListingReader.h"

#include "NasmSections.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

enum class TStyle { Nasm, Tasm, Masm };

// NASM: line number, offset of eight digits, the code, a nesting mark, the source.
const QRegularExpression NasmLine(QStringLiteral("^\\s*(\\d+) (?:([0-9A-F]{8}) (\\S*))?\\s*(<\\d+>)?(.*)$"));
// Tasm: line number, maybe a nesting level, offset of four digits, the code, the source.
const QRegularExpression TasmLine(QStringLiteral("^\\s*(\\d+)\\s+(?:\\d\\s+)?([0-9A-F]{4})(?:\\s+((?:[0-9A-F]{2,4}[a-z]?\\s?)+))?\\s*(.*)$"));
// MASM: offset, the code, a mark column (a digit for a macro's lines, C for an included file's), the source.
const QRegularExpression MasmLine(QStringLiteral("^ ([0-9A-F]{4,8})((?:\\s+[0-9A-F-]{2,8}(?: [RE])?)*)\\s*(?:\\t|  +)([1-9C]?)\\s*\\t?(.*)$"));
const QRegularExpression OrgDirective(QStringLiteral("^\\s*org\\s+([0-9a-fA-F]+)(h?)\\b"), QRegularExpression::CaseInsensitiveOption);
const QRegularExpression SegmentStart(QStringLiteral("^\\s*(\\w+)\\s+segment\\b"), QRegularExpression::CaseInsensitiveOption);
const QRegularExpression SegmentEnd(QStringLiteral("^\\s*\\w+\\s+ends\\b"), QRegularExpression::CaseInsensitiveOption);

TStyle StyleOf(const QStringList& lines)
{
    for (const QString& line : lines) {
        if (line.contains(QLatin1String("Turbo Assembler")))
            return TStyle::Tasm;
        if (line.contains(QLatin1String("Macro Assembler")))
            return TStyle::Masm;
        if (NasmLine.match(line).hasMatch() && QRegularExpression(QStringLiteral("^\\s*\\d+ [0-9A-F]{8} ")).match(line).hasMatch())
            return TStyle::Nasm;
    }
    return TStyle::Tasm;
}

// The offsets a listing shows are those of the code: a line with an offset but no code (a label,
// a directive) makes nothing. Whether the line is new.
bool Keep(TListing& listing, int sourceLine, const QString& segment, uint32_t offset)
{
    if (!listing.Lines.isEmpty() && listing.Lines.last().SourceLine == sourceLine)
        return false;
    listing.Lines.append({sourceLine, segment, offset});
    return true;
}

uint32_t NumberOf(const QString& digits, bool hexadecimal)
{
    return digits.toUInt(nullptr, hexadecimal ? 16 : 10);
}

// Follows the segments a source line opens and closes: NAME SEGMENT opens one inside the open
// one, NAME ENDS goes back to it, .CODE and .DATA take the open one's place.
void FollowSegment(QStringList& open, const QString& source)
{
    const QString entered = SegmentDirective(source);
    if (entered.isNull())
        return;
    if (entered.isEmpty()) {
        if (!open.isEmpty())
            open.removeLast();
    } else if (source.trimmed().startsWith(u'.') && !open.isEmpty()) {
        open.last() = entered;
    } else {
        open.append(entered);
    }
}

// NASM lists each line's offset in its section; the lines are kept with their offsets in the file.
TListing ReadNasm(const QStringList& lines)
{
    TListing listing;
    TNasmSections sections;
    QList<int> sectionOf; // of each line kept
    bool origin = false;
    int listedLine = 0; // the line of the listed file that the nested lines come from
    for (const QString& line : lines) {
        const QRegularExpressionMatch match = NasmLine.match(line);
        if (!match.hasMatch())
            continue;
        const bool nested = !match.captured(4).isEmpty();
        if (!nested)
            listedLine = match.captured(1).toInt();
        if (const QRegularExpressionMatch org = OrgDirective.match(match.captured(5)); org.hasMatch() && !nested && !origin) {
            listing.Origin = NumberOf(org.captured(1), !org.captured(2).isEmpty());
            origin = true;
        }
        if (match.captured(2).isEmpty()) {
            sections.Follow(match.captured(5));
        } else if (!match.captured(3).isEmpty()) {
            origin = true;
            const uint32_t offset = match.captured(2).toUInt(nullptr, 16);
            sections.Note(offset, NasmListedBytes(line));
            if (Keep(listing, listedLine, {}, offset))
                sectionOf.append(sections.Current());
        }
    }
    const QList<uint32_t> starts = sections.FileStarts(listing.Origin);
    for (qsizetype i = 0; i < listing.Lines.size(); ++i)
        listing.Lines[i].Offset += starts[sectionOf[i]];
    return listing;
}

TListing ReadTasm(const QStringList& lines)
{
    TListing listing;
    QStringList open;
    for (const QString& line : lines) {
        const QRegularExpressionMatch match = TasmLine.match(line);
        if (!match.hasMatch())
            continue;
        FollowSegment(open, match.captured(4));
        if (!match.captured(3).trimmed().isEmpty())
            Keep(listing, match.captured(1).toInt(), open.value(open.size() - 1), match.captured(2).toUInt(nullptr, 16));
    }
    return listing;
}

TListing ReadMasm(const QStringList& lines)
{
    TListing listing;
    QStringList open;
    int sourceLine = 0;
    bool body = false, heading = false;
    for (const QString& line : lines) {
        if (line.startsWith(QLatin1String("Segments and Groups:")) || line.startsWith(QLatin1String("Symbols:")))
            break;
        if (line.contains(QLatin1String("Macro Assembler")) || line.startsWith(u'\f')) {
            body = heading = false; // a page heading: its title line and blank lines follow
            continue;
        }
        if (!body) {
            heading = heading || line.trimmed().isEmpty(); // past the title, blank lines end the heading
            body = heading && !line.trimmed().isEmpty();
            if (!body)
                continue;
        }
        const QRegularExpressionMatch match = MasmLine.match(line);
        const QString mark = match.captured(3);
        if (!mark.isEmpty())
            continue;
        ++sourceLine;
        FollowSegment(open, match.hasMatch() ? match.captured(4) : line);
        if (match.hasMatch() && !match.captured(2).trimmed().isEmpty())
            Keep(listing, sourceLine, open.value(open.size() - 1), match.captured(1).toUInt(nullptr, 16));
    }
    return listing;
}

} // namespace

QString SegmentDirective(const QString& source)
{
    const QString word = source.trimmed().section(QRegularExpression(QStringLiteral("[\\s;]")), 0, 0).toLower();
    if (word == u".code")
        return QStringLiteral("_TEXT");
    if (word == u".data")
        return QStringLiteral("_DATA");
    if (word == u".stack")
        return QStringLiteral("STACK");
    if (const QRegularExpressionMatch match = SegmentStart.match(source); match.hasMatch())
        return match.captured(1);
    if (SegmentEnd.match(source).hasMatch())
        return QStringLiteral("");
    return {};
}

TListing ReadListing(const QString& text)
{
    const QStringList lines = QString(text).remove(u'\r').split(u'\n');
    switch (StyleOf(lines)) {
    case TStyle::Nasm:
        return ReadNasm(lines);
    case TStyle::Masm:
        return ReadMasm(lines);
    case TStyle::Tasm:
        break;
    }
    return ReadTasm(lines);
}
