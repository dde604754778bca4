/*
 * Each setter reads the control's current value first and writes only a different one.
 */
#include "Controls.h"

#include <QColor>
#include <QLabel>
#include <QPalette>

void SetCaption(QLabel* label, const QString& text)
{
    if (label->text() != text)
        label->setText(text);
}

void SetEnabled(QWidget* control, bool enabled)
{
    if (control->isEnabled() != enabled)
        control->setEnabled(enabled);
}

void SetLight(QLabel* light, bool lit)
{
    const QColor colour = lit ? QColor(0, 255, 0) : QColor(255, 0, 0);
    // Only the Window colour is compared; a palette that differs in other roles still counts as
    // unchanged.
    if (light->palette().color(QPalette::Window) == colour)
        return;
    QPalette colours = light->palette();
    colours.setColor(QPalette::Window, colour);
    light->setPalette(colours);
}
