#include "CpuWindow.h"

#include "CpuPanes.h"
#include "Flags.h"
#include "DebugBackEnd.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QSplitter>
#include <QStyle>
#include <QVBoxLayout>

namespace {

// The panes' widths and heights in pixels, from the fixed font the panes use and the style's
// frames, paddings and scroll bars: a cell of text is as wide as its characters plus the
// padding a table gives a column.
struct TPaneSizes {
    int Code, Registers, Flags, Memory, Stack; // widths
    int Top, Bottom;                            // heights
};

TPaneSizes PaneSizes()
{
    const QFontMetrics fixed(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    const QStyle* style = QApplication::style();
    const int frame = 2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth);
    const int bar = style->pixelMetric(QStyle::PM_ScrollBarExtent);
    const int padding = 2 * (style->pixelMetric(QStyle::PM_FocusFrameHMargin) + 1) + 1;
    auto columns = [&](std::initializer_list<int> characters) {
        int width = frame;
        for (int count : characters)
            width += fixed.horizontalAdvance(QString(count, u'0')) + padding;
        return width;
    };
    const int row = fixed.height() + 1;
    const int header = QFontMetrics(QApplication::font()).height() + padding;
    // Registers: "EFLAGS" beside 16 digits; the 16-bit layout's 14 rows and the Parts box.
    // Memory: a segment:offset address, 16 bytes and their 16 characters.
    // Stack: "[sp+0x10] [bp-0x10]", an address, a word and "return to " a label.
    return {columns({40}) + bar, columns({6, 16}) + bar, columns({2, 1}),
            columns({9, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 16}) + bar,
            columns({19, 9, 4, 18}) + bar,
            15 * row + header + frame, 8 * row + 2 * header + frame};
}

} // namespace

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
    const TPaneSizes panes = PaneSizes();
    resize(OpeningSize());
    top->setSizes({panes.Code, panes.Registers, panes.Flags});
    bottom->setSizes({panes.Memory, panes.Stack});
    outer->setSizes({panes.Top, panes.Bottom});
}

QSize TCpuWindow::OpeningSize()
{
    const TPaneSizes panes = PaneSizes();
    const QStyle* style = QApplication::style();
    const int handle = style->pixelMetric(QStyle::PM_SplitterWidth);
    const int frame = 2 * style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth) + 4;
    const int width = std::max(panes.Code + panes.Registers + panes.Flags, panes.Memory + panes.Stack) + 2 * handle;
    const int labels = 2 * QFontMetrics(QApplication::font()).lineSpacing();
    const int title = style->pixelMetric(QStyle::PM_TitleBarHeight);
    return {width + frame, panes.Top + panes.Bottom + handle + labels + title + frame};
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

// Until the new program's first stop the panes show nothing of the program before it.
void TCpuWindow::Reset()
{
    CodePane->ForgetSources();
    ShowState(TStopState(), {});
    SetStopped(false);
    SetPanesEnabled(false);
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
