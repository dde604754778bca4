#include "DebugCommands.h"

#include "CommandLine.h"
#include "ConsoleWindow.h"
#include "CpuPanes.h"
#include "CpuText.h"
#include "CpuWindow.h"
#include "DebugLayout.h"
#include "DebugMarks.h"
#include "DosPrograms.h"
#include "DosScreen.h"
#include "Errors.h"
#include "FileNames.h"
#include "FileSystem.h"
#include "GdbCommands.h"
#include "DosSession.h"
#include "GdbSession.h"
#include "IniFile.h"
#include "MDIEdit.h"
#include "PseudoTerminal.h"
#include "SettingKeys.h"
#include "SettingsStore.h"
#include "TextArea.h"
#include "TextBuffer.h"
#include "Workbench.h"

#include <QDir>
#include <QInputDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScreen>
#include <QTimer>

namespace {

// What a memory fault tells of the access that failed: ": writing address 0".
QString FaultText(const TStopState& state)
{
    if (!state.FaultAddress)
        return {};
    const QString address = *state.FaultAddress == 0 ? QStringLiteral("0")
                                                      : QStringLiteral("0x%1").arg(*state.FaultAddress, 0, 16);
    const char* access = state.FaultAccess == TMemoryAccess::Write  ? "writing "
                         : state.FaultAccess == TMemoryAccess::Read ? "reading "
                                                                    : "";
    return QStringLiteral(": %1address %2").arg(QLatin1String(access), address);
}

} // namespace

TDebugCommands::TDebugCommands(TWorkbench* workbench)
    : QObject(workbench->Window()), workbench_(workbench), runningShown_(new QTimer(this)),
      marks_(new TDebugMarks(this, [this](const QString& file) {
          QList<TTextArea*> areas;
          for (TEditForm* editor : EditorsOf(file))
              areas.append(editor->Memo1);
          return areas;
      })),
      layout_(new TDebugLayout(this, workbench->WindowArea()))
{
    CreateMenu();
    UpdateActions();
    runningShown_->setSingleShot(true);
    runningShown_->setInterval(RunningShownAfterMs);
    connect(runningShown_, &QTimer::timeout, this, [this]() {
        if (!session_ || session_->Phase() != TDebugBackEnd::TPhase::Running)
            return;
        ShowStatus(QStringLiteral("Running\u2026"));
        ShowCurrentLine(QString(), 0);
    });
    // An edit that moves the stopped line moves what the status bar says of it.
    connect(marks_, &TDebugMarks::CurrentLineMoved, this, [this]() {
        if (IsStopped())
            ShowStatus(StopText());
    });
    // A window opened on a file shows the file's breakpoints.
    connect(workbench_->WindowArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* window) {
        if (auto* editor = qobject_cast<TEditForm*>(window); editor && !editor->FileName.isEmpty())
            marks_->Attach(editor->Memo1, GdbCommands::SamePath(editor->FileName));
    });
}

void TDebugCommands::CreateMenu()
{
    Debug1 = new QMenu(QStringLiteral("&Debug"), workbench_->Window());
    auto add = [this](const char* caption, const char* keys, void (TDebugCommands::*handler)()) {
        QAction* action = Debug1->addAction(QString::fromLatin1(caption));
        if (*keys)
            action->setShortcut(QKeySequence(QString::fromLatin1(keys)));
        action->setShortcutContext(Qt::ApplicationShortcut);
        ConnectHandler(action, &QAction::triggered, this, [this, handler]() { (this->*handler)(); });
        return action;
    };
    StartContinue1 = add("&Start/Continue", "F5", &TDebugCommands::StartContinue1Click);
    StepOver1 = add("Step &Over", "F10", &TDebugCommands::StepOver1Click);
    StepInto1 = add("Step &Into", "F11", &TDebugCommands::StepInto1Click);
    StepOut1 = add("Step O&ut", "Shift+F11", &TDebugCommands::StepOut1Click);
    RunToCursor1 = add("&Run to Cursor", "Ctrl+F10", &TDebugCommands::RunToCursor1Click);
    StepBack1 = add("Step &Back", "Ctrl+Shift+F11", &TDebugCommands::StepBack1Click);
    Debug1->addSeparator();
    ToggleBreakpoint1 = add("Toggle &Breakpoint", "F9", &TDebugCommands::ToggleBreakpoint1Click);
    Stop1 = add("S&top", "Shift+F5", &TDebugCommands::Stop1Click);
    // Ctrl+Break: the Pause key with Ctrl.
    Break1 = add("Brea&k", "Ctrl+Pause", &TDebugCommands::Break1Click);
    Debug1->addSeparator();
    Arguments1 = add("&Arguments...", "", &TDebugCommands::Arguments1Click);
}

