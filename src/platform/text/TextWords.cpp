/*
 * Finds word boundaries by sorting each character into space, word, mark or line break and
 * skipping runs of one kind forward or backward. Each function makes its own TReader, which holds
 * a 1024-character piece of the buffer and reloads it around any position outside it. No state is
 * kept between calls.
 */
#include "TextWords.h"

#include <algorithm>

namespace {

enum class TKind { Space, Word, Mark, LineBreak };

// Reads the buffer a piece at a time around the positions asked for.
class TReader {
public:
    explicit TReader(const TTextBuffer& buffer) : buffer_(buffer) {}

    TKind KindAt(qsizetype position)
    {
        if (position < start_ || position >= start_ + piece_.size()) {
            // The piece is centred on the position, so steps either way stay inside it for about
            // 512 characters; near the start it begins at 0.
            start_ = std::max<qsizetype>(0, position - PieceLength / 2);
            piece_ = buffer_.Text(start_, PieceLength);
        }
        const QChar c = piece_.at(position - start_);
        if (c == QLatin1Char('\n'))
            return TKind::LineBreak;
        if (c.isSpace())
            return TKind::Space;
        // Surrogate halves count as word characters, so a character written as two code units
        // never splits a word.
        if (c.isLetterOrNumber() || c.isMark() || c.isSurrogate() || c == QLatin1Char('_'))
            return TKind::Word;
        return TKind::Mark;
    }

private:
    static constexpr qsizetype PieceLength = 1024;
    const TTextBuffer& buffer_;
    QString piece_;
    qsizetype start_ = 0;
};

qsizetype SkipForward(TReader& reader, qsizetype position, qsizetype end, TKind kind)
{
    while (position < end && reader.KindAt(position) == kind)
        ++position;
    return position;
}

qsizetype SkipBackward(TReader& reader, qsizetype position, TKind kind)
{
    while (position > 0 && reader.KindAt(position - 1) == kind)
        --position;
    return position;
}

} // namespace

namespace TextWords {

qsizetype NextWordStart(const TTextBuffer& buffer, qsizetype position)
{
    const qsizetype end = buffer.Length();
    if (position >= end)
        return end;
    TReader reader(buffer);
    const TKind kind = reader.KindAt(position);
    // A line break is a step of its own.
    if (kind == TKind::LineBreak)
        return position + 1;
    position = SkipForward(reader, position, end, kind);
    return SkipForward(reader, position, end, TKind::Space);
}

qsizetype PreviousWordStart(const TTextBuffer& buffer, qsizetype position)
{
    if (position <= 0)
        return 0;
    TReader reader(buffer);
    if (reader.KindAt(position - 1) == TKind::LineBreak)
        return position - 1;
    position = SkipBackward(reader, position, TKind::Space);
    // Spaces at a line's start stop at that start.
    if (position == 0 || reader.KindAt(position - 1) == TKind::LineBreak)
        return position;
    // In "ab  cd" from 4, the spaces take it back to 2, then the word to 0.
    return SkipBackward(reader, position, reader.KindAt(position - 1));
}

std::pair<qsizetype, qsizetype> WordAt(const TTextBuffer& buffer, qsizetype position)
{
    const qsizetype end = buffer.Length();
    TReader reader(buffer);
    // At the end of a word (or of the text) the word before is meant.
    const bool after = position >= end || reader.KindAt(position) == TKind::LineBreak
        || (reader.KindAt(position) == TKind::Space && position > 0 && reader.KindAt(position - 1) == TKind::Word);
    // In "ab cd", position 2 (the space) takes the word before and gives {0,2}, while position 3
    // gives {3,5}.
    const qsizetype at = after ? position - 1 : position;
    // Empty text, or a line break just before, gives an empty range.
    if (at < 0 || reader.KindAt(at) == TKind::LineBreak)
        return {position, position};
    const TKind kind = reader.KindAt(at);
    return {SkipBackward(reader, at, kind), SkipForward(reader, at, end, kind)};
}

} // namespace TextWords
