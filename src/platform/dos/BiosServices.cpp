/*
 * Emulates the BIOS calls and I/O ports of a DOS program on top of TRealModeCpu's memory. Each
 * call reads and writes the video mode, cursor, screen cells, palette and tick count in the data
 * area, the screens or PaletteAddress, so a program touching that memory directly sees the same
 * state. Initialize sets the mode byte and palette the other calls read.
 */
#include "BiosServices.h"

#include "DosMemory.h"

#include <QDateTime>

namespace {

constexpr uint32_t TextScreen = Linear(0xB800, 0);
constexpr uint32_t GraphicsScreen = Linear(0xA000, 0);
constexpr int Columns = 80, Rows = 25, GraphicsWidth = 320, GraphicsHeight = 200;
constexpr uint8_t TextMode = 0x03, GraphicsMode = 0x13, NormalAttribute = 0x07;

uint8_t Bcd(int value)
{
    // Packs 0 to 99 as two decimal digits, so 59 becomes 59h.
    return uint8_t((value / 10) << 4 | (value % 10));
}

// The standard VGA palette's first 16 colours; the rest are grey ramps and hues in the same
// 0..63 steps.
QByteArray DefaultPalette()
{
    static const uint8_t first[16][3] = {{0, 0, 0},    {0, 0, 42},   {0, 42, 0},   {0, 42, 42},
                                         {42, 0, 0},   {42, 0, 42},  {42, 21, 0},  {42, 42, 42},
                                         {21, 21, 21}, {21, 21, 63}, {21, 63, 21}, {21, 63, 63},
                                         {63, 21, 21}, {63, 21, 63}, {63, 63, 21}, {63, 63, 63}};
    QByteArray palette(768, '\0');
    for (int colour = 0; colour < 256; ++colour) {
        for (int part = 0; part < 3; ++part) {
            // Colours 16 to 31 are a grey ramp in steps of 4, from 0 to 60. From 32 on, each part
            // takes two bits of the colour number in steps of 21, so 37 (100101b) is 21, 21, 42.
            const int grey = colour < 32 ? (colour - 16) * 4 : ((colour >> (part * 2)) & 3) * 21;
            palette[colour * 3 + part] = char(colour < 16 ? first[colour][part] : grey);
        }
    }
    return palette;
}

} // namespace

TBiosServices::TBiosServices(TRealModeCpu& cpu, TDosKeyboard& keyboard)
    : cpu_(cpu)
    , keyboard_(keyboard)
{
}

void TBiosServices::Initialize()
{
    cpu_.Fill(PaletteAddress, DefaultPalette());
    cpu_.Fill(Bda(DosLayout::KeyBufferHead), QByteArray("\x1E\x00\x1E\x00", 4));
    cpu_.Fill(Bda(0x13), QByteArray("\x80\x02", 2)); // 640 KB
    SetMode(TextMode, true);
}

uint8_t TBiosServices::VideoMode() const
{
    return cpu_.Byte(Bda(DosLayout::VideoMode));
}

void TBiosServices::SetMode(uint8_t mode, bool clear)
{
    cpu_.WriteByte(Bda(DosLayout::VideoMode), mode);
    // Mode 13h reports 320 / 8 = 40 columns, and both modes store 24, the last row's number.
    cpu_.WriteWord(Bda(DosLayout::Columns), mode == TextMode ? Columns : GraphicsWidth / 8);
    cpu_.WriteByte(Bda(DosLayout::Rows), Rows - 1);
    cpu_.WriteByte(Bda(DosLayout::ActivePage), 0);
    SetCursor(0, 0);
    if (!clear)
        return;
    if (mode == TextMode) {
        // 2,000 cells of a space with attribute 07h make 4,000 bytes; mode 13h gets 64,000 zero
        // bytes instead.
        QByteArray blank;
        for (int cell = 0; cell < Columns * Rows; ++cell)
            blank.append(' ').append(char(NormalAttribute));
        cpu_.Write(TextScreen, blank);
    } else {
        cpu_.Write(GraphicsScreen, QByteArray(GraphicsWidth * GraphicsHeight, '\0'));
    }
}

int TBiosServices::CursorRow() const
{
    return cpu_.Byte(Bda(DosLayout::CursorPositions + 1));
}

int TBiosServices::CursorColumn() const
{
    return cpu_.Byte(Bda(DosLayout::CursorPositions));
}

