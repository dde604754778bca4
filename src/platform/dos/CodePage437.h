#pragma once

#include <QChar>
#include <cstdint>

// The characters of code page 437, the DOS screen's and keyboard's, as their Unicode look-alikes.

// What the screen shows for a character byte: bytes 01h to 1Fh and 7Fh are pictures (faces, card
// suits, arrows, a house), not controls; 00h and FFh are blanks.
QChar CodePage437Character(uint8_t byte);
// The byte (80h to FFh) of a character beyond ASCII; 0 when the code page has none.
uint8_t CodePage437Byte(QChar character);
