#include "About.h"
#include "CommandLineFiles.h"
#include "Config.h"
#include "Errors.h"
#include "MDIFrame.h"
#include "ProgramArguments.h"
#include "WorkbenchDoor.h"

#include <QApplication>
#include <cstdio>
#include <memory>

namespace {

// Answers --help, --version and a wrong option; no window opens.
int PrintAnswer(const TProgramArguments& arguments)
{
    using Action = TProgramArguments::Action;
    if (arguments.Request == Action::Refuse) {
        std::fprintf(stderr, "norvel: %s\n%s", qPrintable(arguments.Problem), qPrintable(UsageText()));
        return 2;
    }
    std::fputs(qPrintable(arguments.Request == Action::PrintHelp ? UsageText() : VersionText()), stdout);
    return 0;
}

QStringList ArgumentsAfterProgramName(int argc, char* argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

// The command line that the toolkit sees: the program's name and the toolkit's own options,
// never a file name. Kept alive as long as the application.
struct TToolkitCommandLine {
    explicit TToolkitCommandLine(const char* program, const QStringList& options)
    {
        words.append(QByteArray(program));
        for (const QString& option : options)
            words.append(option.toLocal8Bit());
        for (QByteArray& word : words)
            pointers.append(word.data());
        pointers.append(nullptr);
        count = int(words.size());
    }
    QList<QByteArray> words;
    QList<char*> pointers;
    int count = 0;
};

} // namespace

int main(int argc, char* argv[])
{
    // Help, version and a wrong option are answered before the toolkit, which needs a display,
    // starts; the toolkit sees only its own options.
    const TProgramArguments arguments = ParseProgramArguments(ArgumentsAfterProgramName(argc, argv));
    if (arguments.Request != TProgramArguments::Action::Run)
        return PrintAnswer(arguments);
    // Files handed to the workbench already running end this start before the toolkit starts.
    TWorkbenchDoor door(TWorkbenchDoor::DisplayOf(arguments.ToolkitOptions));
    if (!arguments.NewInstance && door.HandOver(arguments.Files) == TWorkbenchDoor::TKnock::Taken)
        return 0;
    TToolkitCommandLine toolkit(argc > 0 ? argv[0] : "norvel", arguments.ToolkitOptions);
    QApplication app(toolkit.count, toolkit.pointers.data());
    QGuiApplication::setDesktopFileName(QStringLiteral("norvel"));
    door.Open();
    std::unique_ptr<TFrameForm> frame;
    std::unique_ptr<TConfigureForm> configure;
    std::unique_ptr<TAboutBox> about;
    try {
        frame = std::make_unique<TFrameForm>();
        FrameForm = frame.get();
        configure = std::make_unique<TConfigureForm>();
        ConfigureForm = configure.get();
        about = std::make_unique<TAboutBox>();
        AboutBox = about.get();
    } catch (const EPlatformError& error) {
        ShowErrorBox(error.Message());
        return 1;
    }
    FrameForm->show();
    FrameForm->OpenFilesFromCommandLine(arguments.Files);
    QObject::connect(&door, &TWorkbenchDoor::FilesHandedIn, FrameForm,
                     [](const QStringList& files) { FrameForm->TakeHandedFiles(files); });
    QApplication::exec();
    return 0;
}
