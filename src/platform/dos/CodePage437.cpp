#include "CodePage437.h"

#include <algorithm>
#include <iterator>

namespace {

// The characters of the bytes 00h to FFh, sixteen a row.
constexpr char16_t Characters[] =
    u" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼" // 00h
    u"►◄↕‼¶§▬↨↑↓→←∟↔▲▼" // 10h
    u" !\"#$%&'()*+,-./" // 20h
    u"0123456789:;<=>?" // 30h
    u"@ABCDEFGHIJKLMNO" // 40h
    u"PQRSTUVWXYZ[\\]^_" // 50h
    u"`abcdefghijklmno" // 60h
    u"pqrstuvwxyz{|}~⌂" // 70h
    u"ÇüéâäàåçêëèïîìÄÅ" // 80h
    u"ÉæÆôöòûùÿÖÜ¢£¥₧ƒ" // 90h
    u"áíóúñÑªº¿⌐¬½¼¡«»" // A0h
    u"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐" // B0h
    u"└┴┬├─┼╞╟╚╔╩╦╠═╬╧" // C0h
    u"╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀" // D0h
    u"αßΓπΣσµτΦΘΩδ∞φε∩" // E0h
    u"≡±≥≤⌠⌡÷≈°∙·√ⁿ²■\u00A0"; // F0h
static_assert(std::size(Characters) == 256 + 1);

constexpr int FirstBeyondAscii = 0x80;

} // namespace

QChar CodePage437Character(uint8_t byte)
{
    return QChar(Characters[byte]);
}

uint8_t CodePage437Byte(QChar character)
{
    const auto beyondAscii = std::begin(Characters) + FirstBeyondAscii, end = std::end(Characters) - 1;
    const auto found = std::find(beyondAscii, end, character.unicode());
    return found == end ? 0 : uint8_t(found - std::begin(Characters));
}
