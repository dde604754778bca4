#pragma once

#include <QString>

class QLabel;
class QWidget;

// Setters that change a control, and so repaint it, only when the value is new.
void SetCaption(QLabel* label, const QString& text);
void SetEnabled(QWidget* control, bool enabled);
// A light of the workbench: lime when lit, red when not.
void SetLight(QLabel* light, bool lit);
