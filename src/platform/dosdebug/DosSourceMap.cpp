#include "DosSourceMap.h"

#include "FileNames.h"
#include "FileSystem.h"
#include "ListingReader.h"
#include "MapReader.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringList>

namespace {

// A label: "name:", or a name before a data directive or PROC.
const QRegularExpression LabelLine(
    QStringLiteral("^\\s*([A-Za-z_$?@][\\w$?@]*)(?::|\\s+(?:db|dw|dd|dq|dt|resb|resw|resd|label|proc)\\b)"),
    QRegularExpression::CaseInsensitiveOption);

QString ReadText(const QString& path)
{
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(file.readAll());
}

QString Beside(const QString& program, const char* extension)
{
    return FileSystem::FindOnDisk(FileNames::ChangeFileExt(program, QString::fromLatin1(extension)));
}

// The address of a listing line's code once the program is loaded; none for the lines of an
// .EXE's header written in the source, which is not loaded.
std::optional<uint32_t> AddressOfCode(const TListingLine& line, const TListing& listing, const TProgramMap& map,
                       const TDosSourceMap::TLoad& load)
{
    const uint32_t psp = uint32_t(load.ProgramSegment) << 4;
    const uint32_t offset = line.Offset + listing.Origin;
    if (!load.Exe)
        return psp + offset;
    const uint16_t loadSegment = uint16_t(load.ProgramSegment + 0x10);
    uint16_t segment = 0, inSegment = 0;
    if (!line.Segment.isEmpty() && MapAddress(map, line.Segment, offset, loadSegment, segment, inSegment))
        return (uint32_t(segment) << 4) + inSegment;
    // A listing without segments lists a file whose header comes first (a header written in the source).
    const uint32_t header = line.Segment.isEmpty() ? load.HeaderBytes : 0;
    if (offset < header)
        return std::nullopt;
    return (uint32_t(loadSegment) << 4) + offset - header;
}

} // namespace

TDosSourceMap::TDosSourceMap(const QString& source, const QString& listing, const QString& map, const TLoad& load)
    : source_(source)
{
    const TListing read = ReadListing(listing);
    const TProgramMap segments = ReadProgramMap(map);
    for (const TListingLine& line : read.Lines) {
        if (const std::optional<uint32_t> address = AddressOfCode(line, read, segments, load)) {
            lines_.emplace(*address, line.SourceLine);
            addresses_.emplace(line.SourceLine, *address);
        }
    }
    const QStringList sourceLines = ReadText(source).split(u'\n');
    for (int i = 0; i < sourceLines.size(); ++i)
        ReadLabels(i + 1, sourceLines[i]);
}

TDosSourceMap TDosSourceMap::ForProgram(const QString& program, const QString& source, const TLoad& load)
{
    const QString listing = Beside(program, ".lst");
    if (listing.isEmpty())
        return TDosSourceMap();
    return TDosSourceMap(source, ReadText(listing), ReadText(Beside(program, ".map")), load);
}

void TDosSourceMap::ReadLabels(int line, const QString& text)
{
    const QRegularExpressionMatch label = LabelLine.match(text);
    if (label.hasMatch())
        labels_.insert(label.captured(1).toUpper(), line);
}

int TDosSourceMap::LineAt(uint32_t linear) const
{
    auto after = lines_.upper_bound(linear);
    if (after == lines_.begin())
        return 0;
    const auto at = std::prev(after);
    // Past the last line's code by more than an instruction's length: not the program's.
    if (after == lines_.end() && linear - at->first >= 16)
        return 0;
    return at->second;
}

std::optional<uint32_t> TDosSourceMap::AddressOf(int line) const
{
    const auto found = addresses_.lower_bound(line);
    if (found == addresses_.end())
        return std::nullopt;
    return found->second;
}

std::optional<uint32_t> TDosSourceMap::SymbolAddress(const QString& name) const
{
    const auto found = labels_.constFind(name.toUpper());
    if (found == labels_.cend())
        return std::nullopt;
    return AddressOf(*found);
}
