#pragma once

#include <QSize>

class QWidget;

// The width and height the program gives a top-level window are its outer size, the window
// manager's frame included. A frame is known only once the window manager has framed the
// window: until then it counts as none, and when it appears the window's inner size shrinks by
// it, so that the outer size stays as set.

// Sets the outer width, or the outer height, keeping the other.
void SetOuterWidth(QWidget* window, int width);
void SetOuterHeight(QWidget* window, int height);
// Fixes the outer size of a window the user cannot resize.
void SetFixedOuterSize(QWidget* window, const QSize& size);
