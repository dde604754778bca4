#pragma once

#include <QString>

// Path syntax of the file-name operations: this build's own (POSIX, "/") and the DOS syntax
// (drive letter, ":" and "\"), kept so that DOS names such as c:\work\hello.asm work too.
enum class PathSyntax { Posix, Dos };

namespace FileNames {

// Replaces everything from the last "." behind the last separator with Extension, or appends
// Extension when there is no such ".". A " - modified" suffix behind ".asm" goes with it.
QString ChangeFileExt(const QString& name, const QString& extension, PathSyntax syntax = PathSyntax::Posix);
// Everything up to and including the last separator; empty when there is none.
QString ExtractFilePath(const QString& name, PathSyntax syntax = PathSyntax::Posix);
// Everything after the last separator.
QString ExtractFileName(const QString& name, PathSyntax syntax = PathSyntax::Posix);
// From the last "." behind the last separator to the end; empty when there is none.
QString ExtractFileExt(const QString& name, PathSyntax syntax = PathSyntax::Posix);
// The full path. POSIX: absolute and cleaned, relative names resolved against currentDir
// (the process's current folder when empty), each existing part spelled as it is on disk.
// DOS: drive and folders, each part cut to 8.3 and in upper case.
QString ExpandFileName(const QString& name, PathSyntax syntax = PathSyntax::Posix,
                       const QString& currentDir = QString());
// Lowers the letters A to Z only.
QString LowerCase(const QString& text);
// Lower case where that names the same file: on this case-sensitive file system a name keeps
// its spelling, since lowering it would name another file.
QString FileSystemLowerCase(const QString& name);
// The caption of a window holding this file: expand name, then lower case as above.
QString DisplayName(const QString& name);

} // namespace FileNames
