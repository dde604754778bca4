/*
 * Helpers for pixel-sized fonts, centring a top-level form, and the file filter list.
 */
#include "FormLook.h"

#include <QScreen>
#include <QWidget>

QFont PixelFont(const QString& face, int pixels, bool bold)
{
    QFont font(face);
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

void CentreOnScreen(QWidget* form)
{
    // Uses the screen's available area, which leaves out panels and taskbars.
    form->move(form->screen()->availableGeometry().center() - form->rect().center());
}

QString SourceFileFilter()
{
    return QStringLiteral(
        "Asm Files (*.asm);;Make Files (*.mak);;List Files (*.lst);;Map Files (*.map);;All Files (*)");
}