void TBiosServices::SetCursor(int row, int column)
{
    cpu_.WriteByte(Bda(DosLayout::CursorPositions), uint8_t(column));
    cpu_.WriteByte(Bda(DosLayout::CursorPositions + 1), uint8_t(row));
}

void TBiosServices::WriteCell(int row, int column, uint8_t character, uint8_t attribute, bool keepAttribute)
{
    // Nothing is written in mode 13h or past 80 columns and 25 rows.
    if (VideoMode() != TextMode || row >= Rows || column >= Columns)
        return;
    const uint32_t cell = TextScreen + uint32_t(row * Columns + column) * 2;
    cpu_.WriteByte(cell, character);
    if (!keepAttribute)
        cpu_.WriteByte(cell + 1, attribute);
}

void TBiosServices::Scroll(int lines, uint8_t attribute, int top, int left, int bottom, int right, bool up)
{
    // A window past the screen is cut to it; one with its corners swapped is no window.
    bottom = std::min(bottom, Rows - 1);
    right = std::min(right, Columns - 1);
    if (VideoMode() != TextMode || top > bottom || left > right)
        return;
    const int height = bottom - top + 1;
    if (lines == 0 || lines > height)
        lines = height;
    const int width = (right - left + 1) * 2;
    // Scrolling up walks from the top and scrolling down from the bottom, so each source row is
    // copied before it is overwritten. For the full screen, one line up, row 23 takes row 24 and
    // row 24 is blanked. A count of 0 or one above the height blanks the window.
    for (int i = 0; i < height; ++i) {
        const int row = up ? top + i : bottom - i;
        const int from = up ? row + lines : row - lines;
        const uint32_t target = TextScreen + uint32_t(row * Columns + left) * 2;
        if (i < height - lines) {
            cpu_.Write(target, cpu_.Read(TextScreen + uint32_t(from * Columns + left) * 2, width));
        } else {
            for (int column = left; column <= right; ++column)
                WriteCell(row, column, ' ', attribute, false);
        }
    }
}

void TBiosServices::Teletype(uint8_t character)
{
    const int row = CursorRow(), column = CursorColumn();
    switch (character) {
    // Carriage return, line feed and backspace only move the cursor, and backspace stops at column
    // 0 and erases nothing; bell does nothing. Other characters keep the cell's attribute.
    case '\r':
        MoveCursor(row, 0);
        break;
    case '\n':
        MoveCursor(row + 1, column);
        break;
    case '\b':
        MoveCursor(row, std::max(0, column - 1));
        break;
    case 0x07:
        break;
    default:
        WriteCell(row, column, character, NormalAttribute, true);
        MoveCursor(row, column + 1);
        break;
    }
}

void TBiosServices::MoveCursor(int row, int column)
{
    // Only one step past the edge is handled: column 80 wraps to the next row, and a row past 24
    // scrolls the screen up once and stays on row 24.
    if (column >= Columns) {
        column = 0;
        ++row;
    }
    if (row >= Rows) {
        Scroll(1, NormalAttribute, 0, 0, Rows - 1, Columns - 1, true);
        row = Rows - 1;
    }
    SetCursor(row, column);
}

void TBiosServices::WriteString(const TDosRegisters& r)
{
    const int savedRow = CursorRow(), savedColumn = CursorColumn();
    SetCursor(r.DH(), r.DL());
    // AL bit 1 means the string alternates character and attribute bytes, so CX = 3 reads 6 bytes
    // from ES:BP; without it BL colours every character.
    const bool withAttributes = r.AL() & 2;
    const QByteArray text = cpu_.Read(Linear(r.ES, r.BP), r.CX * (withAttributes ? 2 : 1));
    for (int i = 0; i < r.CX; ++i) {
        const uint8_t character = uint8_t(text[withAttributes ? i * 2 : i]);
        if (character == '\r' || character == '\n' || character == '\b' || character == 0x07) {
            Teletype(character);
            continue;
        }
        WriteCell(CursorRow(), CursorColumn(), character, withAttributes ? uint8_t(text[i * 2 + 1]) : r.BL(), false);
        MoveCursor(CursorRow(), CursorColumn() + 1);
    }
    // AL bit 0 leaves the cursor after the string; without it the cursor goes back to where it
    // was.
    if (!(r.AL() & 1))
        SetCursor(savedRow, savedColumn);
}

