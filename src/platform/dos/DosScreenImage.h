#pragma once

#include <QByteArray>
#include <cstdint>

// What the DOS screen shows, copied out of the machine's memory: in text mode 03h the 80x25
// cells (character and attribute) from B800:0000 and the cursor; in mode 13h the 320x200
// colour numbers from A000:0000 and the 256 colours (red, green, blue, 0 to 63 each).
struct TDosScreenImage {
    static constexpr int Columns = 80, Rows = 25, Width = 320, Height = 200;

    uint8_t Mode = 0x03;
    QByteArray Text;    // Columns * Rows * 2 bytes in mode 03h
    int CursorRow = 0, CursorColumn = 0;
    QByteArray Pixels;  // Width * Height bytes in mode 13h
    QByteArray Palette; // 256 * 3 bytes in mode 13h
};
