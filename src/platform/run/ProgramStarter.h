#pragma once

#include "ConsoleWindow.h"
#include "DosBox.h"

#include <QString>

// Starts the program of a command line in a console window of its own (see TConsoleWindow),
// shown normally or minimised as ShowMode says, and returns at once. No shell takes part:
// the first word is the program, the other words are its arguments. A start that fails says
// why in the console window. The console of an earlier start of the same command line is
// used again once its program has ended. A DOS program runs under DOSBox, headless or in a
// window as DosScreen says. The program runs in WorkFolder, or the current folder when it is empty.
void WinExec(const QString& commandLine, int showMode, TDosBoxScreen dosScreen = TDosBoxScreen::Headless,
             const QString& workFolder = QString());
