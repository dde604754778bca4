#pragma once

#include <QRect>

class QWidget;

// The width and height the program gives a top-level window are its outer size, the window
// manager's frame included. A frame is known only once the window manager has framed the
// window: until then it counts as none, and when it appears the window's inner size shrinks by
// it, so that the outer size stays as set.

// Sets the outer width, or the outer height, keeping the other.
void SetOuterWidth(QWidget* window, int width);
void SetOuterHeight(QWidget* window, int height);
// Moves and sizes a window by its outer bounds: top, left, width and height, in that order. A
// window manager that moves a window it has yet to frame (to keep the frame on the screen) is
// overruled once the frame is there.
void SetOuterBounds(QWidget* window, const QRect& outer);
// Fixes the outer size of a window the user cannot resize.
void SetFixedOuterSize(QWidget* window, const QSize& size);
