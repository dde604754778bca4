/*
 * Draws line numbers beside the text area's view by watching that view. A paint of the view
 * repaints the margin, and a resize or move places the margin again flush against the view's left
 * edge. The lines and their row tops are read from the source on each paint.
 */
#include "TextMargin.h"

#include "TextBuffer.h"

#include <QEvent>
#include <QPainter>

TTextMargin::TTextMargin(QWidget* area, QWidget* view, const TMarginSource& source)
    : QWidget(area), area_(area), view_(view), source_(source)
{
    setAttribute(Qt::WA_NoSystemBackground);
    view_->installEventFilter(this);
}

int TTextMargin::NeededWidth() const
{
    const int digits = int(QString::number(source_.buffer().LineCount()).size());
    // The width holds the digits of the line count, at least 2, plus one digit's width of room, so
    // 12345 lines give 6 widths of '9'.
    return fontMetrics().horizontalAdvance(QLatin1Char('9')) * (std::max(digits, 2) + 1);
}

void TTextMargin::Place()
{
    setGeometry(view_->x() - width(), view_->y(), width(), view_->height());
}

bool TTextMargin::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view_) {
        if (event->type() == QEvent::Paint)
            update();
        else if (event->type() == QEvent::Resize || event->type() == QEvent::Move)
            Place();
    }
    return QWidget::eventFilter(watched, event);
}

void TTextMargin::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QPalette colours = area_->palette();
    painter.fillRect(rect(), colours.brush(QPalette::Base));
    painter.setFont(area_->font());
    const int rowHeight = fontMetrics().height();
    // Numbers end half a digit short of the right edge, clear of the divider line drawn there.
    const int right = width() - fontMetrics().horizontalAdvance(QLatin1Char('9')) / 2;
    for (const auto& [line, y] : source_.shownLineStarts()) {
        // The marked line (a tool's error) is marked in the margin too, in the highlight colour.
        if (line == source_.markedLine())
            painter.fillRect(QRect(0, y, width(), rowHeight), colours.brush(QPalette::Highlight));
        painter.setPen(colours.color(line == source_.markedLine() ? QPalette::HighlightedText : QPalette::Text));
        // Lines count from 0 in the buffer but are shown from 1.
        painter.drawText(QRect(0, y, right, rowHeight), Qt::AlignRight | Qt::AlignTop, QString::number(line + 1));
    }
    painter.setPen(colours.color(QPalette::Text));
    painter.drawLine(width() - 1, 0, width() - 1, height());
}
