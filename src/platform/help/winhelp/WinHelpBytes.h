#pragma once

#include "Errors.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

// Why a WinHelp file cannot be shown, in words that finish the sentence "Cannot show the
// help file NAME: ...". Every reader of the format raises it instead of reading a byte that
// the file does not hold.
class EHelpFileError : public EPlatformError {
public:
    explicit EHelpFileError(const QString& reason) : EPlatformError(reason) {}
};

// Far beyond any record or table a help compiler writes; a greater length is damage.
constexpr qint32 largestHelpRecord = 1 << 22;

// A part of the file whose bytes contradict themselves or the rest of the file.
[[noreturn]] void HelpFileDamaged(const QString& detail);

// Reads little-endian values from a span of bytes, front to back. Every read past the end of
// the span raises EHelpFileError naming the part read (such as "the directory").
class WinHelpReader {
public:
    WinHelpReader(QByteArrayView bytes, QString part);

    qsizetype Position() const { return position_; }
    bool AtEnd() const { return position_ >= bytes_.size(); }
    void Skip(qsizetype count);

    quint8 Byte();
    quint16 Word();
    qint16 SignedWord() { return static_cast<qint16>(Word()); }
    quint32 Long();
    qint32 SignedLong() { return static_cast<qint32>(Long()); }
    QByteArrayView Bytes(qsizetype count);
    // The bytes up to the next NUL, which is passed over.
    QByteArrayView Text();

    // The packed numbers of the topic text: one byte (even) or two (odd) for a word, two
    // bytes (even) or four (odd) for a long, halved; the signed kinds are biased.
    quint16 PackedWord();
    int PackedSignedWord();
    quint32 PackedLong();

private:
    [[noreturn]] void RunsPastEnd() const;
    bool NextIsWide();

    QByteArrayView bytes_;
    QString part_;
    qsizetype position_ = 0;
};

// Expands data packed by the help compilers' LZ77 scheme (a flag byte for each eight items;
// a set bit marks a 12-bit distance and 4-bit length, a clear one a literal byte), stopping
// when Limit bytes are out. A reference to before the start raises EHelpFileError.
QByteArray ExpandLz77(QByteArrayView packed, qsizetype limit);

// The text of the help file's Windows character set (code page 1252).
QString WindowsText(QByteArrayView bytes);

// The hash by which a help file finds the topic of a context string. Letter case does not
// change it.
quint32 ContextHash(const QString& context);
