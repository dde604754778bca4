/*
 * Maps buffer positions to the rows they show in and back, and keeps the view's top row and
 * sideways scroll in step with the font, wrapping and view size. Line layouts come from
 * TLineLayouts per line and segment; without wrapping every row is a whole line, so most methods
 * check wrap_ first and skip layouts. SetFormat, TextChanged and TextReplaced each re-place top_
 * and then call SetTop, which clamps it and stores its first position in topMark_. A later edit
 * finds the top row again through that mark. RowY, PositionAt and ShowPosition all step row by row
 * from top_.
 */
#include "TextRows.h"

#include <QTextLine>

#include <cmath>

TTextRows::TTextRows(TTextBuffer& buffer) : buffer_(buffer), layouts_(buffer), topMark_(buffer, false) {}

void TTextRows::SetFormat(const QFont& font, Qt::Alignment alignment, bool wrap, QSize view)
{
    // With wrapping the width is the view less both margins, at least 1: a view 200 wide wraps at
    // 192. Without wrapping 0 is passed.
    const qreal wrapWidth = wrap ? std::max(1, view.width() - 2 * Margin) : 0;
    // Only a change of font, alignment or wrap width lays lines out again. Without wrapping the
    // width stays 0, so resizing the view keeps the layouts.
    const bool laidOutAgain = font != font_ || alignment != alignment_ || wrapWidth != wrapWidth_;
    font_ = font;
    alignment_ = alignment;
    wrap_ = wrap;
    wrapWidth_ = wrapWidth;
    view_ = view;
    if (laidOutAgain) {
        layouts_.SetFormat(font, alignment, wrapWidth);
        // Old segment and row numbers no longer match new layouts, so the top goes back to the
        // start of its line.
        top_ = {top_.Line, 0, 0};
    }
    // SetTop runs even with no new layout, as a resized view moves LastPageTop.
    SetTop(top_);
}

int TTextRows::VisibleRows() const
{
    // Counts the rows whose whole height fits below the top margin, never fewer than 1. A view 100
    // high with rows 16 high gives (100-4)/16 = 6.
    return std::max(1, (view_.height() - Margin) / RowHeight());
}

void TTextRows::TextChanged(qsizetype firstLine, qsizetype lastLine)
{
    if (lastLine >= 0)
        layouts_.ForgetLines(firstLine, lastLine);
    else
        layouts_.ForgetFrom(firstLine);
    // Without wrapping a row is a whole line: no line needs laying out to find it.
    top_ = wrap_ ? Locate(topMark_).Row : TRow{buffer_.LineOf(topMark_), 0, 0};
    // The edit may have shortened the text, so the top is clamped again against LastPageTop.
    SetTop(top_);
}

void TTextRows::TextReplaced()
{
    // All layouts go, and the view returns to the first row, unscrolled.
    layouts_.Clear();
    scrollX_ = 0;
    top_ = {};
    SetTop({});
}

void TTextRows::SetTop(TRow top)
{
    // Each part is clamped in turn, line first, since the segment and row counts depend on the
    // line chosen.
    top.Line = std::clamp<qsizetype>(top.Line, 0, buffer_.LineCount() - 1);
    top.Segment = wrap_ ? std::clamp<qsizetype>(top.Segment, 0, layouts_.SegmentCount(top.Line) - 1) : 0;
    top.Row = wrap_ ? std::clamp(top.Row, 0, layouts_.RowCount(top.Line, top.Segment) - 1) : 0;
    // TRow compares Line, then Segment, then Row, so min keeps the top no later than the last
    // page's top.
    top_ = std::min(top, LastPageTop());
    topMark_ = RowStart(top_);
}

TTextRows::TRow TTextRows::LastRow()
{
    const qsizetype line = buffer_.LineCount() - 1;
    if (!wrap_)
        return {line, 0, 0};
    const qsizetype segment = layouts_.SegmentCount(line) - 1;
    return {line, segment, layouts_.RowCount(line, segment) - 1};
}

TTextRows::TRow TTextRows::LastPageTop()
{
    if (!wrap_)
        return {std::max<qsizetype>(0, buffer_.LineCount() - VisibleRows()), 0, 0};
    TRow row = LastRow();
    // Stepping back VisibleRows()-1 rows gives the top of a page whose last row is LastRow. For
    // example, 5 steps back when 6 rows show, or fewer for a short text.
    MoveRows(row, 1 - VisibleRows());
    return row;
}

