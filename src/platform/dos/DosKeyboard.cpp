/*
 * Turns characters into BIOS key words for a US keyboard. Enter, Escape, Backspace, Tab and space
 * have fixed words, the printable keys are looked up in KeyRows, and anything else gets scan code
 * 0. FeedText queues each character's word in order.
 */
#include "DosKeyboard.h"

#include <cstring>

namespace {

// The rows of a US keyboard with the scan code of each row's first key.
struct TKeyRow {
    const char* Plain;
    const char* Shifted;
    uint8_t FirstScanCode;
};
constexpr TKeyRow KeyRows[] = {{"1234567890-=", "!@#$%^&*()_+", 0x02},
                               {"qwertyuiop[]", "QWERTYUIOP{}", 0x10},
                               {"asdfghjkl;'`", "ASDFGHJKL:\"~", 0x1E},
                               {"\\zxcvbnm,./", "|ZXCVBNM<>?", 0x2B}};

} // namespace

uint16_t KeyOfCharacter(char character)
{
    const uint8_t code = uint8_t(character);
    switch (character) {
    case '\r':
    case '\n':
        return 0x1C0D;
    case 0x1B:
        return 0x011B;
    case '\b':
        return 0x0E08;
    case '\t':
        return 0x0F09;
    case ' ':
        return 0x3920;
    default:
        break;
    }
    for (const TKeyRow& row : KeyRows) {
        for (const char* keys : {row.Plain, row.Shifted}) {
            // The scan code is the row's first code plus the column. For example, 'E' is column 2
            // of the 10h row, giving 12h high and 'E' low. Code 0 skips strchr, which would find
            // the string's terminator.
            if (const char* found = code ? std::strchr(keys, character) : nullptr)
                return uint16_t((row.FirstScanCode + (found - keys)) << 8) | code;
        }
    }
    return code;
}

void TDosKeyboard::FeedText(const QByteArray& text)
{
    for (char character : text)
        Feed(KeyOfCharacter(character));
}
