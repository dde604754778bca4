#pragma once

#include "DebugState.h"

#include <QMdiSubWindow>

class QLabel;
class TCodePane;
class TFlagsPane;
class TMemoryPane;
class TRegistersPane;
class TStackPane;
struct TBreakpoint;

// The CPU window: code, registers, flags, stack and memory of the program being debugged.
class TCpuWindow : public QMdiSubWindow {
    Q_OBJECT

public:
    explicit TCpuWindow(QWidget* parent);

    void ShowState(const TStopState& state, const QList<TBreakpoint>& breakpoints);
    // While the program runs or after it ended nothing can be edited.
    void SetStopped(bool stopped);
    void ShowMessage(const QString& text);

    TCodePane* CodePane;
    TRegistersPane* RegistersPane;
    TFlagsPane* FlagsPane;
    TStackPane* StackPane;
    TMemoryPane* MemoryPane;
    QLabel* Status;
};
