/*
 * A plain-text editing widget that keeps its text in buffer_ and uses rows_ to lay out, locate and
 * scroll rows. Every change of the text goes through Edit, which tells accessibility before and
 * after buffer_.Replace. ShowChange then re-lays the touched lines, places the caret, refits the
 * scroll bars and emits the signals; undo and redo take the same route but re-lay every line.
 * PlaceCaret is where anchor_ and position_ are assigned, and it emits caret and selection signals
 * only when they differ from what was last told. The vertical scroll bar counts lines, and the
 * horizontal one counts pixels divided by pixelsPerScrollStep_.
 */
#include "TextArea.h"

#include "TextAreaAccessible.h"
#include "TextMargin.h"
#include "TextPainter.h"
#include "TextWords.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>

#include <cmath>

namespace {

// The most steps a scroll bar is given; wider lines make each step stand for several pixels.
constexpr qreal MostScrollSteps = 1 << 30;

// Line breaks as other programs put them on the clipboard become the text's own.
QString WithLineFeeds(QString text)
{
    // "\r\n" goes first so that a pair becomes one line feed: "a\r\nb" gives "a\nb", where
    // replacing "\r" first would give "a\n\nb".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// The start of the character before From and the end of the one after it: a character written
// as two code units is stepped over whole.
qsizetype CharacterBefore(const TTextBuffer& buffer, qsizetype from)
{
    // With a pair at 3 and 4, from 5 gives 3. From 0 stays at 0 through the max.
    const bool pair = from >= 2 && buffer.At(from - 1).isLowSurrogate() && buffer.At(from - 2).isHighSurrogate();
    return std::max<qsizetype>(0, from - (pair ? 2 : 1));
}

qsizetype CharacterAfter(const TTextBuffer& buffer, qsizetype from)
{
    // The min keeps a position at the end of the text at the end. With a pair at 3 and 4, from 3
    // gives 5.
    const bool pair = from + 1 < buffer.Length() && buffer.At(from).isHighSurrogate() && buffer.At(from + 1).isLowSurrogate();
    return std::min(buffer.Length(), from + (pair ? 2 : 1));
}

// A position inside a character written as two code units moves to the character's start.
qsizetype WholeCharacter(const TTextBuffer& buffer, qsizetype position)
{
    // With a pair at 3 and 4, position 4 becomes 3.
    const bool inside = position > 0 && buffer.At(position).isLowSurrogate() && buffer.At(position - 1).isHighSurrogate();
    return inside ? position - 1 : position;
}

} // namespace

TTextArea::TTextArea(QWidget* parent) : QAbstractScrollArea(parent)
{
    TTextAreaAccessible::Install();
    setAttribute(Qt::WA_InputMethodEnabled);
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    // Sets the format from the font and viewport size so that rows and scroll bars exist before
    // the first paint.
    Relayout();
}

TTextArea::~TTextArea() = default;

// The whole text.

void TTextArea::setPlainText(const QString& text)
{
    buffer_.SetText(text);
    textReplaced();
}

QString TTextArea::toPlainText() const
{
    return buffer_.ToString();
}

void TTextArea::textReplaced()
{
    // Forgetting edits first means undo cannot step back into the old text, and NotifyUndoRedo
    // later reports both as unavailable.
    buffer_.ForgetEdits();
    inputMethod_.Clear();
    rows_.Layouts().SetPreedit(-1, 0, {});
    rows_.TextReplaced();
    Relayout();
    goalX_ = -1;
    markedLine_ = -1;
    dropShown_ = false;
    PlaceCaret(0, 0);
    setModified(false);
    NotifyUndoRedo();
    TTextAreaAccessible::TextReplaced(this);
    emit textChanged();
}

// Edits.

void TTextArea::Edit(qsizetype position, qsizetype length, QStringView text, bool typing)
{
    // A non-typing edit ends the typing step, so it becomes an undo step of its own.
    if (!typing)
        buffer_.EndTyping();
    // The first line and the line count are read before Replace because they describe the old
    // text.
    const qsizetype firstLine = buffer_.LineOf(position);
    const qsizetype linesBefore = buffer_.LineCount();
    TTextAreaAccessible::Removing(this, position, length);
    buffer_.Replace(position, length, text, typing);
    TTextAreaAccessible::Inserted(this, position, text.size());
    const qsizetype end = position + text.size();
    ShowChange(firstLine, buffer_.LineCount() == linesBefore ? buffer_.LineOf(end) : -1, end);
}

// Shows the text after a change of the lines from First to Last (to the end when Last is less
// than 0), with the caret at ChangeEnd.
void TTextArea::ShowChange(qsizetype firstLine, qsizetype lastLine, qsizetype changeEnd)
{
    rows_.TextChanged(firstLine, lastLine);
    markedLine_ = -1;
    PlaceCaret(changeEnd, changeEnd);
    goalX_ = -1;
    // The scroll range counts lines: only a change of lines, or of rows near the end, moves it.
    if (lastLine < 0 || rows_.Wraps())
        UpdateScrollBars();
    ensureCaretVisible();
    viewport()->update();
    setModified(true);
    NotifyUndoRedo();
    emit textChanged();
}

void TTextArea::UndoOrRedo(bool undo)
{
    CommitComposition();
    if (undo ? !buffer_.CanUndo() : !buffer_.CanRedo())
        return;
    buffer_.EndTyping();
    // The caret lands at the end of the text the step changed.
    const TTextBuffer::TChange change = undo ? buffer_.Undo() : buffer_.Redo();
    TTextAreaAccessible::TextReplaced(this);
    // A step may have changed lines anywhere: every line is laid out anew.
    ShowChange(0, -1, change.Position + change.Length);
}

void TTextArea::undo()
{
    UndoOrRedo(true);
}

void TTextArea::redo()
{
    UndoOrRedo(false);
}

void TTextArea::insertPlainText(const QString& text)
{
    // Replaces the selection, of length 0 when there is none.
    Edit(SelectionStart(), SelectionEnd() - SelectionStart(), WithLineFeeds(text));
}

void TTextArea::TypeText(const QString& text)
{
    // Typing=true lets typed text join the typing step before it, so a typed word undoes as one
    // step.
    Edit(SelectionStart(), SelectionEnd() - SelectionStart(), text, true);
}

void TTextArea::removeSelectedText()
{
    // Without a selection nothing is done, since an empty Edit would still set the modified flag
    // and emit textChanged.
    if (hasSelection())
        Edit(SelectionStart(), SelectionEnd() - SelectionStart(), {});
}

void TTextArea::DeleteBefore(qsizetype start)
{
    // A selection is removed instead of the range. A start at or after the caret deletes nothing.
    if (hasSelection())
        removeSelectedText();
    else if (start < position_)
        Edit(start, position_ - start, {});
}

void TTextArea::DeleteAfter(qsizetype end)
{
    if (hasSelection())
        removeSelectedText();
    else if (end > position_)
        Edit(position_, end - position_, {});
}

void TTextArea::DeletePrevious()
{
    // At position 0, CharacterBefore gives 0, so nothing is deleted.
    DeleteBefore(CharacterBefore(buffer_, position_));
}

void TTextArea::DeleteNext()
{
    DeleteAfter(CharacterAfter(buffer_, position_));
}

void TTextArea::cut()
{
    if (!hasSelection())
        return;
    // Copying first puts the text on the clipboard before it leaves the buffer.
    copy();
    removeSelectedText();
}

void TTextArea::copy()
{
    if (hasSelection())
        QGuiApplication::clipboard()->setText(selectedText());
}

void TTextArea::paste()
{
    InsertFromMimeData(QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard));
}