TServiceResult TBiosServices::Video(TDosRegisters& r)
{
    // This is computed for AH = 0Ch and 0Dh, with CX the column and DX the row, so CX = 10, DX = 2
    // is byte 650 of the screen.
    const uint32_t pixel = GraphicsScreen + uint32_t(r.DX) * GraphicsWidth + r.CX;
    switch (r.AH()) {
    case 0x00:
        if ((r.AL() & 0x7F) != TextMode && (r.AL() & 0x7F) != GraphicsMode)
            return {TServiceEnd::Unsupported, QStringLiteral("Video mode %1h is not supported").arg(HexByte(r.AL() & 0x7F))};
        // AL bit 7 keeps the screen's contents.
        SetMode(r.AL() & 0x7F, !(r.AL() & 0x80));
        break;
    case 0x01:
        cpu_.WriteWord(Bda(0x60), r.CX);
        break;
    case 0x02:
        SetCursor(r.DH(), r.DL());
        break;
    case 0x03:
        r.DX = uint16_t(CursorRow() << 8 | CursorColumn());
        r.CX = cpu_.Word(Bda(0x60));
        break;
    case 0x05:
        break;
    case 0x06:
    case 0x07:
        Scroll(r.AL(), r.BH(), r.CH(), r.CL(), r.DH(), r.DL(), r.AH() == 0x06);
        break;
    case 0x08:
        r.AX = cpu_.Word(TextScreen + uint32_t(CursorRow() * Columns + CursorColumn()) * 2);
        break;
    case 0x09:
    case 0x0A: {
        // The count goes on from row to row and stops at the screen's end.
        const int first = CursorRow() * Columns + CursorColumn();
        // With the cursor at row 24, column 78 and CX = 5, only cells 1998 and 1999 are written.
        // The cursor does not move, and AH = 0Ah keeps the attributes.
        for (int cell = first; cell < std::min(first + r.CX, Rows * Columns); ++cell)
            WriteCell(cell / Columns, cell % Columns, r.AL(), r.BL(), r.AH() == 0x0A);
        break;
    }
    case 0x0C:
        // AL bit 7 XORs the low 7 bits into the pixel. Points off the screen or outside mode 13h
        // are ignored, and they read back as 0.
        if (VideoMode() == GraphicsMode && r.CX < GraphicsWidth && r.DX < GraphicsHeight)
            cpu_.WriteByte(pixel, (r.AL() & 0x80) ? cpu_.Byte(pixel) ^ (r.AL() & 0x7F) : r.AL());
        break;
    case 0x0D:
        r.SetAL(VideoMode() == GraphicsMode && r.CX < GraphicsWidth && r.DX < GraphicsHeight ? cpu_.Byte(pixel) : 0);
        break;
    case 0x0E:
        Teletype(r.AL());
        break;
    case 0x0F:
        r.AX = uint16_t((VideoMode() == TextMode ? Columns : GraphicsWidth / 8) << 8 | VideoMode());
        r.BX &= 0x00FF;
        break;
    case 0x10:
        if (r.AL() == 0x10) {
            cpu_.Write(PaletteAddress + uint32_t(r.BX & 0xFF) * 3, QByteArray(1, char(r.DH())) + char(r.CH()) + char(r.CL()));
        } else if (r.AL() == 0x12) {
            // The block is cut at colour 255, so BL = 250 with CX = 10 writes 6 colours.
            const uint32_t count = std::min<uint32_t>(r.CX, 256 - (r.BX & 0xFF));
            cpu_.Write(PaletteAddress + uint32_t(r.BX & 0xFF) * 3, cpu_.Read(Linear(r.ES, r.DX), count * 3));
        } else if (r.AL() != 0x00 && r.AL() != 0x01 && r.AL() != 0x03) {
            // AL = 00h, 01h and 03h are accepted and do nothing.
            return Unsupported(0x10, 0x10);
        }
        break;
    case 0x13:
        WriteString(r);
        break;
    case 0x1A:
        r.SetAL(0x1A);
        r.BX = 0x0008;
        break;
    default:
        return Unsupported(0x10, r.AH());
    }
    return {};
}

TServiceResult TBiosServices::Keyboard(TDosRegisters& r)
{
    switch (r.AH()) {
    case 0x00:
    case 0x10:
        // With no key waiting, the call ends with WaitForKey and leaves AX unchanged.
        if (!keyboard_.HasKey())
            return {TServiceEnd::WaitForKey};
        r.AX = keyboard_.Take();
        break;
    case 0x01:
    case 0x11:
        // A set zero flag means no key; a waiting key is copied to AX without being taken.
        if (keyboard_.HasKey()) {
            r.AX = keyboard_.Peek();
            r.Flags &= ~DosFlag::Zero;
        } else {
            r.Flags |= DosFlag::Zero;
        }
        break;
    case 0x02:
    case 0x12:
        r.SetAL(0);
        break;
    default:
        return Unsupported(0x16, r.AH());
    }
    return {};
}

