/*
 * Builds a QTextLayout for each segment of a line on first request and caches it in a map keyed by
 * line then segment, so a line's segments form one range to erase or walk. Segment bounds come
 * from the buffer's text alone. Layout() marks each entry used for Sweep(). Without wrapping,
 * segment x positions add the measured widths of kept segments to counted character widths, so
 * they grow more exact as more segments are laid out.
 */
#include "TextLineLayouts.h"

#include <QFontMetricsF>
#include <QTextLine>

#include <algorithm>
#include <cmath>

namespace {

// Wide enough for any segment on one row without wrapping.
constexpr qreal UnwrappedWidth = 1e7;
constexpr int TabColumns = 8;
constexpr QChar SeparatorSymbol(0x2424);

} // namespace

void TLineLayouts::SetFormat(const QFont& font, Qt::Alignment alignment, qreal wrapWidth)
{
    font_ = font;
    alignment_ = alignment;
    wrapWidth_ = wrapWidth;
    const QFontMetricsF metrics(font);
    // Every size is kept at least 1 so that positions can divide by it and rows advance. The tab
    // stop is eight spaces wide.
    rowHeight_ = std::max(1, int(std::ceil(metrics.height())));
    charWidth_ = std::max<qreal>(1, metrics.horizontalAdvance(QLatin1Char('x')));
    tabWidth_ = TabColumns * std::max<qreal>(1, metrics.horizontalAdvance(QLatin1Char(' ')));
    widestSeen_ = 0;
    Clear();
}

void TLineLayouts::SetPreedit(qsizetype line, qsizetype column, const QString& text)
{
    // The old and new composing lines both lose their layouts, so each is rebuilt with or without
    // the composed text.
    if (preeditLine_ >= 0)
        ForgetLines(preeditLine_, preeditLine_);
    preedit_ = text;
    preeditLine_ = text.isEmpty() ? -1 : line;
    preeditColumn_ = column;
    if (preeditLine_ >= 0) {
        preeditSegment_ = SegmentOf(line, column);
        ForgetLines(line, line);
    }
}

void TLineLayouts::Clear()
{
    entries_.clear();
}

void TLineLayouts::ForgetLines(qsizetype first, qsizetype last)
{
    // Keys order by line then segment, so {first,0} to {last+1,0} spans every segment of lines
    // first to last.
    entries_.erase(entries_.lower_bound({first, 0}), entries_.lower_bound({last + 1, 0}));
}

void TLineLayouts::ForgetFrom(qsizetype line)
{
    entries_.erase(entries_.lower_bound({line, 0}), entries_.end());
}

void TLineLayouts::Sweep()
{
    for (auto entry = entries_.begin(); entry != entries_.end();) {
        if (!entry->second.Used) {
            entry = entries_.erase(entry);
        } else {
            entry->second.Used = false;
            ++entry;
        }
    }
}

qsizetype TLineLayouts::SegmentCount(qsizetype line) const
{
    const qsizetype length = buffer_.LineLength(line);
    // A line of 4096 characters is one segment, 4097 is two, 8192 is two and 8193 is three. An
    // empty line is still one segment.
    return length <= SegmentLength ? 1 : (length - 1) / SegmentLength + 1;
}

qsizetype TLineLayouts::SegmentStart(qsizetype line, qsizetype segment) const
{
    if (segment <= 0)
        return 0;
    const qsizetype cut = segment * SegmentLength;
    const qsizetype from = cut - SpaceReach;
    const QString near = buffer_.Text(buffer_.LineStart(line) + from, SpaceReach + 1);
    // The search runs backwards for the space nearest the cut, and the segment starts just after
    // it. With a cut at 4096 the window starts at 3968, so a space at index 100 (column 4068)
    // starts the segment at 4069.
    for (qsizetype i = SpaceReach - 1; i >= 0; --i) {
        if (near.at(i).isSpace())
            return from + i + 1;
    }
    // A character written as two code units stays whole.
    return near.at(SpaceReach).isLowSurrogate() ? cut - 1 : cut;
}

qsizetype TLineLayouts::SegmentEnd(qsizetype line, qsizetype segment) const
{
    return segment + 1 < SegmentCount(line) ? SegmentStart(line, segment + 1) : buffer_.LineLength(line);
}

qsizetype TLineLayouts::SegmentOf(qsizetype line, qsizetype column) const
{
    const qsizetype count = SegmentCount(line);
    // Segment starts only move back from the multiple of SegmentLength, by less than SpaceReach,
    // so this guess is right or one too low. Column 4080, with segment 1 starting at 4069, gives 0
    // and then 1.
    const qsizetype segment = std::min(column / SegmentLength, count - 1);
    if (segment + 1 < count && column >= SegmentStart(line, segment + 1))
        return segment + 1;
    return segment;
}

bool TLineLayouts::HoldsPreedit(qsizetype line, qsizetype segment) const
{
    return line == preeditLine_ && segment == preeditSegment_;
}

