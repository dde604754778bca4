#pragma once

#include <QFileDialog>

// The open and save dialogs of the program: Qt's own dialog (so that the timer goes on ticking
// under it), any file name accepted, the source file types offered with the first chosen.
// Whenever the dialog opens or enters another folder, its name box is selected, so that typing
// replaces the name shown.
QFileDialog* NewFileDialog(QWidget* parent, const QString& caption, QFileDialog::AcceptMode mode);
