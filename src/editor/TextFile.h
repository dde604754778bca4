#pragma once

#include "Errors.h"
#include "FileReplacement.h"
#include "FileSystem.h"
#include "LineEnds.h"
#include "TextEncoding.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

class TTextBuffer;

// The editor's file format: plain text. A file is read as UTF-8 when it is valid UTF-8 and
// otherwise byte for byte as 8-bit text, and is written back in the encoding it was read in,
// with the line ends it was read with (those most of its lines had, when they differed); a new
// file has CR LF line ends. Files are read and written in parts, so that a file of any size
// costs little more memory than its text.
struct TDecodedText {
    QString Text; // lines separated by "\n"
    TTextEncoding Encoding = TTextEncoding::Utf8;
    TLineEnds LineEnds;
};

// How a file was read, and is written back.
struct TTextFormat {
    TTextEncoding Encoding = TTextEncoding::Utf8;
    TLineEnds LineEnds;

    friend bool operator==(const TTextFormat&, const TTextFormat&) = default;
};

namespace TextFile {

// Told the bytes read so far of the whole after each part; returns false to stop the load.
using TProgress = std::function<bool(qint64 done, qint64 total)>;
constexpr qsizetype DefaultPartSize = qsizetype(1) << 20;

// Each CR LF, lone CR and lone LF becomes one line break. Raises ENotTextError. Decodes in
// parts of PartSize bytes, as a file is loaded.
TDecodedText Decode(const QByteArray& contents, const QString& fileName, qsizetype partSize = DefaultPartSize);
// Each line break becomes LineEnd; nothing is added. Raises EEncodingError.
QByteArray Encode(const QString& text, TTextEncoding encoding, TLineEnd lineEnd, const QString& fileName);

// Reads the file (an ordinary file or a pipe) once, part by part, decoding as Decode does, into
// Buffer, replacing its text. Progress is told a total of 0 for a file whose size is unknown.
// Returns the file's encoding and line ends, or nothing when Progress stopped the load. Raises
// EFOpenError or ENotTextError. Unless the file was loaded, Buffer is left as it was.
std::optional<TTextFormat> Load(const QString& fileName, TTextBuffer& buffer, const TProgress& progress = {},
                                  qsizetype partSize = DefaultPartSize);
// Encodes Text into the replacement as it goes, block by block, in one pass. Raises
// EEncodingError or EFCreateError; the replacement is then left unfinished.
void WriteEncoded(FileSystem::TReplacement& file, const TTextBuffer& text, TTextEncoding encoding, TLineEnd lineEnd,
                  const QString& fileName);

} // namespace TextFile
