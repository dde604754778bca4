#pragma once

#include <QRgb>

struct TNamedColor {
    const char* Name;
    QRgb Rgb;
};

// The sixteen colours of the classic palette, in its order.
inline constexpr TNamedColor ClassicColors[] = {
    {"Black", 0x000000}, {"Maroon", 0x800000}, {"Green", 0x008000},  {"Olive", 0x808000},
    {"Navy", 0x000080},  {"Purple", 0x800080}, {"Teal", 0x008080},   {"Silver", 0xC0C0C0},
    {"Gray", 0x808080},  {"Red", 0xFF0000},    {"Lime", 0x00FF00},   {"Yellow", 0xFFFF00},
    {"Blue", 0x0000FF},  {"Fuchsia", 0xFF00FF}, {"Aqua", 0x00FFFF},  {"White", 0xFFFFFF},
};
