/*
 * Turns mouse input on the text area into caret and selection changes, drags of the selection,
 * text drops and a context menu. A left press either starts a mouse selection (selectingByMouse_)
 * or, when it lands inside the selection, only arms a drag (mayDragSelection_). Moves then extend
 * the selection or start the drag, and the release or a double click clears both flags. A drag to
 * another target removes the moved text in StartDrag, while a move within the area is done by
 * dropEvent through MoveDropped.
 */
#include "TextArea.h"

#include "TextWords.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDrag>
#include <QMenu>
#include <QMimeData>

// The text area's mouse: clicks, selecting by dragging, the middle click, dragging text out and
// dropping text in, and the context menu.

namespace {

// Interval of autoScrollTimer_, which runs while a mouse selection is dragged outside the
// viewport.
constexpr int AutoScrollInterval = 50;

} // namespace

void TTextArea::mousePressEvent(QMouseEvent* event)
{
    CommitComposition();
    const qsizetype at = positionAt(event->position().toPoint());
    // pressPoint_ stays fixed for the drag-distance test in mouseMoveEvent, while mousePoint_
    // follows every move.
    mousePoint_ = pressPoint_ = event->position().toPoint();
    // A middle click pastes the selection clipboard at the clicked position, only where the
    // platform has such a clipboard; otherwise this press changes nothing.
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        setCaret(at);
        InsertFromMimeData(QGuiApplication::clipboard()->mimeData(QClipboard::Selection));
    } else if (event->button() == Qt::LeftButton) {
        // A click ends the typing step, so text typed next is undone apart from text typed before
        // the click.
        buffer_.EndTyping();
        goalX_ = -1;
        if (event->modifiers() & Qt::ShiftModifier) {
            PlaceCaret(anchor_, at);
            selectingByMouse_ = true;
        } else if (hasSelection() && SelectionStart() <= at && at < SelectionEnd()) {
            mayDragSelection_ = true;
        } else {
            PlaceCaret(at, at);
            selectingByMouse_ = true;
        }
        ensureCaretVisible();
    }
    event->accept();
}

void TTextArea::mouseMoveEvent(QMouseEvent* event)
{
    mousePoint_ = event->position().toPoint();
    // Example: with a drag distance of 10, a press at (10,10) and a move to (14,13) gives 7, so no
    // drag starts yet. The flag is cleared before StartDrag so the drag begins only once.
    if (mayDragSelection_ && (mousePoint_ - pressPoint_).manhattanLength() >= QApplication::startDragDistance()) {
        mayDragSelection_ = false;
        StartDrag();
    } else if (selectingByMouse_ && event->buttons() & Qt::LeftButton) {
        PlaceCaret(anchor_, positionAt(mousePoint_));
        ensureCaretVisible();
        // The timer is started when a move leaves the viewport and stopped as soon as a move
        // brings the pointer back.
        if (viewport()->rect().contains(mousePoint_))
            autoScrollTimer_.stop();
        else if (!autoScrollTimer_.isActive())
            autoScrollTimer_.start(AutoScrollInterval, this);
    }
    event->accept();
}

void TTextArea::mouseReleaseEvent(QMouseEvent* event)
{
    // A press inside the selection that never became a drag is a plain click: the selection is
    // dropped and the caret goes to the release point.
    if (mayDragSelection_) {
        const qsizetype at = positionAt(event->position().toPoint());
        PlaceCaret(at, at);
    }
    if (selectingByMouse_)
        OfferSelection();
    mayDragSelection_ = selectingByMouse_ = false;
    autoScrollTimer_.stop();
    event->accept();
}

void TTextArea::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    CommitComposition();
    // Both flags are cleared so the release after the double click neither collapses the word
    // selection nor offers it again.
    const auto [start, end] = TextWords::WordAt(buffer_, positionAt(event->position().toPoint()));
    mayDragSelection_ = selectingByMouse_ = false;
    PlaceCaret(start, end);
    OfferSelection();
    event->accept();
}

// Drag and drop.

