#pragma once

#include "DebugState.h"

#include <QMdiSubWindow>

class QLabel;
class QSplitter;
class TCodePane;
class TFlagsPane;
class TMemoryPane;
class TRegistersPane;
class TStackPane;
struct TBreakpoint;

// The CPU window: code, registers, flags, stack and memory of the program being debugged, all
// in view at its opening size.
class TCpuWindow : public QMdiSubWindow {
    Q_OBJECT

public:
    explicit TCpuWindow(QWidget* parent);

    // What the window needs to show every register and flag, its code, memory and stack notes,
    // measured in the fixed font's cells; and the room beside it that the source's editor keeps.
    static QSize OpeningSize();
    static constexpr int EditorRoom = 320;

    void ShowState(const TStopState& state, const QList<TBreakpoint>& breakpoints);
    // While the program runs or after it ended nothing can be edited.
    void SetStopped(bool stopped);
    // The program ended: the panes keep its last state, greyed, without marks of change or of
    // the current instruction.
    void ShowEnded();
    // A new session begins: the panes are empty and greyed until its first stop.
    void Reset();
    void ShowMessage(const QString& text);
    // The height that shows the code, registers and flags as now, memory and stack given up.
    int WorkingHeight() const;
    // Puts the window at Place; a change of height goes to the memory and stack first.
    void PlaceKeepingWork(const QRect& place);

    TCodePane* CodePane;
    TRegistersPane* RegistersPane;
    TFlagsPane* FlagsPane;
    TStackPane* StackPane;
    TMemoryPane* MemoryPane;
    QLabel* Jumps;
    QLabel* Status;

private:
    void SetPanesEnabled(bool enabled);

    QSplitter* top_;   // code, registers and flags
    QSplitter* outer_; // those above memory and stack
    TStopState shown_;
    QList<TBreakpoint> breakpoints_;
};
