#pragma once

#include "TextBuffer.h"
#include "TextLineLayouts.h"

#include <QFont>
#include <QSize>

// Where the text of a text area stands in its view: the rows the lines are shown in (a whole
// line, or with wrapping the rows of its segments), the row at the top of the view, how far the
// view is scrolled sideways, and the place of every position. The top row is held as a mark in
// the text, so that no edit can leave it behind the text's end.
//
// Horizontal places are counted in pixels from the start of the widest line as 64-bit reals, so
// that a line of any length can be shown to its end.
class TTextRows {
public:
    // Space between the text and the view's edges.
    static constexpr int Margin = 4;

    // A row as shown: without wrapping a whole line, with wrapping one row of a segment.
    struct TRow {
        qsizetype Line = 0;
        qsizetype Segment = 0;
        int Row = 0;
        auto operator<=>(const TRow&) const = default;
    };
    // Where a position is shown: its row and its x in the text, before horizontal scrolling.
    struct TSpot {
        TRow Row;
        qreal X = 0;
    };

    explicit TTextRows(TTextBuffer& buffer);

    TLineLayouts& Layouts() { return layouts_; }
    const TLineLayouts& Layouts() const { return layouts_; }
    void SetFormat(const QFont& font, Qt::Alignment alignment, bool wrap, QSize view);
    bool Wraps() const { return wrap_; }
    Qt::Alignment Alignment() const { return alignment_; }
    QSize View() const { return view_; }
    int RowHeight() const { return layouts_.RowHeight(); }
    int VisibleRows() const;

    // Forgets the layouts of the lines an edit changed, from First to Last, or to the end when
    // Last is less than 0; the top row follows its mark.
    void TextChanged(qsizetype firstLine, qsizetype lastLine);
    void TextReplaced();

    TRow Top() const { return top_; }
    // Puts Top at the top of the view, no further than where the last row shows at the bottom.
    void SetTop(TRow top);
    TRow LastPageTop();
    TRow LastRow();

    // Sideways scrolling: the x of the text shown at the view's left edge, and the widest x.
    qreal ScrollX() const { return scrollX_; }
    void SetScrollX(qreal x);
    qreal ScrollWidth();
    qreal ContentWidth() const;

    bool NextRow(TRow& row);
    bool PreviousRow(TRow& row);
    // Moves Row by Rows rows, fewer at the start or end of the text; returns how many it moved.
    int MoveRows(TRow& row, int rows);

    TSpot Locate(qsizetype position, int composedOffset = 0);
    // The row's top in the view; rows far out of view get a place beyond the view's edge.
    int RowY(TRow row);
    qreal LineOrigin(qsizetype line);
    qreal SegmentOrigin(qsizetype line, qsizetype segment);
    qsizetype PositionInRow(TRow row, qreal x);
    qsizetype PositionAt(QPoint point);
    qsizetype RowStart(TRow row);
    qsizetype RowEnd(TRow row);
    // The view's top row moved so that Position shows, or is unchanged when it shows already;
    // the x scrolled to so that the caret at Position shows whole.
    void ShowPosition(qsizetype position, int composedOffset, int caretWidth);

private:
    TTextBuffer& buffer_;
    TLineLayouts layouts_;
    QFont font_;
    qreal wrapWidth_ = -1;
    Qt::Alignment alignment_ = Qt::AlignLeft;
    bool wrap_ = false;
    QSize view_{1, 1};
    TRow top_;
    TTextMark topMark_;
    qreal scrollX_ = 0;
};
