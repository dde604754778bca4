#pragma once

#include <QList>
#include <QString>
#include <cstdint>

// What an assembler's listing says of one line of the source it lists: the segment its code is
// in (as the source names it; empty for a listing that names none) and the offset its code
// starts at. Lines that make no code or data are not kept.
struct TListingLine {
    int SourceLine = 0; // from 1
    QString Segment;
    uint32_t Offset = 0;
    bool operator==(const TListingLine&) const = default;
};

// The listing's lines in their order, and the origin set by an ORG before the first code in a
// listing whose offsets do not count it (NASM's: add it to reach the address).
struct TListing {
    QList<TListingLine> Lines;
    uint32_t Origin = 0;
};

// Reads a listing in the style of any of the three assemblers the workbench runs:
// - NASM's (nasm -l): "     7 00000003 B409   <1>  mov ah, 09h": the line number, the offset in
//   its section, the code, a nesting mark for macro and include lines (whose code counts to the
//   line that brought them in), the source; each line is kept with its offset in the file that
//   nasm -f bin writes, its section's place there added;
// - Tasm's: "      6  0000  B8 0000s     start: mov ax, @data": the line number, a four-digit
//   offset, the code, the source, the segment followed from its directives (.CODE, .DATA,
//   NAME SEGMENT, NAME ENDS);
// - MASM's, which numbers no lines: " 0000  B8 ---- R    mov ax, @data": an offset, the code and
//   the source, every line of the source in turn, lines of macro expansions and included
//   files marked in the column before the source and not counted.
// Page headings and the tables of symbols after the lines are passed over.
TListing ReadListing(const QString& text);

// The segment a directive in a source line enters ("_TEXT" for .CODE), "" when it leaves one,
// or a null text when the line changes no segment.
QString SegmentDirective(const QString& source);
