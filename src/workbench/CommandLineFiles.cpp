#include "CommandLineFiles.h"

#include "Errors.h"
#include "FileNames.h"
#include "SettingsStore.h"

#include <QElapsedTimer>
#include <QTimer>

TCommandLineFiles::TCommandLineFiles(QObject* owner, TFileOpener opener, const QStringList& files)
    : QObject(owner), opener_(std::move(opener)), files_(files)
{
    QTimer::singleShot(0, this, &TCommandLineFiles::OpenNext);
}

// Opens files for a moment, then lets the event loop run: the workbench answers within that
// moment, and is not drawn anew after every one of many small files.
void TCommandLineFiles::OpenNext()
{
    QElapsedTimer moment;
    moment.start();
    while (next_ < files_.size() && !moment.hasExpired(MomentMs))
        OpenOne(FileNames::ExpandFileName(files_[next_++]));
    if (next_ < files_.size())
        QTimer::singleShot(0, this, &TCommandLineFiles::OpenNext);
    else
        Finish();
}

void TCommandLineFiles::OpenOne(const QString& file)
{
    // Each open marks the settings changed; they are written once, at the end, not at every
    // tick while files open.
    const bool changed = Settings.SettingsChanged;
    Dispatch([&]() {
        opener_.Open(file);
        lastDir_ = Settings.LastDir;
    });
    Settings.SettingsChanged = changed;
}

void TCommandLineFiles::Finish()
{
    // The workbench's activation, which may have come while files opened, reloads the
    // settings: the last folder is set again.
    if (!lastDir_.isEmpty()) {
        Settings.LastDir = lastDir_;
        Settings.SettingsChanged = true;
        opener_.WriteSettings();
    }
    emit Finished();
    deleteLater();
}
