#pragma once

#include <QString>

class QFileDialog;

// What a file dialog shows that its user expects to find again at the next use, kept apart from
// the dialog so that the dialog itself need not be kept: the folder, the name in the name box
// and the filter chosen.
struct TFileDialogState {
    QString Folder;
    QString Name;
    QString Filter;

    void Keep(const QFileDialog* dialog);
    // Shows what was kept in a new dialog; what was never kept is left as the dialog has it.
    void ShowIn(QFileDialog* dialog) const;
};
