#pragma once

#include "Roads.h"

#include <QString>
#include <QtGlobal>

class QRect;
class QWidget;

// The process-wide copy of the settings file. Only LoadSettings fills it; between two loads
// only LastDir and SettingsChanged change.
struct TSettings {
    QString AssemblerCmd;
    QString LinkerCmd;
    QString MakeCmd;
    TRoad Road = TRoad::DosTasm; // the toolchain chosen in the configuration dialog
    bool GenList = false;
    bool GenXRef = false;
    bool MinAsm = false;
    bool MinLink = false;
    bool MinMake = false;
    bool DelObj = false;
    bool DelLst = false;
    bool DelXRef = false;
    bool DelMap = false;
    bool DelExe = false;
    QString LastDir;
    QString FontName;
    qint16 FontSize = 0;
    qint32 FontColor = 0;
    QString AsmHelpFile;
    QString X86HelpFile;
    qint16 FrameLeft = 0;
    qint16 FrameTop = 0;
    qint16 FrameWidth = 0;
    qint16 FrameHeight = 0;
    bool FrameMaximized = false;
    QString DebugArguments; // the debugged program's arguments
    bool SettingsChanged = false;
};

extern TSettings Settings;

// Reads all keys into Settings and clears SettingsChanged. A 16-bit key holding a number out
// of range raises ERangeError: the fields read before it keep their new values, that field
// and the ones after it, and SettingsChanged, keep their old ones.
void LoadSettingsStore();

// Writes LastDir and the placement of Frame (its outer left, top, width and height in the normal
// state, and whether it is maximised); clears SettingsChanged.
void SaveFrameSettings(QWidget* Frame);
// The same for outer bounds given: those the workbench is being moved to.
void SaveFramePlacement(const QRect& outer, bool maximized = false);
