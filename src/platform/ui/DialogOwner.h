#pragma once

#include <QObject>

class QWidget;
class QWindow;

// Makes every dialog and message box of the program, whatever its parent, a window of the
// workbench's: the window manager keeps it above the workbench and offers no minimise or
// maximise button, so that no modal dialog can be lost from sight. A window kept in front of
// the workbench (the help viewer) is the workbench's too, and a dialog of such a window is that
// window's. Owned by the workbench.
class TDialogOwner : public QObject {
    Q_OBJECT

public:
    explicit TDialogOwner(QWidget* workbench);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWindow* OwnerOf(const QWidget* widget) const;

    QWidget* workbench_;
};

// Makes Window, a top-level window that is no modal dialog, one that the window manager keeps
// in front of the workbench; it is minimised with the workbench, so it offers no minimise
// button of its own, and it can be maximised.
void KeepInFrontOfWorkbench(QWidget* window);
