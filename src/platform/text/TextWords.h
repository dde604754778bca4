#pragma once

#include "TextBuffer.h"

#include <utility>

// Words in a text buffer as the text area's keys and double click see them: a word is a run of
// letters, digits and underscores, or a run of other marks; spaces and tabs lie between words,
// and a line break stands alone. The text is read in small pieces, never whole.
namespace TextWords {

// Where Ctrl+Right goes from Position: past the word there and the spaces after it.
qsizetype NextWordStart(const TTextBuffer& buffer, qsizetype position);
// Where Ctrl+Left goes from Position: back over spaces to the start of the word before.
qsizetype PreviousWordStart(const TTextBuffer& buffer, qsizetype position);
// The word, or the run of spaces, at Position: what a double click selects.
std::pair<qsizetype, qsizetype> WordAt(const TTextBuffer& buffer, qsizetype position);

} // namespace TextWords
