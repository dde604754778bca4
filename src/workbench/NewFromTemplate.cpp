#include "MDIFrame.h"

#include "FileDialogs.h"
#include "RoadTemplates.h"

#include <QDir>
#include <QFileDialog>
#include <memory>

// New from Template, an addition to the File menu: the road's first program in a new file that
// the user names, opened as Open opens a file.

void TFrameForm::NewFromTemplate()
{
    const QString name = AskTemplateFileName();
    if (name.isEmpty())
        return;
    RoadTemplates::Write(Settings.Road, name);
    OpenSourceFile(name);
}

QString TFrameForm::AskTemplateFileName()
{
    const std::unique_ptr<QFileDialog> dialog(
        NewFileDialog(this, QStringLiteral("New from Template"), QFileDialog::AcceptSave));
    // A file that exists is refused with a word, never replaced.
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    dialog->setDefaultSuffix(QStringLiteral("asm"));
    dialog->setDirectory(Settings.LastDir.isEmpty() ? QDir::currentPath() : Settings.LastDir);
    dialog->selectFile(QStringLiteral("first.asm"));
    const bool chosen = dialog->exec() == QDialog::Accepted;
    QDir::setCurrent(dialog->directory().absolutePath());
    return chosen && !dialog->selectedFiles().isEmpty() ? dialog->selectedFiles().constFirst() : QString();
}