void TTextRows::SetScrollX(qreal x)
{
    scrollX_ = wrap_ ? 0 : std::clamp<qreal>(x, 0, ScrollWidth());
}

qreal TTextRows::ScrollWidth()
{
    // Content 500 wide in a view 300 wide gives ceil(500+8-300) = 208.
    return wrap_ ? 0 : std::max<qreal>(0, std::ceil(ContentWidth() + 2 * Margin - view_.width()));
}

qreal TTextRows::ContentWidth() const
{
    // Lines never laid out still count through the character-width estimate, while measured
    // layouts cover lines wider than that estimate.
    return std::max(qreal(buffer_.LongestLine()) * layouts_.CharWidth(), layouts_.WidestSeen());
}

bool TTextRows::NextRow(TRow& row)
{
    if (wrap_) {
        // The step goes to the next row of the segment, then to the next segment, then to the next
        // line, which is the only step without wrapping.
        if (row.Row + 1 < layouts_.RowCount(row.Line, row.Segment)) {
            ++row.Row;
            return true;
        }
        if (row.Segment + 1 < layouts_.SegmentCount(row.Line)) {
            row = {row.Line, row.Segment + 1, 0};
            return true;
        }
    }
    if (row.Line + 1 >= buffer_.LineCount())
        return false;
    row = {row.Line + 1, 0, 0};
    return true;
}

bool TTextRows::PreviousRow(TRow& row)
{
    if (wrap_ && row.Row > 0) {
        --row.Row;
        return true;
    }
    if (wrap_ && row.Segment > 0) {
        --row.Segment;
        // Entering the previous segment lands on its last row.
        row.Row = layouts_.RowCount(row.Line, row.Segment) - 1;
        return true;
    }
    if (row.Line == 0)
        return false;
    if (!wrap_) {
        row = {row.Line - 1, 0, 0};
        return true;
    }
    const qsizetype segment = layouts_.SegmentCount(row.Line - 1) - 1;
    row = {row.Line - 1, segment, layouts_.RowCount(row.Line - 1, segment) - 1};
    return true;
}

int TTextRows::MoveRows(TRow& row, int rows)
{
    if (!wrap_) {
        // Rows are lines here, so one clamped sum moves the row; the count returned is the
        // distance actually moved.
        const qsizetype line = std::clamp<qsizetype>(row.Line + rows, 0, buffer_.LineCount() - 1);
        const int moved = int(std::abs(line - row.Line));
        row = {line, 0, 0};
        return moved;
    }
    int moved = 0;
    // With wrapping the rows are stepped one at a time, stopping at either end of the text.
    while (moved < std::abs(rows) && (rows > 0 ? NextRow(row) : PreviousRow(row)))
        ++moved;
    return moved;
}

qreal TTextRows::LineOrigin(qsizetype line)
{
    if (wrap_)
        return Margin;
    const qreal free = std::max<qreal>(view_.width() - 2 * Margin, ContentWidth()) - layouts_.LineWidth(line);
    if (alignment_ & Qt::AlignRight)
        return Margin + free;
    if (alignment_ & Qt::AlignHCenter)
        return Margin + free / 2;
    return Margin;
}

qreal TTextRows::SegmentOrigin(qsizetype line, qsizetype segment)
{
    // Without wrapping a line's segments lie side by side, so a segment starts at its line's
    // origin plus its own x.
    return wrap_ ? Margin : LineOrigin(line) + layouts_.SegmentX(line, segment);
}

TTextRows::TSpot TTextRows::Locate(qsizetype position, int composedOffset)
{
    const qsizetype line = buffer_.LineOf(position);
    const qsizetype column = position - buffer_.LineStart(line);
    const qsizetype segment = layouts_.SegmentOf(line, column);
    const QTextLayout& layout = layouts_.Layout(line, segment);
    const int index = layouts_.LayoutIndex(line, segment, column) + composedOffset;
    // Without wrapping each layout holds just one line.
    const QTextLine textLine = wrap_ ? layout.lineForTextPosition(index) : layout.lineAt(0);
    const int row = wrap_ && textLine.isValid() ? textLine.lineNumber() : 0;
    const qreal x = textLine.isValid() ? textLine.cursorToX(index) : 0;
    return {{line, wrap_ ? segment : 0, row}, SegmentOrigin(line, segment) + x};
}

