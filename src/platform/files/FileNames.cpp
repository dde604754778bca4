#include "FileNames.h"

#include "FileSystem.h"

#include <QDir>
#include <QStringList>

namespace FileNames {
namespace {

bool IsSeparator(QChar c, PathSyntax syntax)
{
    return syntax == PathSyntax::Dos ? (c == u':' || c == u'\\') : c == u'/';
}

// Index of the last separator; -1 when there is none.
qsizetype LastSeparator(const QString& name, PathSyntax syntax)
{
    qsizetype i = name.size() - 1;
    while (i >= 0 && !IsSeparator(name[i], syntax))
        --i;
    return i;
}

// Index of the "." that starts the extension; -1 when there is none.
qsizetype ExtensionDot(const QString& name, PathSyntax syntax)
{
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > LastSeparator(name, syntax) ? dot : -1;
}

// The parts of a path with "." and ".." resolved; ".." at the root stays at the root.
QStringList ResolvedParts(const QString& path, QChar separator)
{
    QStringList parts;
    for (const QString& part : path.split(separator, Qt::SkipEmptyParts)) {
        if (part == u"..") {
            if (!parts.isEmpty())
                parts.removeLast();
        } else if (part != u".") {
            parts.append(part);
        }
    }
    return parts;
}

// Root, parts and, when the name ends in a separator, a trailing separator.
QString JoinedPath(const QString& root, const QStringList& parts, QChar separator, const QString& name)
{
    QString path = root + parts.join(separator);
    if (name.endsWith(separator) && !parts.isEmpty())
        path += separator;
    return path;
}

// ".." leads up from where the file system says the part before it leads (the target of a
// symbolic link), as it does for the shell and for every program that opens the name; only
// the part that does not exist is cleaned as text.
QString WithParentsResolved(const QString& absolute)
{
    const QStringList parts = absolute.split(u'/');
    const qsizetype last = parts.lastIndexOf(QStringLiteral(".."));
    if (last < 0)
        return absolute;
    const QString head = FileSystem::ResolveExistingPart(parts.first(last + 1).join(u'/'));
    return head + u'/' + parts.sliced(last + 1).join(u'/');
}

QString ExpandPosix(const QString& name, const QString& currentDir)
{
    const QString base = currentDir.isEmpty() ? QDir::currentPath() : currentDir;
    const QString absolute = WithParentsResolved(name.startsWith(u'/') ? name : base + u'/' + name);
    return FileSystem::SpellAsOnDisk(JoinedPath(QStringLiteral("/"), ResolvedParts(absolute, u'/'), u'/', name));
}

// "C:" for a name that starts with a drive; empty otherwise.
QString DriveOf(const QString& name)
{
    return name.size() >= 2 && name[1] == u':' ? name.left(2).toUpper() : QString();
}

// One part of a DOS path: eight characters of name, three of extension, upper case.
QString ShortPart(const QString& part)
{
    const qsizetype dot = part.indexOf(u'.');
    const QString base = part.left(dot < 0 ? part.size() : dot).left(8);
    const QString extension = dot < 0 ? QString() : part.mid(dot + 1).left(3);
    return (extension.isEmpty() ? base : base + u'.' + extension).toUpper();
}

QString ExpandDos(const QString& name, const QString& currentDir)
{
    const QString current = currentDir.isEmpty() ? QStringLiteral("C:\\") : currentDir;
    const QString currentDrive = DriveOf(current).isEmpty() ? QStringLiteral("C:") : DriveOf(current);
    const QString drive = DriveOf(name).isEmpty() ? currentDrive : DriveOf(name);
    QString path = name.mid(DriveOf(name).size());
    if (!path.startsWith(u'\\'))
        path = (drive == currentDrive ? current.mid(DriveOf(current).size()) : QString()) + u'\\' + path;

    QStringList parts = ResolvedParts(path, u'\\');
    for (QString& part : parts)
        part = ShortPart(part);
    return JoinedPath(drive + u'\\', parts, u'\\', name);
}

} // namespace

QString ChangeFileExt(const QString& name, const QString& extension, PathSyntax syntax)
{
    const qsizetype dot = ExtensionDot(name, syntax);
    return (dot < 0 ? name : name.left(dot)) + extension;
}

QString ExtractFilePath(const QString& name, PathSyntax syntax)
{
    return name.left(LastSeparator(name, syntax) + 1);
}

QString ExtractFileName(const QString& name, PathSyntax syntax)
{
    return name.mid(LastSeparator(name, syntax) + 1);
}

QString ExtractFileExt(const QString& name, PathSyntax syntax)
{
    const qsizetype dot = ExtensionDot(name, syntax);
    return dot < 0 ? QString() : name.mid(dot);
}

QString ExpandFileName(const QString& name, PathSyntax syntax, const QString& currentDir)
{
    if (name.isEmpty())
        return QString();
    return syntax == PathSyntax::Dos ? ExpandDos(name, currentDir) : ExpandPosix(name, currentDir);
}

QString LowerCase(const QString& text)
{
    QString lowered = text;
    for (QChar& c : lowered) {
        if (c >= u'A' && c <= u'Z')
            c = QChar(c.unicode() + (u'a' - u'A'));
    }
    return lowered;
}

QString FileSystemLowerCase(const QString& name, PathSyntax syntax)
{
    return syntax == PathSyntax::Dos ? LowerCase(name) : name;
}

QString DisplayName(const QString& name, PathSyntax syntax, const QString& currentDir)
{
    return FileSystemLowerCase(ExpandFileName(name, syntax, currentDir), syntax);
}

} // namespace FileNames
