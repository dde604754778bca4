#pragma once

#include "Errors.h"

#include <QString>

// The encoding a text file was read in and is written back in: UTF-8, or one byte for each
// character (8-bit text).
enum class TTextEncoding { Utf8, EightBit };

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
