#pragma once

#include <QRect>
#include <QString>
#include <functional>

class QMdiSubWindow;
class QWidget;

// Where the program's windows open, and how a stored placement comes back. Every rectangle of a
// top-level window here is its outer bounds (the window manager's frame included), in screen
// pixels.
namespace WindowPlacement {

// Outer bounds no larger than Area and inside it, moved no further than they need to be.
QRect FitInto(const QRect& outer, const QRect& area);

// The available area (the screen less its panels) of the screen that holds the middle of
// Outer, or of the primary screen when none does.
QRect AvailableAreaAt(const QRect& outer);

// The size of a window that reads at length (the help viewer) on a screen whose available
// area is Area: half its width and three quarters of its height, at least 640 x 480 where the
// area has that much.
QSize ReadingSize(const QRect& area);

// A place in Area for a window of Size that keeps clear of Avoid (the window that asked for
// it): on its right, else on its left, else below or above it. When none of those has room, a
// place that keeps clear of Caret's line across Avoid, below or above it, as high as the room
// there allows; when even that has no room, the middle of Area.
QRect Beside(const QSize& size, const QRect& avoid, const QRect& caret, const QRect& area);

// The place of a new window in an MDI area of size Area when Others windows are open there:
// most of the area, each new window Step lower and to the right of the one before, back at the
// top left after as many steps as a third of the area's height holds. This is the default
// placement of a new MDI child on the platform the program stands in for.
QRect NewChildPlace(const QSize& area, int step, int others);

} // namespace WindowPlacement

// What is stored of a top-level window's placement: its outer bounds in the normal state (also
// while it is maximised or minimised), and whether it is maximised.
struct TPlacement {
    QRect Outer;
    bool Maximized = false;
};

TPlacement PlacementOf(const QWidget* window);
// Gives Window a stored placement fitted into the available area of the screen it falls on:
// the outer top, left, width and height, in that order, or maximised over its normal bounds.
// Nothing changes for a maximised window that stays maximised.
void ApplyPlacement(QWidget* window, const TPlacement& placement);

// Gives a window just added to its MDI area the place NewChildPlace tells, once the area is
// on the screen (before that the platform places it when it shows).
void PlaceNewChild(QMdiSubWindow* window);

// Shows a top-level window normally, in front of the program's other windows, also when the
// window manager has yet to map it (and would stack a window that takes no focus below the
// active one); the focus stays where it is.
void BringToFront(QWidget* window);

// Runs Action once, when the shown Window is first exposed (mapped, placed and framed by the
// window manager); Name tells the waiting action among the window's children.
void WhenMapped(QWidget* window, const QString& name, std::function<void()> action);
