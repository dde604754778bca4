#include "TextFile.h"

#include "FileSystem.h"

#include <QStringDecoder>

#include <algorithm>

namespace {

QString CodePoint(QChar character)
{
    return QStringLiteral("U+") + QString::number(character.unicode(), 16).toUpper().rightJustified(4, u'0');
}

qsizetype LineOf(const QString& text, qsizetype index)
{
    return QStringView(text).left(index).count(QLatin1Char('\n')) + 1;
}

} // namespace

ENotTextError::ENotTextError(const QString& fileName)
    : EPlatformError(QStringLiteral("Cannot open file %1: it holds a NUL byte, so it is not a text file")
                         .arg(fileName))
{
}

EEncodingError::EEncodingError(const QString& fileName, QChar character, qsizetype line)
    : EPlatformError(QStringLiteral("Cannot save file %1: line %2 holds the character \"%3\" (%4), "
                                    "which the file's 8-bit character set cannot hold")
                         .arg(fileName)
                         .arg(line)
                         .arg(character)
                         .arg(CodePoint(character)))
{
}

EUnheldCharacterError::EUnheldCharacterError(const QString& fileName, QChar character, qsizetype line)
    : EPlatformError(QStringLiteral("Cannot open file %1: line %2 holds the character %3, "
                                    "which the editor would turn into a line break")
                         .arg(fileName)
                         .arg(line)
                         .arg(CodePoint(character)))
{
}

namespace TextFile {
namespace {

// A byte order mark is kept as a character, so that it is written back as it was.
bool DecodeUtf8(const QByteArray& contents, QString* text)
{
    QStringDecoder decoder(QStringDecoder::Utf8,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    *text = decoder.decode(contents);
    return !decoder.hasError();
}

// The text area breaks lines at these; holding one, the text could not be saved as it came.
void RefuseUnheldCharacters(const QString& text, const QString& fileName)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == 0x2029 || c == 0xFDD0 || c == 0xFDD1)
            throw EUnheldCharacterError(fileName, text[i], LineOf(text, i));
    }
}

// Appends Piece as UTF-8, each line break as CR LF; Out has room for three bytes a character.
// A surrogate without its partner, which no decoded file holds, becomes U+FFFD.
char* AppendUtf8(QStringView piece, char* out)
{
    const char16_t* c = piece.utf16();
    const char16_t* const end = c + piece.size();
    while (c < end) {
        const char16_t u = *c++;
        if (u < 0x80) {
            if (u == u'\n')
                *out++ = '\r';
            *out++ = char(u);
        } else if (u < 0x800) {
            *out++ = char(0xC0 | (u >> 6));
            *out++ = char(0x80 | (u & 0x3F));
        } else if (QChar::isHighSurrogate(u) && c < end && QChar::isLowSurrogate(*c)) {
            const char32_t code = QChar::surrogateToUcs4(u, *c++);
            *out++ = char(0xF0 | (code >> 18));
            *out++ = char(0x80 | ((code >> 12) & 0x3F));
            *out++ = char(0x80 | ((code >> 6) & 0x3F));
            *out++ = char(0x80 | (code & 0x3F));
        } else {
            const char16_t whole = QChar::isSurrogate(u) ? char16_t(0xFFFD) : u;
            *out++ = char(0xE0 | (whole >> 12));
            *out++ = char(0x80 | ((whole >> 6) & 0x3F));
            *out++ = char(0x80 | (whole & 0x3F));
        }
    }
    return out;
}

// Appends Piece byte for byte, each line break as CR LF. Raises EEncodingError for a character
// beyond the 8-bit set; *Line counts the lines passed.
char* AppendEightBit(QStringView piece, char* out, const QString& fileName, qsizetype* line)
{
    for (const QChar character : piece) {
        if (character.unicode() > 0xFF)
            throw EEncodingError(fileName, character, *line);
        if (character == QLatin1Char('\n')) {
            *out++ = '\r';
            ++*line;
        }
        *out++ = char(character.unicode());
    }
    return out;
}

// Encodes the text piece by piece, handing each piece's bytes to Sink: one pass over the text,
// whatever its size. A piece never ends between the two halves of a surrogate pair.
template <typename Sink>
void EncodeInPieces(const QString& text, TTextEncoding encoding, const QString& fileName, Sink&& sink)
{
    constexpr qsizetype PieceChars = 1 << 16;
    QByteArray buffer(PieceChars * 3, Qt::Uninitialized);
    qsizetype line = 1;
    for (qsizetype start = 0; start < text.size();) {
        qsizetype size = std::min(PieceChars, text.size() - start);
        if (start + size < text.size() && text[start + size - 1].isHighSurrogate())
            --size;
        const QStringView piece = QStringView(text).mid(start, size);
        char* const begin = buffer.data();
        char* const end = encoding == TTextEncoding::Utf8 ? AppendUtf8(piece, begin)
                                                          : AppendEightBit(piece, begin, fileName, &line);
        sink(begin, end - begin);
        start += size;
    }
}

} // namespace

TDecodedText Decode(const QByteArray& contents, const QString& fileName)
{
    if (contents.contains('\0'))
        throw ENotTextError(fileName);
    TDecodedText decoded;
    if (!DecodeUtf8(contents, &decoded.Text)) {
        decoded.Text = QString::fromLatin1(contents);
        decoded.Encoding = TTextEncoding::EightBit;
    }
    decoded.Text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    decoded.Text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    RefuseUnheldCharacters(decoded.Text, fileName);
    return decoded;
}

QByteArray Encode(const QString& text, TTextEncoding encoding, const QString& fileName)
{
    QByteArray encoded;
    EncodeInPieces(text, encoding, fileName, [&encoded](const char* data, qsizetype size) {
        encoded.append(data, size);
    });
    return encoded;
}

void WriteEncoded(FileSystem::TReplacement& file, const QString& text, TTextEncoding encoding,
                  const QString& fileName)
{
    EncodeInPieces(text, encoding, fileName, [&file](const char* data, qsizetype size) {
        file.Write(data, size);
    });
}

TDecodedText Load(const QString& fileName)
{
    return Decode(FileSystem::ReadWholeFile(fileName), fileName);
}

} // namespace TextFile
