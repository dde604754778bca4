#pragma once

#include <QRect>
#include <QString>
#include <QStringList>

// Drives real X windows of a program started by an end-to-end test, through xdotool.
namespace XDriver {

// Runs xdotool with Arguments and returns what it printed; empty on failure.
QString Run(const QStringList& arguments);
// The id of the first window whose title matches Pattern (a regular expression), waiting up
// to TimeoutMs for it to appear; empty when none appeared.
QString WaitForWindow(const QString& pattern, int timeoutMs = 120000);
QRect Geometry(const QString& window);
// Clicks at Point of Window (window coordinates).
void Click(const QString& window, const QPoint& point);
// Gives Window the input focus, then presses Keys or types Text there.
void Keys(const QString& window, const QStringList& keys);
void Type(const QString& window, const QString& text);
// Whether a menu of the workbench whose main window is Window is open: a window of the
// program, without a name of its own, shows beside the main one.
bool MenuShows(const QString& window);

} // namespace XDriver
