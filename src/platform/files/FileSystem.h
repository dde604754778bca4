#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The file functions. Every look-up ignores letter case: an exact match wins, otherwise a
// name that differs only in case (the first such entry the folder lists). A name whose last
// part starts with "." is hidden. Relative names are looked up from the current folder.
namespace FileSystem {

// The name as it is spelled on disk, found without regard to case in every part; empty
// when nothing of that name exists.
QString FindOnDisk(const QString& name);
// The name with each leading part that exists spelled as it is on disk; from the first part
// that cannot be found on, the parts stay as given. Used to place a file that is yet to be
// made in an existing folder, and to spell a full path for display. Empty for a name that
// cannot be looked up (empty, or holding a NUL character).
QString SpellAsOnDisk(const QString& name);
// An ordinary file; folders, hidden files and names that cannot be looked up count as missing.
// A name spelled exactly as on disk costs one status call; only a miss reads folders.
bool FileExists(const QString& name);
// Read-only: the owner's write bit is clear (decided from the mode, so it holds for root too).
// False for a name that does not exist.
bool IsReadOnly(const QString& name);
// Removes an ordinary file; refuses hidden and read-only files. Reports success.
bool DeleteFile(const QString& name);
// Gives an ordinary file a new name; refuses hidden and read-only files and a new name that
// already exists (in any letter case). Reports success.
bool RenameFile(const QString& from, const QString& to);
// The whole file; raises EFOpenError with the name when it cannot be read.
QByteArray ReadWholeFile(const QString& name);
// Creates or empties the file and writes all of Data; raises EFCreateError with the name when
// the file cannot be created, is read-only, or takes less than the whole of Data.
void WriteWholeFile(const QString& name, const QByteArray& data);

// The absolute path Name leads to: its longest leading part that exists, resolved as the system
// resolves it (symbolic links, "." and ".."), followed by the rest as given. Name as given when
// nothing of it can be resolved.
QString ResolveExistingPart(const QString& name);

// Whether Name's folder holds another entry whose name differs from Name's only in case.
bool HasOtherSpelling(const QString& name);

// Where a save of Name lands: the file as spelled on disk, or the file a symbolic link names.
QString SaveTarget(const QString& name);
// The same for a name the user typed, which names exactly that file: a file whose name differs
// only in case is another file.
QString ExactSaveTarget(const QString& name);

} // namespace FileSystem
