#pragma once

#include "BiosServices.h"
#include "DosServices.h"
#include "RealModeCpu.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// Sets the machine's memory up as the BIOS and DOS leave it before a program starts: every
// interrupt vector at its built-in handler, the BIOS data area and screen, one free memory block.
void SetUpDosMemory(TRealModeCpu& cpu, TBiosServices& bios);

// Loads a program as DOS does: its environment block and program segment prefix (the command
// tail made of Arguments) in blocks of their own, a .COM at offset 100h of the largest block
// with the stack at its top, an MZ .EXE relocated after the prefix with the memory its header
// asks for; the registers set for its start. Returns why it cannot be loaded, or empty.
QString LoadDosImage(TRealModeCpu& cpu, TDosServices& dos, const QByteArray& bytes, const QString& dosName,
                     const QStringList& arguments);
