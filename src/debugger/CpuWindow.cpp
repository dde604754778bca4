#include "CpuWindow.h"

#include "CpuPanes.h"
#include "Flags.h"
#include "DebugBackEnd.h"

#include <QLabel>
#include <QSplitter>
#include <QVBoxLayout>

TCpuWindow::TCpuWindow(QWidget* parent)
    : QMdiSubWindow(parent), CodePane(new TCodePane(this)), RegistersPane(new TRegistersPane(this)),
      FlagsPane(new TFlagsPane(this)), StackPane(new TStackPane(this)), MemoryPane(new TMemoryPane(this)),
      Jumps(new QLabel(this)), Status(new QLabel(this)), top_(new QSplitter(Qt::Horizontal)),
      outer_(new QSplitter(Qt::Vertical))
{
    setWindowTitle(QStringLiteral("CPU"));
    setAttribute(Qt::WA_DeleteOnClose);
    // Code, registers and flags above; memory and stack below, as the classic CPU windows had them.
    QSplitter* top = top_;
    top->addWidget(CodePane);
    top->addWidget(RegistersPane);
    top->addWidget(FlagsPane);
    top->setStretchFactor(0, 1);
    top->setStretchFactor(1, 0);
    top->setStretchFactor(2, 0);
    auto* bottom = new QSplitter(Qt::Horizontal);
    bottom->addWidget(MemoryPane);
    bottom->addWidget(StackPane);
    bottom->setStretchFactor(0, 3);
    bottom->setStretchFactor(1, 2);
    QSplitter* outer = outer_;
    outer->addWidget(top);
    outer->addWidget(bottom);
    outer->setStretchFactor(0, 3);
    outer->setStretchFactor(1, 2);
    auto* body = new QWidget(this);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(outer, 1);
    layout->addWidget(Jumps);
    layout->addWidget(Status);
    Status->setWordWrap(true);
    setWidget(body);
    resize(OpeningSize);
    top->setSizes({450, 180, 70});
    outer->setSizes({300, 170});
}

void TCpuWindow::ShowState(const TStopState& state, const QList<TBreakpoint>& breakpoints)
{
    shown_ = state;
    breakpoints_ = breakpoints;
    SetPanesEnabled(true);
    CodePane->Show(state, breakpoints);
    RegistersPane->Show(state);
    FlagsPane->Show(state);
    StackPane->Show(state);
    MemoryPane->Show(state);
    const TRegisterValue* flags = state.Flags();
    Jumps->setText(flags ? QStringLiteral("Jumps taken: ") + JumpsTaken(flags->Value).join(u' ') : QString());
}

void TCpuWindow::SetStopped(bool stopped)
{
    RegistersPane->SetEditable(stopped);
}

void TCpuWindow::ShowEnded()
{
    TStopState last = shown_;
    last.Pc = ~quint64(0);
    for (TRegisterValue& reg : last.Registers) {
        reg.Changed = false;
        reg.Before = reg.Value;
    }
    last.Stack.Changed.fill(false);
    for (TMemoryRegion& region : last.Memory)
        region.Changed.fill(false);
    ShowState(last, breakpoints_);
    SetStopped(false);
    SetPanesEnabled(false);
    Jumps->clear();
}

void TCpuWindow::Reset()
{
    shown_ = TStopState();
    CodePane->ForgetSources();
    SetPanesEnabled(true);
}

void TCpuWindow::SetPanesEnabled(bool enabled)
{
    for (QWidget* pane : std::initializer_list<QWidget*>{CodePane, RegistersPane, FlagsPane, StackPane, MemoryPane})
        pane->setEnabled(enabled);
}

void TCpuWindow::ShowMessage(const QString& text)
{
    Status->setText(text);
}

int TCpuWindow::WorkingHeight() const
{
    return height() - outer_->sizes().value(1) - outer_->handleWidth();
}

void TCpuWindow::PlaceKeepingWork(const QRect& place)
{
    const int working = outer_->sizes().value(0);
    setGeometry(place);
    outer_->setSizes({working, std::max(0, outer_->height() - outer_->handleWidth() - working)});
}
