#pragma once

class QMenu;

// The console windows in the workbench's Window menu, and the walk through the source lines
// their output names.
namespace ConsoleMenu {

// Adds an item for every shown console, by title, numbered on from FirstNumber; choosing one
// brings that console up.
void AddConsoleItems(QMenu* menu, int firstNumber);

// Brings up the console of the command started last (the one the workbench's status bar
// names), also from a minimised window on a desktop without a task bar.
void ShowLatestConsole();

// Shows the next source line (or the one before) that the most recent tool's console names;
// reports whether there was one.
bool ChooseNextError(bool forward);

} // namespace ConsoleMenu
