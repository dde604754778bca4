/*
 * Keeps a text as a list of blocks of characters, each counting its own line breaks and listing
 * their offsets only when asked. Reindex builds running totals of characters and breaks before
 * each block, so BlockAt, LineStart and LineOf find a position or line by binary search. Any
 * change clears indexed_, and the next lookup rebuilds the totals. Replace records an undo step,
 * merging runs of typing, and then Apply removes and inserts the raw text, splitting or joining
 * blocks to keep their sizes near BlockSize. Undo and Redo replay recorded steps through Apply.
 * Edits only ever grow the longest line; SetText measures it afresh.
 */
#include "TextBuffer.h"

#include <algorithm>

namespace {

// Blocks are filled to this size when text is loaded, split when an edit makes one more than
// twice as large, and joined with a neighbour when one falls below half of it.
constexpr qsizetype BlockSize = qsizetype(1) << 16;

qsizetype CountBreaks(QStringView text)
{
    return text.count(QLatin1Char('\n'));
}

} // namespace

TTextBuffer::TTextBuffer()
{
    // There is always at least one block; BlockAt and LineStart subtract one from a search result
    // and need a first entry to land on.
    blocks_.emplace_back();
}

void TTextBuffer::SetText(QStringView text)
{
    blocks_.assign(1, TBlock());
    length_ = 0;
    lineBreaks_ = 0;
    longestLine_ = 0;
    indexed_ = false;
    // Undo steps hold positions in the old text, so they are dropped with it.
    ForgetEdits();
    Append(text);
}

void TTextBuffer::Append(QStringView text)
{
    // The run starts as the length of the last line, so the text's first line is measured together
    // with what it continues.
    qsizetype run = LineLength(LineCount() - 1);
    for (qsizetype from = 0; from < text.size();) {
        // A new block is started only when the last one is full, so loaded text packs blocks to
        // exactly BlockSize.
        if (blocks_.back().Text.size() >= BlockSize)
            blocks_.emplace_back();
        TBlock& block = blocks_.back();
        const QStringView piece = text.mid(from, std::min(BlockSize - block.Text.size(), text.size() - from));
        for (qsizetype start = 0;;) {
            const qsizetype lineBreak = piece.indexOf(QLatin1Char('\n'), start);
            if (lineBreak < 0) {
                run += piece.size() - start;
                break;
            }
            // A line's length is the characters carried over plus those up to this break; with
            // "ab" as the last line and "cd\nx" appended, this gives 2 + 2 = 4.
            longestLine_ = std::max(longestLine_, run + lineBreak - start);
            run = 0;
            ++block.LineBreaks;
            ++lineBreaks_;
            start = lineBreak + 1;
        }
        block.Text.append(piece);
        block.BreaksKnown = false;
        length_ += piece.size();
        from += piece.size();
    }
    longestLine_ = std::max(longestLine_, run);
    indexed_ = false;
}

void TTextBuffer::Reindex() const
{
    if (indexed_)
        return;
    // charsBefore_[i] and breaksBefore_[i] count what lies in blocks before i; blocks of 5, 3 and
    // 4 characters give 0, 5 and 8.
    charsBefore_.resize(blocks_.size());
    breaksBefore_.resize(blocks_.size());
    qsizetype chars = 0;
    qsizetype breaks = 0;
    for (std::size_t i = 0; i < blocks_.size(); ++i) {
        charsBefore_[i] = chars;
        breaksBefore_[i] = breaks;
        chars += blocks_[i].Text.size();
        breaks += blocks_[i].LineBreaks;
    }
    indexed_ = true;
}

const std::vector<int>& TTextBuffer::Breaks(const TBlock& block) const
{
    // Offsets of the block's line breaks are listed lazily and kept until an edit marks them
    // stale.
    if (!block.BreaksKnown) {
        block.BreakOffsets.clear();
        block.BreakOffsets.reserve(block.LineBreaks);
        const QStringView text(block.Text);
        for (qsizetype at = text.indexOf(QLatin1Char('\n')); at >= 0; at = text.indexOf(QLatin1Char('\n'), at + 1))
            block.BreakOffsets.push_back(int(at));
        block.BreaksKnown = true;
    }
    return block.BreakOffsets;
}

std::pair<std::size_t, qsizetype> TTextBuffer::BlockAt(qsizetype position) const
{
    Reindex();
    // The last block whose start is at or before Position: a position between two blocks is
    // the start of the later one, the end of the text is in the last block.
    const auto after = std::upper_bound(charsBefore_.begin(), charsBefore_.end(), position);
    // With starts 0, 5 and 8, position 5 finds 8 as the first greater start and so picks block 1,
    // which starts at 5.
    const std::size_t block = std::size_t(after - charsBefore_.begin()) - 1;
    return {block, charsBefore_[block]};
}