bool TDebugCommands::IsStopped() const
{
    return session_ && session_->Phase() == TDebugBackEnd::TPhase::Stopped;
}

// In the CPU window's code pane every step is one instruction.
bool TDebugCommands::ByInstruction() const
{
    return cpu_ && cpu_->CodePane->hasFocus();
}

void TDebugCommands::StartContinue1Click()
{
    if (IsStopped()) {
        SendBreakpoints();
        session_->Continue();
    } else if (!session_ || !session_->IsActive()) {
        StartSession(false);
    }
}

// A step as the first command starts the program and stops where it begins.
void TDebugCommands::Step(TStepKind kind)
{
    if (IsStopped()) {
        SendBreakpoints();
        session_->Step(kind, ByInstruction());
    } else if (!session_ || !session_->IsActive()) {
        StartSession(true);
    }
}

void TDebugCommands::SendBreakpoints()
{
    if (session_)
        session_->SetBreakpoints(WantedBreakpoints());
}

QList<TBreakpoint> TDebugCommands::WantedBreakpoints() const
{
    QList<TBreakpoint> wanted;
    for (auto file = marks_->Table().cbegin(); file != marks_->Table().cend(); ++file) {
        for (int line : file.value())
            wanted.append({file.key(), line});
    }
    return wanted;
}

void TDebugCommands::StepOver1Click()
{
    Step(TStepKind::Over);
}

void TDebugCommands::StepInto1Click()
{
    Step(TStepKind::Into);
}

void TDebugCommands::StepOut1Click()
{
    Step(TStepKind::Out);
}

void TDebugCommands::StepBack1Click()
{
    if (IsStopped())
        session_->Step(TStepKind::Back, ByInstruction());
}

void TDebugCommands::RunToCursor1Click()
{
    if (!IsStopped())
        return;
    SendBreakpoints();
    if (ByInstruction()) {
        if (const TInstruction* instruction = cpu_->CodePane->SelectedInstruction())
            session_->RunToAddress(instruction->Address);
        return;
    }
    const auto [file, line] = CaretLine();
    if (!file.isEmpty())
        session_->RunToLine(file, line);
}

std::pair<QString, int> TDebugCommands::CaretLine() const
{
    const TEditForm* editor = workbench_->ActiveMDIChild();
    if (!editor || editor->FileName.isEmpty())
        return {};
    const qsizetype line = editor->Memo1->buffer().LineOf(editor->Memo1->position());
    return {GdbCommands::SamePath(editor->FileName), int(line) + 1};
}

QList<TEditForm*> TDebugCommands::EditorsOf(const QString& file) const
{
    const QString wanted = GdbCommands::SamePath(file);
    QList<TEditForm*> editors;
    for (int i = 0; i < workbench_->MDIChildCount(); ++i) {
        TEditForm* editor = workbench_->MDIChildren(i);
        if (editor && !editor->FileName.isEmpty() && GdbCommands::SamePath(editor->FileName) == wanted)
            editors.insert(editor == workbench_->ActiveMDIChild() ? 0 : editors.size(), editor);
    }
    return editors;
}

QList<int> TDebugCommands::BreakpointLines(const QString& file) const
{
    return marks_->Lines(GdbCommands::SamePath(file));
}

void TDebugCommands::ToggleBreakpoint1Click()
{
    auto [file, line] = CaretLine();
    if (ByInstruction()) {
        const TInstruction* instruction = cpu_->CodePane->SelectedInstruction();
        if (!instruction || instruction->Line == 0) {
            ShowStatus(QStringLiteral("Breakpoints go on source lines; this instruction has none."));
            return;
        }
        file = GdbCommands::SamePath(instruction->File);
        line = instruction->Line;
    }
    if (file.isEmpty())
        return;
    marks_->Toggle(file, line);
    SendBreakpoints();
}

void TDebugCommands::Stop1Click()
{
    if (session_)
        session_->Stop();
}

void TDebugCommands::Break1Click()
{
    if (session_ && session_->Phase() == TDebugBackEnd::TPhase::Running)
        session_->Break();
}