void TTextArea::InsertFromMimeData(const QMimeData* data)
{
    // Null data, or data without text, inserts nothing.
    if (data && data->hasText())
        insertPlainText(data->text());
}

void TTextArea::selectAll()
{
    CommitComposition();
    buffer_.EndTyping();
    PlaceCaret(0, buffer_.Length());
    OfferSelection();
}

// The selection clipboard, where there is one, holds what was last selected.
void TTextArea::OfferSelection()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (hasSelection() && clipboard->supportsSelection())
        clipboard->setText(selectedText(), QClipboard::Selection);
}

void TTextArea::setModified(bool modified)
{
    // modificationChanged is emitted only on a real change.
    if (modified == modified_)
        return;
    modified_ = modified;
    emit modificationChanged(modified);
}

void TTextArea::NotifyUndoRedo()
{
    // The assignment inside emit records the value told, so a repeat with the same value emits
    // nothing.
    if (undoAvailable_ != buffer_.CanUndo())
        emit undoAvailable(undoAvailable_ = buffer_.CanUndo());
    if (redoAvailable_ != buffer_.CanRedo())
        emit redoAvailable(redoAvailable_ = buffer_.CanRedo());
}

// Caret and selection.

QString TTextArea::selectedText() const
{
    return buffer_.Text(SelectionStart(), SelectionEnd() - SelectionStart());
}

