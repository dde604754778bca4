/*
 * Merges a child's menus into the frame's bar by group index. Marks widgets as program forms and
 * finds the form that holds a widget. Fires a callback when focus moves into one form from
 * another. Tiles, cascades and lines up minimised MDI sub-windows. FormOf stops at the first
 * window boundary, which lets the watcher ignore foreign windows.
 */
#include "Forms.h"

#include <QApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QWidget>
#include <algorithm>

QList<QMenu*> MergeMenus(const TMainMenu& frame, const TMainMenu& child)
{
    TMainMenu merged;
    for (const TMenuEntry& entry : frame) {
        // Every frame entry whose group index also appears among the child's entries is dropped.
        const bool replaced = std::any_of(child.begin(), child.end(),
                                          [&](const TMenuEntry& c) { return c.GroupIndex == entry.GroupIndex; });
        if (!replaced)
            merged.append(entry);
    }
    merged.append(child);
    // The sort is stable, so equal indices keep their insertion order: frame 0, frame 2, child 1
    // becomes frame 0, child 1, frame 2.
    std::stable_sort(merged.begin(), merged.end(),
                     [](const TMenuEntry& a, const TMenuEntry& b) { return a.GroupIndex < b.GroupIndex; });
    QList<QMenu*> menus;
    for (const TMenuEntry& entry : merged)
        menus.append(entry.Menu);
    return menus;
}

namespace {

const char* const FormProperty = "programForm";

} // namespace

void DeclareForm(QWidget* form)
{
    form->setProperty(FormProperty, true);
}

QWidget* FormOf(QWidget* widget)
{
    // Walks up the parents; the first top-level window that is not a marked form ends the search
    // with null.
    for (QWidget* w = widget; w; w = w->parentWidget()) {
        if (w->property(FormProperty).toBool())
            return w;
        if (w->isWindow())
            return nullptr;
    }
    return nullptr;
}

TActivationWatcher::TActivationWatcher(QWidget* form, std::function<void()> onActivate)
    : QObject(form), form_(form), onActivate_(std::move(onActivate))
{
    qApp->installEventFilter(this);
}

bool TActivationWatcher::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget)
        return false;
    // A press counts only on an enabled widget that takes focus by click, so the callback runs
    // before that click is handled.
    if (event->type() == QEvent::FocusIn)
        Enter(widget);
    else if (event->type() == QEvent::MouseButtonPress && widget->isEnabled()
             && (widget->focusPolicy() & Qt::ClickFocus))
        Enter(widget);
    return false;
}

void TActivationWatcher::Enter(QWidget* target)
{
    QWidget* form = FormOf(target);
    if (!form)
        return;
    // The callback fires only on a move from another form, or from none, into this form. lastForm_
    // tracks every form and, as a QPointer, turns null when that form is deleted.
    const bool activates = form == form_ && lastForm_ != form_;
    lastForm_ = form;
    if (activates)
        onActivate_();
}

namespace {

QList<QMdiSubWindow*> RestoredWindows(QMdiArea* area)
{
    QList<QMdiSubWindow*> windows;
    for (QMdiSubWindow* window : area->subWindowList()) {
        if (!window->isVisible() || window->isMinimized())
            continue;
        // Maximised windows are restored first, so that setGeometry below takes effect.
        if (window->isMaximized())
            window->showNormal();
        windows.append(window);
    }
    return windows;
}

void Tile(QMdiArea* area, bool sideBySide)
{
    const QList<QMdiSubWindow*> windows = RestoredWindows(area);
    if (windows.isEmpty())
        return;
    const QRect client = area->viewport()->rect();
    const int count = int(windows.size());
    for (int i = 0; i < count; ++i) {
        // Each cell ends where the next begins: a width of 100 over 3 windows gives lefts 0, 33,
        // 66 and widths 33, 33, 34.
        QRect cell = sideBySide
            ? QRect(client.width() * i / count, 0, client.width() * (i + 1) / count - client.width() * i / count,
                    client.height())
            : QRect(0, client.height() * i / count, client.width(),
                    client.height() * (i + 1) / count - client.height() * i / count);
        windows[i]->setGeometry(cell);
    }
}

} // namespace

void TileSideBySide(QMdiArea* area)
{
    Tile(area, true);
}

void TileStacked(QMdiArea* area)
{
    Tile(area, false);
}

void CascadeWindows(QMdiArea* area)
{
    area->cascadeSubWindows();
}

void ArrangeIcons(QMdiArea* area)
{
    const QRect client = area->viewport()->rect();
    int left = 0;
    for (QMdiSubWindow* window : area->subWindowList()) {
        if (!window->isVisible() || !window->isMinimized())
            continue;
        const QSize size = window->size();
        window->move(left, client.bottom() + 1 - size.height());
        left += size.width();
    }
}
