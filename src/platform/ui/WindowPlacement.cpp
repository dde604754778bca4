/*
 * Computes and applies top-level window placements. The WindowPlacement namespace holds the pure
 * geometry: fitting a box into an area, placing it beside another, and cascading new MDI children.
 * Event-filter helpers remember a window's last normal outer bounds, run an action on first
 * exposure, and maximise a window only after it has been mapped at normal size. Each helper is a
 * child of its window, found again by object name, so repeated calls reuse it rather than stacking
 * new ones.
 */
#include "WindowPlacement.h"

#include "OuterSize.h"

#include <QEvent>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QWidget>
#include <QWindow>
#include <algorithm>
#include <utility>

namespace WindowPlacement {

QRect FitInto(const QRect& outer, const QRect& area)
{
    const QSize size = outer.size().boundedTo(area.size());
    // The corner is clamped so the box lies inside the area: an 800x600 box at left 500 in a
    // 1024-wide area gives max(0, min(500, 224)) = 224.
    const int left = std::max(area.left(), std::min(outer.left(), area.left() + area.width() - size.width()));
    const int top = std::max(area.top(), std::min(outer.top(), area.top() + area.height() - size.height()));
    return QRect(QPoint(left, top), size);
}

QRect AvailableAreaAt(const QRect& outer)
{
    // Takes the screen under the centre, else the primary screen. With no screen at all, the
    // rectangle itself serves as the area.
    const QScreen* screen = QGuiApplication::screenAt(outer.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : outer;
}

QSize ReadingSize(const QRect& area)
{
    // Half the width and three quarters of the height, at least 640x480, but never larger than the
    // area: 1920x1080 gives 960x810.
    return QSize(std::max(area.width() / 2, 640), std::max(area.height() * 3 / 4, 480)).boundedTo(area.size());
}

namespace {

QRect Centred(const QSize& size, const QRect& area)
{
    QRect place(QPoint(), size);
    place.moveCenter(area.center());
    return FitInto(place, area);
}

// Below or above Line, whichever has more room, as high as that room allows; null when
// neither has any.
QRect OffTheLine(const QSize& size, const QRect& line, const QRect& area)
{
    const int roomBelow = area.bottom() - line.bottom();
    const int roomAbove = line.top() - area.top();
    // The window takes the side with more room, below on a tie, and is cut to that room's height.
    const int height = std::min(size.height(), std::max(roomBelow, roomAbove));
    if (height <= 0)
        return QRect();
    const int top = roomBelow >= roomAbove ? line.bottom() + 1 : line.top() - height;
    return FitInto(QRect(line.left(), top, size.width(), height), area);
}

} // namespace

QRect Beside(const QSize& size, const QRect& avoid, const QRect& caret, const QRect& area)
{
    const QSize wanted = size.boundedTo(area.size());
    // An invalid rectangle means there is nothing to avoid.
    if (!avoid.isValid())
        return Centred(wanted, area);
    const int w = wanted.width();
    const int h = wanted.height();
    // Sides are tried right, left, below, then above; the first with room for the full width or
    // height wins.
    const std::pair<bool, QRect> sides[] = {
        {area.right() - avoid.right() >= w, QRect(avoid.right() + 1, avoid.top(), w, h)},
        {avoid.left() - area.left() >= w, QRect(avoid.left() - w, avoid.top(), w, h)},
        {area.bottom() - avoid.bottom() >= h, QRect(avoid.left(), avoid.bottom() + 1, w, h)},
        {avoid.top() - area.top() >= h, QRect(avoid.left(), avoid.top() - h, w, h)},
    };
    for (const auto& [roomy, place] : sides) {
        if (roomy)
            return FitInto(place, area);
    }
    // When no side has room, the window keeps off the caret's line across the avoided rectangle's
    // width. Failing that, it is centred.
    const QRect line(avoid.left(), caret.top(), avoid.width(), caret.height());
    const QRect offTheLine = caret.isValid() ? OffTheLine(wanted, line, area) : QRect();
    return offTheLine.isValid() ? offTheLine : Centred(wanted, area);
}

QRect NewChildPlace(const QSize& area, int step, int others)
{
    // Raising the step to at least one keeps the division defined.
    step = std::max(step, 1);
    // Counts how many steps fit in a third of the height; every window shrinks by all of them, and
    // the offset cycles through steps+1 positions. Height 600, step 25: 8 steps, shrink 200. With
    // others 5 the offset is 125; with others 10 it wraps to 25.
    const int steps = area.height() / (3 * step);
    const int shrink = steps * step;
    const int offset = step * (others % (steps + 1));
    // The width never drops below half the area.
    return QRect(offset, offset, std::max(area.width() - shrink, area.width() / 2), area.height() - shrink);
}

} // namespace WindowPlacement

namespace {

bool AwayFromNormal(const QWidget* window)
{
    return window->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen);
}

// The outer bounds a top-level window last had in its normal state, kept while it is
// maximised or minimised. The window manager can tell a window its maximised size before it
// tells it that it is maximised: bounds that fill the screen's available area tell nothing.
class TNormalBounds : public QObject {
public:
    explicit TNormalBounds(QWidget* window) : QObject(window), window_(window)
    {
        setObjectName(QStringLiteral("NormalBounds"));
        window->installEventFilter(this);
    }

