/*
 * Runs a command line in the console window TConsoleWindow::Reusable offers for it, or in a new
 * one.
 */
#include "ProgramStarter.h"

void WinExec(const QString& commandLine, int showMode, TDosBoxScreen dosScreen, const QString& workFolder)
{
    TConsoleWindow* console = TConsoleWindow::Reusable(commandLine);
    if (!console)
        console = new TConsoleWindow(commandLine); // deletes itself when closed
    console->Run(showMode, dosScreen, workFolder);
}
