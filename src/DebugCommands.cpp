/*
 * Builds the Debug menu and turns its commands into calls on a gdb session, then reflects the
 * session's signals in the CPU window, the editors and the status line. A session starts on the
 * program built from the current source, or else on the program last debugged, and takes every
 * named editor's breakpoint marks with it. While a session is active, toggled breakpoints also go
 * to gdb. A stop fills the CPU window and marks the stopped line; resuming or ending clears that
 * mark. File names from gdb and from editors are compared only after SamePath gives them one
 * spelling.
 */
#include "DebugCommands.h"

#include "ConsoleWindow.h"
#include "CpuPanes.h"
#include "CpuText.h"
#include "CpuWindow.h"
#include "DebugMarks.h"
#include "DosPrograms.h"
#include "Errors.h"
#include "FileNames.h"
#include "FileSystem.h"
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
#include <QMdiArea>
#include <QMenu>

namespace {

// One spelling of a file's path, so that gdb's names and the editors' compare.
QString SamePath(const QString& file)
{
    // The canonical path resolves links but is empty for a file that does not exist; the cleaned
    // absolute path then stands in, so that two names for the same missing file still compare
    // equal.
    const QFileInfo info(file);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

} // namespace

// The menu's actions must exist before UpdateActions, which enables and disables them.
TDebugCommands::TDebugCommands(TWorkbench* workbench)
    : QObject(workbench->Window()), workbench_(workbench), marks_(new TDebugMarks(this))
{
    CreateMenu();
    UpdateActions();
}

void TDebugCommands::CreateMenu()
{
    Debug1 = new QMenu(QStringLiteral("&Debug"), workbench_->Window());
    // An empty keys string gives an action without a shortcut. Application-wide shortcuts work
    // while any of the program's windows is active, such as the CPU window.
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
    Debug1->addSeparator();
    Arguments1 = add("&Arguments...", "", &TDebugCommands::Arguments1Click);
}

bool TDebugCommands::IsStopped() const
{
    // Without a session this is false, so callers that test it may then use session_ freely.
    return session_ && session_->Phase() == TGdbSession::TPhase::Stopped;
}

// In the CPU window's code pane every step is one instruction.
bool TDebugCommands::ByInstruction() const
{
    return cpu_ && cpu_->CodePane->hasFocus();
}

void TDebugCommands::StartContinue1Click()
{
    // A stopped session continues. With no session or an inactive one, a new one starts. A session
    // that is running ignores the key.
    if (IsStopped())
        session_->Continue();
    else if (!session_ || !session_->IsActive())
        StartSession();
}

void TDebugCommands::Step(TStepKind kind)
{
    // The step keys follow the same rule, so F10 with nothing running starts the program instead
    // of stepping.
    if (IsStopped())
        session_->Step(kind, ByInstruction());
    else if (!session_ || !session_->IsActive())
        StartSession();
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
    // Unlike the other steps, stepping back never starts a session.
    if (IsStopped())
        session_->Step(TStepKind::Back, ByInstruction());
}

void TDebugCommands::RunToCursor1Click()
{
    if (!IsStopped())
        return;
    // In the code pane the target is the selected instruction's address in hex; an address of
    // 4198400 becomes "*0x401000".
    if (ByInstruction()) {
        if (const TInstruction* instruction = cpu_->CodePane->SelectedInstruction())
            session_->RunTo(QStringLiteral("*0x%1").arg(instruction->Address, 0, 16));
        return;
    }
    // Otherwise the target is the caret's place in the form file:line, for example
    // "/src/prog.asm:12".
    const auto [file, line] = CaretLine();
    if (!file.isEmpty())
        session_->RunTo(file + u':' + QString::number(line));
}

std::pair<QString, int> TDebugCommands::CaretLine() const
{
    const TEditForm* editor = workbench_->ActiveMDIChild();
    // The empty pair, with an empty file name, means no editor or an unnamed one; callers test for
    // an empty file.
    if (!editor || editor->FileName.isEmpty())
        return {};
    // LineOf counts from 0 while gdb's lines count from 1, hence the added one.
    const qsizetype line = editor->Memo1->buffer().LineOf(editor->Memo1->position());
    return {SamePath(editor->FileName), int(line) + 1};
}

TEditForm* TDebugCommands::EditorOf(const QString& file) const
{
    const QString wanted = SamePath(file);
    // The first open editor whose file has the same path wins; none open gives null.
    for (int i = 0; i < workbench_->MDIChildCount(); ++i) {
        TEditForm* editor = workbench_->MDIChildren(i);
        if (editor && !editor->FileName.isEmpty() && SamePath(editor->FileName) == wanted)
            return editor;
    }
    return nullptr;
}

QList<int> TDebugCommands::BreakpointLines(const QString& file) const
{
    const TEditForm* editor = EditorOf(file);
    // A file that is not open in an editor has no marks, so the list is empty.
    return editor ? marks_->Lines(editor->Memo1) : QList<int>();
}

void TDebugCommands::ToggleBreakpoint1Click()
{
    // The caret's line is the default; in the code pane it is replaced by the selected
    // instruction's source line.
    auto [file, line] = CaretLine();
    if (ByInstruction()) {
        const TInstruction* instruction = cpu_->CodePane->SelectedInstruction();
        if (!instruction || instruction->Line == 0) {
            ShowStatus(QStringLiteral("Breakpoints go on source lines; this instruction has none."));
            return;
        }
        file = SamePath(instruction->File);
        line = instruction->Line;
    }
    if (file.isEmpty())
        return;
    TEditForm* editor = EditorOf(file);
    // With an editor, its mark decides the new state. Without one, the state flips against the
    // session's own list: set unless gdb already holds a breakpoint there.
    bool set = true;
    if (editor)
        set = marks_->Toggle(editor->Memo1, line);
    else if (session_)
        set = std::none_of(session_->Breakpoints().cbegin(), session_->Breakpoints().cend(),
                           [&](const TBreakpoint& b) { return SamePath(b.File) == file && b.Line == line; });
    // Only an active session hears of the change; otherwise the editor's marks are sent at the
    // next start.
    if (session_ && session_->IsActive())
        session_->SetBreakpoint(file, line, set);
}

void TDebugCommands::Stop1Click()
{
    if (session_)
        session_->Stop();
}

void TDebugCommands::Arguments1Click()
{
    // A cancelled dialog leaves the stored arguments alone.
    bool accepted = false;
    const QString arguments = QInputDialog::getText(workbench_->Window(), QStringLiteral("Arguments"),
                                                    QStringLiteral("Arguments of the debugged program:"),
                                                    QLineEdit::Normal, Settings.DebugArguments, &accepted);
    if (!accepted)
        return;
    // The arguments are stored through the settings file and the settings are then reloaded, so
    // Settings.DebugArguments holds them for the next start; a session already running keeps the
    // arguments it was started with.
    TIniFile file;
    Write(file, SettingKeys::DebugArguments, arguments);
    workbench_->LoadSettings();
}

QString TDebugCommands::ProgramToDebug() const
{
    // With no current file, the program last debugged is used; before any start this is empty.
    const QString current = workbench_->CurrentFileName();
    if (current.isEmpty())
        return program_;
    // The program is the source's name with ".exe". A spelling found on disk is preferred;
    // otherwise the derived name is kept as it is.
    const QString program = FileNames::ChangeFileExt(current, QStringLiteral(".exe"));
    const QString onDisk = FileSystem::FindOnDisk(program);
    return onDisk.isEmpty() ? program : onDisk;
}

void TDebugCommands::StartSession()
{
    const QString program = ProgramToDebug();
    if (program.isEmpty()) {
        ShowStatus(QStringLiteral("Open the program's source file to debug it."));
        return;
    }
    if (!FileSystem::FileExists(program)) {
        ShowStatus(QStringLiteral("%1 does not exist: build the program first.").arg(program));
        return;
    }
    if (IsDosProgram(program)) {
        ShowStatus(QStringLiteral("Debugging DOS programs is not available yet."));
        return;
    }
    // The absolute path is kept so that a later start with no source open debugs the same program
    // again.
    program_ = QFileInfo(program).absoluteFilePath();
    // Any earlier session and terminal go before new ones are made, and their connections go with
    // them.
    delete session_;
    delete terminal_;
    session_ = new TGdbSession(this, GdbProgram);
    terminal_ = new TPseudoTerminal(this);
    connect(session_, &TGdbSession::Stopped, this, &TDebugCommands::ShowStop);
    // Resuming clears the stopped-line mark, since an empty file name means no line.
    connect(session_, &TGdbSession::Resumed, this, [this]() {
        UpdateActions();
        ShowCurrentLine(QString(), 0);
    });
    connect(session_, &TGdbSession::Ended, this, &TDebugCommands::ShowEnd);
    connect(session_, &TGdbSession::Message, this, &TDebugCommands::ShowStatus);
    // A changed breakpoint list refreshes the CPU window only while stopped, when that window
    // shows a state.
    connect(session_, &TGdbSession::BreakpointsChanged, this, [this]() {
        if (cpu_ && IsStopped())
            cpu_->ShowState(session_->State(), session_->Breakpoints());
    });
    // The console is joined to the new terminal before gdb starts, so that none of the program's
    // output is missed.
    OpenConsole(program_);
    // Breakpoints are gathered from the marks of every editor that has a file name, each file's
    // lines in order.
    TDebugLaunch launch{program_, Settings.DebugArguments, QDir::currentPath(), terminal_->Name(), {}};
    for (int i = 0; i < workbench_->MDIChildCount(); ++i) {
        const TEditForm* editor = workbench_->MDIChildren(i);
        if (!editor || editor->FileName.isEmpty())
            continue;
        for (int line : marks_->Lines(editor->Memo1))
            launch.Breakpoints.append({SamePath(editor->FileName), line});
    }
    ShowStatus(QStringLiteral("Debug ") + program_);
    session_->Start(launch);
    UpdateActions();
}

// The program's input and output go to a console window of their own, as a run's do.
void TDebugCommands::OpenConsole(const QString& program)
{
    // One console window serves every session; each session attaches it anew, with typed lines
    // going to that session's terminal.
    if (!console_)
        console_ = new TConsoleWindow(QStringLiteral("Debug ") + program);
    console_->Attach([terminal = terminal_](const QString& line) {
        if (terminal)
            terminal->WriteLine(line);
    });
    connect(terminal_, &TPseudoTerminal::Output, console_, &TConsoleWindow::AppendOutput);
    // The workbench window is made active again, so the console does not keep the focus.
    workbench_->Window()->activateWindow();
}

TCpuWindow* TDebugCommands::ShownCpuWindow()
{
    // The CPU window is made at the first stop and reused after that.
    if (!cpu_) {
        // The editor the user steps through stays the active window.
        QMdiSubWindow* active = workbench_->WindowArea()->activeSubWindow();
        // Adding a sub-window makes it the active one, so the window that was active before is
        // restored afterwards.
        cpu_ = new TCpuWindow(workbench_->WindowArea());
        workbench_->WindowArea()->addSubWindow(cpu_);
        // Register edits and chosen memory addresses are forwarded only while a session exists.
        connect(cpu_->RegistersPane, &TRegistersPane::Edited, this, [this](const QString& name, quint64 value) {
            if (session_)
                session_->SetRegister(name, value);
        });
        connect(cpu_->MemoryPane, &TMemoryPane::AddressChosen, this, [this](const QString& expression) {
            if (session_)
                session_->WatchMemory(CpuText::MemoryExpression(expression), TMemoryPane::Length);
        });
        cpu_->show();
        if (active)
            workbench_->WindowArea()->setActiveSubWindow(active);
    }
    return cpu_;
}

void TDebugCommands::ShowStop()
{
    const TStopState& state = session_->State();
    TCpuWindow* cpu = ShownCpuWindow();
    cpu->ShowState(state, session_->Breakpoints());
    cpu->SetStopped(true);
    QString text;
    // A signal is shown with its meaning and the program counter in hex; otherwise the line and
    // the file's bare name; otherwise the address alone.
    if (!state.SignalName.isEmpty())
        text = QStringLiteral("%1 (%2) at %3").arg(state.SignalName, state.SignalMeaning,
                                                   QStringLiteral("0x%1").arg(state.Pc, 0, 16));
    else if (state.Line > 0)
        text = QStringLiteral("Stopped at line %1 of %2").arg(state.Line).arg(QFileInfo(state.File).fileName());
    else
        text = QStringLiteral("Stopped at 0x%1").arg(state.Pc, 0, 16);
    // When stepping back is not possible, the reason is added to the status text.
    if (!session_->CanStepBack())
        text += QStringLiteral("; ") + session_->StepBackReason();
    ShowStatus(text);
    UpdateActions();
    ShowCurrentLine(state.File, state.Line);
}

// The editor holding the stopped line shows it marked; the mark goes when the program goes on.
void TDebugCommands::ShowCurrentLine(const QString& file, int line)
{
    // An empty file, a line of 0 or less, or a file with no open editor clears the stopped-line
    // mark.
    TEditForm* editor = file.isEmpty() || line <= 0 ? nullptr : EditorOf(file);
    marks_->ShowCurrent(editor ? editor->Memo1 : nullptr, line);
    if (editor) {
        const TTextBuffer& text = editor->Memo1->buffer();
        editor->Memo1->showPosition(text.LineStart(std::min<qsizetype>(line - 1, text.LineCount() - 1)));
    }
}

void TDebugCommands::ShowEnd(const QString& reason)
{
    ShowStatus(reason);
    // After the end, registers can no longer be edited and the console is told that the program
    // ended.
    if (cpu_)
        cpu_->SetStopped(false);
    if (console_)
        console_->Detach(QStringLiteral("ended"));
    UpdateActions();
    ShowCurrentLine(QString(), 0);
}

void TDebugCommands::ShowStatus(const QString& text)
{
    // Status goes to the workbench, and also to the CPU window when one exists.
    workbench_->ShowCommand(text);
    if (cpu_)
        cpu_->ShowMessage(text);
}

void TDebugCommands::UpdateActions()
{
    const bool stopped = IsStopped();
    const bool active = session_ && session_->IsActive();
    // Only these three actions change. Run to Cursor and Step Back need a stopped session, and
    // Stop needs an active one; start, the steps and the breakpoint toggle are never disabled
    // here.
    RunToCursor1->setEnabled(stopped);
    // IsStopped being true guarantees that session_ is not null when CanStepBack is called.
    StepBack1->setEnabled(stopped && session_->CanStepBack());
    StepBack1->setStatusTip(session_ ? session_->StepBackReason() : QString());
    Stop1->setEnabled(active);
}
