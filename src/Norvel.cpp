#include "About.h"
#include "Config.h"
#include "Errors.h"
#include "MDIFrame.h"

#include <QApplication>
#include <memory>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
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
    QApplication::exec();
    return 0;
}