void TDebugCommands::Arguments1Click()
{
    bool accepted = false;
    const QString arguments = QInputDialog::getText(workbench_->Window(), QStringLiteral("Arguments"),
                                                    QStringLiteral("Arguments of the debugged program:"),
                                                    QLineEdit::Normal, Settings.DebugArguments, &accepted);
    if (!accepted)
        return;
    TIniFile file;
    Write(file, SettingKeys::DebugArguments, arguments);
    workbench_->LoadSettings();
}

// Why the program cannot be debugged; empty when it can.
QString TDebugCommands::StartRefusal(const QString& program) const
{
    if (program.isEmpty())
        return QStringLiteral("Open the program's source file to debug it.");
    if (!FileSystem::FileExists(program))
        return QStringLiteral("%1 does not exist: build the program first.").arg(program);
    if (!IsDosProgram(program) && !QFileInfo(program).isExecutable())
        return QStringLiteral("%1 cannot be run: it is not marked executable. Build it again, or set its "
                              "execute permission.")
            .arg(program);
    return {};
}

QString TDebugCommands::ProgramToDebug() const
{
    const QString current = workbench_->CurrentFileName();
    if (current.isEmpty())
        return program_;
    const QString program = FileNames::ChangeFileExt(current, QStringLiteral(".exe"));
    // A program assembled straight into a .COM has no .exe beside it.
    const QString onDisk = FileSystem::FindOnDisk(program);
    const QString com = FileSystem::FindOnDisk(FileNames::ChangeFileExt(current, QStringLiteral(".com")));
    return !onDisk.isEmpty() ? onDisk : !com.isEmpty() ? com : program;
}

// A DOS program runs on the workbench's own DOS machine; any other under gdb.
TDebugBackEnd* TDebugCommands::NewBackEnd(const QString& program)
{
    if (IsDosProgram(program))
        return new TDosSession(this);
    return new TGdbSession(this, GdbProgram);
}

// The source file the program is built from: the active editor's, as the Run button takes it.
QString TDebugCommands::SourceOf(const QString& program) const
{
    const QString current = workbench_->CurrentFileName();
    const auto base = [](const QString& path) { return GdbCommands::SamePath(FileNames::ChangeFileExt(path, QString())); };
    if (!current.isEmpty() && base(current).compare(base(program), Qt::CaseInsensitive) == 0)
        return GdbCommands::SamePath(current);
    return source_;
}

void TDebugCommands::RunOnDosMachine()
{
    if (session_ && session_->IsActive()) {
        ShowStatus(QStringLiteral("A program is being debugged: stop it (Shift+F5) before running another."));
        return;
    }
    StartSession(false, false);
    if (session_ && session_->IsActive())
        ShowStatus(QStringLiteral("Run %1 on the workbench's DOS machine: DOSBox is not installed.").arg(program_));
}

void TDebugCommands::StartSession(bool stopAtEntry, bool atBreakpoints)
{
    const QString program = ProgramToDebug();
    if (const QString refusal = StartRefusal(program); !refusal.isEmpty()) {
        ShowStatus(refusal);
        return;
    }
    program_ = QFileInfo(program).absoluteFilePath();
    source_ = SourceOf(program_);
    delete session_;
    delete terminal_;
    session_ = BackEndFor ? BackEndFor(this, program_) : NewBackEnd(program_);
    terminal_ = new TPseudoTerminal(this);
    connect(session_, &TDebugBackEnd::Stopped, this, &TDebugCommands::ShowStop);
    connect(session_, &TDebugBackEnd::Resumed, this, &TDebugCommands::ShowRunning);
    connect(session_, &TDebugBackEnd::Ended, this, &TDebugCommands::ShowEnd);
    // What the back end says (that the program waits for a key, say) stands over "Running…".
    connect(session_, &TDebugBackEnd::Message, this, [this](const QString& text) {
        runningShown_->stop();
        ShowStatus(text);
    });
    connect(session_, &TDebugBackEnd::BreakpointsChanged, this, [this]() {
        if (cpu_ && IsStopped())
            cpu_->ShowState(session_->State(), session_->Breakpoints());
    });
    // The memory pane goes on showing what its box names, now in the new program.
    if (cpu_) {
        cpu_->Reset();
        if (const QString watched = cpu_->MemoryPane->Address->text().trimmed(); !watched.isEmpty())
            session_->WatchMemory(watched, TMemoryPane::Length);
    }
    // A DOS program's screen is its console, as on DOS.
    const bool dos = qobject_cast<TDosSession*>(session_.data());
    layout_->Begin(EditorsOf(source_).value(0));
    OpenConsole(dos ? QString() : program_);
    OpenDosScreen(dos ? program_ : QString());
    layout_->Arrange(RoomFor(layout_->Wanted()));
    const TDebugLaunch launch{program_, SourceOf(program_), SplitCommandLine(Settings.DebugArguments),
                              QDir::currentPath(), dos ? QString() : terminal_->Name(),
                              atBreakpoints ? WantedBreakpoints() : QList<TBreakpoint>(),
                              stopAtEntry, !atBreakpoints};
    ShowStatus(QStringLiteral("Debug ") + program_);
    session_->Start(launch);
    UpdateActions();
}

