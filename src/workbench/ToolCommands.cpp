/*
 * Turns the settings' tool commands and the current file name into TToolCommand values for the
 * Asm, Link, Make and Run buttons, quoting the file name as one word and lowering its case where
 * the path syntax calls for it. These functions only build text; starting the command is left to
 * the caller, which can ask ToolWorkFolder where it runs.
 */
#include "ToolCommands.h"

#include "DosPrograms.h"
#include "Errors.h"
#include "ProgramStarter.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The name as one word of a command line.
QString Quoted(const QString& name)
{
    // A double quote cannot be passed inside the double quotes used below, so the name is refused.
    if (name.contains(u'"'))
        throw EPlatformError(QStringLiteral("The file name %1 holds a double quote and cannot be passed to a tool.")
                                 .arg(name));
    const bool hasBlank = name.contains(u' ') || name.contains(u'\t');
    // "my prog.asm" comes back as "\"my prog.asm\""; a name with no blank or tab stays bare.
    return hasBlank ? u'"' + name + u'"' : name;
}

// Lower case where the file system ignores it; DOS names are always lowered.
QString ToolLowerCase(const QString& name, PathSyntax syntax)
{
    return syntax == PathSyntax::Dos ? FileNames::LowerCase(name) : FileNames::FileSystemLowerCase(name);
}

int ShowMode(bool minimised)
{
    return minimised ? SW_SHOWMINIMIZED : SW_SHOWNORMAL;
}

TToolCommand Command(const QString& commandLine, bool minimised)
{
    // The command line doubles as the status text; only Run sets a different one.
    return {commandLine, commandLine, ShowMode(minimised)};
}

} // namespace

TToolCommand ComposeAsm(const QString& F, const TSettings& settings, PathSyntax syntax)
{
    QString line = settings.AssemblerCmd + u' ' + Quoted(ToolLowerCase(F, syntax));
    // GenXRef wins over GenList: three commas are appended for it, two for the listing alone.
    if (settings.GenXRef)
        line += QStringLiteral(" ,,,");
    else if (settings.GenList)
        line += QStringLiteral(" ,,");
    return Command(line, settings.MinAsm);
}

TToolCommand ComposeLink(const QString& F, const TSettings& settings, PathSyntax syntax)
{
    // Link gets the name without its extension and, unlike Asm, not lowered.
    return Command(settings.LinkerCmd + u' ' + Quoted(FileNames::ChangeFileExt(F, QString(), syntax)),
                   settings.MinLink);
}

TToolCommand ComposeMake(const QString& F, const TSettings& settings, PathSyntax syntax)
{
    const QString folder = FileNames::ExtractFilePath(F, syntax);
    // MakeCmd follows the quoted folder directly, after its closing quote when there is one;
    // WorkFolder makes the command run in the file's own folder.
    TToolCommand command = Command(Quoted(folder) + settings.MakeCmd, settings.MinMake);
    command.WorkFolder = folder;
    return command;
}

TToolCommand ComposeRun(const QString& F, PathSyntax syntax, const QString& program)
{
    // With the default ".exe", "/x/first.asm" becomes "/x/first.exe", lowered as ToolLowerCase
    // decides, and shown in a window.
    const QString line = Quoted(ToolLowerCase(FileNames::ChangeFileExt(F, program, syntax), syntax));
    return {line, QStringLiteral("Run ") + line, SW_SHOWNORMAL, TDosBoxScreen::Window};
}

bool RunsOnDosMachine(const QString& program)
{
    return IsDosProgram(program) && DosBoxProgram().isEmpty();
}

QString ToolWorkFolder(const TToolCommand& command, const QString& F)
{
    if (!command.WorkFolder.isEmpty())
        return command.WorkFolder;
    const QString current = QDir::currentPath();
    // A current folder that is empty or no longer a directory falls back to the folder of F.
    return !current.isEmpty() && QFileInfo(current).isDir() ? current : FileNames::ExtractFilePath(F);
}
