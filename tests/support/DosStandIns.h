#pragma once

#include <QString>
#include <QStringList>

// Assembles Source (a path under tests/dos) with NASM into the flat binary Output; returns what
// went wrong, or an empty text.
QString AssembleDos(const QString& source, const QString& output, const QStringList& options = {});

// Stand-in DOS tools for tests, assembled with NASM from the sources in tests/dos into Folder:
// TASM.COM makes NAME.OBJ, NAME.LST and NAME.XRF for "TASM name.asm" and prints a line
// (errorlevel 1 when it cannot open the source); TLINK.COM makes NAME.EXE, a real MZ program
// that writes a line into RAN.TXT, and NAME.MAP for "TLINK name"; ERRLVL.COM ends with the
// errorlevel its command tail gives ("ERRLVL 200"); ERRASM.COM prints "**Error** NAME(9) ..."
// for "ERRASM name" and ends with errorlevel 1; TAILLEN.COM ends with the length of its command
// tail, the leading blank counted. Returns what went wrong, or an empty text.
QString BuildDosStandIns(const QString& folder);

// The lines the stand-ins print.
inline const char* const StandInAssemblerLine = "Stand-in assembler: 1 file assembled";
inline const char* const StandInLinkerLine = "Stand-in linker: program linked";

// Why the DOS road cannot be tested here (DOSBox or NASM missing), or an empty text.
QString MissingDosTools();

// The folder of the samples shipped with the program.
QString SamplesFolder();
