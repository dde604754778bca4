#include "About.h"
#include "Config.h"
#include "Errors.h"
#include "MDIFrame.h"
#include "ProgramArguments.h"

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

} // namespace

int main(int argc, char* argv[])
{
    using Action = TProgramArguments::Action;
    // Help and version are answered without a display; the toolkit's own options (-platform,
    // -style...) are known only once it has taken them out.
    const TProgramArguments early = ParseProgramArguments(ArgumentsAfterProgramName(argc, argv));
    if (early.Request == Action::PrintHelp || early.Request == Action::PrintVersion)
        return PrintAnswer(early);

    QApplication app(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("norvel"));
    const TProgramArguments arguments = ParseProgramArguments(QCoreApplication::arguments().mid(1));
    if (arguments.Request != Action::Run)
        return PrintAnswer(arguments);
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
    OpenFilesFromCommandLine(*FrameForm, arguments.Files);
    QApplication::exec();
    return 0;
}
