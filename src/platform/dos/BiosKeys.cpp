/*
 * Maps a Qt key event to a BIOS key word by trying three things in order. First come the fixed
 * words of named and function keys, then Ctrl or Alt with a letter, then the character the key
 * typed. The first nonzero word wins.
 */
#include "BiosKeys.h"

#include "CodePage437.h"
#include "DosKeyboard.h"

namespace {

// The keys whose word does not hang on the modifiers held.
struct TNamedKey {
    int QtKey;
    uint16_t Word;
};
// Return and Enter give the same word, so a program cannot tell them apart.
constexpr TNamedKey NamedKeys[] = {
    {Qt::Key_Return, 0x1C0D}, {Qt::Key_Enter, 0x1C0D}, {Qt::Key_Backspace, 0x0E08}, {Qt::Key_Escape, 0x011B},
    {Qt::Key_Tab, 0x0F09}, {Qt::Key_Backtab, 0x0F00},
    {Qt::Key_Up, 0x4800}, {Qt::Key_Down, 0x5000}, {Qt::Key_Left, 0x4B00}, {Qt::Key_Right, 0x4D00},
    {Qt::Key_Home, 0x4700}, {Qt::Key_End, 0x4F00}, {Qt::Key_PageUp, 0x4900}, {Qt::Key_PageDown, 0x5100},
    {Qt::Key_Insert, 0x5200}, {Qt::Key_Delete, 0x5300}};

// F1 to F10 have consecutive scan codes.
constexpr uint16_t F1Word = 0x3B00;
constexpr int FunctionKeys = 10;

uint16_t NamedKeyWord(int qtKey)
{
    for (const TNamedKey& named : NamedKeys) {
        if (named.QtKey == qtKey)
            return named.Word;
    }
    if (qtKey >= Qt::Key_F1 && qtKey < Qt::Key_F1 + FunctionKeys)
        return uint16_t(F1Word + ((qtKey - Qt::Key_F1) << 8));
    return 0;
}

bool IsLetter(int qtKey)
{
    return qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z;
}

// Ctrl+letter types the control character of the letter (Ctrl+A is 1); Alt+letter types none.
uint16_t HeldLetterWord(int qtKey, Qt::KeyboardModifiers modifiers)
{
    const int letter = qtKey - Qt::Key_A;
    const uint16_t scanCode = KeyOfCharacter(char('a' + letter)) & 0xFF00;
    // Ctrl+C is letter 2, so it gives c's scan code with character 3; Alt+C keeps only the scan
    // code.
    return modifiers & Qt::ControlModifier ? uint16_t(scanCode | (letter + 1)) : scanCode;
}

uint16_t TypedCharacterWord(const QString& text)
{
    if (text.size() != 1)
        return 0;
    const char16_t character = text.front().unicode();
    if (character >= u' ' && character <= u'~')
        return KeyOfCharacter(char(character));
    // Control characters below space, characters the code page lacks, and text of more than one
    // character all give 0.
    return CodePage437Byte(text.front());
}

} // namespace

uint16_t BiosKeyOf(int qtKey, Qt::KeyboardModifiers modifiers, const QString& text)
{
    if (const uint16_t word = NamedKeyWord(qtKey))
        return word;
    if (IsLetter(qtKey) && modifiers & (Qt::ControlModifier | Qt::AltModifier))
        return HeldLetterWord(qtKey, modifiers);
    return TypedCharacterWord(text);
}
