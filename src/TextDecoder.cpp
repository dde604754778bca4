/*
 * Decodes a file's bytes part by part, for one encoding. Eight-bit parts are decoded whole. UTF-8
 * parts may end inside a character; its bytes are held in unfinished_ and completed from the next
 * part. Each decoded stretch goes through Normalize, which folds line ends, counts lines, rejects
 * NUL and notes the first unheld character. After that character nothing more reaches the sink,
 * but decoding goes on until Finish reports.
 */
#include "TextDecoder.h"

#include <QStringDecoder>

#include <algorithm>

namespace {

// The number of bytes of the UTF-8 character that Lead starts.
qsizetype SequenceLength(uchar lead)
{
    // From the lead byte: 0xF0 and up gives 4 bytes, 0xE0 and up 3, 0xC0 and up 2. ASCII and
    // continuation bytes give 1.
    return lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
}

// The bytes at the end of Bytes that start a UTF-8 character without finishing it.
qsizetype UnfinishedTail(QByteArrayView bytes)
{
    // Looks back at most three bytes for the last byte that is not a continuation byte. For a part
    // ending E2 82, that byte is E2, which needs 3 bytes, more than the 2 present, so 2 are held.
    // A finished character gives 0.
    for (qsizetype back = 1; back <= std::min<qsizetype>(3, bytes.size()); ++back) {
        const uchar byte = uchar(bytes[bytes.size() - back]);
        if ((byte & 0xC0) != 0x80)
            return byte >= 0xC0 && SequenceLength(byte) > back ? back : 0;
    }
    return 0;
}

bool IsUnheld(char16_t c)
{
    return c == 0x2029 || c == 0xFDD0 || c == 0xFDD1;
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
    // The held character takes only its missing bytes from this part. A part too short to finish
    // it is taken whole, and the character waits for the next part.
    if (!unfinished_.isEmpty()) {
        const qsizetype length = SequenceLength(uchar(unfinished_[0]));
        const qsizetype taken = std::min(length - unfinished_.size(), part.size());
        unfinished_.append(part.first(taken));
        part = part.sliced(taken);
        if (unfinished_.size() < length)
            return true;
        if (!DecodeWhole(unfinished_, sink))
            return false;
        unfinished_.clear();
    }
    const qsizetype tail = UnfinishedTail(part);
    // The held tail is cut from this part and decoded once the next part completes it.
    unfinished_ = part.last(tail).toByteArray();
    return DecodeWhole(part.chopped(tail), sink);
}

bool TTextDecoder::Finish()
{
    // Bytes still held at the end mean that the file stops inside a character.
    if (!unfinished_.isEmpty())
        return false;
    if (unheld_)
        throw EUnheldCharacterError(fileName_, unheld_->Character, unheld_->Line);
    return true;
}

bool TTextDecoder::DecodeWhole(QByteArrayView bytes, const TSink& sink)
{
    // Each call decodes on its own. A byte order mark is turned into a character, not dropped.
    QStringDecoder decoder(encoding_ == TTextEncoding::Utf8 ? QStringDecoder::Utf8 : QStringDecoder::Latin1,
                           QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    // The buffer only grows, so it is reused across parts.
    if (text_.size() < decoder.requiredSpace(bytes.size()))
        text_.resize(decoder.requiredSpace(bytes.size()));
    QChar* const begin = text_.data();
    const qsizetype size = decoder.appendToBuffer(begin, bytes) - begin;
    if (decoder.hasError())
        return false;
    // Normalize may shorten the text, since CR LF becomes a single character.
    const qsizetype kept = Normalize(reinterpret_cast<char16_t*>(begin), size);
    // Once an unheld character has been seen, nothing more is handed on, but parts are still
    // checked for NUL bytes.
    if (!unheld_)
        sink(QStringView(begin, kept));
    return true;
}

qsizetype TTextDecoder::Normalize(char16_t* text, qsizetype size)
{
    qsizetype kept = 0;
    for (qsizetype i = 0; i < size; ++i) {
        char16_t c = text[i];
        // Only characters up to CR or from U+2029 up need a closer look; any other character ends
        // a pending CR.
        if (c <= u'\r' || c >= 0x2029) {
            // An LF after a CR is dropped, also across parts: "a\r" then "\nb" gives "a\n" and
            // "b".
            if (c == u'\n' && afterCr_) {
                afterCr_ = false;
                continue;
            }
            afterCr_ = c == u'\r';
            if (afterCr_)
                c = u'\n';
            // Lines are counted at each "\n", so an unheld character is reported with the line it
            // is on.
            if (c == u'\n')
                ++line_;
            else if (c == 0)
                throw ENotTextError(fileName_);
            else if (IsUnheld(c) && !unheld_)
                unheld_ = TUnheld{QChar(c), line_};
        } else {
            afterCr_ = false;
        }
        text[kept++] = c;
    }
    return kept;
}
