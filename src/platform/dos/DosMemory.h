#pragma once

#include "RealModeCpu.h"

#include <cstdint>

// Where the machine keeps what DOS and the BIOS keep in memory.
namespace DosLayout {
constexpr uint16_t BiosData = 0x0040;     // the BIOS data area
constexpr uint16_t DosData = 0x0050;      // the machine's DOS variables (below)
constexpr uint16_t FirstBlock = 0x0100;   // the arena header of the first memory block
constexpr uint16_t MemoryEnd = 0xA000;    // 640 KB
constexpr uint16_t Bios = 0xF000;         // the built-in handlers
constexpr uint16_t HandlerStubs = 0x0100; // one IRET per vector at F000:0100+n, trapped before it runs
constexpr uint16_t TimerHandler = 0x0300; // INT 08h: the tick counted, INT 1Ch, end of interrupt, IRET
constexpr uint16_t TimerHandlerEnd = 0x0309;
// The DOS variables at 0050:0000.
constexpr uint16_t DiskTransferAddress = 0x00; // far pointer
constexpr uint16_t CurrentPsp = 0x04;
constexpr uint16_t ReturnCode = 0x06;          // the last program's, for AH=4Dh
constexpr uint16_t PendingScanCode = 0x08;     // the second half of an extended key read
constexpr uint16_t LineState = 0x0A;           // the keyboard line: typed or being typed (DosLineInput)
constexpr uint16_t LineLength = 0x0B, LineRead = 0x0C;
constexpr uint16_t LineBuffer = 0x100;         // up to 255 characters, CR and LF ending a console line
constexpr uint16_t CurrentFolder = 0x10;       // 64 bytes, without drive and leading backslash
// The BIOS data area's fields, from 0040:0000.
constexpr uint16_t KeyBufferHead = 0x1A, KeyBufferTail = 0x1C, KeyBuffer = 0x1E, KeyBufferEnd = 0x3E;
constexpr uint16_t VideoMode = 0x49, Columns = 0x4A, CursorPositions = 0x50, ActivePage = 0x62;
constexpr uint16_t TimerTicks = 0x6C, MidnightFlag = 0x70, Rows = 0x84;
// The linear addresses of the built-in handlers: the stubs, and the timer's handler to its end.
constexpr uint32_t HandlerStubsStart = Linear(Bios, HandlerStubs);
constexpr uint32_t TimerHandlerStart = Linear(Bios, TimerHandler);
constexpr uint32_t HandlersEnd = Linear(Bios, TimerHandlerEnd);
} // namespace DosLayout

// What a memory function failed with: the DOS error code, and for a lack of memory the largest
// block there is, in paragraphs.
struct TDosMemoryResult {
    uint16_t Segment = 0; // of the block allocated
    uint16_t Error = 0;   // 0: done; 7 arena damaged, 8 not enough memory, 9 no such block
    uint16_t Largest = 0;
};

// DOS's memory blocks as DOS keeps them: a chain of 16-byte arena headers in the machine's memory
// ('M', or 'Z' for the last; the owner's PSP, 0 when free; the size in paragraphs).
namespace DosMemory {
// One free block from the first header to the end of conventional memory.
void Initialize(TRealModeCpu& cpu);
TDosMemoryResult Allocate(TRealModeCpu& cpu, uint16_t paragraphs, uint16_t owner);
TDosMemoryResult Free(TRealModeCpu& cpu, uint16_t segment);
TDosMemoryResult Resize(TRealModeCpu& cpu, uint16_t segment, uint16_t paragraphs);
} // namespace DosMemory
