/*
 * Implements INT 21h on top of the emulated CPU's memory and registers, the BIOS teletype, the
 * keyboard queue, line input and the file layer. Call dispatches by AH. Termination, console
 * characters, line input and memory each have their own method; any other function goes first to
 * the file layer, then to System, which reports functions it does not know as Unsupported. DOS's
 * own state (current PSP, disk transfer address, return code, pending scan code) lives in the
 * machine's memory at segment 0050h through DosVariable. A service that needs a key not yet typed
 * returns WaitForKey, and it runs again later.
 */
#include "DosServices.h"

#include "DosMemory.h"

#include <QDateTime>

TDosServices::TDosServices(TRealModeCpu& cpu, TBiosServices& bios, TDosKeyboard& keyboard, const QString& root)
    : cpu_(cpu)
    , bios_(bios)
    , keyboard_(keyboard)
    , line_(cpu, keyboard, [this](const QByteArray& bytes) { Print(bytes); })
    , files_(cpu, root)
{
    // The file layer's console writes go through Print and so also reach Output. Its screen writes
    // go through Show only.
    files_.ConsoleWrite = [this](const QByteArray& bytes) { Print(bytes); };
    files_.ScreenWrite = [this](const QByteArray& bytes) { Show(bytes); };
    // The read returns false while the line is still being typed, and the file layer is left to
    // wait.
    files_.ConsoleReadLine = [this](QByteArray& bytes, uint16_t longest) {
        const std::optional<QByteArray> read = line_.Read(longest);
        if (read)
            bytes = *read;
        return read.has_value();
    };
}

void TDosServices::SetProgramSegment(uint16_t segment)
{
    cpu_.Fill(DosVariable(DosLayout::CurrentPsp), WordBytes(segment));
    // The default transfer address is PSP:0080h, written offset first as a far pointer; it shares
    // those bytes with the command tail.
    cpu_.Fill(DosVariable(DosLayout::DiskTransferAddress), WordBytes(0x80) + WordBytes(segment));
}

void TDosServices::Print(const QByteArray& bytes)
{
    if (Output)
        Output(bytes);
    Show(bytes);
}

// Onto the screen alone, as CON writes: not standard output.
void TDosServices::Show(const QByteArray& bytes)
{
    for (char character : bytes)
        bios_.Teletype(uint8_t(character));
}

TServiceResult TDosServices::Terminate(uint8_t code)
{
    // The code is kept as a word; AH=4Dh later returns only its low byte.
    cpu_.WriteWord(DosVariable(DosLayout::ReturnCode), code);
    return {TServiceEnd::Ended};
}

TServiceResult TDosServices::LineInput(TDosRegisters& r)
{
    // The buffer's first byte is its size including the CR; the count and the characters follow
    // it. A size of 10 allows 9 characters.
    const uint32_t buffer = Linear(r.DS, r.DX);
    const uint8_t size = cpu_.Byte(buffer);
    // A zero-size buffer cannot hold even the CR, so nothing is read.
    if (size == 0)
        return {};
    const std::optional<QByteArray> line = line_.Type(size - 1);
    if (!line)
        return {TServiceEnd::WaitForKey};
    cpu_.Write(buffer + 1, char(line->size()) + *line + '\r');
    return {};
}

TServiceResult TDosServices::Character(TDosRegisters& r)
{
    const uint8_t function = r.AH();
    if (function == 0x02) {
        Print(QByteArray(1, char(r.DL())));
        r.SetAL(r.DL());
        return {};
    }
    if (function == 0x06 && r.DL() != 0xFF) {
        Print(QByteArray(1, char(r.DL())));
        r.SetAL(r.DL());
        return {};
    }
    if (function == 0x06 || function == 0x0B) {
        const bool key = keyboard_.HasKey();
        if (function == 0x0B) {
            r.SetAL(key ? 0xFF : 0x00);
            return {};
        }
        // AH=06h input never waits: with no key it sets ZF and returns AL 0.
        r.Flags = key ? r.Flags & ~DosFlag::Zero : r.Flags | DosFlag::Zero;
        r.SetAL(key ? uint8_t(keyboard_.Take() & 0xFF) : 0);
        return {};
    }
    // An extended key (its character 0) comes as two characters: 0, then its scan code; AH=01h
    // echoes both, as it echoes every character it reads.
    const uint32_t pending = DosVariable(DosLayout::PendingScanCode);
    // A scan code saved by the last read is returned first and then cleared. A key 4800h gives AL
    // 0 on one call and 48h on the next.
    char character = char(cpu_.Byte(pending));
    if (character != 0) {
        cpu_.WriteByte(pending, 0);
    } else {
        if (!keyboard_.HasKey())
            return {TServiceEnd::WaitForKey};
        const uint16_t key = keyboard_.Take();
        character = char(key & 0xFF);
        if (character == 0)
            cpu_.WriteByte(pending, uint8_t(key >> 8));
    }
    r.SetAL(uint8_t(character));
    // Functions 07h and 08h return the same characters without echoing them.
    if (function == 0x01)
        Print(QByteArray(1, character));
    return {};
}

