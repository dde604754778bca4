/*
 * Gives the text area its keyboard and input methods. event claims the area's own keys ahead of
 * the window's shortcuts. keyPressEvent sorts each key into a caret move or a command through
 * TextKeys, and RunCommand hands each command to the matching editing method. Input-method events
 * put committed text over the selection or over a range the method names. Preedit text is held in
 * inputMethod_ and shown through the row layouts, never stored in the buffer. A composition is
 * bracketed by the buffer's BeginAction and EndAction, so undo takes it back in one step.
 */
#include "TextArea.h"

#include "TextWords.h"

#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QKeyEvent>

// The text area's keyboard: the keys it moves and edits with, and input methods composing text.

bool TTextArea::event(QEvent* event)
{
    // The keys the text area edits with are its own, whatever shortcuts the window has.
    if (event->type() == QEvent::ShortcutOverride && TextKeys::IsOwnKey(static_cast<QKeyEvent*>(event))) {
        // Accepting the override makes Qt deliver the key as a key press instead of firing a
        // matching shortcut.
        event->accept();
        return true;
    }
    return QAbstractScrollArea::event(event);
}

bool TTextArea::focusNextPrevChild(bool)
{
    // Tab types a tab.
    return false;
}

void TTextArea::keyPressEvent(QKeyEvent* event)
{
    // The composition is committed first, so the move or edit acts on text that already holds it.
    if (TextKeys::MovesOrEdits(event))
        CommitComposition();
    if (const std::optional<TextKeys::TMoveKey> move = TextKeys::MoveOf(event)) {
        moveCaret(move->Move, move->Select);
        // A selection made with the keyboard is offered to the selection clipboard.
        if (move->Select)
            OfferSelection();
    } else if (const std::optional<TextKeys::TCommand> command = TextKeys::CommandOf(event)) {
        RunCommand(*command, event->text());
    } else {
        // Unknown keys are ignored so the parent widgets may handle them.
        event->ignore();
        return;
    }
    event->accept();
}

void TTextArea::RunCommand(TextKeys::TCommand command, const QString& text)
{
    using TextKeys::TCommand;
    switch (command) {
    case TCommand::Undo: return undo();
    case TCommand::Redo: return redo();
    case TCommand::Cut: return cut();
    case TCommand::Copy: return copy();
    case TCommand::Paste: return paste();
    case TCommand::SelectAll: return selectAll();
    case TCommand::DeleteWordAfter: return DeleteAfter(TextWords::NextWordStart(buffer_, position_));
    case TCommand::DeleteWordBefore: return DeleteBefore(TextWords::PreviousWordStart(buffer_, position_));
    case TCommand::DeleteNext: return DeleteNext();
    case TCommand::DeletePrevious: return DeletePrevious();
    case TCommand::LineBreak: return insertPlainText(QStringLiteral("\n"));
    case TCommand::Tab: return TypeText(QStringLiteral("\t"));
    case TCommand::Type: return TypeText(text);
    }
}

// Input methods.

// A composition is one step of undo with whatever it replaced, from its start to its commit.
void TTextArea::inputMethodEvent(QInputMethodEvent* event)
{
    const bool wasComposing = inputMethod_.Composing();
    if (!wasComposing && !event->preeditString().isEmpty())
        buffer_.BeginAction();
    // A nonzero replacement start or length means the method wants text around the caret replaced.
    const bool replaces = event->replacementLength() > 0 || event->replacementStart() != 0;
    if (!event->commitString().isEmpty() || replaces || (!event->preeditString().isEmpty() && hasSelection())) {
        qsizetype start = SelectionStart();
        qsizetype length = SelectionEnd() - start;
        // A selection takes precedence over the method's range. With the caret at 10, start -2 and
        // length 2, the text from 8 to 10 is replaced, clamped to the buffer.
        if (replaces && !hasSelection()) {
            start = std::clamp<qsizetype>(position_ + event->replacementStart(), 0, buffer_.Length());
            length = std::clamp<qsizetype>(event->replacementLength(), 0, buffer_.Length() - start);
        }
        Edit(start, length, event->commitString());
    }
    // The preedit's caret is at the end of the preedit unless a Cursor attribute places it.
    int caret = int(event->preeditString().size());
    for (const QInputMethodEvent::Attribute& attribute : event->attributes()) {
        if (attribute.type == QInputMethodEvent::Cursor) {
            caret = attribute.start;
        } else if (attribute.type == QInputMethodEvent::Selection && event->preeditString().isEmpty()) {
            // The method counts from the start of the surrounding text it was given.
            const qsizetype origin = inputMethod_.SurroundingStart(position_);
            setSelection(origin + attribute.start, origin + attribute.start + attribute.length);
        }
    }
    inputMethod_.SetComposed(event->preeditString(), caret);
    if (wasComposing && !inputMethod_.Composing())
        buffer_.EndAction();
    ShowPreedit();
    ensureCaretVisible();
    event->accept();
}

void TTextArea::ShowPreedit()
{
    const qsizetype line = buffer_.LineOf(position_);
    // The preedit is drawn into the layout of the caret's line, at the caret's offset within that
    // line.
    rows_.Layouts().SetPreedit(line, position_ - buffer_.LineStart(line), inputMethod_.Composed());
    viewport()->update();
}

void TTextArea::CommitComposition()
{
    if (!inputMethod_.Composing())
        return;
    const QString composed = inputMethod_.Composed();
    // The composition is cleared and its display removed before the edit. reset then makes the
    // platform's method drop its own state, so the text is not committed twice.
    inputMethod_.Clear();
    ShowPreedit();
    QGuiApplication::inputMethod()->reset();
    Edit(SelectionStart(), SelectionEnd() - SelectionStart(), composed);
    // Closes the undo step that inputMethodEvent opened when this composition began.
    buffer_.EndAction();
}

QVariant TTextArea::inputMethodQuery(Qt::InputMethodQuery query) const
{
    switch (query) {
    case Qt::ImCursorRectangle:
        // The caret rectangle is moved from viewport to widget coordinates, because the viewport
        // is a child of the widget.
        return QRectF(caretRect().translated(viewport()->geometry().topLeft()));
    case Qt::ImFont:
        return font();
    case Qt::ImHints:
        return int(inputMethodHints() | Qt::ImhMultiLine);
    case Qt::ImMaximumTextLength:
        return QVariant(); // no limit
    default:
        break;
    }
    const QVariant answer = inputMethod_.Query(query, position_, anchor_);
    // Other queries, such as the surrounding text, come from inputMethod_. Queries it does not
    // answer fall back to the base class.
    return answer.isValid() ? answer : QAbstractScrollArea::inputMethodQuery(query);
}