// The program's input and output go to a console window of its own, named after it, in the
// workbench's window area.
void TDebugCommands::OpenConsole(const QString& program)
{
    const QString title = QStringLiteral("Debug ") + program;
    if (console_ && console_->CommandLine() != title)
        delete console_;
    if (program.isEmpty())
        return;
    if (!console_)
        console_ = new TConsoleWindow(title);
    layout_->SetProgram(ShowInArea(console_), TDebugLayout::TKind::Console);
    console_->Attach([terminal = terminal_](const QString& line) {
        if (terminal)
            terminal->WriteLine(line);
    });
    connect(terminal_, &TPseudoTerminal::Output, console_, &TConsoleWindow::AppendOutput);
    workbench_->Window()->activateWindow();
}

// A DOS program's screen, in a window of the workbench's window area: what the program draws,
// and the keys typed into it go to the program.
void TDebugCommands::OpenDosScreen(const QString& program)
{
    auto* dos = qobject_cast<TDosSession*>(session_.data());
    if (program.isEmpty() || !dos) {
        delete screen_;
        return;
    }
    if (!screen_)
        screen_ = new TDosScreen;
    screen_->setWindowTitle(QStringLiteral("DOS screen - ") + QFileInfo(program).fileName());
    connect(dos, &TDosSession::ScreenChanged, screen_, [screen = screen_, dos]() { screen->Show(dos->Screen()); });
    connect(screen_, &TDosScreen::KeyTyped, dos, &TDosSession::TypeKey);
    layout_->SetProgram(ShowInArea(screen_), TDebugLayout::TKind::DosScreen);
    workbench_->Window()->activateWindow();
}

// The window of the workbench's window area that shows Widget, made at its first showing; it
// goes with the widget.
QMdiSubWindow* TDebugCommands::ShowInArea(QWidget* widget)
{
    auto* window = qobject_cast<QMdiSubWindow*>(widget->parentWidget());
    if (!window) {
        window = workbench_->WindowArea()->addSubWindow(widget);
        window->setAttribute(Qt::WA_DeleteOnClose);
        connect(widget, &QObject::destroyed, window, &QObject::deleteLater);
    }
    window->show();
    return window;
}

TCpuWindow* TDebugCommands::ShownCpuWindow()
{
    if (!cpu_) {
        cpu_ = new TCpuWindow(workbench_->WindowArea());
        workbench_->WindowArea()->addSubWindow(cpu_);
        connect(cpu_->RegistersPane, &TRegistersPane::Edited, this, &TDebugCommands::RegisterEdited);
        connect(cpu_->MemoryPane, &TMemoryPane::AddressChosen, this, [this](const QString& expression) {
            if (session_)
                session_->WatchMemory(expression, TMemoryPane::Length);
        });
        cpu_->show();
        // The editor the user steps through stays the active window.
        layout_->SetCpu(cpu_);
        layout_->Arrange();
    }
    return cpu_;
}

// The workbench grows (as far as the screen allows) until its window area holds Wanted, and
// keeps that placement; returns what the area holds now. A maximised workbench stays as it is.
QSize TDebugCommands::RoomFor(QSize wanted)
{
    QWidget* window = workbench_->Window();
    const QSize area = workbench_->WindowArea()->viewport()->size();
    const QSize missing = (wanted - area).expandedTo(QSize(0, 0));
    if (missing == QSize(0, 0) || window->isMaximized() || window->isFullScreen())
        return area;
    const QRect screen = window->screen()->availableGeometry();
    const QSize frameExtra = window->frameGeometry().size() - window->size();
    const QSize size = (window->size() + missing).boundedTo(screen.size() - frameExtra);
    QRect frame(window->frameGeometry().topLeft(), size + frameExtra);
    frame.moveLeft(std::clamp(frame.left(), screen.left(), screen.right() + 1 - frame.width()));
    frame.moveTop(std::clamp(frame.top(), screen.top(), screen.bottom() + 1 - frame.height()));
    const QSize grown = size - window->size();
    window->resize(size);
    window->move(frame.topLeft());
    SaveFramePlacement(frame);
    return area + grown;
}

