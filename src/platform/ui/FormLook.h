#pragma once

#include <QFont>
#include <QString>
#include <Qt>

class QWidget;

// What the program's forms share in looks and dialogs.

// A face at a size in pixels; a face the desktop lacks falls back to its sans-serif face.
QFont PixelFont(const QString& face, int pixels, bool bold = false);

// A fixed dialog frame: title and close box, no sizing, no minimise or maximise box.
inline constexpr Qt::WindowFlags FixedDialogFlags = Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint
    | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

// Places a top-level form in the middle of its screen.
void CentreOnScreen(QWidget* form);

// The file types of the open and save dialogs, the first one chosen at start.
QString SourceFileFilter();
