#pragma once

#include "TextRows.h"

#include <QPalette>

class QPainter;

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
        QPalette Palette;
    };

    explicit TTextPainter(TTextRows& rows) : rows_(rows) {}

    // Paints the part of the view inside Clip.
    void Paint(QPainter& painter, const TState& state, const QRect& clip);

private:
    void PaintLine(QPainter& painter, const TState& state, qsizetype line, int y, const QRect& clip);
    void PaintSegment(QPainter& painter, const TState& state, qsizetype line, qsizetype segment, QPointF origin,
                      const QRect& clip);
    QList<QTextLayout::FormatRange> SelectionFormats(const TState& state, qsizetype line, qsizetype segment) const;

    TTextRows& rows_;
};
