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
// The full path; empty for an empty name. A trailing separator stays.
// POSIX: absolute and cleaned (no "." or ".." parts), relative names resolved against
// currentDir (the process's current folder when empty), each existing part spelled as it is
// on disk when it matches only without regard to case.
// DOS: drive and folders, "." and ".." resolved, each part cut to eight characters of name and
// three of extension and put in upper case; relative names resolved against currentDir (such
// as c:\work\; C:\ when empty), a drive-relative name on another drive against its root.
QString ExpandFileName(const QString& name, PathSyntax syntax = PathSyntax::Posix,
                       const QString& currentDir = QString());
// Lowers the letters A to Z only.
QString LowerCase(const QString& text);
// Lower case where that names the same file: the DOS file system ignores case, so a DOS name
// is lowered; on this case-sensitive file system a POSIX name keeps its spelling, since
// lowering it would name another file.
QString FileSystemLowerCase(const QString& name, PathSyntax syntax = PathSyntax::Posix);
// The caption of a window holding this file: expand name, then lower case as above.
QString DisplayName(const QString& name, PathSyntax syntax = PathSyntax::Posix,
                    const QString& currentDir = QString());

} // namespace FileNames