// A value typed while the program runs is refused, and the pane shows what it showed.
void TDebugCommands::RegisterEdited(const QString& name, quint64 value)
{
    if (!session_)
        return;
    session_->SetRegister(name, value);
    if (!IsStopped())
        cpu_->RegistersPane->Show(session_->State());
}

// Nothing can be edited while the program runs; that it runs is shown once it has run for a
// moment, so that a step (over in a millisecond or two) draws nothing twice.
void TDebugCommands::ShowRunning()
{
    if (cpu_)
        cpu_->SetStopped(false);
    UpdateActions();
    runningShown_->start();
}

void TDebugCommands::ShowStop()
{
    const TStopState& state = session_->State();
    TCpuWindow* cpu = ShownCpuWindow();
    cpu->ShowState(state, session_->Breakpoints());
    cpu->SetStopped(true);
    ShowCurrentLine(state.File, state.Line);
    ShowStatus(StopText());
    UpdateActions();
}

// Where the program stopped and what Step Back can do; the line is where the editor's mark of
// it stands, which an edit may have moved.
QString TDebugCommands::StopText() const
{
    const TStopState& state = session_->State();
    const QString place = state.Line > 0
        ? QStringLiteral("line %1 of %2")
              .arg(marks_->CurrentLine() > 0 ? marks_->CurrentLine() : state.Line)
              .arg(QFileInfo(state.File).fileName())
        : state.Width == 2 ? CpuText::Address(state, state.Pc, u"cs") : QStringLiteral("0x%1").arg(state.Pc, 0, 16);
    QString text;
    if (!state.SignalName.isEmpty() && !state.SignalMeaning.isEmpty())
        text = QStringLiteral("%1 (%2) at %3").arg(state.SignalName, state.SignalMeaning, place) + FaultText(state);
    else if (!state.SignalName.isEmpty())
        text = QStringLiteral("%1 at %2").arg(state.SignalName, place) + FaultText(state);
    else
        text = QStringLiteral("Stopped at ") + place;
    if (session_->CanStepBack())
        text += QStringLiteral("; Step Back can undo %1 step%2").arg(session_->StepsBack())
                    .arg(session_->StepsBack() == 1 ? "" : "s");
    else if (!session_->RecordNote().isEmpty())
        text += QStringLiteral("; ") + session_->RecordNote();
    return text;
}

// The editor holding the stopped line shows it marked; the mark goes when the program goes on.
void TDebugCommands::ShowCurrentLine(const QString& file, int line)
{
    TEditForm* editor = file.isEmpty() || line <= 0 ? nullptr : EditorsOf(file).value(0);
    marks_->ShowCurrent(editor ? editor->Memo1 : nullptr, line);
    if (editor) {
        layout_->ShowEditor(editor);
        const TTextBuffer& text = editor->Memo1->buffer();
        editor->Memo1->showPosition(text.LineStart(std::min<qsizetype>(line - 1, text.LineCount() - 1)));
    }
}

void TDebugCommands::ShowEnd(const QString& reason)
{
    ShowStatus(reason);
    if (cpu_)
        cpu_->ShowEnded();
    if (console_)
        console_->Detach(QStringLiteral("ended"));
    UpdateActions();
    ShowCurrentLine(QString(), 0);
    layout_->End();
}

void TDebugCommands::ShowStatus(const QString& text)
{
    workbench_->ShowCommand(text);
    if (cpu_)
        cpu_->ShowMessage(text);
}

// Each item is enabled in the phases where it acts: Start and the steps begin a program or go on
// from a stop, and nothing but Break and Stop acts on a program that runs.
void TDebugCommands::UpdateActions()
{
    const TDebugBackEnd::TPhase phase = session_ ? session_->Phase() : TDebugBackEnd::TPhase::Idle;
    const bool stopped = phase == TDebugBackEnd::TPhase::Stopped;
    const bool active = session_ && session_->IsActive();
    for (QAction* action : {StartContinue1, StepOver1, StepInto1, StepOut1})
        action->setEnabled(stopped || !active);
    RunToCursor1->setEnabled(stopped);
    StepBack1->setEnabled(stopped && session_->CanStepBack());
    StepBack1->setStatusTip(session_ ? session_->StepBackReason() : QString());
    Stop1->setEnabled(active);
    Break1->setEnabled(phase == TDebugBackEnd::TPhase::Running);
}
