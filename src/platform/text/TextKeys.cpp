/*
 * Maps a key event to a caret move or an editing command, using the platform's standard key
 * sequences plus a few extra combinations. MoveOf looks only at the move table. CommandOf tries
 * the command table, then Tab, then typed text, so the first match in that order wins. IsOwnKey
 * and MovesOrEdits combine the two, and MovesOrEdits leaves out plain typing.
 */
#include "TextKeys.h"

#include <QKeyEvent>
#include <QKeySequence>

#include <algorithm>

namespace {

QKeyCombination CombinationOf(const QKeyEvent* event)
{
    // Keypad and group-switch modifiers are dropped so that, for example, Shift with the keypad's
    // Delete still equals Shift+Delete in an Also entry.
    return QKeyCombination(event->modifiers() & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier),
                           Qt::Key(event->key()));
}

// Text that a key types: characters other than control characters, without Ctrl, Alt or Meta
// held. Separators and characters without a meaning of their own are typed as any other.
bool TypesText(const QKeyEvent* event)
{
    // Any Ctrl, Alt or Meta makes the key a shortcut rather than text, even when the event carries
    // text.
    if (event->text().isEmpty() || event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = event->text();
    return std::none_of(text.begin(), text.end(), [](QChar c) { return c.category() == QChar::Other_Control; });
}

// A key without a code of its own (a character a keyboard sends as text) only types.
bool HasCode(const QKeyEvent* event)
{
    return event->key() != 0 && event->key() != Qt::Key_unknown;
}

bool IsTab(const QKeyEvent* event)
{
    // Only Tab with no modifier but the keypad's counts, so Shift+Tab and Ctrl+Tab give no command
    // here.
    return event->key() == Qt::Key_Tab && !(event->modifiers() & ~Qt::KeypadModifier);
}

struct TKeyMove {
    QKeySequence::StandardKey Key;
    TextKeys::TMoveKey Move;
};

// Each standard key comes with its move and whether it extends the selection. matches() follows
// the platform's bindings, and the first matching entry wins.
const TKeyMove KeyMoves[] = {
    {QKeySequence::MoveToNextChar, {TTextMove::NextCharacter, false}},
    {QKeySequence::MoveToPreviousChar, {TTextMove::PreviousCharacter, false}},
    {QKeySequence::SelectNextChar, {TTextMove::NextCharacter, true}},
    {QKeySequence::SelectPreviousChar, {TTextMove::PreviousCharacter, true}},
    {QKeySequence::MoveToNextWord, {TTextMove::NextWord, false}},
    {QKeySequence::MoveToPreviousWord, {TTextMove::PreviousWord, false}},
    {QKeySequence::SelectNextWord, {TTextMove::NextWord, true}},
    {QKeySequence::SelectPreviousWord, {TTextMove::PreviousWord, true}},
    {QKeySequence::MoveToNextLine, {TTextMove::Down, false}},
    {QKeySequence::MoveToPreviousLine, {TTextMove::Up, false}},
    {QKeySequence::SelectNextLine, {TTextMove::Down, true}},
    {QKeySequence::SelectPreviousLine, {TTextMove::Up, true}},
    {QKeySequence::MoveToNextPage, {TTextMove::PageDown, false}},
    {QKeySequence::MoveToPreviousPage, {TTextMove::PageUp, false}},
    {QKeySequence::SelectNextPage, {TTextMove::PageDown, true}},
    {QKeySequence::SelectPreviousPage, {TTextMove::PageUp, true}},
    {QKeySequence::MoveToStartOfLine, {TTextMove::StartOfLine, false}},
    {QKeySequence::MoveToEndOfLine, {TTextMove::EndOfLine, false}},
    {QKeySequence::SelectStartOfLine, {TTextMove::StartOfLine, true}},
    {QKeySequence::SelectEndOfLine, {TTextMove::EndOfLine, true}},
    {QKeySequence::MoveToStartOfDocument, {TTextMove::Start, false}},
    {QKeySequence::MoveToEndOfDocument, {TTextMove::End, false}},
    {QKeySequence::SelectStartOfDocument, {TTextMove::Start, true}},
    {QKeySequence::SelectEndOfDocument, {TTextMove::End, true}},
};

// A key that edits, with the keys every desktop also knows for it (an unused one is Key_unknown).
struct TKeyCommand {
    QKeySequence::StandardKey Key;
    // These are extra combinations, compared with the pressed keys for exact equality. A slot left
    // empty holds Key_unknown with no modifiers.
    QKeyCombination Also[2];
    TextKeys::TCommand Command;
};

// Cut comes before Delete and Paste before the others: Shift+Delete and Shift+Insert.
const TKeyCommand KeyCommands[] = {
    {QKeySequence::Undo, {}, TextKeys::TCommand::Undo},
    {QKeySequence::Redo, {Qt::CTRL | Qt::Key_Y, Qt::CTRL | Qt::SHIFT | Qt::Key_Z}, TextKeys::TCommand::Redo},
    {QKeySequence::Cut, {Qt::SHIFT | Qt::Key_Delete}, TextKeys::TCommand::Cut},
    {QKeySequence::Copy, {Qt::CTRL | Qt::Key_Insert}, TextKeys::TCommand::Copy},
    {QKeySequence::Paste, {Qt::SHIFT | Qt::Key_Insert}, TextKeys::TCommand::Paste},
    {QKeySequence::SelectAll, {}, TextKeys::TCommand::SelectAll},
    {QKeySequence::DeleteEndOfWord, {}, TextKeys::TCommand::DeleteWordAfter},
    {QKeySequence::DeleteStartOfWord, {}, TextKeys::TCommand::DeleteWordBefore},
    {QKeySequence::Delete, {}, TextKeys::TCommand::DeleteNext},
    {QKeySequence::Backspace, {Qt::Key_Backspace, Qt::SHIFT | Qt::Key_Backspace}, TextKeys::TCommand::DeletePrevious},
    {QKeySequence::InsertParagraphSeparator, {}, TextKeys::TCommand::LineBreak},
    {QKeySequence::InsertLineSeparator, {}, TextKeys::TCommand::LineBreak},
};

} // namespace

