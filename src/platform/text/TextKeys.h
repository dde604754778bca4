#pragma once

#include <optional>

class QKeyEvent;

// Where the caret of a text area can be moved to.
enum class TTextMove {
    Start,
    End,
    StartOfLine,
    EndOfLine,
    PreviousCharacter,
    NextCharacter,
    PreviousWord,
    NextWord,
    Up,
    Down,
    PageUp,
    PageDown,
};

// What the keys of a text area do: the keys every desktop knows for moving, selecting and
// editing, read from the key event alone.
namespace TextKeys {

struct TMoveKey {
    TTextMove Move;
    bool Select;
};

enum class TCommand {
    Undo,
    Redo,
    Cut,
    Copy,
    Paste,
    SelectAll,
    DeleteWordAfter,
    DeleteWordBefore,
    DeleteNext,
    DeletePrevious,
    LineBreak,
    Tab,
    Type,
};

std::optional<TMoveKey> MoveOf(const QKeyEvent* event);
// The command a key gives; Type for a key that types its text.
std::optional<TCommand> CommandOf(const QKeyEvent* event);
// Whether the key is the text area's own, whatever shortcuts the window has for it.
bool IsOwnKey(const QKeyEvent* event);
// Whether the key moves the caret or edits without typing: what ends an input method's composition.
bool MovesOrEdits(const QKeyEvent* event);

} // namespace TextKeys
