#include "LoadProgress.h"

#include "FileNames.h"

#include <QCoreApplication>
#include <QProgressDialog>

#include <algorithm>
#include <memory>

namespace {

// Smaller files load in well under a second, before a dialog could be read.
constexpr qint64 QuietLoadLimit = qint64(20) << 20;
constexpr int ProgressSteps = 1000;

std::unique_ptr<QProgressDialog> NewProgressDialog(const QString& fileName, QWidget* parent)
{
    auto dialog = std::make_unique<QProgressDialog>(
        QStringLiteral("Opening %1").arg(FileNames::ExtractFileName(fileName)), QStringLiteral("Cancel"), 0,
        ProgressSteps, parent);
    dialog->setWindowTitle(QStringLiteral("Norvel"));
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->setAutoReset(false);
    dialog->setAutoClose(false);
    dialog->setMinimumDuration(0);
    dialog->show();
    return dialog;
}

} // namespace

std::optional<TTextFormat> LoadShowingProgress(const QString& fileName, TTextBuffer& buffer, QWidget* parent)
{
    std::unique_ptr<QProgressDialog> dialog;
    const TextFile::TProgress progress = [&](qint64 done, qint64 total) {
        // A file of unknown size shows the dialog once it has passed the limit, without a
        // fraction to show.
        if ((total > 0 ? total : done) <= QuietLoadLimit)
            return true;
        if (!dialog)
            dialog = NewProgressDialog(fileName, parent);
        if (total > 0)
            dialog->setValue(int(std::min(done, total) * ProgressSteps / total));
        else
            dialog->setRange(0, 0);
        QCoreApplication::processEvents();
        return !dialog->wasCanceled();
    };
    return TextFile::Load(fileName, buffer, progress);
}
