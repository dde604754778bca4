#pragma once

#include <QList>
#include <QString>
#include <cstdint>

// A segment as a linker's map lists it: where it starts in the program's image, its length,
// its name and class.
struct TMapSegment {
    uint32_t Start = 0;
    uint32_t Length = 0;
    QString Name;
    QString Class;
    bool operator==(const TMapSegment&) const = default;
};

// What a map file (.MAP, as Tlink and LINK write it) tells: the segments, and the entry point
// (segment and offset relative to the image) when it names one.
struct TProgramMap {
    QList<TMapSegment> Segments;
    bool HasEntry = false;
    uint16_t EntrySegment = 0, EntryOffset = 0;
};

// Reads the lines " 00000H 0001AH 0001BH _TEXT    CODE" and "Program entry point at 0000:0000";
// the rest (groups, public symbols) is passed over.
TProgramMap ReadProgramMap(const QString& text);

// The segment and offset, in a program loaded at LoadSegment, of Offset in the named segment
// (letter case ignored); false when the map has no such segment.
bool MapAddress(const TProgramMap& map, const QString& segment, uint32_t offset, uint16_t loadSegment,
                uint16_t& resultSegment, uint16_t& resultOffset);
