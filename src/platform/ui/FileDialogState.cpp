/*
 * Copies a file dialog's folder, name-box text and chosen filter into plain strings, and writes
 * them back into another dialog.
 */
#include "FileDialogState.h"

#include <QFileDialog>
#include <QLineEdit>

namespace {

QLineEdit* NameBox(const QFileDialog* dialog)
{
    return dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
}

} // namespace

void TFileDialogState::Keep(const QFileDialog* dialog)
{
    Folder = dialog->directory().absolutePath();
    const QLineEdit* box = NameBox(dialog);
    // A dialog without the named line edit gives an empty name, which ShowIn then leaves alone.
    Name = box ? box->text() : QString();
    Filter = dialog->selectedNameFilter();
}

void TFileDialogState::ShowIn(QFileDialog* dialog) const
{
    if (!Folder.isEmpty())
        dialog->setDirectory(Folder);
    if (!Filter.isEmpty())
        dialog->selectNameFilter(Filter);
    if (!Name.isEmpty())
        dialog->selectFile(Name);
}
