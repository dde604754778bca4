#include "OuterSize.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>
#include <QWindowStateChangeEvent>
#include <optional>
#include <utility>

namespace {

QSize FrameExtent(const QWidget* window)
{
    return window->frameGeometry().size() - window->size();
}

// A fixed size stays fixed.
void SetInnerSize(QWidget* window, const QSize& size)
{
    if (window->minimumSize() == window->maximumSize())
        window->setFixedSize(size);
    else
        window->resize(size);
}

// Waits for the window manager's frame of a window that has none yet; when it comes, takes it
// off the inner size once. A window given a place is put back there until it is on the screen:
// a window manager moves a window that it frames at its place, when its frame at the inner
// size then reaches over the screen's edge. Goes once the window is on the screen.
class TFrameWatcher : public QObject {
public:
    TFrameWatcher(QWidget* window, bool shrink) : QObject(window), window_(window), shrunk_(!shrink)
    {
        setObjectName(QStringLiteral("FrameWatcher"));
        window->installEventFilter(this);
    }

    // Where the frame is to stand once it is there.
    void KeepPlace(const QPoint& place) { place_ = place; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // A window shown maximised or minimised keeps its outer size for when it is restored
        // (and resized while minimised, it would be shown again); restored from minimised, it
        // need not move or change its size.
        if (watched != window_ || !(event->type() == QEvent::Move || event->type() == QEvent::Resize || Restored(event))
            || (window_->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)))
            return false;
        const QSize frame = FrameExtent(window_);
        if (frame.isNull())
            return false;
        const bool onScreen = window_->windowHandle() && window_->windowHandle()->isExposed();
        if (onScreen || !place_) {
            // Gone before the resize, whose own events come back here at once.
            window_->removeEventFilter(this);
            deleteLater();
        }
        if (!std::exchange(shrunk_, true))
            SetInnerSize(window_, window_->size() - frame);
        // Once on the screen, the window is where the program or the user puts it.
        if (place_ && !onScreen && window_->pos() != *place_)
            window_->move(*place_);
        return false;
    }

private:
    static bool Restored(const QEvent* event)
    {
        return event->type() == QEvent::WindowStateChange
            && (static_cast<const QWindowStateChangeEvent*>(event)->oldState() & Qt::WindowMinimized);
    }

    QWidget* window_;
    std::optional<QPoint> place_;
    bool shrunk_;
};

TFrameWatcher* FindWatcher(QWidget* window)
{
    return window->findChild<TFrameWatcher*>(QStringLiteral("FrameWatcher"), Qt::FindDirectChildrenOnly);
}

// A window without a frame yet gets one watcher.
void WatchForFrame(QWidget* window)
{
    if (FrameExtent(window).isNull() && !FindWatcher(window))
        new TFrameWatcher(window, true);
}

void SetOuterSize(QWidget* window, const QSize& size)
{
    WatchForFrame(window);
    window->resize(size - FrameExtent(window));
}

} // namespace

void SetOuterWidth(QWidget* window, int width)
{
    SetOuterSize(window, QSize(width, window->frameGeometry().height()));
}

void SetOuterHeight(QWidget* window, int height)
{
    SetOuterSize(window, QSize(window->frameGeometry().width(), height));
}

void SetOuterBounds(QWidget* window, const QRect& outer)
{
    window->move(window->x(), outer.top());
    window->move(outer.left(), window->y());
    SetOuterWidth(window, outer.width());
    SetOuterHeight(window, outer.height());
    if (window->windowHandle() && window->windowHandle()->isExposed())
        return;
    TFrameWatcher* watcher = FindWatcher(window);
    if (!watcher)
        watcher = new TFrameWatcher(window, false);
    watcher->KeepPlace(outer.topLeft());
}

void SetFixedOuterSize(QWidget* window, const QSize& size)
{
    WatchForFrame(window);
    window->setFixedSize(size - FrameExtent(window));
}