void TTextArea::setSelection(qsizetype anchor, qsizetype position)
{
    buffer_.EndTyping();
    goalX_ = -1;
    const qsizetype length = buffer_.Length();
    // Both ends are clamped to 0..Length.
    PlaceCaret(std::clamp<qsizetype>(anchor, 0, length), std::clamp<qsizetype>(position, 0, length));
    ensureCaretVisible();
}

void TTextArea::markLine(qsizetype line)
{
    // A line past the last one clears the mark.
    markedLine_ = line < buffer_.LineCount() ? line : -1;
    viewport()->update();
}

// The signals compare with what they last told, not with the marks: an edit moves the marks
// on its own before the caret is placed.
void TTextArea::PlaceCaret(qsizetype anchor, qsizetype position)
{
    // Passing through WholeCharacter keeps the caret and anchor off the second half of a pair.
    anchor_ = WholeCharacter(buffer_, anchor);
    position_ = WholeCharacter(buffer_, position);
    RestartBlinking();
    const auto selection = std::pair(SelectionStart(), SelectionEnd());
    if (position_ == toldPosition_ && selection == toldSelection_)
        return;
    const bool hadSelection = toldSelection_.first != toldSelection_.second;
    const bool moved = position_ != toldPosition_;
    // A selection that appears or collapses counts as a move. A caret moving from 3 to 4 with no
    // selection changes toldSelection_ from (3,3) to (4,4) without emitting selectionChanged.
    const bool selectionMoved = (hadSelection || hasSelection()) && selection != toldSelection_;
    toldPosition_ = position_;
    toldSelection_ = selection;
    markedLine_ = -1;
    viewport()->update();
    if (moved)
        emit cursorPositionChanged();
    if (selectionMoved)
        emit selectionChanged();
    if (hadSelection != hasSelection())
        emit copyAvailable(hasSelection());
    TTextAreaAccessible::CaretMoved(this);
}

void TTextArea::RestartBlinking()
{
    caretShown_ = true;
    const int flashTime = QApplication::cursorFlashTime();
    // A flash time under 2 ms, such as 0, stops blinking. Otherwise the timer toggles the caret
    // every half period, for example every 500 ms for 1000.
    if (hasFocus() && flashTime >= 2)
        blinkTimer_.start(flashTime / 2, this);
    else
        blinkTimer_.stop();
    // The rectangle is widened one pixel on each side so that a caret at a fractional x is fully
    // repainted.
    viewport()->update(caretRect().adjusted(-1, 0, 1, 0));
}

void TTextArea::moveCaret(TMove move, bool keepAnchor, int times)
{
    CommitComposition();
    buffer_.EndTyping();
    const bool vertical = move == TMove::Up || move == TMove::Down || move == TMove::PageUp || move == TMove::PageDown;
    // goalX_ survives vertical moves so that Up and Down return to the same x after passing a
    // shorter line.
    if (!vertical)
        goalX_ = -1;
    qsizetype target = position_;
    // Each repetition starts from the previous target.
    for (int i = 0; i < times; ++i)
        target = MoveTarget(move, target, keepAnchor);
    PlaceCaret(keepAnchor ? qsizetype(anchor_) : target, target);
    ensureCaretVisible();
}

