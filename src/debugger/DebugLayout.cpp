#include "DebugLayout.h"

#include "ConsoleWindow.h"
#include "CpuWindow.h"
#include "DosScreen.h"
#include "SettingKeys.h"

#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QScreen>
#include <QStyle>

namespace {

using TKind = TDebugLayout::TKind;

// Lines of output a console shows at least beside the CPU window.
constexpr int LeastConsoleLines = 5;

// The height of a console that shows Lines of output.
int ConsoleHeight(const TConsoleWindow& console, int lines)
{
    const QMargins margins = console.layout()->contentsMargins();
    const QPlainTextEdit& output = *console.Output;
    return margins.top() + margins.bottom() + console.layout()->spacing() + console.Input->sizeHint().height()
        + 2 * output.frameWidth() + int(2 * output.document()->documentMargin())
        + output.fontMetrics().lineSpacing() * lines;
}

const TTextKey& PlaceKey(TKind kind)
{
    switch (kind) {
    case TKind::Editor:
        return SettingKeys::DebugEditorPlace;
    case TKind::Cpu:
        return SettingKeys::DebugCpuPlace;
    case TKind::Console:
        return SettingKeys::DebugConsolePlace;
    case TKind::DosScreen:
        break;
    }
    return SettingKeys::DebugDosScreenPlace;
}

QString PlaceText(const QRect& place)
{
    return QStringLiteral("%1,%2,%3,%4").arg(place.left()).arg(place.top()).arg(place.width()).arg(place.height());
}

// The place a text of PlaceText names; a null one for any other text.
QRect PlaceFromText(const QString& text)
{
    const QStringList parts = text.split(u',');
    QList<int> numbers;
    for (const QString& part : parts) {
        bool number = false;
        numbers.append(part.trimmed().toInt(&number));
        if (!number)
            return {};
    }
    if (numbers.size() != 4 || numbers[2] <= 0 || numbers[3] <= 0)
        return {};
    return {numbers[0], numbers[1], numbers[2], numbers[3]};
}

// Place made to fit Area: no larger than it, and inside it.
QRect FittedInto(QRect place, QSize area)
{
    place.setSize(place.size().boundedTo(area));
    place.moveLeft(std::clamp(place.left(), 0, area.width() - place.width()));
    place.moveTop(std::clamp(place.top(), 0, area.height() - place.height()));
    return place;
}

} // namespace

TDebugLayout::TDebugLayout(QObject* parent, QMdiArea* area)
    : QObject(parent), area_(area)
{
}

void TDebugLayout::Begin(QMdiSubWindow* editor)
{
    KeepUserPlaces();
    editor_ = editor;
    maximised_ = editor && editor->isMaximized() ? editor : nullptr;
    if (maximised_)
        maximised_->showNormal();
}

void TDebugLayout::SetCpu(TCpuWindow* cpu)
{
    KeepUserPlaces();
    cpu_ = cpu;
}

void TDebugLayout::SetProgram(QMdiSubWindow* window, TKind kind)
{
    KeepUserPlaces();
    program_ = window;
    programKind_ = kind;
}

QSize TDebugLayout::Wanted() const
{
    const QSize cpu = TCpuWindow::OpeningSize();
    const QSize screen = area_->screen()->availableGeometry().size();
    const int program = program_ ? ProgramFrame().height() + LeastProgramHeight(screen) : 0;
    return {cpu.width() + TCpuWindow::EditorRoom, cpu.height() + program};
}

void TDebugLayout::Arrange(QSize room)
{
    KeepUserPlaces();
    room_ = room.isEmpty() ? area_->viewport()->size() : room;
    const TPlaces places = Places(room_);
    if (cpu_)
        Put(TKind::Cpu, places.Cpu);
    if (program_)
        Put(programKind_, places.Program);
    PlaceEditor(places);
}

void TDebugLayout::ShowEditor(QMdiSubWindow* editor)
{
    if (!editor || editor == editor_)
        return;
    KeepUserPlaces();
    editor_ = editor;
    if (!maximised_ && editor->isMaximized()) {
        maximised_ = editor;
        editor->showNormal();
    }
    PlaceEditor(Places(room_.isEmpty() ? area_->viewport()->size() : room_));
}

void TDebugLayout::End()
{
    KeepUserPlaces();
    if (maximised_) {
        area_->setActiveSubWindow(maximised_);
        maximised_->showMaximized();
    }
    maximised_ = nullptr;
    room_ = QSize();
}

