#include "CommandLineFiles.h"

#include "Errors.h"
#include "FileNames.h"
#include "MDIFrame.h"

#include <QTimer>

TCommandLineFiles::TCommandLineFiles(TFrameForm& frame, const QStringList& files)
    : QObject(&frame), frame_(frame), files_(files)
{
    QTimer::singleShot(0, this, &TCommandLineFiles::OpenNext);
}

void TCommandLineFiles::OpenNext()
{
    if (next_ == files_.size()) {
        Finish();
        return;
    }
    const QString file = FileNames::ExpandFileName(files_[next_++]);
    // Each open marks the settings changed; they are written once, at the end, not at every
    // tick while files open.
    const bool changed = Settings.SettingsChanged;
    Dispatch([&]() {
        frame_.OpenSourceFile(file);
        lastDir_ = Settings.LastDir;
    });
    Settings.SettingsChanged = changed;
    QTimer::singleShot(0, this, &TCommandLineFiles::OpenNext);
}

void TCommandLineFiles::Finish()
{
    // The workbench's activation, which may have come while files opened, reloads the
    // settings: the last folder is set again.
    if (!lastDir_.isEmpty()) {
        Settings.LastDir = lastDir_;
        Settings.SettingsChanged = true;
        frame_.Label1Click();
    }
    emit Finished();
    deleteLater();
}

TCommandLineFiles* OpenFilesFromCommandLine(TFrameForm& frame, const QStringList& files)
{
    return new TCommandLineFiles(frame, files);
}
