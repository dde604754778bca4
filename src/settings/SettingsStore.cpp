/*
 * Moves settings between the settings file and the global Settings. LoadSettingsStore reads every
 * key at once, while the save functions write only the workbench's placement and LastDir. Numbers
 * kept in 16-bit fields are read as 32-bit integers and range-checked first.
 */
#include "SettingsStore.h"

#include "Errors.h"
#include "SettingKeys.h"
#include "WindowPlacement.h"

#include <QWidget>

TSettings Settings;

namespace {

qint16 ReadInt16(const TIniFile& file, const TIntegerKey& key)
{
    const qint32 value = Read(file, key);
    // For example, 40000 throws ERangeError, while -32768 and 32767 pass and cast without change.
    if (value < -32768 || value > 32767)
        throw ERangeError();
    return static_cast<qint16>(value);
}

} // namespace

void LoadSettingsStore()
{
    using namespace SettingKeys;
    const TIniFile file;
    Settings.AssemblerCmd = Read(file, Assembler);
    Settings.LinkerCmd = Read(file, Linker);
    Settings.MakeCmd = Read(file, Make);
    Settings.Road = Roads::FromName(Read(file, Road));
    Settings.GenList = Read(file, GenList);
    Settings.GenXRef = Read(file, GenXRef);
    Settings.MinAsm = Read(file, MinAsm);
    Settings.MinLink = Read(file, MinLink);
    Settings.MinMake = Read(file, MinMake);
    Settings.DelObj = Read(file, DelObj);
    Settings.DelLst = Read(file, DelLst);
    Settings.DelXRef = Read(file, DelXRef);
    Settings.DelMap = Read(file, DelMap);
    Settings.DelExe = Read(file, DelExe);
    Settings.LastDir = Read(file, Dir);
    Settings.FontName = Read(file, FontName);
    Settings.FontSize = ReadInt16(file, FontSize);
    Settings.FontColor = Read(file, FontColor);
    Settings.AsmHelpFile = Read(file, AsmHelp);
    Settings.X86HelpFile = Read(file, X86Help);
    Settings.FrameLeft = ReadInt16(file, Left);
    Settings.FrameTop = ReadInt16(file, Top);
    Settings.FrameWidth = ReadInt16(file, Width);
    Settings.FrameHeight = ReadInt16(file, Height);
    Settings.FrameMaximized = Read(file, Maximized);
    Settings.DebugArguments = Read(file, DebugArguments);
    // The flag is cleared last, so a load cut short by ERangeError leaves it as it was.
    Settings.SettingsChanged = false;
}

void SaveFrameSettings(QWidget* Frame)
{
    // The outer bounds, the window manager's frame included.
    const TPlacement placement = PlacementOf(Frame);
    // Outer holds the normal-state bounds even while the window is maximised, so a later restore
    // returns to them.
    SaveFramePlacement(placement.Outer, placement.Maximized);
}

void SaveFramePlacement(const QRect& outer, bool maximized)
{
    using namespace SettingKeys;
    TIniFile file;
    Write(file, Dir, Settings.LastDir);
    // Each bound is written as a full integer, and the next load accepts it only within -32768 to
    // 32767.
    Write(file, Left, outer.left());
    Write(file, Top, outer.top());
    Write(file, Width, outer.width());
    Write(file, Height, outer.height());
    Write(file, Maximized, maximized);
    Settings.SettingsChanged = false;
}
