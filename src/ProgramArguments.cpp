/*
 * Reads the command line into a request and holds the help and version texts. It also opens the
 * files named on the command line one after another, storing the last folder after each file.
 */
#include "ProgramArguments.h"

#include "Errors.h"
#include "FileNames.h"
#include "MDIFrame.h"

TProgramArguments ParseProgramArguments(const QStringList& arguments)
{
    QStringList files;
    bool help = false;
    bool version = false;
    QString unknown;
    bool optionsEnded = false;
    for (const QString& argument : arguments) {
        // After "--" every word is a file, and so is a lone "-".
        if (optionsEnded || !argument.startsWith(u'-') || argument == u"-")
            files.append(argument);
        else if (argument == u"--")
            optionsEnded = true;
        else if (argument == u"--help" || argument == u"-h")
            help = true;
        else if (argument == u"--version")
            version = true;
        else if (unknown.isEmpty())
            unknown = argument;
    }
    using Action = TProgramArguments::Action;
    // Help wins over version, which wins over an unknown option, which wins over running; for
    // "--version --bogus -h" the help is printed.
    if (help)
        return {Action::PrintHelp, {}, {}};
    if (version)
        return {Action::PrintVersion, {}, {}};
    if (!unknown.isEmpty())
        return {Action::Refuse, {}, QStringLiteral("unknown option %1").arg(unknown)};
    return {Action::Run, files, {}};
}

QString UsageText()
{
    return QStringLiteral("Usage: norvel [FILE]...\n"
                          "A workbench for writing and building x86 assembly-language programs.\n"
                          "Opens an editor window for each FILE.\n"
                          "\n"
                          "  -h, --help     show this help and exit\n"
                          "      --version  show the version and exit\n");
}

QString VersionText()
{
    // The version macro is joined to the literal at compile time.
    return QStringLiteral("Norvel " NORVEL_VERSION "\n");
}

void OpenFilesFromCommandLine(TFrameForm& frame, const QStringList& files)
{
    // Each file is opened inside Dispatch, so that a file failing to open does not stop the files
    // after it.
    for (const QString& file : files) {
        Dispatch([&]() { frame.OpenSourceFile(FileNames::ExpandFileName(file)); });
        // The tick stores the last folder now: the workbench's first activation, which may come
        // while an error box is shown, reloads the settings.
        frame.Label1Click();
    }
}
