#include "TextFile.h"

#include "FileSystem.h"

#include <QStringDecoder>
#include <QStringEncoder>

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

// Encodes the text piece by piece, line breaks as CR LF, handing each full buffer to Sink:
// one pass over the text, whatever its size.
template <typename Sink>
void EncodeInPieces(const QString& text, TTextEncoding encoding, const QString& fileName, Sink&& sink)
{
    constexpr qsizetype PieceChars = 1 << 16;
    QStringEncoder utf8(QStringEncoder::Utf8);
    QByteArray buffer;
    buffer.resize(PieceChars * 3 + 2);
    qsizetype line = 1;
    for (qsizetype start = 0; start < text.size();) {
        const QStringView piece = QStringView(text).mid(start, PieceChars);
        char* out = buffer.data();
        if (encoding == TTextEncoding::Utf8) {
            qsizetype done = 0;
            for (qsizetype lineEnd; (lineEnd = piece.indexOf(QLatin1Char('\n'), done)) >= 0; done = lineEnd + 1) {
                out = utf8.appendToBuffer(out, piece.mid(done, lineEnd - done));
                *out++ = '\r';
                *out++ = '\n';
            }
            out = utf8.appendToBuffer(out, piece.mid(done));
        } else {
            for (const QChar character : piece) {
                if (character.unicode() > 0xFF)
                    throw EEncodingError(fileName, character, line);
                if (character == QLatin1Char('\n')) {
                    *out++ = '\r';
                    ++line;
                }
                *out++ = char(character.unicode());
            }
        }
        sink(buffer.constData(), out - buffer.constData());
        start += piece.size();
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