std::unique_ptr<QTextLayout> TLineLayouts::Build(qsizetype line, qsizetype segment) const
{
    const qsizetype start = SegmentStart(line, segment);
    const qsizetype end = SegmentEnd(line, segment);
    // Only the text's own line breaks end a row: the separators that a layout would break at
    // are shown as a symbol in their place.
    QString text = buffer_.Text(buffer_.LineStart(line) + start, end - start);
    text.replace(QChar::LineSeparator, SeparatorSymbol).replace(QChar::ParagraphSeparator, SeparatorSymbol);
    auto layout = std::make_unique<QTextLayout>(text, font_);
    QTextOption option;
    option.setTabStopDistance(tabWidth_);
    option.setWrapMode(Wraps() ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    option.setAlignment(Wraps() ? alignment_ : Qt::AlignLeft);
    layout->setTextOption(option);
    layout->setCacheEnabled(true);
    if (HoldsPreedit(line, segment)) {
        // The composed text is inserted and underlined at its column within the segment. It adds
        // to the layout's indices but not to the buffer's columns.
        const int at = int(preeditColumn_ - start);
        layout->setPreeditArea(at, preedit_);
        QTextLayout::FormatRange underline;
        underline.start = at;
        underline.length = int(preedit_.size());
        underline.format.setFontUnderline(true);
        layout->setFormats({underline});
    }
    layout->beginLayout();
    for (int row = 0;; ++row) {
        QTextLine textLine = layout->createLine();
        if (!textLine.isValid())
            break;
        textLine.setLineWidth(Wraps() ? wrapWidth_ : UnwrappedWidth);
        textLine.setPosition(QPointF(0, row * rowHeight_));
    }
    layout->endLayout();
    return layout;
}

const QTextLayout& TLineLayouts::Layout(qsizetype line, qsizetype segment)
{
    auto found = entries_.find({line, segment});
    if (found == entries_.end()) {
        TEntry entry;
        entry.Layout = Build(line, segment);
        entry.Characters = SegmentEnd(line, segment) - SegmentStart(line, segment);
        // With wrapping, each segment fills the wrap width. Otherwise the natural width of its one
        // row is kept for SegmentX and LineWidth.
        entry.Width = Wraps() ? wrapWidth_ : entry.Layout->lineAt(0).naturalTextWidth();
        found = entries_.emplace(TKey{line, segment}, std::move(entry)).first;
        if (!Wraps())
            widestSeen_ = std::max(widestSeen_, LineWidth(line));
    }
    found->second.Used = true;
    return *found->second.Layout;
}

int TLineLayouts::RowCount(qsizetype line, qsizetype segment)
{
    return std::max(1, Layout(line, segment).lineCount());
}

int TLineLayouts::LayoutIndex(qsizetype line, qsizetype segment, qsizetype column) const
{
    const int index = int(column - SegmentStart(line, segment));
    // With composed text of 3 characters at column 10 in segment 0, column 12 becomes layout index
    // 15, while column 10 stays 10, before the composed text.
    if (HoldsPreedit(line, segment) && column > preeditColumn_)
        return index + int(preedit_.size());
    return index;
}

qsizetype TLineLayouts::ColumnOf(qsizetype line, qsizetype segment, int index) const
{
    const qsizetype start = SegmentStart(line, segment);
    if (HoldsPreedit(line, segment) && start + index > preeditColumn_)
        return std::max(preeditColumn_, start + index - preedit_.size());
    return start + index;
}

qreal TLineLayouts::MeasuredExcess(qsizetype line, qsizetype segment) const
{
    qreal excess = 0;
    const auto end = entries_.lower_bound({line, segment});
    for (auto entry = entries_.lower_bound({line, 0}); entry != end; ++entry)
        excess += entry->second.Width - entry->second.Characters * charWidth_;
    return excess;
}

qreal TLineLayouts::SegmentX(qsizetype line, qsizetype segment)
{
    if (segment == 0)
        return 0;
    // With a character width of 7, segment 1 starting at 4069 and segment 0 measured at 28000, the
    // count gives 28483, the excess is -483, and the result is 28000.
    return SegmentStart(line, segment) * charWidth_ + MeasuredExcess(line, segment);
}

qreal TLineLayouts::LineWidth(qsizetype line)
{
    if (SegmentCount(line) == 1) {
        const auto found = entries_.find({line, 0});
        return found != entries_.end() ? found->second.Width : Layout(line, 0).lineAt(0).naturalTextWidth();
    }
    // Passing SegmentCount as the segment makes MeasuredExcess take every kept segment of the
    // line.
    return buffer_.LineLength(line) * charWidth_ + MeasuredExcess(line, SegmentCount(line));
}

qsizetype TLineLayouts::SegmentAtX(qsizetype line, qreal x)
{
    const qsizetype count = SegmentCount(line);
    if (count == 1)
        return 0;
    // The column under x by counted width is only a guess. It is walked back while its segment
    // starts right of x, and forward while the next one starts at or left of x, since measured
    // widths differ from counted ones.
    const qsizetype guess = qsizetype(std::clamp<qreal>(x / charWidth_, 0, buffer_.LineLength(line)));
    qsizetype segment = SegmentOf(line, guess);
    while (segment > 0 && SegmentX(line, segment) > x)
        --segment;
    while (segment + 1 < count && SegmentX(line, segment + 1) <= x)
        ++segment;
    return segment;
}

QStringList TLineLayouts::RowTexts(qsizetype line) const
{
    if (!Wraps())
        return {buffer_.LineText(line)};
    QStringList rows;
    for (qsizetype segment = 0; segment < SegmentCount(line); ++segment) {
        const std::unique_ptr<QTextLayout> layout = Build(line, segment);
        for (int row = 0; row < layout->lineCount(); ++row) {
            const QTextLine textLine = layout->lineAt(row);
            rows << layout->text().mid(textLine.textStart(), textLine.textLength());
        }
    }
    return rows;
}