int TTextRows::RowY(TRow row)
{
    const int height = RowHeight();
    // The line difference is clamped before multiplying so that rows far from the top cannot
    // overflow int.
    if (!wrap_)
        return int(std::clamp<qsizetype>(row.Line - top_.Line, -INT_MAX / height / 2, INT_MAX / height / 2)) * height
            + Margin;
    // With wrapping, the code counts at most VisibleRows()+1 rows from the top toward Row. Rows
    // farther off get a y just below the view, or two rows above it.
    const int sign = row < top_ ? -1 : 1;
    TRow probe = top_;
    for (int rows = 0; rows <= VisibleRows() + 1; ++rows) {
        if (probe == row)
            return Margin + sign * rows * height;
        if (!(sign > 0 ? NextRow(probe) : PreviousRow(probe)))
            break;
    }
    return sign > 0 ? view_.height() + height : -2 * height;
}

qsizetype TTextRows::PositionInRow(TRow row, qreal x)
{
    const qsizetype lineStart = buffer_.LineStart(row.Line);
    // Without wrapping the segment is found from x measured from the line's origin.
    const qsizetype segment = wrap_ ? row.Segment : layouts_.SegmentAtX(row.Line, x - LineOrigin(row.Line));
    const QTextLayout& layout = layouts_.Layout(row.Line, segment);
    const int index = layout.lineAt(wrap_ ? row.Row : 0).xToCursor(x - SegmentOrigin(row.Line, segment));
    return lineStart + layouts_.ColumnOf(row.Line, segment, index);
}

qsizetype TTextRows::PositionAt(QPoint point)
{
    TRow row = top_;
    // floor makes points above the first row move up. With margin 4 and rows 16 high, y 40 gives
    // floor(36/16) = 2 rows below the top.
    const int rows = int(std::floor(double(point.y() - Margin) / RowHeight()));
    MoveRows(row, rows);
    return PositionInRow(row, point.x() + scrollX_);
}

qsizetype TTextRows::RowStart(TRow row)
{
    const qsizetype lineStart = buffer_.LineStart(row.Line);
    if (!wrap_)
        return lineStart;
    const QTextLine textLine = layouts_.Layout(row.Line, row.Segment).lineAt(row.Row);
    // textStart is an index in the layout; ColumnOf turns it into a column of the line.
    return lineStart + layouts_.ColumnOf(row.Line, row.Segment, textLine.textStart());
}

// A row that wraps ends before the character it wrapped after, as the caret there would show on
// the next row; a character written as two code units is stepped over whole.
qsizetype TTextRows::RowEnd(TRow row)
{
    const qsizetype lineStart = buffer_.LineStart(row.Line);
    if (!wrap_)
        return lineStart + buffer_.LineLength(row.Line);
    const QTextLayout& layout = layouts_.Layout(row.Line, row.Segment);
    const QTextLine textLine = layout.lineAt(row.Row);
    int end = textLine.textStart() + textLine.textLength();
    const bool lastOfLine = row.Row + 1 == layout.lineCount() && row.Segment + 1 == layouts_.SegmentCount(row.Line);
    // For a row laid out as "ab " that wraps, end 3 steps back to 2. The max below guards an empty
    // row.
    if (!lastOfLine && end > textLine.textStart())
        end = layout.previousCursorPosition(end, QTextLayout::SkipCharacters);
    return lineStart + layouts_.ColumnOf(row.Line, row.Segment, std::max(end, textLine.textStart()));
}

void TTextRows::ShowPosition(qsizetype position, int composedOffset, int caretWidth)
{
    const TSpot spot = Locate(position, composedOffset);
    // A row above the top becomes the top. A row ending below the view becomes the last visible
    // row.
    if (spot.Row < top_) {
        SetTop(spot.Row);
    } else if (RowY(spot.Row) + RowHeight() > view_.height()) {
        TRow top = spot.Row;
        MoveRows(top, 1 - VisibleRows());
        SetTop(top);
    }
    if (wrap_)
        return;
    // Caret at x 1000, 2 wide, view 300, scroll 0: 1002 passes 296, so the scroll goes to
    // 1000+2+4-300 = 706.
    if (spot.X < scrollX_ + Margin)
        SetScrollX(spot.X - Margin);
    else if (spot.X + caretWidth > scrollX_ + view_.width() - Margin)
        SetScrollX(std::ceil(spot.X) + caretWidth + Margin - view_.width());
}