qsizetype TTextArea::MoveTarget(TMove move, qsizetype from, bool keepAnchor)
{
    // Left and Right without Shift leave a selection at its start or end.
    const bool collapse = !keepAnchor && hasSelection() && from == position_;
    switch (move) {
    case TMove::Start:
        return 0;
    case TMove::End:
        return buffer_.Length();
    case TMove::StartOfLine:
        return rows_.RowStart(rows_.Locate(from).Row);
    case TMove::EndOfLine:
        return rows_.RowEnd(rows_.Locate(from).Row);
    case TMove::PreviousCharacter:
        // With 2..6 selected and the caret at 6, Left without Shift gives 2 instead of 5.
        return collapse ? SelectionStart() : CharacterBefore(buffer_, from);
    case TMove::NextCharacter:
        return collapse ? SelectionEnd() : CharacterAfter(buffer_, from);
    case TMove::PreviousWord:
        return TextWords::PreviousWordStart(buffer_, from);
    case TMove::NextWord:
        return TextWords::NextWordStart(buffer_, from);
    case TMove::Up:
        return RowTarget(from, -1);
    case TMove::Down:
        return RowTarget(from, 1);
    case TMove::PageUp:
    case TMove::PageDown: {
        // The view moves by a page of rows first, then the caret moves by the same count from its
        // own row.
        const int page = rows_.VisibleRows() * (move == TMove::PageUp ? -1 : 1);
        TTextRows::TRow top = rows_.Top();
        rows_.MoveRows(top, page);
        SetTop(top);
        return RowTarget(from, page);
    }
    }
    return from;
}

// The position Rows rows above or below From at the x kept for Up and Down; the start or end of
// the text where there are no more rows.
qsizetype TTextArea::RowTarget(qsizetype from, int rows)
{
    const TTextRows::TSpot spot = rows_.Locate(from);
    if (goalX_ < 0)
        goalX_ = spot.X;
    TTextRows::TRow row = spot.Row;
    // A return of 0 means no row exists in that direction. A partial move stops at the last row
    // reached.
    if (rows_.MoveRows(row, rows) == 0)
        return rows < 0 ? 0 : buffer_.Length();
    return rows_.PositionInRow(row, goalX_);
}

void TTextArea::centerCaret()
{
    TTextRows::TRow top = rows_.Locate(position_).Row;
    // The top is put half a view's rows above the caret's row.
    rows_.MoveRows(top, -rows_.VisibleRows() / 2);
    SetTop(top);
    ensureCaretVisible();
}

void TTextArea::ensureCaretVisible()
{
    ShowComposedPosition(position_, inputMethod_.ComposedCaret());
}

void TTextArea::showPosition(qsizetype position)
{
    ShowComposedPosition(std::clamp<qsizetype>(position, 0, buffer_.Length()), 0);
}

void TTextArea::ShowComposedPosition(qsizetype position, int composedOffset)
{
    // Lines laid out for the first time may be wider than was counted.
    if (rows_.ScrollWidth() != scrollWidth_)
        UpdateScrollBars();
    // The caret width is passed so that a caret at the right edge is shown whole.
    rows_.ShowPosition(position, composedOffset, style()->pixelMetric(QStyle::PM_TextCursorWidth));
    ShowScrollValues();
    viewport()->update();
}

QRect TTextArea::caretRect() const
{
    const TTextRows::TSpot spot = rows_.Locate(position_, inputMethod_.ComposedCaret());
    const int x = int(std::floor(spot.X - rows_.ScrollX()));
    return QRect(x, rows_.RowY(spot.Row), style()->pixelMetric(QStyle::PM_TextCursorWidth), rows_.RowHeight());
}

QRect TTextArea::characterRect(qsizetype position) const
{
    const TTextRows::TSpot spot = rows_.Locate(std::clamp<qsizetype>(position, 0, buffer_.Length()));
    return QRect(int(std::floor(spot.X - rows_.ScrollX())), rows_.RowY(spot.Row), int(rows_.Layouts().CharWidth()),
                 rows_.RowHeight());
}

qsizetype TTextArea::positionAt(QPoint point) const
{
    return rows_.PositionAt(point);
}

// Alignment and wrapping.

void TTextArea::setAlignment(Qt::Alignment alignment)
{
    // The mask drops any vertical flags.
    rows_.SetFormat(font(), alignment & Qt::AlignHorizontal_Mask, rows_.Wraps(), viewport()->size());
    Relayout();
}

void TTextArea::setWordWrap(bool wrap)
{
    if (wrap == rows_.Wraps())
        return;
    rows_.SetFormat(font(), rows_.Alignment(), wrap, viewport()->size());
    Relayout();
    ensureCaretVisible();
}

