#include "TextArea.h"

#include "TextWords.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QStyle>

#include <cmath>

namespace {

// Line breaks as other programs put them on the clipboard become the text's own.
QString WithLineFeeds(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// The start of the character before From and the end of the one after it: a character written
// as two code units is stepped over whole.
qsizetype CharacterBefore(const TTextBuffer& buffer, qsizetype from)
{
    const bool pair = from >= 2 && buffer.At(from - 1).isLowSurrogate() && buffer.At(from - 2).isHighSurrogate();
    return std::max<qsizetype>(0, from - (pair ? 2 : 1));
}

qsizetype CharacterAfter(const TTextBuffer& buffer, qsizetype from)
{
    const bool pair = from + 1 < buffer.Length() && buffer.At(from).isHighSurrogate() && buffer.At(from + 1).isLowSurrogate();
    return std::min(buffer.Length(), from + (pair ? 2 : 1));
}

// A position inside a character written as two code units moves to the character's start.
qsizetype WholeCharacter(const TTextBuffer& buffer, qsizetype position)
{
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
    if (!typing)
        buffer_.EndTyping();
    const qsizetype firstLine = buffer_.LineOf(position);
    const qsizetype linesBefore = buffer_.LineCount();
    TTextAreaAccessible::Removing(this, buffer_, position, length);
    buffer_.Replace(position, length, text, typing);
    TTextAreaAccessible::Inserted(this, buffer_, position, text.size());
    const qsizetype end = position + text.size();
    emit edited(position, length, text.size());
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
    ShowModified();
    NotifyUndoRedo();
    emit textChanged();
}

void TTextArea::UndoOrRedo(bool undo)
{
    CommitComposition();
    if (undo ? !buffer_.CanUndo() : !buffer_.CanRedo())
        return;
    buffer_.EndTyping();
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
    Edit(SelectionStart(), SelectionEnd() - SelectionStart(), WithLineFeeds(text));
}

void TTextArea::TypeText(const QString& text)
{
    Edit(SelectionStart(), SelectionEnd() - SelectionStart(), text, true);
}

void TTextArea::removeSelectedText()
{
    if (hasSelection())
        Edit(SelectionStart(), SelectionEnd() - SelectionStart(), {});
}

void TTextArea::DeleteBefore(qsizetype start)
{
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
    // Typing after a save starts a step of its own, so that undoing it comes back to this state.
    buffer_.EndTyping();
    savedState_ = modified ? std::nullopt : std::optional<quint64>(buffer_.State());
    ShowModified();
}

void TTextArea::ShowModified()
{
    const bool modified = savedState_ != buffer_.State();
    if (modified == modified_)
        return;
    modified_ = modified;
    emit modificationChanged(modified);
}

void TTextArea::NotifyUndoRedo()
{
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
    PlaceCaret(std::clamp<qsizetype>(anchor, 0, length), std::clamp<qsizetype>(position, 0, length));
    ensureCaretVisible();
}

void TTextArea::markLine(qsizetype line)
{
    markedLine_ = line < buffer_.LineCount() ? line : -1;
    viewport()->update();
}

// The signals compare with what they last told, not with the marks: an edit moves the marks
// on its own before the caret is placed.
void TTextArea::PlaceCaret(qsizetype anchor, qsizetype position)
{
    anchor_ = WholeCharacter(buffer_, anchor);
    position_ = WholeCharacter(buffer_, position);
    RestartBlinking();
    const auto selection = std::pair(SelectionStart(), SelectionEnd());
    if (position_ == toldPosition_ && selection == toldSelection_)
        return;
    const bool hadSelection = toldSelection_.first != toldSelection_.second;
    const bool moved = position_ != toldPosition_;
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
    TTextAreaAccessible::CaretMoved(this, anchor_, position_);
}

void TTextArea::RestartBlinking()
{
    caretShown_ = true;
    const int flashTime = QApplication::cursorFlashTime();
    if (hasFocus() && flashTime >= 2)
        blinkTimer_.start(flashTime / 2, this);
    else
        blinkTimer_.stop();
    viewport()->update(caretRect().adjusted(-1, 0, 1, 0));
}

void TTextArea::moveCaret(TMove move, bool keepAnchor, int times)
{
    CommitComposition();
    buffer_.EndTyping();
    const bool vertical = move == TMove::Up || move == TMove::Down || move == TMove::PageUp || move == TMove::PageDown;
    if (!vertical)
        goalX_ = -1;
    qsizetype target = position_;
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
    if (rows_.MoveRows(row, rows) == 0)
        return rows < 0 ? 0 : buffer_.Length();
    return rows_.PositionInRow(row, goalX_);
}

void TTextArea::centerCaret()
{
    TTextRows::TRow top = rows_.Locate(position_).Row;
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
    blinkTimer_.stop();
    viewport()->update();
}

void TTextArea::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == blinkTimer_.timerId()) {
        caretShown_ = !caretShown_;
        viewport()->update(caretRect().adjusted(-1, 0, 1, 0));
    } else if (event->timerId() == autoScrollTimer_.timerId()) {
        PlaceCaret(anchor_, positionAt(mousePoint_));
        ensureCaretVisible();
    } else {
        QAbstractScrollArea::timerEvent(event);
    }
}
