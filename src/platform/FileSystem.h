#pragma once

#include <QByteArray>
#include <QString>

// The file functions. Every look-up ignores letter case: an exact match wins, otherwise a
// name that differs only in case. A name whose last part starts with "." is hidden.
namespace FileSystem {

// The name as it is spelled on disk, found without regard to case in every part; empty
// when nothing of that name exists.
QString FindOnDisk(const QString& name);
// An ordinary file; folders, hidden files and names that cannot be looked up count as missing.
bool FileExists(const QString& name);
// Read-only: the owner's write bit is clear (decided from the mode, so it holds for root too).
bool IsReadOnly(const QString& name);
// Both refuse hidden and read-only files and report success.
bool DeleteFile(const QString& name);
bool RenameFile(const QString& from, const QString& to);
// The whole file; raises EFOpenError with the name when it cannot be read.
QByteArray ReadWholeFile(const QString& name);
// Creates or empties the file and writes all of Data; raises EFCreateError with the name when
// the file cannot be created, is read-only, or takes less than the whole of Data.
void WriteWholeFile(const QString& name, const QByteArray& data);

} // namespace FileSystem
