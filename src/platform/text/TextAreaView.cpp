/*
 * Lays out, scrolls and paints the text area. rows_ holds the format (font, horizontal alignment,
 * wrapping, viewport size) and the scroll state, and every change of format goes through SetFormat
 * and then Relayout, which refreshes the preedit, the scroll bars and the view. The scroll bars
 * mirror rows_; settingScrollBars_ stops values set by code from being fed back through
 * scrollContentsBy. Painting hands the selection, caret, drop indicator and line colours to
 * TTextPainter, and an optional line-number margin sits left of the viewport.
 */
#include "TextArea.h"

#include "TextPainter.h"

#include <QApplication>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include <cmath>

// The text area's view: alignment, wrapping, scrolling, painting and the margin.

namespace {

// The most steps a scroll bar is given; wider lines make each step stand for several pixels.
constexpr qreal MostScrollSteps = 1 << 30;

} // namespace

// Alignment and wrapping.

void TTextArea::setAlignment(Qt::Alignment alignment)
{
    rows_.SetFormat(font(), alignment & Qt::AlignHorizontal_Mask, rows_.Wraps(), viewport()->size());
    Relayout();
}

void TTextArea::setWordWrap(bool wrap)
{
    if (wrap == rows_.Wraps())
        return;
    rows_.SetFormat(font(), rows_.Alignment(), wrap, viewport()->size());
    Relayout();
    // Wrapping changes where every row stands, so the caret is brought back into view.
    ensureCaretVisible();
}

QStringList TTextArea::displayedLines() const
{
    QStringList lines;
    qsizetype count = buffer_.LineCount();
    if (buffer_.LineLength(count - 1) == 0)
        --count;
    for (qsizetype line = 0; line < count; ++line)
        lines << rows_.Layouts().RowTexts(line);
    return lines;
}

// The view.

void TTextArea::Relayout()
{
    rows_.SetFormat(font(), rows_.Alignment(), rows_.Wraps(), viewport()->size());
    ShowPreedit();
    UpdateScrollBars();
    viewport()->update();
}

void TTextArea::UpdateScrollBars()
{
    // While ranges change the scroll bars may move their values; the flag makes scrollContentsBy
    // ignore that.
    settingScrollBars_ = true;
    QScrollBar* vertical = verticalScrollBar();
    // The vertical bar counts lines, not rows, clamped to the int range of a scroll bar.
    vertical->setRange(0, int(std::min<qsizetype>(rows_.LastPageTop().Line, INT_MAX)));
    vertical->setPageStep(rows_.VisibleRows());
    vertical->setSingleStep(1);
    scrollWidth_ = rows_.ScrollWidth();
    // Example: a scroll width of 2000 pixels gives ceil(about 0.000002), raised to 1 pixel per
    // step; 3e9 pixels gives ceil(2.79) = 3, so the range stays within int.
    pixelsPerScrollStep_ = std::max<qreal>(1, std::ceil(scrollWidth_ / MostScrollSteps));
    QScrollBar* horizontal = horizontalScrollBar();
    horizontal->setRange(0, int(std::ceil(scrollWidth_ / pixelsPerScrollStep_)));
    horizontal->setPageStep(std::max(1, int(viewport()->width() / pixelsPerScrollStep_)));
    horizontal->setSingleStep(std::max(1, int(std::ceil(rows_.Layouts().CharWidth() * 2 / pixelsPerScrollStep_))));
    settingScrollBars_ = false;
    // The current horizontal scroll is set again against the new scroll width.
    rows_.SetScrollX(rows_.ScrollX());
    ShowScrollValues();
}

// The scroll bars show where the view stands.
void TTextArea::ShowScrollValues()
{
    settingScrollBars_ = true;
    verticalScrollBar()->setValue(int(std::min<qsizetype>(rows_.Top().Line, INT_MAX)));
    horizontalScrollBar()->setValue(int(std::round(rows_.ScrollX() / pixelsPerScrollStep_)));
    settingScrollBars_ = false;
}

void TTextArea::SetTop(TTextRows::TRow top)
{
    rows_.SetTop(top);
    ShowScrollValues();
    viewport()->update();
}

