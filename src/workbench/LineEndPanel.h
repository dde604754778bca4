#pragma once

#include <QFrame>
#include <QPointer>

class QLabel;
class QMdiArea;
class TEditForm;

// The status-bar panel that shows the line ends of the active editor window: "CR LF", "LF",
// "CR" or "Mixed"; empty while no editor window is active. A click on it offers the window's
// Line Ends menu.
class TLineEndPanel : public QFrame {
    Q_OBJECT

public:
    TLineEndPanel(QMdiArea* area, QWidget* parent);

    QLabel* Caption = nullptr;

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void Follow(TEditForm* editor);
    void ShowLineEnds();

    QPointer<TEditForm> editor_;
};