    QRect Outer;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Moves and resizes made while hidden or away from normal say nothing about the normal
        // bounds.
        if (watched != window_ || (event->type() != QEvent::Move && event->type() != QEvent::Resize)
            || !window_->isVisible() || AwayFromNormal(window_))
            return false;
        const QRect outer = window_->frameGeometry();
        const QSize area = WindowPlacement::AvailableAreaAt(outer).size();
        // A frame at least as large as the area in both directions is taken as an early maximised
        // size and ignored.
        if (outer.width() < area.width() || outer.height() < area.height())
            Outer = outer;
        return false;
    }

private:
    QWidget* window_;
};

TNormalBounds* FindNormalBounds(const QWidget* window)
{
    return window->findChild<TNormalBounds*>(QStringLiteral("NormalBounds"), Qt::FindDirectChildrenOnly);
}

// Runs an action once, when a window is first exposed: mapped, placed and framed by the window
// manager.
class TWhenMapped : public QObject {
public:
    TWhenMapped(QWindow* window, const QString& name, std::function<void()> action)
        : QObject(window), action_(std::move(action))
    {
        setObjectName(name);
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Expose && static_cast<QWindow*>(watched)->isExposed()) {
            // Detached before the action runs, so an action that causes another expose cannot
            // trigger it a second time.
            watched->removeEventFilter(this);
            deleteLater();
            action_();
        }
        return false;
    }

private:
    std::function<void()> action_;
};

// Maximises a window that is being shown once the window manager has mapped it at its normal
// bounds: mapped maximised, the window would have nothing else to be restored to.
class TMaximiseWhenShown : public QObject {
public:
    explicit TMaximiseWhenShown(QWidget* window) : QObject(window), window_(window)
    {
        setObjectName(QStringLiteral("MaximiseWhenShown"));
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_ && event->type() == QEvent::Show) {
            window_->removeEventFilter(this);
            deleteLater();
            QWidget* window = window_;
            WhenMapped(window, QStringLiteral("MaximiseWhenMapped"), [window]() {
                // Clears minimised, so a window shown minimised still comes up maximised.
                window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
            });
        }
        return false;
    }

private:
    QWidget* window_;
};

void Maximise(QWidget* window)
{
    // A visible window is maximised now. A hidden one gets a single TMaximiseWhenShown, which
    // waits for Show and then for the mapping.
    if (window->isVisible())
        window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowMaximized);
    else if (!window->findChild<TMaximiseWhenShown*>(QStringLiteral("MaximiseWhenShown"), Qt::FindDirectChildrenOnly))
        new TMaximiseWhenShown(window);
}

} // namespace

TPlacement PlacementOf(const QWidget* window)
{
    const TNormalBounds* normal = FindNormalBounds(window);
    // While maximised or minimised, the recorded normal bounds are returned if there are any;
    // otherwise the current frame is.
    const bool away = AwayFromNormal(window) && normal && normal->Outer.isValid();
    return {away ? normal->Outer : window->frameGeometry(), bool(window->windowState() & Qt::WindowMaximized)};
}

void ApplyPlacement(QWidget* window, const TPlacement& placement)
{
    // Bounds saved under another screen layout are fitted to the screen under their centre.
    const QRect outer = WindowPlacement::FitInto(placement.Outer, WindowPlacement::AvailableAreaAt(placement.Outer));
    const Qt::WindowStates state = window->windowState();
    // Already maximised and meant to stay so: nothing changes, and the recorded normal bounds are
    // kept.
    if (placement.Maximized && (state & Qt::WindowMaximized))
        return;
    TNormalBounds* normal = FindNormalBounds(window);
    if (!normal)
        normal = new TNormalBounds(window);
    // Returns to the normal state first, so the bounds set next are the normal ones.
    if (state & (Qt::WindowMaximized | Qt::WindowFullScreen))
        window->setWindowState(state & ~(Qt::WindowMaximized | Qt::WindowFullScreen));
    SetOuterBounds(window, outer);
    // Recorded directly, because the filter skips moves of a hidden window.
    normal->Outer = outer;
    // A non-maximised placement cancels any pending maximise left by an earlier call.
    if (placement.Maximized)
        Maximise(window);
    else
        delete window->findChild<TMaximiseWhenShown*>(QStringLiteral("MaximiseWhenShown"), Qt::FindDirectChildrenOnly);
}

void PlaceNewChild(QMdiSubWindow* window)
{
    QMdiArea* area = window->mdiArea();
    if (!area || !area->viewport()->isVisible())
        return;
    QStyleOptionTitleBar titleBar;
    titleBar.initFrom(window);
    // One cascade step is a title bar's height plus a frame's width.
    const int step = window->style()->pixelMetric(QStyle::PM_TitleBarHeight, &titleBar, window)
        + window->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, window);
    // The new window is already in the list, so it is not counted among the others.
    const int others = int(area->subWindowList().size()) - 1;
    window->setGeometry(WindowPlacement::NewChildPlace(area->viewport()->size(), step, others));
}

void BringToFront(QWidget* window)
{
    if (window->isMinimized())
        window->showNormal();
    else
        window->show();
    window->raise();
    // Raised before the window manager mapped it, a window is stacked where the window manager
    // chooses.
    const QString again = QStringLiteral("RaiseWhenMapped");
    QWindow* handle = window->windowHandle();
    // At most one pending raise per window, run once it is mapped.
    if (handle && !handle->isExposed() && !handle->findChild<QObject*>(again, Qt::FindDirectChildrenOnly))
        WhenMapped(window, again, [window]() { window->raise(); });
}

void WhenMapped(QWidget* window, const QString& name, std::function<void()> action)
{
    // A window with no native handle yet gets no action.
    if (window->windowHandle())
        new TWhenMapped(window->windowHandle(), name, std::move(action));
}
