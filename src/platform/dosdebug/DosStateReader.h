#pragma once

#include "DebugState.h"
#include "DosMachine.h"
#include "DosScreenImage.h"
#include "DosSourceMap.h"

// Reads what a stopped DOS program looks like as the CPU window shows it: the registers (each
// with its value at the stop before), the code around CS:IP with its source lines, the stack at
// SS:SP and the memory the user watches, each byte marked when the last step changed it.
class TDosStateReader {
public:
    static constexpr int StackWords = 16;
    static constexpr int CodeAfter = 24; // instructions listed from the current one on

    explicit TDosStateReader(const TDosSourceMap& map) : map_(map) {}

    // Read at a new stop, values are compared with those of the stop before; read again at the
    // same stop (a register set, memory watched), with the same.
    TStopState Read(const TDosMachine& machine, const TDosStop& stop, bool newStop = true);
    void Watch(const QString& expression, int length);
    // The screen as the machine's memory holds it; the memory may be read while the machine runs.
    static TDosScreenImage Screen(const uint8_t* memory);

private:
    void ReadRegisters(TStopState& state, const TDosRegisters& r) const;
    void ReadCode(TStopState& state, const TDosMachine& machine, const TDosRegisters& r) const;
    uint32_t CodeStart(uint32_t pc, uint16_t codeSegment, const TDosMachine& machine) const;
    TMemoryRegion ReadRegion(TMemoryRegion region, const TDosMachine& machine, uint32_t linear) const;

    const TDosSourceMap& map_;
    TStopState last_, before_;
    TMemoryRegion watch_;
};