TServiceResult TBiosServices::Clock(TDosRegisters& r)
{
    const QDateTime now = QDateTime::currentDateTime();
    switch (r.AH()) {
    case 0x00:
        // The tick count is 32 bits in two words, low word first, and reading it clears the
        // midnight flag.
        r.CX = cpu_.Word(Bda(DosLayout::TimerTicks + 2));
        r.DX = cpu_.Word(Bda(DosLayout::TimerTicks));
        r.SetAL(cpu_.Byte(Bda(DosLayout::MidnightFlag)));
        cpu_.WriteByte(Bda(DosLayout::MidnightFlag), 0);
        break;
    case 0x01:
        cpu_.WriteWord(Bda(DosLayout::TimerTicks + 2), r.CX);
        cpu_.WriteWord(Bda(DosLayout::TimerTicks), r.DX);
        break;
    case 0x02:
        // At 13:05:09, CX is 1305h and DX is 0900h.
        r.CX = uint16_t(Bcd(now.time().hour()) << 8 | Bcd(now.time().minute()));
        r.DX = uint16_t(Bcd(now.time().second()) << 8);
        r.Flags &= ~DosFlag::Carry;
        break;
    case 0x04:
        r.CX = uint16_t(Bcd(now.date().year() / 100) << 8 | Bcd(now.date().year() % 100));
        r.DX = uint16_t(Bcd(now.date().month()) << 8 | Bcd(now.date().day()));
        r.Flags &= ~DosFlag::Carry;
        break;
    default:
        return Unsupported(0x1A, r.AH());
    }
    return {};
}

void TBiosServices::Tick()
{
    // A day is 1,573,040 ticks (1800B0h); past it the count starts again and the flag says so.
    uint32_t ticks = uint32_t(cpu_.Word(Bda(DosLayout::TimerTicks))) | uint32_t(cpu_.Word(Bda(DosLayout::TimerTicks + 2))) << 16;
    // From 1800AFh, the next tick reaches 1800B0h, so the count becomes 0 and the flag is set.
    if (++ticks >= 0x1800B0) {
        ticks = 0;
        cpu_.WriteByte(Bda(DosLayout::MidnightFlag), 1);
    }
    cpu_.WriteWord(Bda(DosLayout::TimerTicks), uint16_t(ticks));
    cpu_.WriteWord(Bda(DosLayout::TimerTicks + 2), uint16_t(ticks >> 16));
}

uint8_t TBiosServices::ReadPort(uint16_t port)
{
    switch (port) {
    case 0x21:
        return interruptMask_;
    case 0x60:
        return keyboard_.HasKey() ? uint8_t(keyboard_.Peek() >> 8) : 0;
    case 0x61:
        return 0x20;
    case 0x64:
        // The two answers differ only in bit 0, which is set while a key waits.
        return keyboard_.HasKey() ? 0x1D : 0x1C;
    case 0x40:
    case 0x41:
    case 0x42:
        // Each read of any timer channel lowers one shared counter by 101h, so both of its bytes
        // change. From 0 it becomes FEFFh: port 40h reads FEh, and 41h or 42h read FFh.
        timerCounter_ -= 0x101;
        return uint8_t(port == 0x40 ? timerCounter_ >> 8 : timerCounter_);
    case 0x3DA:
    case 0x3BA:
        // Retrace and display enable alternate, so that a wait for either ends.
        retrace_ ^= 0x09;
        return retrace_;
    case 0x3C9:
        return cpu_.Byte(PaletteAddress + paletteIndex_ * 3u + paletteWriteCount_);
    default:
        return 0xFF;
    }
}

void TBiosServices::WritePort(uint16_t port, uint8_t value)
{
    switch (port) {
    case 0x21:
        interruptMask_ = value;
        break;
    case 0x3C8:
        paletteIndex_ = value;
        paletteWriteCount_ = 0;
        break;
    case 0x3C9:
        // Only 6 bits per part are kept. After blue the next register follows, and past 255 the
        // index wraps to 0.
        cpu_.WriteByte(PaletteAddress + paletteIndex_ * 3u + paletteWriteCount_, value & 0x3F);
        if (++paletteWriteCount_ == 3) {
            paletteWriteCount_ = 0;
            ++paletteIndex_;
        }
        break;
    default:
        break;
    }
}
