#include "DialogOwner.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace {

const char* const KeptInFront = "keptInFrontOfWorkbench";

bool IsDialog(const QWidget* widget)
{
    return widget->isWindow() && (widget->windowType() == Qt::Dialog || qobject_cast<const QDialog*>(widget));
}

bool IsKeptInFront(const QWidget* widget)
{
    return widget && widget->isWindow() && widget->property(KeptInFront).toBool();
}

} // namespace

void KeepInFrontOfWorkbench(QWidget* window)
{
    window->setProperty(KeptInFront, true);
    // Only a window of the dialog kind tells the window manager whose window it is.
    window->setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                           | Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
}

TDialogOwner::TDialogOwner(QWidget* workbench) : QObject(workbench), workbench_(workbench)
{
    qApp->installEventFilter(this);
}

// The window a shown window belongs to; null for one that belongs to none.
QWindow* TDialogOwner::OwnerOf(const QWidget* widget) const
{
    if (IsKeptInFront(widget))
        return workbench_->windowHandle();
    if (!IsDialog(widget))
        return nullptr;
    const QWidget* parent = widget->parentWidget() ? widget->parentWidget()->window() : nullptr;
    return IsKeptInFront(parent) && parent->windowHandle() ? parent->windowHandle() : workbench_->windowHandle();
}

// A shown window is not yet mapped: what is set on it here is what the window manager sees first.
bool TDialogOwner::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Show || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    QWindow* window = widget->windowHandle();
    QWindow* owner = widget == workbench_ ? nullptr : OwnerOf(widget);
    if (!window || !owner)
        return false;
    if (window->transientParent() != owner)
        window->setTransientParent(owner);
    const bool dialog = IsDialog(widget) && !IsKeptInFront(widget);
    const Qt::WindowFlags flags = dialog ? window->flags() & ~Qt::WindowMinMaxButtonsHint : window->flags();
    if (flags != window->flags())
        window->setFlags(flags);
    return false;
}
