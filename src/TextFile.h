#pragma once

#include "Errors.h"

#include <QByteArray>
#include <QString>

// The editor's file format: plain text with CR LF line ends, held whole. A file is read as
// UTF-8 when it is valid UTF-8 and otherwise byte for byte as 8-bit text, and is written back
// in the encoding it was read in.
enum class TTextEncoding { Utf8, EightBit };

struct TDecodedText {
    QString Text; // lines separated by "\n"
    TTextEncoding Encoding = TTextEncoding::Utf8;
};

// A file holding a NUL byte: binary, not text, and never loaded in part.
class ENotTextError : public EPlatformError {
public:
    explicit ENotTextError(const QString& fileName);
};

// A character that the file's 8-bit encoding has no code for; the text is not written.
class EEncodingError : public EPlatformError {
public:
    EEncodingError(const QString& fileName, QChar character, qsizetype line);
};

namespace TextFile {

// Each CR LF, lone CR and lone LF becomes one line break. Raises ENotTextError.
TDecodedText Decode(const QByteArray& contents, const QString& fileName);
// Line breaks become CR LF; nothing is added. Raises EEncodingError.
QByteArray Encode(const QString& text, TTextEncoding encoding, const QString& fileName);

// Reads and decodes the whole file. Raises EFOpenError or ENotTextError.
TDecodedText Load(const QString& fileName);
// Writes Contents as the whole file. A file that still exists is replaced only once the new
// contents are on disk whole, so its old contents are never lost to a failed write. Raises
// EFCreateError when the file cannot be created, is read-only, or takes less than all of it.
void Write(const QString& fileName, const QByteArray& contents);

} // namespace TextFile
