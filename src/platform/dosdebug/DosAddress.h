#pragma once

#include "DosSourceMap.h"
#include "RealModeCpu.h"

#include <QString>
#include <QStringList>

// An address the user typed in the memory pane of a DOS program, worked out: "DS:0100", "ES:DI",
// "1234:0010", "msg" (in the data segment), "di" (DS:DI; SS for SP and BP), or a linear address
// ("B8000", "0xB8000", "B8000h").
struct TDosAddress {
    uint32_t Linear = 0;
    QString Segment; // the segment register it is shown by ("ds"), or empty for a linear address
    QString Error;   // why it names no address; empty when it does
};

TDosAddress EvaluateDosAddress(const QString& typed, const TDosRegisters& registers, const TDosSourceMap& map);

// The registers of a 16-bit program, in lower case, in the order the CPU window shows them.
QStringList DosRegisterNames();
// The value of a 16-bit register named in lower or upper case (ax, ds, ip, flags), if it is one.
std::optional<uint16_t> DosRegisterValue(const TDosRegisters& registers, const QString& name);
// Sets a register by name; false when there is none of that name.
bool SetDosRegister(TDosRegisters& registers, const QString& name, uint16_t value);
