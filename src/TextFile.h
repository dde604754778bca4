#pragma once

#include "Errors.h"
#include "FileSystem.h"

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

// A character that the text area would turn into a line break: the file cannot be held as it is.
class EUnheldCharacterError : public EPlatformError {
public:
    EUnheldCharacterError(const QString& fileName, QChar character, qsizetype line);
};

namespace TextFile {

// Each CR LF, lone CR and lone LF becomes one line break. Raises ENotTextError, and
// EUnheldCharacterError for a paragraph or frame separator (U+2029, U+FDD0, U+FDD1).
TDecodedText Decode(const QByteArray& contents, const QString& fileName);
// Line breaks become CR LF; nothing is added. Raises EEncodingError.
QByteArray Encode(const QString& text, TTextEncoding encoding, const QString& fileName);

// Reads and decodes the whole file. Raises EFOpenError or ENotTextError.
TDecodedText Load(const QString& fileName);
// Encodes Text into the replacement as it goes, in one pass over the text. Raises
// EEncodingError or EFCreateError; the replacement is then left unfinished.
void WriteEncoded(FileSystem::TReplacement& file, const QString& text, TTextEncoding encoding,
                  const QString& fileName);

} // namespace TextFile