qsizetype TTextBuffer::LineStart(qsizetype line) const
{
    if (line <= 0)
        return 0;
    // A line past the last one gives the start of the last line.
    line = std::min(line, lineBreaks_);
    Reindex();
    // The line starts after the Line-th line break.
    const auto after = std::lower_bound(breaksBefore_.begin(), breaksBefore_.end(), line);
    const std::size_t block = std::size_t(after - breaksBefore_.begin()) - 1;
    const int offset = Breaks(blocks_[block])[std::size_t(line - breaksBefore_[block] - 1)];
    return charsBefore_[block] + offset + 1;
}

qsizetype TTextBuffer::LineLength(qsizetype line) const
{
    // A line ends just before the break that closes it; the last line runs to the end of the text.
    const qsizetype end = line + 1 < LineCount() ? LineStart(line + 1) - 1 : length_;
    return end - LineStart(line);
}

qsizetype TTextBuffer::LineOf(qsizetype position) const
{
    position = std::clamp<qsizetype>(position, 0, length_);
    const auto [block, start] = BlockAt(position);
    const std::vector<int>& breaks = Breaks(blocks_[block]);
    const auto before = std::lower_bound(breaks.begin(), breaks.end(), int(position - start));
    return breaksBefore_[block] + (before - breaks.begin());
}

QChar TTextBuffer::At(qsizetype position) const
{
    // Positions outside the text give a null QChar.
    if (position < 0 || position >= length_)
        return QChar();
    const auto [block, start] = BlockAt(position);
    return blocks_[block].Text.at(position - start);
}

QString TTextBuffer::Text(qsizetype position, qsizetype length) const
{
    position = std::clamp<qsizetype>(position, 0, length_);
    length = std::clamp<qsizetype>(length, 0, length_ - position);
    QString text;
    text.reserve(length);
    auto [block, start] = BlockAt(position);
    // The first block is read from the position's offset and each later one from its start, until
    // Length characters are copied.
    for (qsizetype offset = position - start; text.size() < length; ++block, offset = 0) {
        const QString& blockText = blocks_[block].Text;
        text.append(QStringView(blockText).mid(offset, std::min(blockText.size() - offset, length - text.size())));
    }
    return text;
}

void TTextBuffer::ForEachBlock(const std::function<void(QStringView)>& visit) const
{
    for (const TBlock& block : blocks_) {
        if (!block.Text.isEmpty())
            visit(block.Text);
    }
}

void TTextBuffer::Replace(qsizetype position, qsizetype length, QStringView text, bool typing)
{
    position = std::clamp<qsizetype>(position, 0, length_);
    length = std::clamp<qsizetype>(length, 0, length_ - position);
    if (length == 0 && text.isEmpty())
        return;
    // A new edit drops the steps that were undone, so Redo cannot return to them.
    steps_.resize(steps_.size() - undone_);
    undone_ = 0;
    // A typed insertion right after the previous typed one joins that step: typing "a" at 10 and
    // then "b" at 11 makes one step inserting "ab", undone at once.
    const bool typesOn = typing && typingOpen_ && length == 0 && !steps_.empty()
                         && steps_.back().Position + steps_.back().Inserted.size() == position;
    if (typesOn)
        steps_.back().Inserted.append(text);
    else
        steps_.push_back({position, Text(position, length), text.toString()});
    // Any edit that is not typing closes the run, so the next typed character starts a step of its
    // own.
    typingOpen_ = typing;
    Apply(position, length, text);
}

TTextBuffer::TChange TTextBuffer::Undo()
{
    if (!CanUndo())
        return {};
    // undone_ counts the steps at the end of the list that are undone; the step to undo is the
    // last one not yet undone.
    ++undone_;
    typingOpen_ = false;
    const TStep& step = steps_[steps_.size() - undone_];
    // Undoing puts back what the step removed in place of what it inserted; the returned change
    // gives the position and length of the restored text.
    Apply(step.Position, step.Inserted.size(), step.Removed);
    return {step.Position, step.Removed.size()};
}

TTextBuffer::TChange TTextBuffer::Redo()
{
    if (!CanRedo())
        return {};
    // The step to redo is read before undone_ drops to point past it.
    const TStep& step = steps_[steps_.size() - undone_];
    --undone_;
    typingOpen_ = false;
    Apply(step.Position, step.Removed.size(), step.Inserted);
    return {step.Position, step.Inserted.size()};
}

