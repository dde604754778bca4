#include "OuterSize.h"

#include <QEvent>
#include <QWidget>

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
// off the inner size once, then goes.
class TFrameWatcher : public QObject {
public:
    explicit TFrameWatcher(QWidget* window) : QObject(window), window_(window)
    {
        setObjectName(QStringLiteral("FrameWatcher"));
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == window_ && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
            const QSize frame = FrameExtent(window_);
            if (!frame.isNull()) {
                // Gone before the resize, whose own events come back here at once.
                window_->removeEventFilter(this);
                deleteLater();
                if (!(window_->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
                    SetInnerSize(window_, window_->size() - frame);
            }
        }
        return false;
    }

private:
    QWidget* window_;
};

// A window without a frame yet gets one watcher.
void WatchForFrame(QWidget* window)
{
    if (FrameExtent(window).isNull()
        && !window->findChild<TFrameWatcher*>(QStringLiteral("FrameWatcher"), Qt::FindDirectChildrenOnly))
        new TFrameWatcher(window);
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

void SetFixedOuterSize(QWidget* window, const QSize& size)
{
    WatchForFrame(window);
    window->setFixedSize(size - FrameExtent(window));
}
