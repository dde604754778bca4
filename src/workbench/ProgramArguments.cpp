/*
 * Sorts the command line in one pass from left to right into files, the workbench's own switches,
 * options meant for the toolkit and the first option nobody knows, then picks one outcome. Help
 * wins over version, version over a refusal, and only a line with no unknown option runs. The
 * toolkit's options are listed here, with those that take the next argument as their value, so
 * that neither the option nor its value is opened as a file. UsageText and VersionText give the
 * texts printed for help and version.
 */
#include "ProgramArguments.h"


#include <algorithm>

namespace {

// The toolkit's own options, which it takes from the command line (also spelled with "--"),
// and those of them that take the next argument as their value.
const QStringList ToolkitFlags = {"reverse", "testability", "widgetcount", "nograb", "dograb"};
const QStringList ToolkitOptionsWithValue = {"platform", "platformpluginpath", "platformtheme", "plugin",
                                             "qwindowgeometry", "geometry", "qwindowtitle", "title",
                                             "qwindowicon", "icon", "session", "display", "name",
                                             "visual", "style", "stylesheet"};
const QStringList ToolkitOptionsWithJoinedValue = {"style=", "stylesheet=", "qmljsdebugger="};

// The option's name without its dashes ("-style" and "--style" are one option to the toolkit).
QString OptionName(const QString& argument)
{
    // "-style" and "--style" both give "style". It is computed for every argument but consulted
    // only for those starting with a dash.
    return argument.mid(argument.startsWith(u"--") ? 2 : 1);
}

// Matches options that carry their value after "=": "-style=fusion" gives the name "style=fusion",
// which starts with "style=".
bool IsJoinedToolkitOption(const QString& name)
{
    return std::any_of(ToolkitOptionsWithJoinedValue.cbegin(), ToolkitOptionsWithJoinedValue.cend(),
                       [&name](const QString& prefix) { return name.startsWith(prefix); });
}

} // namespace

TProgramArguments ParseProgramArguments(const QStringList& arguments)
{
    TProgramArguments parsed;
    bool help = false;
    bool version = false;
    QString unknown;
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        const QString name = OptionName(argument);
        // Tested before everything else, so every argument after "--", even "-n" or "--help",
        // becomes a file; a "--" at the very end adds no files.
        if (argument == u"--") {
            parsed.Files += arguments.sliced(i + 1);
            break;
        }
        // A lone "-" counts as a file name, as does any argument without a leading dash.
        if (!argument.startsWith(u'-') || argument == u"-")
            parsed.Files.append(argument);
        else if (argument == u"--help" || argument == u"-h")
            help = true;
        else if (argument == u"--version")
            version = true;
        else if (argument == u"--new-instance" || argument == u"-n")
            parsed.NewInstance = true;
        else if (ToolkitFlags.contains(name) || IsJoinedToolkitOption(name))
            parsed.ToolkitOptions.append(argument);
        else if (ToolkitOptionsWithValue.contains(name) && i + 1 < arguments.size())
            parsed.ToolkitOptions << argument << arguments[++i];
        else if (unknown.isEmpty())
            unknown = argument;
    }
    using Action = TProgramArguments::Action;
    // A fresh value, in field order, drops the files and toolkit options collected so far.
    if (help)
        return {Action::PrintHelp, {}, {}, {}, false};
    if (version)
        return {Action::PrintVersion, {}, {}, {}, false};
    // For "norvel -x a.asm" the Problem reads "unknown option -x".
    if (!unknown.isEmpty())
        return {Action::Refuse, {}, {}, QStringLiteral("unknown option %1").arg(unknown), false};
    parsed.Request = Action::Run;
    return parsed;
}

QString UsageText()
{
    return QStringLiteral("Usage: norvel [FILE]...\n"
                          "A workbench for writing and building x86 assembly-language programs.\n"
                          "Opens an editor window for each FILE, in the workbench already running on\n"
                          "this display when there is one.\n"
                          "\n"
                          "  -n, --new-instance  start another workbench beside the running one\n"
                          "  -h, --help          show this help and exit\n"
                          "      --version       show the version and exit\n");
}

QString VersionText()
{
    // Adjacent literals are joined at compile time, so NORVEL_VERSION has to expand to a string
    // literal.
    return QStringLiteral("Norvel " NORVEL_VERSION "\n");
}