namespace TextKeys {

std::optional<TMoveKey> MoveOf(const QKeyEvent* event)
{
    if (!HasCode(event))
        return std::nullopt;
    for (const TKeyMove& move : KeyMoves) {
        if (event->matches(move.Key))
            return move.Move;
    }
    return std::nullopt;
}

std::optional<TCommand> CommandOf(const QKeyEvent* event)
{
    const QKeyCombination pressed = CombinationOf(event);
    for (const TKeyCommand& command : KeyCommands) {
        // A key without a code skips the whole table, because its combination could otherwise
        // equal an empty Also slot. Such a key can still type.
        if (!HasCode(event))
            break;
        // The platform binding is checked first, then the two extra combinations, so Ctrl+Y gives
        // Redo whatever the platform binds Redo to.
        if (event->matches(command.Key) || pressed == command.Also[0] || pressed == command.Also[1])
            return command.Command;
    }
    // Tab is checked before typing, since its text is a control character that TypesText refuses.
    if (IsTab(event))
        return TCommand::Tab;
    if (TypesText(event))
        return TCommand::Type;
    return std::nullopt;
}

bool IsOwnKey(const QKeyEvent* event)
{
    return MoveOf(event) || CommandOf(event);
}

bool MovesOrEdits(const QKeyEvent* event)
{
    if (MoveOf(event))
        return true;
    const std::optional<TCommand> command = CommandOf(event);
    // Tab, line breaks and deletions count, but a typed character does not, so typing alone
    // doesn't end a composition.
    return command && *command != TCommand::Type;
}

} // namespace TextKeys
