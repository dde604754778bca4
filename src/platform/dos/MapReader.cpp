/*
 * Reads a linker map's text into segment entries and the program's entry point, and turns a
 * segment-relative offset into a real-mode address for a given load segment. ReadProgramMap keeps
 * each line that matches either the segment columns or the entry-point line. MapAddress looks the
 * segment up by name.
 */
#include "MapReader.h"

#include <QRegularExpression>
#include <QStringList>

namespace {

const QRegularExpression SegmentLine(
    QStringLiteral("^\\s*([0-9A-F]{5,8})H\\s+([0-9A-F]{5,8})H\\s+([0-9A-F]{5,8})H\\s+(\\S+)\\s*(\\S*)"),
    QRegularExpression::CaseInsensitiveOption);
const QRegularExpression EntryLine(QStringLiteral("Program entry point at\\s+([0-9A-F]{4}):([0-9A-F]{4})"),
                                   QRegularExpression::CaseInsensitiveOption);

} // namespace

TProgramMap ReadProgramMap(const QString& text)
{
    TProgramMap map;
    for (const QString& line : QString(text).remove(u'\r').split(u'\n')) {
        if (const QRegularExpressionMatch match = SegmentLine.match(line); match.hasMatch()) {
            // The entry keeps the first and third columns, the name and the trailing class word,
            // which may be empty.
            map.Segments.append({match.captured(1).toUInt(nullptr, 16), match.captured(3).toUInt(nullptr, 16),
                                 match.captured(4), match.captured(5)});
        } else if (const QRegularExpressionMatch entry = EntryLine.match(line); entry.hasMatch()) {
            map.HasEntry = true;
            map.EntrySegment = uint16_t(entry.captured(1).toUInt(nullptr, 16));
            map.EntryOffset = uint16_t(entry.captured(2).toUInt(nullptr, 16));
        }
    }
    return map;
}

bool MapAddress(const TProgramMap& map, const QString& segment, uint32_t offset, uint16_t loadSegment,
                uint16_t& resultSegment, uint16_t& resultOffset)
{
    for (const TMapSegment& entry : map.Segments) {
        // Names are compared without regard to case, and the first segment that matches wins.
        if (entry.Name.compare(segment, Qt::CaseInsensitive) == 0) {
            // Start 00123h with load segment 1000h and offset 5 gives 1012h:0008h, the linear
            // address 10128h either way.
            resultSegment = uint16_t(loadSegment + (entry.Start >> 4));
            resultOffset = uint16_t((entry.Start & 0xF) + offset);
            return true;
        }
    }
    return false;
}
