#pragma once

#include <QObject>

class QWidget;

// Makes every dialog and message box of the program, whatever its parent, a window of the
// workbench's: the window manager keeps it above the workbench and offers no minimise or
// maximise button, so that no modal dialog can be lost from sight. Owned by the workbench.
class TDialogOwner : public QObject {
    Q_OBJECT

public:
    explicit TDialogOwner(QWidget* workbench);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* workbench_;
};
