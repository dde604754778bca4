#include "ColumnCounter.h"

#include "LineColumn.h"
#include "TextBuffer.h"

#include <algorithm>

namespace {

// How many characters lie between two marks.
constexpr qsizetype MarkEvery = 4096;

} // namespace

void TColumnCounter::Start(qsizetype lineStart)
{
    lineStart_ = lineStart;
    marks_.assign(1, TMark());
    last_ = TMark();
}

void TColumnCounter::Forget()
{
    lineStart_ = -1;
}

// A place at the edit may have been the first half of a character written as two code units
// that the edit completed: only the places before it are kept.
void TColumnCounter::Edited(qsizetype position)
{
    if (lineStart_ < 0)
        return;
    if (position < lineStart_)
        return Forget();
    const qsizetype offset = position - lineStart_;
    while (marks_.size() > 1 && marks_.back().Offset >= offset)
        marks_.pop_back();
    if (last_.Offset >= offset)
        last_ = TMark();
}

qsizetype TColumnCounter::ColumnOf(const TTextBuffer& buffer, qsizetype position)
{
    const qsizetype lineStart = buffer.LineStart(buffer.LineOf(position));
    if (lineStart != lineStart_)
        Start(lineStart);
    const qsizetype offset = position - lineStart;
    const auto after = std::upper_bound(marks_.begin(), marks_.end(), offset,
                                        [](qsizetype at, const TMark& mark) { return at < mark.Offset; });
    TMark from = *(after - 1);
    if (last_.Offset <= offset && last_.Offset > from.Offset)
        from = last_;
    // Marks are made only beyond the last one, so that they stay in order and MarkEvery apart.
    const bool marking = from.Offset >= marks_.back().Offset;
    while (from.Offset < offset) {
        qsizetype next = std::min(offset, ((from.Offset + 1) / MarkEvery + 1) * MarkEvery);
        buffer.CopyText(lineStart + from.Offset, next - from.Offset, &piece_);
        // A character written as two code units is counted whole.
        if (next < offset && piece_.back().isHighSurrogate()) {
            piece_.chop(1);
            --next;
        }
        from = {next, LineColumn::ColumnAfter(piece_, from.Column)};
        if (marking && next < offset)
            marks_.push_back(from);
    }
    last_ = from;
    return from.Column;
}
