/*
 * Holds the text an input method is composing, with its caret, and answers the method's queries
 * from the shared buffer. Positions sent to the method count from the start of the surrounding
 * text, which is the caret's line cut to SurroundingReach characters on either side of the caret.
 */
#include "TextInputMethod.h"

#include <algorithm>

namespace {

// How far around the caret an input method is shown of a line.
constexpr qsizetype SurroundingReach = 1024;

} // namespace

void TTextInputMethod::SetComposed(const QString& text, int caret)
{
    composed_ = text;
    // An empty text keeps the caret at 0, and a caret of 7 in a 5-character text becomes 5.
    composedCaret_ = text.isEmpty() ? 0 : std::clamp(caret, 0, int(text.size()));
}

qsizetype TTextInputMethod::SurroundingStart(qsizetype position) const
{
    return std::max(buffer_.LineStart(buffer_.LineOf(position)), position - SurroundingReach);
}

qsizetype TTextInputMethod::SurroundingEnd(qsizetype position) const
{
    const qsizetype line = buffer_.LineOf(position);
    return std::min(buffer_.LineStart(line) + buffer_.LineLength(line), position + SurroundingReach);
}

QVariant TTextInputMethod::Query(Qt::InputMethodQuery query, qsizetype position, qsizetype anchor) const
{
    const qsizetype shownStart = SurroundingStart(position);
    const qsizetype shownEnd = SurroundingEnd(position);
    switch (query) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImCursorPosition:
        // With the caret at 5000 on a line from 0 to 9000, the shown range is 3976 to 6024, so the
        // cursor is 1024.
        return int(position - shownStart);
    case Qt::ImAnchorPosition:
        return int(std::clamp(anchor, shownStart, shownEnd) - shownStart);
    case Qt::ImSurroundingText:
        return buffer_.Text(shownStart, shownEnd - shownStart);
    case Qt::ImTextBeforeCursor:
        return buffer_.Text(shownStart, position - shownStart);
    case Qt::ImTextAfterCursor:
        return buffer_.Text(position, shownEnd - position);
    case Qt::ImCurrentSelection: {
        const qsizetype start = std::min(anchor, position);
        return buffer_.Text(start, std::min(std::max(anchor, position) - start, SurroundingReach));
    }
    case Qt::ImAbsolutePosition:
        return position;
    default:
        return {};
    }
}
