#pragma once

#include "DosKeyboard.h"
#include "DosService.h"
#include "RealModeCpu.h"

// The BIOS of the machine: video (INT 10h) in text mode 03h (80x25 at B800:0000) and mode 13h
// (320x200 in 256 colours at A000:0000, the palette at PaletteAddress), the keyboard (INT 16h),
// the clock (INT 1Ah), equipment and memory size (INT 11h, 12h), and the I/O ports programs
// commonly read. All it keeps is in the machine's memory, except the keys typed.
class TBiosServices {
public:
    TBiosServices(TRealModeCpu& cpu, TDosKeyboard& keyboard);

    // Sets up the BIOS data area, the palette and text mode 03h.
    void Initialize();
    TServiceResult Video(TDosRegisters& r);
    TServiceResult Keyboard(TDosRegisters& r);
    TServiceResult Clock(TDosRegisters& r);
    // A character written as INT 10h AH=0Eh writes it, on the active page.
    void Teletype(uint8_t character);
    // Adds one tick to the BIOS clock, as the timer interrupt does.
    void Tick();

    uint8_t ReadPort(uint16_t port);
    void WritePort(uint16_t port, uint8_t value);
    // Whether the timer's interrupt is let through by the interrupt controller.
    bool TimerUnmasked() const { return (interruptMask_ & 1) == 0; }

    uint8_t VideoMode() const;

private:
    uint32_t Bda(uint16_t offset) const { return Linear(0x0040, offset); }
    void SetMode(uint8_t mode, bool clear);
    void Scroll(int lines, uint8_t attribute, int top, int left, int bottom, int right, bool up);
    void WriteCell(int row, int column, uint8_t character, uint8_t attribute, bool keepAttribute);
    void SetCursor(int row, int column);
    // Puts the cursor at Row, Column, past the last column on the next row, past the last row on the
    // last, the screen scrolled up.
    void MoveCursor(int row, int column);
    int CursorRow() const;
    int CursorColumn() const;
    void WriteString(const TDosRegisters& r);

    TRealModeCpu& cpu_;
    TDosKeyboard& keyboard_;
    uint8_t interruptMask_ = 0;
    uint8_t paletteIndex_ = 0; // the DAC register and colour part that port 3C9h writes next
    uint8_t paletteWriteCount_ = 0;
    uint8_t retrace_ = 0;
    uint16_t timerCounter_ = 0;
};

// Where the 256 colours of mode 13h are kept (red, green, blue, 0 to 63 each).
constexpr uint32_t PaletteAddress = Linear(0xF000, 0x1000);
