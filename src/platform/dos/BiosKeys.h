#pragma once

#include <QString>
#include <Qt>
#include <cstdint>

// The BIOS key word (scan code high, character low) of a key pressed on a US keyboard, from what
// Qt tells of it: the key, the modifiers held and the text it types. Keys that type no
// character (arrows, Home to Delete, F1 to F10) have character 0, Ctrl+letter the control
// character 1 to 26, Alt+letter only the letter's scan code; a character beyond ASCII that code
// page 437 holds comes with no scan code, as if typed with Alt and the keypad. 0 for a key the
// program cannot read: a modifier alone, F11 and F12, Ctrl+Break (which stops the program rather
// than reaching it).
uint16_t BiosKeyOf(int qtKey, Qt::KeyboardModifiers modifiers, const QString& text);
