#pragma once

#include <QPlainTextEdit>

// The editor's text area: a plain-text edit whose every way of taking data in (Paste, Ctrl+V,
// Shift+Insert, the middle click, a drop) inserts the offered plain text, and nothing when none
// is offered. The stock control takes the first offered format without checking that there is
// one, and crashes when a program owns the clipboard but offers nothing.
class TTextArea : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit TTextArea(QWidget* parent = nullptr) : QPlainTextEdit(parent) {}

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
};
