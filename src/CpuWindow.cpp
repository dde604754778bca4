/*
 * Lays out the five panes of the CPU window in nested splitters above a status line, and hands
 * each stop state from the debugger to every pane. The window itself does no debugging: the caller
 * supplies the stopped state, the breakpoints and the messages, and says when editing is allowed.
 */
#include "CpuWindow.h"

#include "CpuPanes.h"
#include "GdbSession.h"

#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>

// Each pane is created with the window as parent and is then moved into a splitter when it is
// added there.
TCpuWindow::TCpuWindow(QWidget* parent)
    : QMdiSubWindow(parent), CodePane(new TCodePane(this)), RegistersPane(new TRegistersPane(this)),
      FlagsPane(new TFlagsPane(this)), StackPane(new TStackPane(this)), MemoryPane(new TMemoryPane(this)),
      Status(new QLabel(this))
{
    setWindowTitle(QStringLiteral("CPU"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Registers, flags and stack are stacked on the right; code stands beside them at a 3:2 share,
    // and that row stands above memory at 3:1.
    auto* right = new QSplitter(Qt::Vertical);
    right->addWidget(RegistersPane);
    right->addWidget(FlagsPane);
    right->addWidget(StackPane);
    auto* top = new QSplitter(Qt::Horizontal);
    top->addWidget(CodePane);
    top->addWidget(right);
    top->setStretchFactor(0, 3);
    top->setStretchFactor(1, 2);
    auto* outer = new QSplitter(Qt::Vertical);
    outer->addWidget(top);
    outer->addWidget(MemoryPane);
    outer->setStretchFactor(0, 3);
    outer->setStretchFactor(1, 1);
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(outer, 1);
    layout->addWidget(Status);
    // Long debugger messages wrap onto more lines instead of widening the window.
    Status->setWordWrap(true);
    setWidget(body);
    resize(760, 560);
}

void TCpuWindow::ShowState(const TStopState& state, const QList<TBreakpoint>& breakpoints)
{
    // Each pane is given the same state; only the code pane also receives the breakpoints.
    CodePane->Show(state, breakpoints);
    RegistersPane->Show(state);
    FlagsPane->Show(state);
    StackPane->Show(state);
    MemoryPane->Show(state);
}

void TCpuWindow::SetStopped(bool stopped)
{
    // Of the panes, only the registers pane changes with this call; the others stay as they are.
    RegistersPane->SetEditable(stopped);
}

void TCpuWindow::ShowMessage(const QString& text)
{
    Status->setText(text);
}
