#pragma once

#include <QHash>
#include <QString>
#include <cstdint>
#include <map>
#include <optional>

// Where the lines of a DOS program's source are in the machine's memory once it is loaded, from
// what the assembler and linker wrote beside the program: the listing (its offsets) and, for a
// program of several segments, the map (where each segment starts in the image). Without a
// listing the map is empty and every step is by instruction.
class TDosSourceMap {
public:
    // Where the program was loaded: its program segment prefix, and for an .EXE the size of the
    // header that precedes its image in the file.
    struct TLoad {
        uint16_t ProgramSegment = 0;
        bool Exe = false;
        uint32_t HeaderBytes = 0;
    };

    TDosSourceMap() = default;
    // Listing and Map are the texts of the files; Map may be empty.
    TDosSourceMap(const QString& source, const QString& listing, const QString& map, const TLoad& load);
    // Reads Program's .lst and .map (in any letter case) beside it.
    static TDosSourceMap ForProgram(const QString& program, const QString& source, const TLoad& load);

    const QString& Source() const { return source_; }
    bool IsEmpty() const { return lines_.empty(); }
    // The source line (from 1) whose code holds the address; 0 for none.
    int LineAt(uint32_t linear) const;
    // The address of the code of Line, or of the first line after it that has code.
    std::optional<uint32_t> AddressOf(int line) const;
    // The address of a label defined in the source (letter case ignored).
    std::optional<uint32_t> SymbolAddress(const QString& name) const;

private:
    void ReadLabels(int line, const QString& text);

    QString source_;
    std::map<uint32_t, int> lines_;      // address -> line, in the order of addresses
    std::map<int, uint32_t> addresses_;  // line -> address
    QHash<QString, int> labels_;         // upper-case name -> line
};
