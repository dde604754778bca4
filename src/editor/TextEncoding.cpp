/*
 * Builds the messages for a file that holds a NUL byte and for a character that 8-bit text cannot
 * hold. The second names the character, its line and its code point.
 */
#include "TextEncoding.h"

namespace {

QString CodePoint(QChar character)
{
    // For example, é (0xE9) becomes "E9", padded to "U+00E9".
    return QStringLiteral("U+") + QString::number(character.unicode(), 16).toUpper().rightJustified(4, u'0');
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
