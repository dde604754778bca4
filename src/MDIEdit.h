#pragma once

#include "Forms.h"

#include <QMdiSubWindow>

class QPlainTextEdit;
class TFrameForm;

// An editor window: one plain-text document inside the workbench.
class TEditForm : public QMdiSubWindow {
    Q_OBJECT

public:
    // Creates the window inside Owner's MDI area, hidden until shown.
    explicit TEditForm(TFrameForm* Owner);

    // Face, size and colour from the settings store; raises ERangeError for a colour out of range.
    void ApplyStoredFont();
    void Open(const QString& FileName);

    QPlainTextEdit* Memo1 = nullptr;
    TMainMenu MainMenu1;

public slots:
    void FormCloseQuery(bool& CanClose);
    void FormClose(TCloseAction& Action);
};
