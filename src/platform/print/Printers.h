#pragma once

class QPrinter;

// The program's printer: what the print and printer set-up dialogs choose on it holds for all
// later printing from any window. Made at the first call, in high resolution.
QPrinter* Printer();
