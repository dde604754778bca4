/*
 * Decodes file bytes part by part into text whose line ends are all "\n". The leading bytes of a
 * UTF-8 character cut at a part's end wait in unfinished_, and afterCr_ joins a CR and LF split
 * between parts. Each part goes through a fresh stateless decoder into the reused text_ buffer,
 * and Normalize then rewrites line ends in place while counting them. A caller calls Decode for
 * each part and then Finish, and calls SwitchToEightBit when either returns false.
 */
#include "TextDecoder.h"

#include <QStringDecoder>

#include <algorithm>

namespace {

// The number of bytes of the UTF-8 character that Lead starts.
qsizetype SequenceLength(uchar lead)
{
    // Continuation bytes (0x80 to 0xBF) and ASCII count as 1.
    return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

// The bytes at the end of Bytes that start a UTF-8 character without finishing it.
qsizetype UnfinishedTail(QByteArrayView bytes)
{
    // At most three bytes are looked back at, since the longest UTF-8 character has four. Bytes
    // ending E2 82 give a tail of 2, and E2 82 AC gives 0, as it is complete.
    for (qsizetype back = 1; back <= std::min<qsizetype>(3, bytes.size()); ++back) {
        const uchar byte = uchar(bytes[bytes.size() - back]);
        if ((byte & 0xC0) != 0x80)
            return byte >= 0xC0 && SequenceLength(byte) > back ? back : 0;
    }
    return 0;
}

} // namespace

TTextDecoder::TTextDecoder(TTextEncoding encoding, const QString& fileName)
    : encoding_(encoding), fileName_(fileName)
{
}

bool TTextDecoder::Decode(QByteArrayView part, const TSink& sink)
{
    if (encoding_ == TTextEncoding::EightBit)
        return DecodeWhole(part, sink);
    // A character cut at the last part's end is decoded with this part, so that a part is
    // either handed on whole or not at all.
    QByteArray joined;
    if (!unfinished_.isEmpty()) {
        joined = unfinished_ + part.toByteArray();
        part = joined;
    }
    const qsizetype tail = UnfinishedTail(part);
    // On failure unfinished_ keeps the bytes held before this part, so SwitchToEightBit rebuilds
    // the same bytes from the caller's original part.
    if (!DecodeWhole(part.chopped(tail), sink))
        return false;
    unfinished_ = part.last(tail).toByteArray();
    return true;
}

bool TTextDecoder::Finish()
{
    // Held bytes at the end mean the text stopped inside a UTF-8 character.
    return encoding_ == TTextEncoding::EightBit || unfinished_.isEmpty();
}

void TTextDecoder::SwitchToEightBit(QByteArrayView part, const TSink& sink)
{
    encoding_ = TTextEncoding::EightBit;
    const QByteArray held = unfinished_ + part.toByteArray();
    unfinished_.clear();
    DecodeWhole(held, sink);
}

bool TTextDecoder::DecodeWhole(QByteArrayView bytes, const TSink& sink)
{
    // Cut characters are handled above, so each part can be decoded stateless. ConvertInitialBom
    // keeps a byte order mark in the text.
    QStringDecoder decoder(encoding_ == TTextEncoding::Utf8 ? QStringDecoder::Utf8 : QStringDecoder::Latin1,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    // The buffer only grows and is reused for every part.
    if (text_.size() < decoder.requiredSpace(bytes.size()))
        text_.resize(decoder.requiredSpace(bytes.size()));
    QChar* const begin = text_.data();
    const qsizetype size = decoder.appendToBuffer(begin, bytes) - begin;
    if (decoder.hasError())
        return false;
    sink(QStringView(begin, Normalize(reinterpret_cast<char16_t*>(begin), size)));
    return true;
}

qsizetype TTextDecoder::Normalize(char16_t* text, qsizetype size)
{
    qsizetype kept = 0;
    for (qsizetype i = 0; i < size; ++i) {
        char16_t c = text[i];
        // Only characters up to CR can be line ends or NUL, so anything above skips the checks.
        if (c <= u'\r') {
            // afterCr_ outlives a part: "a\r" then "\nb" counts a Cr first, drops the "\n", and
            // turns that count into a CrLf.
            if (c == u'\n' && afterCr_) {
                afterCr_ = false;
                lineEnds_.CrBecameCrLf();
                continue;
            }
            afterCr_ = c == u'\r';
            if (afterCr_) {
                c = u'\n';
                lineEnds_.Add(TLineEnd::Cr);
            } else if (c == u'\n') {
                lineEnds_.Add(TLineEnd::Lf);
            } else if (c == 0) {
                // A NUL byte means the file is not text, so decoding stops with an error rather
                // than returning false.
                throw ENotTextError(fileName_);
            }
        } else {
            afterCr_ = false;
        }
        text[kept++] = c;
    }
    return kept;
}

QString Utf8TextAsEightBit(QStringView text)
{
    // For example, "é" becomes the UTF-8 bytes C3 A9, and those read back one byte to a character
    // give "Ã©", the same as the Latin-1 decoding that 8-bit files get.
    return QString::fromLatin1(text.toUtf8());
}