void TTextBuffer::ForgetEdits()
{
    steps_.clear();
    undone_ = 0;
    typingOpen_ = false;
}

void TTextBuffer::Apply(qsizetype position, qsizetype length, QStringView text)
{
    // Removal comes first so that the insertion lands at the same position in the shortened text;
    // only the inserted range can make a line longer.
    RemoveRaw(position, length);
    InsertRaw(position, text);
    GrowLongestLine(position, text.size());
}

void TTextBuffer::InsertRaw(qsizetype position, QStringView text)
{
    if (text.isEmpty())
        return;
    // A position on a block boundary goes into the later block, and the end of the text into the
    // last.
    const auto [block, start] = BlockAt(position);
    TBlock& target = blocks_[block];
    target.Text.insert(position - start, text);
    const qsizetype breaks = CountBreaks(text);
    target.LineBreaks += breaks;
    target.BreaksKnown = false;
    length_ += text.size();
    lineBreaks_ += breaks;
    indexed_ = false;
    SplitIfLarge(block);
}

void TTextBuffer::RemoveRaw(qsizetype position, qsizetype length)
{
    if (length <= 0)
        return;
    auto [block, start] = BlockAt(position);
    const std::size_t first = block;
    qsizetype offset = position - start;
    for (qsizetype left = length; left > 0; ++block, offset = 0) {
        TBlock& target = blocks_[block];
        // Each block gives up no more than it holds past the offset; the breaks in the removed
        // piece are counted before it goes.
        const qsizetype size = std::min(target.Text.size() - offset, left);
        const qsizetype breaks = CountBreaks(QStringView(target.Text).mid(offset, size));
        target.Text.remove(offset, size);
        target.LineBreaks -= breaks;
        target.BreaksKnown = false;
        lineBreaks_ -= breaks;
        left -= size;
    }
    length_ -= length;
    // Blocks emptied whole go, but the text always has one block, empty or not.
    blocks_.erase(std::remove_if(blocks_.begin() + first, blocks_.begin() + block,
                                 [](const TBlock& emptied) { return emptied.Text.isEmpty(); }),
                  blocks_.begin() + block);
    if (blocks_.empty())
        blocks_.emplace_back();
    indexed_ = false;
    // When the blocks from First on were all erased, the last block that is left is the one
    // checked for joining.
    JoinIfSmall(std::min(first, blocks_.size() - 1));
}

void TTextBuffer::SplitIfLarge(std::size_t block)
{
    if (blocks_[block].Text.size() <= 2 * BlockSize)
        return;
    const QString whole = std::move(blocks_[block].Text);
    std::vector<TBlock> pieces;
    // A block of 140000 characters becomes pieces of 65536, 65536 and 8928.
    for (qsizetype from = 0; from < whole.size(); from += BlockSize) {
        TBlock piece;
        piece.Text = whole.mid(from, BlockSize);
        Recount(piece);
        pieces.push_back(std::move(piece));
    }
    blocks_.erase(blocks_.begin() + block);
    blocks_.insert(blocks_.begin() + block, std::make_move_iterator(pieces.begin()),
                   std::make_move_iterator(pieces.end()));
    indexed_ = false;
}

void TTextBuffer::JoinIfSmall(std::size_t block)
{
    // A block is joined only with the block after it, only while it is under half of BlockSize,
    // and only if the joined block stays within twice BlockSize, which SplitIfLarge would not
    // split again.
    if (block + 1 >= blocks_.size() || blocks_[block].Text.size() >= BlockSize / 2
        || blocks_[block].Text.size() + blocks_[block + 1].Text.size() > 2 * BlockSize)
        return;
    TBlock& joined = blocks_[block];
    joined.Text.append(blocks_[block + 1].Text);
    joined.LineBreaks += blocks_[block + 1].LineBreaks;
    joined.BreaksKnown = false;
    blocks_.erase(blocks_.begin() + block + 1);
    indexed_ = false;
}

void TTextBuffer::Recount(TBlock& block)
{
    block.LineBreaks = CountBreaks(block.Text);
    block.BreaksKnown = false;
}

void TTextBuffer::GrowLongestLine(qsizetype position, qsizetype length)
{
    // Every line touched by the inserted text, from the one holding its start to the one holding
    // its end, is measured; LineOf clamps both ends to the text.
    const qsizetype last = LineOf(position + length);
    for (qsizetype line = LineOf(position); line <= last; ++line)
        longestLine_ = std::max(longestLine_, LineLength(line));
}
