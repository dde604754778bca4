#pragma once

#include <QString>

// Whether a file is a DOS program: a .COM file, a .BAT file that is not a "#!" script, or an
// "MZ" program that is not a Windows or OS/2 one (whose MZ header points to a PE, NE or LX
// header of its own). Programs of DOS extenders (LE) are DOS programs.
bool IsDosProgram(const QString& path);

// Whether the name ends in .BAT, in any letter case.
bool IsBatchName(const QString& path);
