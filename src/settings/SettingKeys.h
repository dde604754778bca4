#pragma once

#include "IniFile.h"

#include <QString>

// Every key of the settings file, spelled once, with the default that every reader uses.
struct TTextKey {
    const char* Section;
    const char* Key;
    const char* Default;
};

struct TIntegerKey {
    const char* Section;
    const char* Key;
    qint32 Default;
};

struct TBoolKey {
    const char* Section;
    const char* Key;
    bool Default;
};

namespace SettingKeys {

inline constexpr TTextKey Assembler{"Command Lines", "Assembler", "Tasm"};
inline constexpr TTextKey Linker{"Command Lines", "Linker", "TLink"};
inline constexpr TTextKey Make{"Command Lines", "Make", "Make.PIF"};
// The road the command lines were filled for (see Roads.h); the first road when missing.
inline constexpr TTextKey Road{"Command Lines", "Road", "Tasm"};

inline constexpr TBoolKey GenList{"Selects", "GenList", true};
inline constexpr TBoolKey GenXRef{"Selects", "GenXRef", true};
inline constexpr TBoolKey MinAsm{"Selects", "MinAsm", true};
inline constexpr TBoolKey MinLink{"Selects", "MinLink", true};
inline constexpr TBoolKey MinMake{"Selects", "MinMake", true};
inline constexpr TBoolKey DelObj{"Selects", "DelObj", false};
inline constexpr TBoolKey DelLst{"Selects", "DelLst", true};
inline constexpr TBoolKey DelXRef{"Selects", "DelXRef", true};
inline constexpr TBoolKey DelMap{"Selects", "DelMap", true};
inline constexpr TBoolKey DelExe{"Selects", "DelExe", true};

inline constexpr TTextKey Dir{"Directories", "Dir", ""};

inline constexpr TTextKey FontName{"Font", "Name", ""};
inline constexpr TIntegerKey FontSize{"Font", "Size", 10};
inline constexpr TIntegerKey FontColor{"Font", "Color", 0};

inline constexpr TTextKey AsmHelp{"Help", "Asm", ""};
inline constexpr TTextKey X86Help{"Help", "X86", ""};

// The editor's looks beyond the plain text, off until the user turns them on.
inline constexpr TBoolKey LineNumbers{"Editor", "LineNumbers", false};
inline constexpr TBoolKey Colours{"Editor", "Colours", false};

inline constexpr TIntegerKey Left{"Position", "Left", 0};
inline constexpr TIntegerKey Top{"Position", "Top", 0};
inline constexpr TIntegerKey Width{"Position", "Width", 640};
inline constexpr TIntegerKey Height{"Position", "Height", 480};
// Whether the workbench was maximised; the four above are then its bounds when restored.
inline constexpr TBoolKey Maximized{"Position", "Maximized", false};

inline constexpr TTextKey DebugArguments{"Debug", "Arguments", ""};

// Where the user left the debugger's windows of each kind in the workbench's window area, as
// "left,top,width,height"; empty while they stand in their own places.
inline constexpr TTextKey DebugEditorPlace{"Debug Windows", "Editor", ""};
inline constexpr TTextKey DebugCpuPlace{"Debug Windows", "CPU", ""};
inline constexpr TTextKey DebugConsolePlace{"Debug Windows", "Console", ""};
inline constexpr TTextKey DebugDosScreenPlace{"Debug Windows", "DOS Screen", ""};

// The files opened last, newest first.
inline constexpr TTextKey RecentFiles[] = {{"Recent Files", "File1", ""},
                                           {"Recent Files", "File2", ""},
                                           {"Recent Files", "File3", ""},
                                           {"Recent Files", "File4", ""}};

} // namespace SettingKeys

inline QString Read(const TIniFile& file, const TTextKey& key)
{
    return file.ReadString(key.Section, key.Key, key.Default);
}

inline qint32 Read(const TIniFile& file, const TIntegerKey& key)
{
    return file.ReadInteger(key.Section, key.Key, key.Default);
}

inline bool Read(const TIniFile& file, const TBoolKey& key)
{
    return file.ReadBool(key.Section, key.Key, key.Default);
}

inline void Write(TIniFile& file, const TTextKey& key, const QString& value)
{
    file.WriteString(key.Section, key.Key, value);
}

inline void Write(TIniFile& file, const TIntegerKey& key, qint32 value)
{
    file.WriteInteger(key.Section, key.Key, value);
}

inline void Write(TIniFile& file, const TBoolKey& key, bool value)
{
    file.WriteBool(key.Section, key.Key, value);
}