void TTextArea::scrollContentsBy(int dx, int dy)
{
    // Only changes made by the user move rows_: the vertical value is a line whose first row
    // becomes the top, and the horizontal value is converted back to pixels.
    if (!settingScrollBars_) {
        if (dy != 0)
            rows_.SetTop({verticalScrollBar()->value(), 0, 0});
        if (dx != 0)
            rows_.SetScrollX(horizontalScrollBar()->value() * pixelsPerScrollStep_);
    }
    viewport()->update();
}

void TTextArea::wheelEvent(QWheelEvent* event)
{
    // With wrapping a line may be taller than the view: the wheel scrolls rows, not lines.
    if (!rows_.Wraps() || event->angleDelta().y() == 0 || event->modifiers() & Qt::ControlModifier) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    TTextRows::TRow top = rows_.Top();
    // One wheel notch is 120; scrolling down gives a negative delta and a positive row count.
    // Example: one notch down with 3 wheel lines moves the top 3 rows.
    rows_.MoveRows(top, -event->angleDelta().y() * QApplication::wheelScrollLines() / 120);
    SetTop(top);
    event->accept();
}

void TTextArea::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    TTextPainter::TState state;
    state.SelectionStart = SelectionStart();
    state.SelectionEnd = SelectionEnd();
    state.Caret = hasFocus() && caretShown_ ? caretRect() : QRect();
    // -1 means no drop indicator.
    state.Drop = dropShown_ ? qsizetype(dropPosition_) : -1;
    state.MarkedLine = markedLine_;
    state.Palette = palette();
    state.LineMarks = &lineMarks_;
    state.Colours = colours_;
    const qreal widest = rows_.Layouts().WidestSeen();
    // The row above the top one stays out of the margin.
    TTextPainter(rows_).Paint(painter, state,
                              event->rect() & viewport()->rect().adjusted(0, TTextRows::Margin, 0, 0));
    rows_.Layouts().Sweep();
    // Lines laid out for the first time may be wider than was counted.
    if (rows_.Layouts().WidestSeen() > widest)
        QMetaObject::invokeMethod(this, &TTextArea::UpdateScrollBars, Qt::QueuedConnection);
}

void TTextArea::setLineNumbers(bool shown)
{
    if (shown == lineNumbers())
        return;
    if (shown) {
        margin_ = new TTextMargin(this, viewport(), *this);
        margin_->show();
        // The connection has the margin as context, so deleting the margin also ends it.
        connect(this, &TTextArea::textChanged, margin_, [this]() { FitMargin(); });
        FitMargin();
    } else {
        delete margin_;
        margin_ = nullptr;
        setViewportMargins(0, 0, 0, 0);
    }
}

void TTextArea::FitMargin()
{
    const int width = margin_->NeededWidth();
    // Nothing changes when both the margin and the viewport's left margin already have the needed
    // width.
    if (width == margin_->width() && width == viewportMargins().left())
        return;
    margin_->resize(width, margin_->height());
    setViewportMargins(width, 0, 0, 0);
    margin_->Place();
}

void TTextArea::setLineColours(TLineColours colours)
{
    colours_ = std::move(colours);
    viewport()->update();
}

QList<std::pair<qsizetype, int>> TTextArea::shownLineStarts() const
{
    QList<std::pair<qsizetype, int>> starts;
    TTextRows::TRow row = rows_.Top();
    for (int y = rows_.RowY(row); y < viewport()->height(); y += rows_.RowHeight()) {
        // Only a line's first row, with segment and row 0, gives a start; the walk stops at the
        // viewport's bottom or at the last row.
        if (row.Segment == 0 && row.Row == 0)
            starts.append({row.Line, y});
        if (!rows_.NextRow(row))
            break;
    }
    return starts;
}

void TTextArea::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    Relayout();
}

void TTextArea::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    // The margin is fitted before Relayout, since setting viewport margins changes the viewport's
    // size.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        if (margin_)
            FitMargin();
        Relayout();
        ensureCaretVisible();
    } else if (event->type() == QEvent::PaletteChange) {
        viewport()->update();
    }
}