TServiceResult TDosServices::Memory(TDosRegisters& r)
{
    TDosMemoryResult result;
    // New blocks are owned by the current program's PSP.
    const uint16_t owner = cpu_.Word(DosVariable(DosLayout::CurrentPsp));
    if (r.AH() == 0x48)
        result = DosMemory::Allocate(cpu_, r.BX, owner);
    else if (r.AH() == 0x49)
        result = DosMemory::Free(cpu_, r.ES);
    else
        result = DosMemory::Resize(cpu_, r.ES, r.BX);
    SetDosError(r, result.Error);
    // Error 8 reports the largest free block in BX, so a program can retry with that size.
    if (result.Error == 8)
        r.BX = result.Largest;
    else if (result.Error == 0 && r.AH() == 0x48)
        r.AX = result.Segment;
    return {};
}

TServiceResult TDosServices::System(TDosRegisters& r)
{
    const QDateTime now = QDateTime::currentDateTime();
    // The vector's address in the table at 0000:0000 is AL*4, and only AH 25h and 35h use it.
    const uint32_t vector = Linear(0, r.AL() * 4u);
    switch (r.AH()) {
    case 0x19:
        // The current drive is returned as 2 (C:, counting from A: as 0), and 0Eh reports 26
        // drives.
        r.SetAL(2);
        break;
    case 0x0E:
        r.SetAL(26);
        break;
    case 0x1A:
        cpu_.WriteWord(DosVariable(DosLayout::DiskTransferAddress), r.DX);
        cpu_.WriteWord(DosVariable(DosLayout::DiskTransferAddress + 2), r.DS);
        break;
    case 0x2F:
        r.BX = cpu_.Word(DosVariable(DosLayout::DiskTransferAddress));
        r.ES = cpu_.Word(DosVariable(DosLayout::DiskTransferAddress + 2));
        break;
    case 0x25:
        cpu_.WriteWord(vector, r.DX);
        cpu_.WriteWord(vector + 2, r.DS);
        break;
    case 0x35:
        r.BX = cpu_.Word(vector);
        r.ES = cpu_.Word(vector + 2);
        break;
    case 0x2A:
        r.CX = uint16_t(now.date().year());
        r.DX = uint16_t(now.date().month() << 8 | now.date().day());
        // Qt numbers Monday 1 to Sunday 7, and DOS wants Sunday as 0, so %7 maps 7 to 0.
        r.SetAL(uint8_t(now.date().dayOfWeek() % 7));
        break;
    case 0x2C:
        r.CX = uint16_t(now.time().hour() << 8 | now.time().minute());
        // DL holds hundredths of a second, taken from the milliseconds.
        r.DX = uint16_t(now.time().second() << 8 | now.time().msec() / 10);
        break;
    case 0x30:
        // Reports version 5.0: AL major, AH minor.
        r.AX = 0x0005;
        r.BX = 0;
        r.CX = 0;
        break;
    case 0x33:
        if (r.AL() == 0)
            r.DX &= 0xFF00;
        break;
    case 0x4D:
        // AH=0 means a normal end, with the code in AL.
        r.AX = cpu_.Word(DosVariable(DosLayout::ReturnCode)) & 0xFF;
        break;
    case 0x50:
        cpu_.WriteWord(DosVariable(DosLayout::CurrentPsp), r.BX);
        break;
    case 0x51:
    case 0x62:
        r.BX = cpu_.Word(DosVariable(DosLayout::CurrentPsp));
        break;
    default:
        return Unsupported(0x21, r.AH());
    }
    return {};
}

TServiceResult TDosServices::Call(TDosRegisters& r)
{
    switch (r.AH()) {
    case 0x00:
        return Terminate(0);
    case 0x4C:
        return Terminate(r.AL());
    case 0x01:
    case 0x02:
    case 0x06:
    case 0x07:
    case 0x08:
    case 0x0B:
        return Character(r);
    case 0x09: {
        // The text is read from DS:DX up to the end of its segment and printed up to the first
        // '$'.
        const QByteArray text = cpu_.Read(Linear(r.DS, r.DX), 0x10000 - r.DX);
        Print(text.left(text.indexOf('$')));
        r.SetAL('$');
        return {};
    }
    case 0x0A:
        return LineInput(r);
    case 0x0C: {
        // Keys typed ahead are kept: the machine's keys are all typed before they are read, and a
        // function that waits runs again when a key comes, so a flush would take that key too.
        const uint8_t then = r.AL();
        if (then != 0x01 && then != 0x06 && then != 0x07 && then != 0x08 && then != 0x0A)
            return {};
        // AH is set to the function in AL so that Character dispatches on it. AH is then set back
        // to 0Ch, so a WaitForKey rerun comes through here again.
        r.SetAH(then);
        TServiceResult result = then == 0x0A ? LineInput(r) : Character(r);
        r.SetAH(0x0C);
        return result;
    }
    case 0x48:
    case 0x49:
    case 0x4A:
        return Memory(r);
    default:
        break;
    }
    TServiceResult result;
    // The file layer returns true when it has handled AH and filled Result.
    if (files_.Call(r, result))
        return result;
    return System(r);
}