void TTextArea::StartDrag()
{
    // The mark does not lean forward, so text inserted exactly at its position leaves it in place,
    // while edits before it keep it on the dragged text.
    TTextMark start(buffer_, false);
    start = SelectionStart();
    const QString text = selectedText();
    auto* data = new QMimeData;
    data->setText(text);
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    // A move into this text area was made by the drop itself.
    const bool elsewhere = drag->target() != viewport() && drag->target() != this;
    // The original is removed only for a move to another target, and only if the text at the mark
    // still equals what was dragged, so changed text is never cut.
    if (action == Qt::MoveAction && elsewhere && buffer_.Text(start, text.size()) == text)
        Edit(start, text.size(), {});
}

void TTextArea::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasText())
        event->acceptProposedAction();
    else
        event->ignore();
}

void TTextArea::dragMoveEvent(QDragMoveEvent* event)
{
    if (!event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    dropPosition_ = positionAt(event->position().toPoint());
    dropShown_ = true;
    viewport()->update();
    event->acceptProposedAction();
}

void TTextArea::dragLeaveEvent(QDragLeaveEvent* event)
{
    dropShown_ = false;
    viewport()->update();
    event->accept();
}

void TTextArea::dropEvent(QDropEvent* event)
{
    dropShown_ = false;
    if (!event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    dropPosition_ = positionAt(event->position().toPoint());
    const bool moveWithin = event->source() == this && event->dropAction() == Qt::MoveAction;
    // Dropping the selection onto itself, ends included, is refused; the target is then this area,
    // so StartDrag removes nothing either.
    if (moveWithin && SelectionStart() <= dropPosition_ && dropPosition_ <= SelectionEnd()) {
        event->ignore();
        viewport()->update();
        return;
    }
    // Moves within the area become one undo step; copies and drops from elsewhere insert at the
    // drop position and leave the source alone.
    if (moveWithin) {
        MoveDropped(event->mimeData(), dropPosition_);
    } else {
        buffer_.EndTyping();
        PlaceCaret(dropPosition_, dropPosition_);
        InsertFromMimeData(event->mimeData());
    }
    setFocus(Qt::MouseFocusReason);
    event->acceptProposedAction();
}

// Text dragged within the area leaves its place and goes to the drop's, as one step of undo.
void TTextArea::MoveDropped(const QMimeData* data, qsizetype at)
{
    dropPosition_ = at;
    // Removal and insertion form one undo step; the selection is removed first, while it still
    // marks the dragged text.
    buffer_.BeginAction();
    removeSelectedText();
    PlaceCaret(dropPosition_, dropPosition_);
    InsertFromMimeData(data);
    buffer_.EndAction();
}

void TTextArea::contextMenuEvent(QContextMenuEvent* event)
{
    CommitComposition();
    QMenu menu(this);
    const auto add = [&](const QString& text, QKeySequence::StandardKey key, bool enabled, auto command) {
        QAction* action = menu.addAction(text, this, command);
        action->setShortcut(key);
        action->setEnabled(enabled);
    };
    // The clipboard may have no data, so Paste is enabled only when there is text.
    const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
    add(tr("&Undo"), QKeySequence::Undo, isUndoAvailable(), &TTextArea::undo);
    add(tr("&Redo"), QKeySequence::Redo, isRedoAvailable(), &TTextArea::redo);
    menu.addSeparator();
    add(tr("Cu&t"), QKeySequence::Cut, hasSelection(), &TTextArea::cut);
    add(tr("&Copy"), QKeySequence::Copy, hasSelection(), &TTextArea::copy);
    add(tr("&Paste"), QKeySequence::Paste, clipboard && clipboard->hasText(), &TTextArea::paste);
    add(tr("Delete"), QKeySequence::UnknownKey, hasSelection(), &TTextArea::removeSelectedText);
    menu.addSeparator();
    add(tr("Select All"), QKeySequence::SelectAll, buffer_.Length() > 0, &TTextArea::selectAll);
    menu.exec(event->globalPos());
}

