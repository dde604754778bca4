#pragma once

#include "TextLineMarks.h"
#include "TextRows.h"

#include <QColor>
#include <QPalette>

#include <functional>

class QPainter;

// A colour for a stretch of one line's text, in positions from the line's start.
struct TTextColour {
    qsizetype Start = 0;
    qsizetype Length = 0;
    QColor Colour;
};
// The colours of a line's text, asked for each stretch From..To of a line as it is painted;
// the colours of more of the line may come.
using TLineColours = std::function<QList<TTextColour>(qsizetype line, qsizetype from, qsizetype to)>;

// Draws what a text area shows: the rows from the view's top down, the selection, the caret and
// the place where a drop would go. It reads the rows and changes nothing but their kept layouts.
class TTextPainter {
public:
    struct TState {
        qsizetype SelectionStart = 0;
        qsizetype SelectionEnd = 0;
        // Where the caret is drawn, or an empty rectangle when it is not.
        QRect Caret;
        // The position a drop would insert at, or less than 0.
        qsizetype Drop = -1;
        // The line shown on a highlighted background, or less than 0.
        qsizetype MarkedLine = -1;
        QPalette Palette;
        const TTextLineMarks* LineMarks = nullptr;
        // Colours drawn over the plain text, or none.
        TLineColours Colours;
    };

    explicit TTextPainter(TTextRows& rows) : rows_(rows) {}

    // Paints the part of the view inside Clip.
    void Paint(QPainter& painter, const TState& state, const QRect& clip);

private:
    void FillMarkedLine(QPainter& painter, const TState& state, qsizetype line, int top, int rows);
    void PaintLine(QPainter& painter, const TState& state, qsizetype line, int y, const QRect& clip);
    void PaintSegment(QPainter& painter, const TState& state, qsizetype line, qsizetype segment, QPointF origin,
                      const QRect& clip);
    void PaintMark(QPainter& painter, const TState& state, qsizetype line, qreal y, int rows, const QRect& clip);
    QList<QTextLayout::FormatRange> SelectionFormats(const TState& state, qsizetype line, qsizetype segment) const;
    QList<QTextLayout::FormatRange> ColourFormats(qsizetype line, qsizetype segment) const;
    static std::pair<int, int> VisiblePart(const QTextLayout& layout, QPointF origin, const QRect& clip);
    void PaintColoured(QPainter& painter, qsizetype line, qsizetype segment, QPointF origin, const QColor& plain,
                       const QRect& clip);
    static bool PaintGlyphsInShades(QPainter& painter, const QTextLayout& layout, QPointF origin, int first,
                                    const QList<QRgb>& shades);
    static void PaintRangesInShades(QPainter& painter, const QTextLayout& layout, QPointF origin, int first,
                                    const QList<QRgb>& shades);

    // The colours of the stretch of the line being painted.
    qsizetype colouredLine_ = -1;
    qsizetype colouredFrom_ = 0;
    qsizetype colouredTo_ = 0;
    QList<TTextColour> lineColours_;

    TTextRows& rows_;
};
