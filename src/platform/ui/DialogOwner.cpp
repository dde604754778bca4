#include "DialogOwner.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace {

bool IsDialog(const QWidget* widget)
{
    return widget->isWindow() && (widget->windowType() == Qt::Dialog || qobject_cast<const QDialog*>(widget));
}

} // namespace

TDialogOwner::TDialogOwner(QWidget* workbench) : QObject(workbench), workbench_(workbench)
{
    qApp->installEventFilter(this);
}

// A shown window is not yet mapped: what is set on it here is what the window manager sees first.
bool TDialogOwner::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Show || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    QWindow* window = widget->windowHandle();
    QWindow* owner = workbench_->windowHandle();
    if (widget == workbench_ || !IsDialog(widget) || !window || !owner)
        return false;
    if (window->transientParent() != owner)
        window->setTransientParent(owner);
    const Qt::WindowFlags flags = window->flags() & ~Qt::WindowMinMaxButtonsHint;
    if (flags != window->flags())
        window->setFlags(flags);
    return false;
}
