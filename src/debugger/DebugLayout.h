#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRect>

class QMdiArea;
class QMdiSubWindow;
class TCpuWindow;

// Where the windows of a debugging session stand in the workbench's window area, so that none
// covers another: the CPU window at the top right, the program's console or DOS screen under it
// (the CPU window's memory and stack giving up height where the room is short), the editor with
// the marked line in the column beside them. A maximised editor is shown there for the session
// and maximised again at its end. A kind of window the user moved or resized stands where the
// user left it in the next session (kept in Norvel.ini).
class TDebugLayout : public QObject {
    Q_OBJECT

public:
    enum class TKind { Editor, Cpu, Console, DosScreen };

    TDebugLayout(QObject* parent, QMdiArea* area);

    // A session begins with Editor (null for none) holding the program's source.
    void Begin(QMdiSubWindow* editor);
    void SetCpu(TCpuWindow* cpu);
    // The program's console or DOS screen, as Kind says.
    void SetProgram(QMdiSubWindow* window, TKind kind);
    // The area all the session's windows want.
    QSize Wanted() const;
    // Puts the session's windows in their places in an area of Room (the area's own size when
    // empty); the editor keeps the focus.
    void Arrange(QSize room = QSize());
    // The marked line went to another editor: it is placed beside the others where it covers them.
    void ShowEditor(QMdiSubWindow* editor);
    // The session ended: an editor that was maximised is again; the program's window stays
    // behind it as the program left it.
    void End();

private:
    struct TPlaces {
        QRect Editor, Cpu, Program;
    };

    TPlaces Places(QSize area) const;
    int LeastProgramHeight(QSize area) const;
    QRect ProgramPlace(QSize area, const QRect& cpu, int working) const;
    QSize ProgramFrame() const;
    QWidget* Window(TKind kind) const;
    // The place of a kind of window: where the user left one last, else Fallback.
    QRect PlaceOf(TKind kind, const QRect& fallback, QSize area) const;
    void Put(TKind kind, const QRect& place);
    void PlaceEditor(const TPlaces& places);
    // Keeps in the settings file where the user moved or resized the session's windows.
    void KeepUserPlaces();

    QMdiArea* area_;
    QPointer<QMdiSubWindow> editor_;
    QPointer<QMdiSubWindow> maximised_; // the editor to maximise again at the session's end
    QPointer<TCpuWindow> cpu_;
    QPointer<QMdiSubWindow> program_;
    TKind programKind_ = TKind::Console;
    QHash<TKind, QRect> placed_; // where each window was put last
    QSize room_;
};
