#pragma once

#include "BiosServices.h"
#include "DosFiles.h"
#include "DosKeyboard.h"
#include "DosLineInput.h"
#include "DosService.h"
#include "RealModeCpu.h"

#include <functional>

// The DOS of the machine (INT 20h and INT 21h): console input and output, date and time,
// interrupt vectors, version, the program segment prefix, memory blocks, files by handle and
// termination with a return code. What a program writes to standard output goes to Output and,
// as on DOS, onto the screen.
class TDosServices {
public:
    TDosServices(TRealModeCpu& cpu, TBiosServices& bios, TDosKeyboard& keyboard, const QString& root);

    TServiceResult Call(TDosRegisters& r);
    // Ends the program with Code, as INT 21h AH=4Ch does.
    TServiceResult Terminate(uint8_t code);
    void SetProgramSegment(uint16_t segment);
    // Closes the files the program left open, as DOS does at its end.
    void CloseFiles() { files_.CloseAll(); }

    std::function<void(const QByteArray&)> Output;

private:
    void Print(const QByteArray& bytes);
    void Show(const QByteArray& bytes);
    TServiceResult Character(TDosRegisters& r);
    TServiceResult LineInput(TDosRegisters& r);
    TServiceResult Memory(TDosRegisters& r);
    TServiceResult System(TDosRegisters& r);
    uint32_t DosVariable(uint16_t offset) const { return Linear(0x0050, offset); }

    TRealModeCpu& cpu_;
    TBiosServices& bios_;
    TDosKeyboard& keyboard_;
    TDosLineInput line_;
    TDosFiles files_;
};
