/*
 * Paints the rows of a text view from top to bottom, each line through its cached segment layouts,
 * then the caret and a drop marker over them. Colours come from a callback and are cached for one
 * segment's range at a time. A coloured segment without a selection takes a faster path that draws
 * each run of one colour once. That path fetches glyphs directly where visible characters pair
 * one-to-one with glyphs, and falls back to glyph runs per range otherwise. With a selection, the
 * layout draws its own format ranges.
 */
#include "TextPainter.h"

#include <QGlyphRun>
#include <QPainter>
#include <QTextLine>

#include <algorithm>

void TTextPainter::Paint(QPainter& painter, const TState& state, const QRect& clip)
{
    TLineLayouts& layouts = rows_.Layouts();
    painter.setPen(state.Palette.color(QPalette::Text));
    painter.setClipRect(clip);
    const int height = rows_.RowHeight();
    TTextRows::TRow row = rows_.Top();
    for (int y = TTextRows::Margin; y < rows_.View().height();) {
        if (rows_.Wraps()) {
            // The top row may fall inside a segment, so the segment is drawn that many rows higher
            // to bring its shown row to y. Row 2 of a 5-row segment at y = Margin draws the
            // segment 2 rows above Margin and moves y down 3 rows.
            FillMarkedLine(painter, state, row.Line, y - row.Row * height, layouts.RowCount(row.Line, row.Segment));
            PaintMark(painter, state, row.Line, y - row.Row * height, layouts.RowCount(row.Line, row.Segment), clip);
            PaintSegment(painter, state, row.Line, row.Segment, QPointF(TTextRows::Margin, y - row.Row * height), clip);
            y += (layouts.RowCount(row.Line, row.Segment) - row.Row) * height;
            // row.Row is set to the segment's last row, the one y has just moved past, before
            // NextRow advances.
            row.Row = layouts.RowCount(row.Line, row.Segment) - 1;
        } else {
            FillMarkedLine(painter, state, row.Line, y, 1);
            PaintLine(painter, state, row.Line, y, clip);
            y += height;
        }
        if (!rows_.NextRow(row))
            break;
    }
    if (!state.Caret.isEmpty())
        painter.fillRect(state.Caret, state.Palette.brush(QPalette::Text));
    if (state.Drop >= 0) {
        const TTextRows::TSpot drop = rows_.Locate(state.Drop);
        // The drop marker is a 1-pixel bar, one row high, at the drop position, shifted by the
        // horizontal scroll.
        painter.fillRect(QRectF(drop.X - rows_.ScrollX(), rows_.RowY(drop.Row), 1, height),
                         state.Palette.brush(QPalette::Text));
    }
}

// A marked line's rows are filled across the whole view, under the text.
void TTextPainter::FillMarkedLine(QPainter& painter, const TState& state, qsizetype line, int top, int rows)
{
    if (!state.LineMarks || state.LineMarks->IsEmpty())
        return;
    const QColor color = state.LineMarks->ColorOf(line);
    if (color.isValid())
        painter.fillRect(QRect(0, top, rows_.View().width() + 2 * TTextRows::Margin, rows * rows_.RowHeight()), color);
}

void TTextPainter::PaintLine(QPainter& painter, const TState& state, qsizetype line, int y, const QRect& clip)
{
    TLineLayouts& layouts = rows_.Layouts();
    const qreal scrolled = rows_.ScrollX();
    const qreal origin = rows_.LineOrigin(line);
    const qsizetype count = layouts.SegmentCount(line);
    PaintMark(painter, state, line, y, 1, clip);
    // Painting starts at the segment under the left scroll edge, measured from the line's origin,
    // and stops at the first segment starting past the clip's right.
    for (qsizetype segment = layouts.SegmentAtX(line, scrolled - origin); segment < count; ++segment) {
        const qreal x = origin + layouts.SegmentX(line, segment) - scrolled;
        if (x > clip.right())
            break;
        PaintSegment(painter, state, line, segment, QPointF(x, y), clip);
    }
}

// The marked line's background across the view, under its text.
void TTextPainter::PaintMark(QPainter& painter, const TState& state, qsizetype line, qreal y, int rows, const QRect& clip)
{
    if (line != state.MarkedLine)
        return;
    QColor mark = state.Palette.color(QPalette::Highlight);
    // An alpha of 64 keeps the text readable under the highlight.
    mark.setAlpha(64);
    painter.fillRect(QRectF(clip.left(), y, clip.width(), qreal(rows) * rows_.RowHeight()), mark);
}

