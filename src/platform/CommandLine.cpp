#include "CommandLine.h"

#include "FileSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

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

// A name with a folder in it ("/", "./x", "tools/x") is taken relative to the current folder,
// letter case ignored in every part. A bare name is searched through PATH, spelled exactly,
// except that a bare name with a "." in it (a make file such as Make.PIF, which the Make
// command names without a folder when no file is open) is first looked for in the current
// folder. Returns an empty string when nothing is found.
QString LocateProgram(const QString& name)
{
    if (name.contains(u'/'))
        return OnDisk(name);
    if (name.contains(u'.')) {
        if (QString local = OnDisk(name); !local.isEmpty())
            return local;
    }
    return QStandardPaths::findExecutable(name);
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
        return {{}, {}, QStringLiteral("Cannot find the program %1.").arg(name)};
    const QFileInfo info(path);
    if (info.isDir())
        return {{}, {}, QStringLiteral("%1 is a folder, not a program.").arg(path)};
    if (IsShellScript(path, info.isExecutable()))
        return MakeFileCall(path, words);
    if (!info.isExecutable())
        return {{}, {}, QStringLiteral("%1 is not executable.").arg(path)};
    return {path, words, {}};
}
