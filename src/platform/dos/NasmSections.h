#pragma once

#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

// The sections of a program that NASM writes as a flat file (nasm -f bin), as its listing shows
// them, and where each lands in the file. The listing gives each line's offset in its own
// section; the file holds the sections one after another: the first at the ORG, a section with
// start= at that address, one with follows= right after the section it names, any other after
// the one before it in the source; each aligned (align=, four bytes when not given), and the
// sections that hold no bytes in the file (nobits, .bss) after all the others. vstart= changes
// only the addresses the program's code uses, not where its bytes are.
class TNasmSections {
public:
    TNasmSections();

    // Follows a line of the source: a SECTION or SEGMENT directive enters its section, with the
    // attributes it gives.
    void Follow(const QString& source);
    // The section code now goes into.
    int Current() const { return current_; }
    // Notes Bytes of code listed at Offset in the current section.
    void Note(uint32_t offset, uint32_t bytes);
    // Where each section starts in the file, by the order the source names them, once every line
    // of the listing has been read.
    QList<uint32_t> FileStarts(uint32_t origin) const;

private:
    struct TSection {
        QString Name;
        std::optional<uint32_t> Start;
        QString Follows;
        uint32_t Align = 4;
        bool NoBits = false;
        uint32_t Length = 0;
    };

    QList<int> Order(uint32_t origin) const;

    QList<TSection> sections_;
    int current_ = 0;
};

// The number of bytes a line of NASM's listing shows in its code column: "B80100",
// "BE[0000]", "0102<rep 3h>" (repeated), "<res 10h>" (reserved).
uint32_t NasmListedBytes(const QString& line);
