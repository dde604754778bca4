#include "TextFile.h"

#include "FileSystem.h"

#include <QStringDecoder>

ENotTextError::ENotTextError(const QString& fileName)
    : EPlatformError(QStringLiteral("Cannot open file %1: it holds a NUL byte, so it is not a text file")
                         .arg(fileName))
{
}

EEncodingError::EEncodingError(const QString& fileName, QChar character, qsizetype line)
    : EPlatformError(QStringLiteral("Cannot save file %1: line %2 holds the character \"%3\" (U+%4), "
                                    "which the file's 8-bit character set cannot hold")
                         .arg(fileName)
                         .arg(line)
                         .arg(character)
                         .arg(character.unicode(), 4, 16, QLatin1Char('0')))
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

QByteArray EncodeEightBit(const QString& text, const QString& fileName)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].unicode() > 0xFF)
            throw EEncodingError(fileName, text[i], text.left(i).count(QLatin1Char('\n')) + 1);
    }
    return text.toLatin1();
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
    return decoded;
}

QByteArray Encode(const QString& text, TTextEncoding encoding, const QString& fileName)
{
    QString withLineEnds = text;
    withLineEnds.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return encoding == TTextEncoding::Utf8 ? withLineEnds.toUtf8() : EncodeEightBit(withLineEnds, fileName);
}

TDecodedText Load(const QString& fileName)
{
    return Decode(FileSystem::ReadWholeFile(fileName), fileName);
}

void Write(const QString& fileName, const QByteArray& contents)
{
    if (FileSystem::FileExists(fileName))
        FileSystem::ReplaceWholeFile(fileName, contents);
    else
        FileSystem::WriteWholeFile(fileName, contents);
}

} // namespace TextFile
