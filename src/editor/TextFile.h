#pragma once

#include "Errors.h"
#include "FileReplacement.h"
#include "FileSystem.h"
#include "TextEncoding.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

class TTextBuffer;

// The editor's file format: plain text with CR LF line ends. A file is read as UTF-8 when it
// is valid UTF-8 and otherwise byte for byte as 8-bit text, and is written back in the
// encoding it was read in. Files are read and written in parts, so that a file of any size
// costs little more memory than its text.
struct TDecodedText {
    QString Text; // lines separated by "\n"
    TTextEncoding Encoding = TTextEncoding::Utf8;
};

namespace TextFile {

// Told the bytes read so far of the whole after each part; returns false to stop the load.
using TProgress = std::function<bool(qint64 done, qint64 total)>;
constexpr qsizetype DefaultPartSize = qsizetype(1) << 20;

// Each CR LF, lone CR and lone LF becomes one line break. Raises ENotTextError. Decodes in
// parts of PartSize bytes, as a file is loaded.
TDecodedText Decode(const QByteArray& contents, const QString& fileName, qsizetype partSize = DefaultPartSize);
// Line breaks become CR LF; nothing is added. Raises EEncodingError.
QByteArray Encode(const QString& text, TTextEncoding encoding, const QString& fileName);

// Reads the file (an ordinary file or a pipe) once, part by part, decoding as Decode does, into
// Buffer, replacing its text. Progress is told a total of 0 for a file whose size is unknown.
// Returns the file's encoding, or nothing when Progress stopped the load. Raises EFOpenError
// or ENotTextError. Unless the file was loaded, Buffer is left as it was.
std::optional<TTextEncoding> Load(const QString& fileName, TTextBuffer& buffer, const TProgress& progress = {},
                                  qsizetype partSize = DefaultPartSize);
// Encodes Text into the replacement as it goes, block by block, in one pass. Raises
// EEncodingError or EFCreateError; the replacement is then left unfinished.
void WriteEncoded(FileSystem::TReplacement& file, const TTextBuffer& text, TTextEncoding encoding,
                  const QString& fileName);

} // namespace TextFile