void TTextPainter::PaintSegment(QPainter& painter, const TState& state, qsizetype line, qsizetype segment,
                                QPointF origin, const QRect& clip)
{
    TLineLayouts& layouts = rows_.Layouts();
    const QTextLayout& layout = layouts.Layout(line, segment);
    const qsizetype segmentStart = layouts.SegmentStart(line, segment);
    const qsizetype segmentEnd = layouts.SegmentEnd(line, segment);
    // Colours are fetched for this segment's column range and reused while painting stays inside
    // it. A new line, or a range outside the cached one, fetches them again.
    if (state.Colours && (line != colouredLine_ || segmentStart < colouredFrom_ || segmentEnd > colouredTo_)) {
        lineColours_ = state.Colours(line, segmentStart, segmentEnd);
        colouredLine_ = line;
        colouredFrom_ = segmentStart;
        colouredTo_ = segmentEnd;
    }
    const QList<QTextLayout::FormatRange> selection = SelectionFormats(state, line, segment);
    // The shaded path is only for coloured text with no selection in the segment, since a
    // selection needs the layout's own format drawing.
    if (state.Colours && selection.isEmpty()) {
        PaintColoured(painter, line, segment, origin, state.Palette.color(QPalette::Text), clip);
    } else {
        // Coloured stretches are drawn over the plain text, and the selection over them.
        QList<QTextLayout::FormatRange> formats = state.Colours ? ColourFormats(line, segment) : QList<QTextLayout::FormatRange>();
        layout.draw(&painter, origin, formats + selection, clip);
    }
    // A selected line break shows as a selected space at the end of its line.
    const TTextBuffer& buffer = layouts.Buffer();
    const qsizetype lineEnd = buffer.LineStart(line) + buffer.LineLength(line);
    // Only the last segment ends at the line break. The break at lineEnd is selected when the
    // selection starts at or before it and ends after it.
    if (segment + 1 == layouts.SegmentCount(line) && state.SelectionStart <= lineEnd && lineEnd < state.SelectionEnd) {
        const QTextLine last = layout.lineAt(layout.lineCount() - 1);
        // x falls just past the last character of the segment's last row.
        const qreal x = origin.x() + last.cursorToX(last.textStart() + last.textLength());
        painter.fillRect(QRectF(x, origin.y() + last.y(), layouts.CharWidth(), layouts.RowHeight()),
                         state.Palette.brush(QPalette::Highlight));
    }
}

QList<QTextLayout::FormatRange> TTextPainter::SelectionFormats(const TState& state, qsizetype line,
                                                               qsizetype segment) const
{
    const TLineLayouts& layouts = rows_.Layouts();
    const qsizetype lineStart = layouts.Buffer().LineStart(line);
    const qsizetype from = std::max(state.SelectionStart, lineStart + layouts.SegmentStart(line, segment));
    const qsizetype to = std::min(state.SelectionEnd, lineStart + layouts.SegmentEnd(line, segment));
    if (from >= to)
        return {};
    QTextLayout::FormatRange selection;
    // Buffer positions become columns, then layout indices, so composed text earlier in the
    // segment pushes the selection right.
    selection.start = layouts.LayoutIndex(line, segment, from - lineStart);
    selection.length = layouts.LayoutIndex(line, segment, to - lineStart) - selection.start;
    selection.format.setBackground(state.Palette.brush(QPalette::Highlight));
    selection.format.setForeground(state.Palette.brush(QPalette::HighlightedText));
    return {selection};
}

QList<QTextLayout::FormatRange> TTextPainter::ColourFormats(qsizetype line, qsizetype segment) const
{
    const TLineLayouts& layouts = rows_.Layouts();
    const qsizetype segmentStart = layouts.SegmentStart(line, segment);
    const qsizetype segmentEnd = layouts.SegmentEnd(line, segment);
    QList<QTextLayout::FormatRange> formats;
    for (const TTextColour& colour : lineColours_) {
        const qsizetype from = std::max(colour.Start, segmentStart);
        // Each stretch's columns are cut to the segment, and stretches outside it are skipped.
        const qsizetype to = std::min(colour.Start + colour.Length, segmentEnd);
        if (from >= to)
            continue;
        QTextLayout::FormatRange range;
        range.start = layouts.LayoutIndex(line, segment, from);
        range.length = layouts.LayoutIndex(line, segment, to) - range.start;
        range.format.setForeground(colour.Colour);
        formats.append(range);
    }
    return formats;
}

// The part of the layout's text inside Clip (a character more on each side), as its indices.
std::pair<int, int> TTextPainter::VisiblePart(const QTextLayout& layout, QPointF origin, const QRect& clip)
{
    int first = int(layout.text().size());
    int last = 0;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine row = layout.lineAt(i);
        const qreal top = origin.y() + row.y();
        if (top + row.height() < clip.top() || top > clip.bottom() + 1)
            continue;
        // Only rows crossing the clip vertically count, and each edge is widened by a character so
        // glyphs overhanging the clip still draw. If no row crosses, first stays past last and
        // nothing is drawn.
        first = std::min(first, row.xToCursor(clip.left() - origin.x()) - 1);
        last = std::max(last, row.xToCursor(clip.right() + 1 - origin.x()) + 1);
    }
    return {std::max(first, 0), std::min(last, int(layout.text().size()))};
}

