#include "CommandLine.h"

#include "DosPrograms.h"
#include "FileSystem.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const QString Shell = QStringLiteral("/bin/sh");

// Runs a make file (its path is $0) as make runs its recipe: each command is echoed before it
// runs (-v echoes what the shell reads from the script, as written), the first failing command
// ends the run with its status (-e), and the CR of each CR LF line end, which the editor
// writes, is dropped on the way without touching the file. The commands keep the console's
// input as their standard input; the script reaches the shell through a pipe on descriptor 3.
const QString MakeFileRunner = QStringLiteral(
    "exec 9<&0; sed 's/\\r$//' -- \"$0\" | { exec 3<&0 <&9 9<&-; . /dev/fd/3; }");

bool IsBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

QString OnDisk(const QString& name)
{
    return FileSystem::FindOnDisk(QDir::cleanPath(QDir::current().absoluteFilePath(name)));
}

// A file a bare name may find: an executable, or a DOS program (which needs no execute bit).
bool IsStartable(const QString& path)
{
    const QFileInfo info(path);
    return info.isFile() && (info.isExecutable() || IsDosProgram(path));
}

// The program a bare name finds in one folder, letter case ignored: the name itself, then, for
// a name without an extension, NAME.COM, NAME.EXE and NAME.BAT in that order, as DOS finds them.
QString FindInFolder(const QString& folder, const QString& name)
{
    QStringList candidates{name};
    if (!name.contains(u'.')) {
        for (const char* extension : {".COM", ".EXE", ".BAT"})
            candidates.append(name + QLatin1String(extension));
    }
    for (const QString& candidate : candidates) {
        const QString path = FileSystem::FindOnDisk(folder + u'/' + candidate);
        if (!path.isEmpty() && IsStartable(path))
            return path;
    }
    return {};
}

QStringList SearchFolders()
{
    return ProgramEnvironment().value(QStringLiteral("PATH")).split(u':', Qt::SkipEmptyParts);
}

// A name with a folder in it ("/", "./x", "tools/x") is taken relative to the current folder,
// letter case ignored in every part. A bare name is searched through the started programs'
// PATH, letter case ignored, except that a bare name with a "." in it (a make file such as
// Make.PIF, which the Make command names without a folder when no file is open) is first looked
// for in the current folder. Returns an empty string when nothing is found.
QString LocateProgram(const QString& name)
{
    if (name.contains(u'/'))
        return OnDisk(name);
    if (name.contains(u'.')) {
        if (QString local = OnDisk(name); !local.isEmpty())
            return local;
    }
    for (const QString& folder : SearchFolders()) {
        if (QString found = FindInFolder(folder, name); !found.isEmpty())
            return found;
    }
    return {};
}

// The folders LocateProgram looks in for Name.
QStringList FoldersSearched(const QString& name)
{
    if (name.contains(u'/'))
        return {QFileInfo(QDir::current().absoluteFilePath(name)).absolutePath()};
    QStringList folders = SearchFolders();
    if (name.contains(u'.'))
        folders.prepend(QDir::currentPath());
    return folders;
}

// Whether a file is a script for the shell: text (no NUL byte near the start) that is not
// executable (a make file written in the editor), or executable but without a "#!" line that
// names its interpreter, which the shell also runs itself.
bool IsShellScript(const QString& path, bool executable)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(4096);
    return !head.contains('\0') && (!executable || !head.startsWith("#!"));
}

TProgramCall MakeFileCall(const QString& path, const QStringList& arguments)
{
    return {Shell, QStringList{QStringLiteral("-e"), QStringLiteral("-v"), QStringLiteral("-c"), MakeFileRunner, path}
                       + arguments,
            {}};
}

} // namespace

QStringList SplitCommandLine(const QString& commandLine)
{
    QStringList words;
    QString word;
    bool inWord = false;
    bool quoted = false;
    for (QChar c : commandLine) {
        if (c == u'"') {
            quoted = !quoted;
            inWord = true;
        } else if (IsBlank(c) && !quoted) {
            if (inWord)
                words.append(word);
            word.clear();
            inWord = false;
        } else {
            word.append(c);
            inWord = true;
        }
    }
    if (inWord)
        words.append(word);
    return words;
}

TProgramCall ResolveCommandLine(const QString& commandLine)
{
    QStringList words = SplitCommandLine(commandLine);
    if (words.isEmpty())
        return {{}, {}, QStringLiteral("The command line names no program.")};
    const QString name = words.takeFirst();
    const QString path = LocateProgram(name);
    if (path.isEmpty())
        return {{}, {}, QStringLiteral("Cannot find the program %1.").arg(name), false, FoldersSearched(name)};
    const QFileInfo info(path);
    if (info.isDir())
        return {{}, {}, QStringLiteral("%1 is a folder, not a program.").arg(path)};
    if (IsDosProgram(path))
        return {path, words, {}, true};
    if (IsShellScript(path, info.isExecutable()))
        return MakeFileCall(path, words);
    if (!info.isExecutable())
        return {{}, {}, QStringLiteral("%1 is not executable.").arg(path)};
    return {path, words, {}};
}

QProcessEnvironment ProgramEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const QString ownFolder = QCoreApplication::applicationDirPath();
    QStringList path = environment.value(QStringLiteral("PATH")).split(u':', Qt::SkipEmptyParts);
    if (!path.contains(ownFolder))
        path.append(ownFolder);
    environment.insert(QStringLiteral("PATH"), path.join(u':'));
    return environment;
}
