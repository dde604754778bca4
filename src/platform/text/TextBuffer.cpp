/*
 * Implements TTextBuffer. The text lives in blocks of QStrings, with prefix sums of characters and
 * line breaks (charsBefore_, breaksBefore_) that Reindex recounts from the first changed block on,
 * and per-block break offsets that Breaks computes only when asked. An edit goes from Replace,
 * which records it in the undo steps, to Apply, which removes and inserts through the block layer,
 * rebalances the blocks, grows the longest-line count and moves the marks. Undo and Redo replay a
 * step's edits through Apply, backwards or forwards. Marks register themselves in marks_ when
 * built and leave when destroyed.
 */
#include "TextBuffer.h"

#include <algorithm>

namespace {

// Blocks are filled to this size when text is loaded, split in pieces of about this size when
// an edit makes one more than twice as large, and joined with a neighbour when one falls below
// half of it.
constexpr qsizetype BlockSize = qsizetype(1) << 16;

qsizetype CountBreaks(QStringView text)
{
    return text.count(QLatin1Char('\n'));
}

} // namespace

TTextBuffer::TTextBuffer()
{
    // There is always at least one block; an empty text is one empty block.
    blocks_.emplace_back();
    Reindex(0);
}

TTextBuffer::~TTextBuffer()
{
    // Marks outliving their buffer would point nowhere; their owners go first by design.
    Q_ASSERT(marks_.empty());
}

TTextBuffer& TTextBuffer::operator=(TTextBuffer&& other)
{
    blocks_ = std::move(other.blocks_);
    charsBefore_ = std::move(other.charsBefore_);
    breaksBefore_ = std::move(other.breaksBefore_);
    length_ = other.length_;
    lineBreaks_ = other.lineBreaks_;
    longestLine_ = other.longestLine_;
    // The moved-from buffer is left as a valid empty text. Its marks stay registered with it and
    // go to 0; this buffer's undo history is cleared rather than taken.
    other.blocks_.assign(1, TBlock());
    other.length_ = other.lineBreaks_ = other.longestLine_ = 0;
    other.Reindex(0);
    other.ResetMarks();
    ForgetEdits();
    ResetMarks();
    return *this;
}

void TTextBuffer::SetText(QStringView text)
{
    blocks_.assign(1, TBlock());
    length_ = 0;
    lineBreaks_ = 0;
    longestLine_ = 0;
    Reindex(0);
    ForgetEdits();
    ResetMarks();
    Append(text);
}

