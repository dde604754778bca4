/*
 * Builds pieces of gdb command text and checks whether a launch can be passed to gdb at all. The
 * functions hold no state and depend on nothing but their arguments.
 */
#include "GdbCommands.h"

#include "MiRecord.h"

#include <QDir>
#include <QFileInfo>

namespace GdbCommands {

QString SamePath(const QString& file)
{
    const QFileInfo info(file);
    const QString canonical = info.canonicalFilePath();
    // canonicalFilePath is empty for a file that does not exist, so the fallback still gives a
    // cleaned absolute path. For example, "src/../a.c" becomes "a.c" under the working directory.
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

QByteArray SourceLocation(const QString& file, int line)
{
    return "--source " + QuoteMiString(file) + " --line " + QByteArray::number(line);
}

QString ShellArguments(const QStringList& arguments)
{
    QStringList quoted;
    // Inside single quotes the shell treats everything literally, so a quote is closed, escaped
    // and reopened: it's becomes 'it'\''s'.
    for (QString argument : arguments)
        quoted += u'\'' + argument.replace(u'\'', QStringLiteral("'\\''")) + u'\'';
    return quoted.join(u' ');
}

namespace {

bool HoldsLineBreak(const QString& text)
{
    return text.contains(u'\n') || text.contains(u'\r');
}

} // namespace

QString LaunchRefusal(const QString& program, const QString& folder, const QStringList& arguments)
{
    if (HoldsLineBreak(program) || program.contains(QChar(0)))
        return QStringLiteral("gdb cannot debug %1: its name holds a line break. Rename the file or its folder.")
            .arg(program);
    if (HoldsLineBreak(folder) || folder.contains(QChar(0)))
        return QStringLiteral("gdb cannot debug a program in the folder %1: its name holds a line break. "
                              "Rename the folder.")
            .arg(folder);
    for (const QString& argument : arguments) {
        if (HoldsLineBreak(argument) || argument.contains(QChar(0)))
            return QStringLiteral("The program's arguments hold a line break or a NUL character, which gdb "
                                  "cannot pass on: change them with Debug | Arguments.");
    }
    return {};
}

QByteArray ReturnedCondition(quint64 stackPointerAtCall)
{
    // For example, a value of 0x7ffd1000 gives "(unsigned long)$sp >= 0x7ffd1000". A deeper call
    // of the same code has pushed more onto the stack, so its lower $sp fails the test.
    return "(unsigned long)$sp >= 0x" + QByteArray::number(stackPointerAtCall, 16);
}

} // namespace GdbCommands
