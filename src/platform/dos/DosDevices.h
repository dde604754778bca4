#pragma once

#include <QByteArray>
#include <QDateTime>

// What a DOS handle reads and writes: a file of the folder, or a device.
enum class TDosDevice {
    None,       // a file of the folder
    Standard,   // handles 0 to 4: standard input and output
    Console,    // CON: the keyboard and the screen
    Null,       // NUL: takes every write, reads as the end of a file
    Clock,      // CLOCK$: reads the date and time
    Unattached, // PRN, AUX, COM1-COM4, LPT1-LPT3: nothing is attached, so reads and writes fail
};

// The device a DOS file name stands for, in any folder and with any extension ("NUL",
// "C:\SUB\CON.TXT"), or None.
TDosDevice DosDeviceNamed(const QByteArray& dosName);

// What CLOCK$ reads, as DOS's clock driver gives it: the days since 1 January 1980 (a word),
// then minutes, hours, hundredths and seconds.
QByteArray ClockDeviceRecord(const QDateTime& now);