// Each stretch once in its own colour, the text between in the plain one: cheaper than the
// layout's drawing of ranges, which draws the whole text again for each range. Only what
// falls inside Clip is drawn and only the stretches there are looked at, so that a long segment
// costs what its visible part costs.
void TTextPainter::PaintColoured(QPainter& painter, qsizetype line, qsizetype segment, QPointF origin,
                                 const QColor& plain, const QRect& clip)
{
    TLineLayouts& layouts = rows_.Layouts();
    const QTextLayout& layout = layouts.Layout(line, segment);
    const auto [first, last] = VisiblePart(layout, origin, clip);
    if (first >= last)
        return;
    // The colour of each character in view.
    QList<QRgb> shades(last - first, plain.rgba());
    // The visible layout indices are turned into buffer columns, to compare with the stretches'
    // columns.
    const qsizetype shownFrom = layouts.ColumnOf(line, segment, first);
    const qsizetype shownTo = layouts.ColumnOf(line, segment, last);
    for (const TTextColour& colour : lineColours_) {
        // The loop stops at the first stretch starting past the view, which relies on the
        // stretches being in order of start.
        if (colour.Start >= shownTo)
            break;
        const qsizetype from = std::max(colour.Start, shownFrom);
        const qsizetype to = std::min(colour.Start + colour.Length, shownTo);
        if (from >= to)
            continue;
        // The stretch goes back to layout indices, clamped to the visible part so the fill stays
        // inside shades.
        const int start = std::clamp(layouts.LayoutIndex(line, segment, from), first, last);
        const int end = std::clamp(layouts.LayoutIndex(line, segment, to), first, last);
        std::fill(shades.begin() + (start - first), shades.begin() + (end - first), colour.Colour.rgba());
    }
    if (!PaintGlyphsInShades(painter, layout, origin, first, shades))
        PaintRangesInShades(painter, layout, origin, first, shades);
    painter.setPen(plain);
}

// The glyphs in view fetched once and drawn in runs of one shade, where every character there
// but a tab (which has none) is a glyph of its own in the text's order, and no text being
// composed stands among them.
bool TTextPainter::PaintGlyphsInShades(QPainter& painter, const QTextLayout& layout, QPointF origin, int first,
                                       const QList<QRgb>& shades)
{
    // With composed text in the layout, characters and glyphs don't pair one-to-one, so the range
    // path is used.
    if (!layout.preeditAreaText().isEmpty())
        return false;
    // The shade of each glyph: of the characters in order, the tabs left out.
    QList<QRgb> glyphShades;
    const QStringView text = QStringView(layout.text()).sliced(first, shades.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Tabs take no shade, since they have no glyph. Any other character below space, or from
        // 0x300 up, sends the segment to the range path.
        if (text[i] != u'\t' && (text[i] < u' ' || text[i] >= QChar(0x300)))
            return false;
        if (text[i] != u'\t')
            glyphShades.append(shades[i]);
    }
    const QList<QGlyphRun> runs = layout.glyphRuns(first, int(shades.size()));
    qsizetype glyphs = 0;
    for (const QGlyphRun& run : runs)
        glyphs += run.glyphIndexes().size();
    // A glyph count other than the shade count means characters and glyphs don't pair up. Nothing
    // is drawn, and the caller falls back.
    if (glyphs != glyphShades.size())
        return false;
    qsizetype at = 0;
    for (const QGlyphRun& run : runs) {
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype from = 0; from < indexes.size();) {
            qsizetype to = from + 1;
            // at is the index of this run's first glyph among all glyphs, so glyphShades[at + i]
            // is the shade of the run's glyph i. Equal neighbours join one piece.
            while (to < indexes.size() && glyphShades[at + to] == glyphShades[at + from])
                ++to;
            QGlyphRun piece = run;
            // Each piece keeps the run's font and takes its slice of glyph indexes and positions,
            // giving one draw call per change of shade.
            piece.setGlyphIndexes(indexes.mid(from, to - from));
            piece.setPositions(positions.mid(from, to - from));
            painter.setPen(QColor::fromRgba(glyphShades[at + from]));
            painter.drawGlyphRun(origin, piece);
            from = to;
        }
        at += indexes.size();
    }
    return true;
}

// Each run of one shade fetched from the layout and drawn on its own.
void TTextPainter::PaintRangesInShades(QPainter& painter, const QTextLayout& layout, QPointF origin, int first,
                                       const QList<QRgb>& shades)
{
    for (qsizetype from = 0; from < shades.size();) {
        qsizetype to = from + 1;
        while (to < shades.size() && shades[to] == shades[from])
            ++to;
        painter.setPen(QColor::fromRgba(shades[from]));
        // Shades A A B give two fetches, of indices first to first+1 and of first+2, each drawn in
        // its own pen.
        for (const QGlyphRun& run : layout.glyphRuns(first + int(from), int(to - from)))
            painter.drawGlyphRun(origin, run);
        from = to;
    }
}