void TTextBuffer::Append(QStringView text)
{
    const std::size_t firstChanged = blocks_.size() - 1;
    // run is the length of the unfinished last line, carried across pieces and calls. Example:
    // last line "ab" and appended "cd\nx" measure a line of 4, then run is 1.
    qsizetype run = LineLength(LineCount() - 1);
    for (qsizetype from = 0; from < text.size();) {
        if (blocks_.back().Text.size() >= BlockSize)
            blocks_.emplace_back();
        TBlock& block = blocks_.back();
        // The piece fills only the room left in the last block. Example: a block holding 65000
        // characters takes 536 more.
        const QStringView piece = text.mid(from, std::min(BlockSize - block.Text.size(), text.size() - from));
        for (qsizetype start = 0;;) {
            const qsizetype lineBreak = piece.indexOf(QLatin1Char('\n'), start);
            if (lineBreak < 0) {
                run += piece.size() - start;
                break;
            }
            // The length of the line that ends at this break, including its part from earlier
            // pieces.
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
    Reindex(firstChanged);
}

void TTextBuffer::Reindex(std::size_t block)
{
    charsBefore_.resize(blocks_.size());
    breaksBefore_.resize(blocks_.size());
    for (std::size_t i = block; i < blocks_.size(); ++i) {
        // Example: blocks of 10 and 20 characters give 0, 10, 30; entries before Block are taken
        // as still right.
        charsBefore_[i] = i == 0 ? 0 : charsBefore_[i - 1] + blocks_[i - 1].Text.size();
        breaksBefore_[i] = i == 0 ? 0 : breaksBefore_[i - 1] + blocks_[i - 1].LineBreaks;
    }
}

const std::vector<int>& TTextBuffer::Breaks(const TBlock& block) const
{
    // The offsets are cached in mutable fields, so const lookups can fill them.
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
    // The last block whose start is at or before Position: a position between two blocks is
    // the start of the later one, the end of the text is in the last block.
    const auto after = std::upper_bound(charsBefore_.begin(), charsBefore_.end(), position);
    // charsBefore_[0] is 0, so any position of 0 or more finds a block. Example: with starts 0,
    // 10, 30, position 10 lands in block 1 at start 10.
    const std::size_t block = std::size_t(after - charsBefore_.begin()) - 1;
    return {block, charsBefore_[block]};
}

qsizetype TTextBuffer::LineStart(qsizetype line) const
{
    if (line <= 0)
        return 0;
    line = std::min(line, lineBreaks_);
    // The line starts after the Line-th line break.
    const auto after = std::lower_bound(breaksBefore_.begin(), breaksBefore_.end(), line);
    const std::size_t block = std::size_t(after - breaksBefore_.begin()) - 1;
    const int offset = Breaks(blocks_[block])[std::size_t(line - breaksBefore_[block] - 1)];
    return charsBefore_[block] + offset + 1;
}

qsizetype TTextBuffer::LineLength(qsizetype line) const
{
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
    if (position < 0 || position >= length_)
        return QChar();
    const auto [block, start] = BlockAt(position);
    return blocks_[block].Text.at(position - start);
}

QString TTextBuffer::Text(qsizetype position, qsizetype length) const
{
    QString text;
    CopyText(position, length, &text);
    return text;
}

void TTextBuffer::CopyText(qsizetype position, qsizetype length, QString* into) const
{
    position = std::clamp<qsizetype>(position, 0, length_);
    // Example: asking for 5 characters from 8 in a text of 10 copies 2; a length of 0 copies
    // nothing.
    length = std::clamp<qsizetype>(length, 0, length_ - position);
    into->resize(0);
    into->reserve(length);
    auto [block, start] = BlockAt(position);
    for (qsizetype offset = position - start; into->size() < length; ++block, offset = 0) {
        const QString& blockText = blocks_[block].Text;
        into->append(QStringView(blockText).mid(offset, std::min(blockText.size() - offset, length - into->size())));
    }
}

void TTextBuffer::ForEachBlock(const std::function<void(QStringView)>& visit) const
{
    for (const TBlock& block : blocks_) {
        if (!block.Text.isEmpty())
            visit(block.Text);
    }
}

void TTextBuffer::BeginAction()
{
    // Only the outermost BeginAction resets the flags, so the first edit inside it opens a new
    // step.
    if (actionDepth_++ == 0) {
        actionStarted_ = false;
        typingOpen_ = false;
    }
}

void TTextBuffer::EndAction()
{
    // An extra EndAction is harmless.
    if (actionDepth_ > 0 && --actionDepth_ == 0)
        typingOpen_ = false;
}

void TTextBuffer::Replace(qsizetype position, qsizetype length, QStringView text, bool typing)
{
    position = std::clamp<qsizetype>(position, 0, length_);
    length = std::clamp<qsizetype>(length, 0, length_ - position);
    // Nothing to do: no undo step is made and no mark moves.
    if (length == 0 && text.isEmpty())
        return;
    // The removed text is taken before Apply changes it.
    TEdit edit{position, Text(position, length), text.toString()};
    if (actionDepth_ > 0 && actionStarted_) {
        steps_.back().push_back(std::move(edit));
    } else {
        // A new step drops the undone steps and their ids, so redo is lost.
        steps_.resize(steps_.size() - undone_);
        stepIds_.resize(steps_.size());
        undone_ = 0;
        // Example: typing "a" at 5 records {5, "", "a"}; typing "b" at 6 extends it to "ab", so
        // one undo removes both.
        const bool typesOn = typing && typingOpen_ && length == 0 && !steps_.empty() && steps_.back().size() == 1
                             && steps_.back().front().Position + steps_.back().front().Inserted.size() == position;
        if (typesOn)
            steps_.back().front().Inserted.append(text);
        else {
            steps_.push_back({std::move(edit)});
            stepIds_.push_back(++lastStepId_);
        }
        actionStarted_ = actionDepth_ > 0;
    }
    // Typing stays open only after a typing edit made outside an action.
    typingOpen_ = typing && actionDepth_ == 0;
    Apply(position, length, text);
}

TTextBuffer::TChange TTextBuffer::Undo()
{
    if (!CanUndo())
        return {};
    // Each edit's inserted text is replaced by its removed text, last edit first. The result gives
    // where the first edit's removed text now stands.
    ++undone_;
    typingOpen_ = false;
    const TStep& step = steps_[steps_.size() - undone_];
    for (auto edit = step.rbegin(); edit != step.rend(); ++edit)
        Apply(edit->Position, edit->Inserted.size(), edit->Removed);
    return {step.front().Position, step.front().Removed.size()};
}

TTextBuffer::TChange TTextBuffer::Redo()
{
    if (!CanRedo())
        return {};
    // The first undone step is read before undone_ drops, then its edits are applied in order.
    const TStep& step = steps_[steps_.size() - undone_];
    --undone_;
    typingOpen_ = false;
    for (const TEdit& edit : step)
        Apply(edit.Position, edit.Removed.size(), edit.Inserted);
    return {step.back().Position, step.back().Inserted.size()};
}

void TTextBuffer::ForgetEdits()
{
    steps_.clear();
    stepIds_.clear();
    undone_ = 0;
    typingOpen_ = false;
    actionDepth_ = 0;
    actionStarted_ = false;
}

void TTextBuffer::Apply(qsizetype position, qsizetype length, QStringView text)
{
    // Marks move last, by the removed and inserted sizes, after the blocks hold the new text.
    RemoveRaw(position, length);
    InsertRaw(position, text);
    GrowLongestLine(position, text.size());
    MoveMarks(position, length, text.size());
}

void TTextBuffer::InsertRaw(qsizetype position, QStringView text)
{
    if (text.isEmpty())
        return;
    // At a boundary the text goes into the later block, at the end into the last one.
    const auto [block, start] = BlockAt(position);
    TBlock& target = blocks_[block];
    target.Text.insert(position - start, text);
    const qsizetype breaks = CountBreaks(text);
    target.LineBreaks += breaks;
    target.BreaksKnown = false;
    length_ += text.size();
    lineBreaks_ += breaks;
    // Balance may split or join the block, so indexing starts from the first block it left.
    Reindex(Balance(block));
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
    // The first and the last block the removal reached may both have been left small.
    const std::size_t kept = std::min(first, blocks_.size() - 1);
    std::size_t changed = kept;
    // block > first + 1 means the removal reached at least two blocks, so the block after the
    // first survivor, its last reached, may be small too and is balanced first.
    if (block > first + 1 && kept + 1 < blocks_.size())
        changed = Balance(kept + 1);
    Reindex(std::min(changed, Balance(std::min(kept, blocks_.size() - 1))));
}

std::size_t TTextBuffer::Balance(std::size_t block)
{
    if (blocks_[block].Text.size() > 2 * BlockSize) {
        Split(block);
        return block;
    }
    if (blocks_.size() < 2 || blocks_[block].Text.size() >= BlockSize / 2)
        return block;
    // The smaller neighbour takes the small block in.
    const bool withNext = block + 1 < blocks_.size()
                          && (block == 0 || blocks_[block + 1].Text.size() <= blocks_[block - 1].Text.size());
    const std::size_t joined = withNext ? block : block - 1;
    TBlock& into = blocks_[joined];
    into.Text.append(blocks_[joined + 1].Text);
    into.LineBreaks += blocks_[joined + 1].LineBreaks;
    into.BreaksKnown = false;
    blocks_.erase(blocks_.begin() + qsizetype(joined) + 1);
    if (into.Text.size() > 2 * BlockSize)
        Split(joined);
    return joined;
}

// Splits a block into pieces of equal size, each between the usual size and twice it.
void TTextBuffer::Split(std::size_t block)
{
    const QString whole = std::move(blocks_[block].Text);
    // Example: 140000 characters give 2 pieces of 70000, and 300000 give 4 pieces of 75000.
    const qsizetype count = std::max<qsizetype>(2, whole.size() / BlockSize);
    std::vector<TBlock> pieces(static_cast<std::size_t>(count), TBlock());
    for (qsizetype i = 0; i < count; ++i) {
        const qsizetype from = whole.size() * i / count;
        pieces[std::size_t(i)].Text = whole.mid(from, whole.size() * (i + 1) / count - from);
        Recount(pieces[std::size_t(i)]);
    }
    blocks_.erase(blocks_.begin() + qsizetype(block));
    blocks_.insert(blocks_.begin() + qsizetype(block), std::make_move_iterator(pieces.begin()),
                   std::make_move_iterator(pieces.end()));
}

void TTextBuffer::Recount(TBlock& block)
{
    block.LineBreaks = CountBreaks(block.Text);
    block.BreaksKnown = false;
}

void TTextBuffer::GrowLongestLine(qsizetype position, qsizetype length)
{
    // Only the lines the inserted text touches are measured; removals never lower the count.
    const qsizetype last = LineOf(position + length);
    for (qsizetype line = LineOf(position); line <= last; ++line)
        longestLine_ = std::max(longestLine_, LineLength(line));
}

void TTextBuffer::MoveMarks(qsizetype position, qsizetype removed, qsizetype inserted)
{
    for (TTextMark* mark : marks_) {
        qsizetype& at = mark->position_;
        // Example: inserting 3 characters at a mark at 5 moves it to 8 when it leans forward and
        // leaves it at 5 otherwise. Replacing 2 characters at 5 by 4 leaves a mark at 5 or 6 at 5
        // and moves one at 7 to 9.
        if (at < position || (at == position && (removed > 0 || !mark->leansForward_)))
            continue;
        if (at < position + removed)
            at = position;
        else
            at += inserted - removed;
    }
}

void TTextBuffer::ResetMarks()
{
    for (TTextMark* mark : marks_)
        mark->position_ = 0;
}

TTextMark::TTextMark(TTextBuffer& buffer, bool leansForward) : buffer_(buffer), leansForward_(leansForward)
{
    // The mark registers itself so every edit moves it; the destructor removes it again.
    buffer_.marks_.push_back(this);
}

TTextMark::~TTextMark()
{
    std::erase(buffer_.marks_, this);
}

TTextMark& TTextMark::operator=(qsizetype position)
{
    // Example: setting 50 in a text of 10 gives 10.
    position_ = std::clamp<qsizetype>(position, 0, buffer_.Length());
    return *this;
}