// The CPU window at the top right; the program's window under it, or under its code, registers
// and flags where the room is short; the editor in the column left of them.
TDebugLayout::TPlaces TDebugLayout::Places(QSize area) const
{
    TPlaces places;
    // The editor keeps its room beside the CPU window, on a narrow area half of it.
    const QSize opening = TCpuWindow::OpeningSize();
    const int cpuWidth = std::min(opening.width(), std::max(area.width() - TCpuWindow::EditorRoom, area.width() / 2));
    const QSize cpuSize = QSize(cpuWidth, opening.height()).boundedTo(area);
    places.Cpu = PlaceOf(TKind::Cpu, QRect(QPoint(area.width() - cpuSize.width(), 0), cpuSize), area);
    if (program_) {
        const int working = places.Cpu.top() + (cpu_ ? cpu_->WorkingHeight() : 0);
        const QRect own = ProgramPlace(area, places.Cpu, working);
        places.Program = PlaceOf(programKind_, own, area);
        if (places.Program == own && own.top() <= places.Cpu.bottom())
            places.Cpu.setBottom(own.top() - 1);
    }
    QRect editor(0, 0, places.Cpu.left(), area.height());
    if (program_ && places.Program.left() < editor.right())
        editor.setBottom(places.Program.top() - 1);
    places.Editor = PlaceOf(TKind::Editor, editor, area);
    return places;
}

// The height the program's window wants in an area: a few lines of a console, the DOS screen
// at the largest whole scale the area holds.
int TDebugLayout::LeastProgramHeight(QSize area) const
{
    if (auto* console = qobject_cast<TConsoleWindow*>(program_->widget()))
        return ConsoleHeight(*console, LeastConsoleLines);
    return TDosScreen::SizeFor(area - ProgramFrame()).height();
}

// The console as wide as the CPU window, the DOS screen as large as it fits; each under the
// whole CPU window where that leaves it its height, else under the CPU window's part down to
// Working.
QRect TDebugLayout::ProgramPlace(QSize area, const QRect& cpu, int working) const
{
    const QSize frame = ProgramFrame();
    const bool roomUnder = area.height() - cpu.bottom() - 1 - frame.height() >= LeastProgramHeight(area);
    const int top = roomUnder ? cpu.bottom() + 1 : working;
    const QSize room(area.width(), area.height() - top);
    const bool dos = programKind_ == TKind::DosScreen;
    const QSize size = dos ? TDosScreen::SizeFor(room - frame) + frame : QSize(cpu.width(), room.height());
    return {QPoint(area.width() - size.width(), top), size};
}

// What the program window's frame adds to what it holds.
QSize TDebugLayout::ProgramFrame() const
{
    if (program_->isVisible() && program_->widget())
        return program_->size() - program_->widget()->size();
    const int border = program_->style()->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, program_);
    const int title = program_->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, program_);
    return {2 * border, title + border};
}

QWidget* TDebugLayout::Window(TKind kind) const
{
    switch (kind) {
    case TKind::Editor:
        return editor_;
    case TKind::Cpu:
        return cpu_;
    case TKind::Console:
    case TKind::DosScreen:
        break;
    }
    return kind == programKind_ ? program_ : nullptr;
}

QRect TDebugLayout::PlaceOf(TKind kind, const QRect& fallback, QSize area) const
{
    const QRect kept = PlaceFromText(Read(TIniFile(), PlaceKey(kind)));
    return kept.isNull() ? fallback : FittedInto(kept, area);
}

void TDebugLayout::Put(TKind kind, const QRect& place)
{
    QWidget* window = Window(kind);
    if (kind == TKind::Cpu)
        cpu_->PlaceKeepingWork(place);
    else
        window->setGeometry(place);
    placed_[kind] = window->geometry();
}

// An editor left maximised, or over the others, goes to its place; the editor keeps the focus.
void TDebugLayout::PlaceEditor(const TPlaces& places)
{
    if (!editor_)
        return;
    const QRect now = editor_->geometry();
    const bool covers = (cpu_ && now.intersects(places.Cpu)) || (program_ && now.intersects(places.Program));
    if (editor_ == maximised_ || covers)
        Put(TKind::Editor, places.Editor);
    area_->setActiveSubWindow(editor_);
}

void TDebugLayout::KeepUserPlaces()
{
    for (auto placed = placed_.begin(); placed != placed_.end(); ++placed) {
        const QWidget* window = Window(placed.key());
        if (!window || !window->isVisible() || window->isMaximized() || window->isMinimized()
            || window->geometry() == placed.value())
            continue;
        placed.value() = window->geometry();
        TIniFile file;
        Write(file, PlaceKey(placed.key()), PlaceText(placed.value()));
    }
}