QStringList TTextArea::displayedLines() const
{
    QStringList lines;
    qsizetype count = buffer_.LineCount();
    // An empty last line, as after a final line break, is left out: "a\n" has two lines but gives
    // ["a"].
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
    // While settingScrollBars_ is set, scrollContentsBy, which setRange and setValue can trigger,
    // does not write the bars back into rows_.
    settingScrollBars_ = true;
    QScrollBar* vertical = verticalScrollBar();
    // Scroll bars hold ints, so the line count is capped at INT_MAX.
    vertical->setRange(0, int(std::min<qsizetype>(rows_.LastPageTop().Line, INT_MAX)));
    vertical->setPageStep(rows_.VisibleRows());
    vertical->setSingleStep(1);
    scrollWidth_ = rows_.ScrollWidth();
    // For a scroll width of 3e9 px, 3e9 / 2^30 ≈ 2.79 rounds up to 3 px per step, giving a range
    // of 1e9. Widths up to 2^30 px use 1 px per step.
    pixelsPerScrollStep_ = std::max<qreal>(1, std::ceil(scrollWidth_ / MostScrollSteps));
    QScrollBar* horizontal = horizontalScrollBar();
    horizontal->setRange(0, int(std::ceil(scrollWidth_ / pixelsPerScrollStep_)));
    horizontal->setPageStep(std::max(1, int(viewport()->width() / pixelsPerScrollStep_)));
    horizontal->setSingleStep(std::max(1, int(std::ceil(rows_.Layouts().CharWidth() * 2 / pixelsPerScrollStep_))));
    settingScrollBars_ = false;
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
    if (!settingScrollBars_) {
        // The new top is the first row of the line the bar points at.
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
    // One notch (angleDelta 120) with 3 wheel lines moves the top up by 3 rows. The sign makes
    // turning away from the user scroll up.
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
    // The caret is drawn only with focus and in the shown half of its blink.
    state.Caret = hasFocus() && caretShown_ ? caretRect() : QRect();
    state.Drop = dropShown_ ? qsizetype(dropPosition_) : -1;
    state.MarkedLine = markedLine_;
    state.Palette = palette();
    state.LineMarks = &lineMarks_;
    state.Colours = colours_;
    // Read before painting so that widening from lines laid out for the first time can be
    // detected.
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
        // The margin is a child of this widget and is deleted when line numbers are hidden.
        margin_ = new TTextMargin(this);
        margin_->show();
        // With margin_ as context, the connection ends when the margin is deleted.
        connect(this, &TTextArea::textChanged, margin_, [this]() { FitMargin(); });
        FitMargin();
    } else {
        delete margin_;
        margin_ = nullptr;
        // Gives the margin's width back to the viewport.
        setViewportMargins(0, 0, 0, 0);
    }
}

void TTextArea::FitMargin()
{
    const int width = margin_->NeededWidth();
    // Already fitted: nothing is resized.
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
    // Walks row by row from the top, one row height at a time, until below the viewport or out of
    // rows. Only a line's first row is recorded, so a line wrapped into three rows gives one
    // entry.
    for (int y = rows_.RowY(row); y < viewport()->height(); y += rows_.RowHeight()) {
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
    // Font and style change the row metrics and the margin's digit width, so the margin is fitted
    // before relayout.
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        if (margin_)
            FitMargin();
        Relayout();
        ensureCaretVisible();
    } else if (event->type() == QEvent::PaletteChange) {
        viewport()->update();
    }
}

// Focus, blinking and scrolling while selecting.

void TTextArea::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    RestartBlinking();
    viewport()->update();
}

void TTextArea::focusOutEvent(QFocusEvent* event)
{
    // A menu or a popup of the input method itself takes the focus without ending the composition.
    if (event->reason() != Qt::PopupFocusReason)
        CommitComposition();
    QAbstractScrollArea::focusOutEvent(event);
    // Without focus, paintEvent draws no caret, so blinking stops.
    blinkTimer_.stop();
    viewport()->update();
}

void TTextArea::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == blinkTimer_.timerId()) {
        caretShown_ = !caretShown_;
        viewport()->update(caretRect().adjusted(-1, 0, 1, 0));
    } else if (event->timerId() == autoScrollTimer_.timerId()) {
        // While selecting by mouse, the caret follows the last mouse point and the view scrolls to
        // it.
        PlaceCaret(anchor_, positionAt(mousePoint_));
        ensureCaretVisible();
    } else {
        QAbstractScrollArea::timerEvent(event);
    }
}
