#pragma once

#include <QString>
#include <QVariant>

class QWidget;

// Types Script into Widget: text in angle brackets is a key with its modifiers ("<Ctrl+Z>",
// "<Shift+Return>"), everything else is typed a character at a time (a character beyond ASCII
// as a key event carrying its text, a character written as two code units in one event).
void PlayKeys(QWidget* widget, const QString& script);
// What an input method learns from the widget.
QVariant AskInputMethod(QWidget* widget, Qt::InputMethodQuery query);
