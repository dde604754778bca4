#pragma once

#include <QString>
#include <QtGlobal>

// The bytes that end a line in a text file.
enum class TLineEnd { CrLf, Lf, Cr };

// How the lines of a text end: the style a file is written with, and whether the file as read
// had line ends of other styles besides. A text without line ends, and a new one, is CR LF.
struct TLineEnds {
    TLineEnd Style = TLineEnd::CrLf;
    bool Mixed = false;

    friend bool operator==(const TLineEnds&, const TLineEnds&) = default;
};

// Counts the line ends of a text as it is read; the style is that of the most, CR LF winning a tie.
class TLineEndCount {
public:
    void Add(TLineEnd lineEnd) { ++counts_[int(lineEnd)]; }
    // A CR already counted turns out to be the start of a CR LF.
    void CrBecameCrLf();
    TLineEnds Result() const;

private:
    qint64 counts_[3] = {};
};

namespace LineEnds {
// The caption of the status bar's line-end panel: "CR LF", "LF", "CR", or "Mixed".
QString Caption(const TLineEnds& lineEnds);
} // namespace LineEnds
