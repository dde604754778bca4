#pragma once

#include <QString>
#include <optional>

// What an assembler or compiler says about one line of a source file.
enum class TErrorKind { Error, Warning };

struct TErrorLine {
    QString File; // as the tool wrote it: relative names are relative to the folder it ran in
    int Line = 0; // counted from 1
    TErrorKind Kind = TErrorKind::Error;

    bool operator==(const TErrorLine&) const = default;
};

// The source line that one line of a tool's output names, in the forms the usual x86
// assemblers and compilers write:
//   file:9: error: ...          file:9: warning: ...     (and Error:, Warning:, fatal:)
//   file:9:5: error: ...                                 (with a column)
//   **Error** file(9) ...       *Warning* file(9) ...    (and **Fatal**)
//   file(9) : error A2008: ...  file(9) : warning A4011: ...
//   file [9]:                                            (always an error)
// A file name may hold blanks and colons. Nothing is returned for a line that names no
// source line, such as a time of day, an address or a drive letter alone.
std::optional<TErrorLine> ParseErrorLine(const QString& line);
