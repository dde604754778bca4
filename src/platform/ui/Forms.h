#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class QMdiArea;
class QMenu;
class QWidget;

// One menu of a form's menu bar with its group index, for merging a child's bar into the frame's.
struct TMenuEntry {
    QMenu* Menu;
    int GroupIndex;
};
using TMainMenu = QList<TMenuEntry>;

// The bar shown while Child is active: a child menu replaces every frame menu of its group
// index, and the menus are ordered by group index.
QList<QMenu*> MergeMenus(const TMainMenu& frame, const TMainMenu& child);

// The close action of a form's close event.
enum class TCloseAction { caNone, caHide, caFree };

// Makes Form one of the program's forms: the workbench, an editor window, a dialog of its own.
// Message boxes, file and font dialogs, the help viewer and console windows are none.
void DeclareForm(QWidget* form);
// The program's form a widget belongs to; null for a widget of any other window.
QWidget* FormOf(QWidget* widget);

// Raises the activation of Form: the focus entering one of Form's own controls while the form
// that last held the focus was another form of the program, or none. Other windows do not
// count: after a message box or a file dialog closes, the form before it still held the focus
// last. It is detected from the mouse press or focus-in that reaches the control, so it runs
// before the click it causes.
class TActivationWatcher : public QObject {
    Q_OBJECT

public:
    TActivationWatcher(QWidget* form, std::function<void()> onActivate);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Enter(QWidget* target);

    QWidget* form_;
    std::function<void()> onActivate_;
    QPointer<QWidget> lastForm_;
};

// Window arrangement inside an MDI area.
void TileSideBySide(QMdiArea* area);
void TileStacked(QMdiArea* area);
void CascadeWindows(QMdiArea* area);
void ArrangeIcons(QMdiArea* area);
