#pragma once

#include "ConsoleWindow.h"
#include "CpuWindow.h"
#include "DebugBackEnd.h"
#include "DosScreen.h"

#include <QObject>
#include <QPointer>
#include <functional>

class QAction;
class QMdiSubWindow;
class QMenu;
class QTimer;
class TDebugLayout;
class TDebugMarks;
class TEditForm;
class TPseudoTerminal;
class TWorkbench;

// The workbench's Debug menu: starts the program the Run button would run (under gdb, or a DOS
// program on the workbench's own DOS machine), steps it, and shows it in the CPU window; the
// messages go to the workbench's status bar.
class TDebugCommands : public QObject {
    Q_OBJECT

public:
    explicit TDebugCommands(TWorkbench* workbench);

    QMenu* Debug1;
    QAction* StartContinue1;
    QAction* StepOver1;
    QAction* StepInto1;
    QAction* StepOut1;
    QAction* RunToCursor1;
    QAction* ToggleBreakpoint1;
    QAction* Stop1;
    QAction* Break1;
    QAction* StepBack1;
    QAction* Arguments1;

    static constexpr int RunningShownAfterMs = 150;

    // The debugger started; tests name another one.
    QString GdbProgram = QStringLiteral("gdb");
    // What debugs a program: gdb or the DOS machine unless something else is set (a test's
    // stand-in back end).
    std::function<TDebugBackEnd*(QObject* parent, const QString& program)> BackEndFor;

    TDebugBackEnd* Session() const { return session_; }
    TCpuWindow* CpuWindow() const { return cpu_; }
    TConsoleWindow* Console() const { return console_; }
    // The screen of the DOS program being debugged; null for any other program.
    TDosScreen* DosScreen() const { return screen_; }
    // The lines (from 1) with a breakpoint in a source file.
    QList<int> BreakpointLines(const QString& file) const;

public slots:
    void StartContinue1Click();
    void StepOver1Click();
    void StepInto1Click();
    void StepOut1Click();
    void RunToCursor1Click();
    void ToggleBreakpoint1Click();
    void Stop1Click();
    void Break1Click();
    void StepBack1Click();
    void Arguments1Click();
    // The Run button's road for a DOS program when DOSBox is not installed: the program runs on
    // the workbench's own DOS machine, in its DOS screen, past the breakpoints.
    void RunOnDosMachine();

private:
    void CreateMenu();
    bool IsStopped() const;
    bool ByInstruction() const;
    void Step(TStepKind kind);
    // Hands gdb the breakpoints as the editors' marks stand now.
    void SendBreakpoints();
    QList<TBreakpoint> WantedBreakpoints() const;
    void StartSession(bool stopAtEntry, bool atBreakpoints = true);
    QString StartRefusal(const QString& program) const;
    TDebugBackEnd* NewBackEnd(const QString& program);
    QString SourceOf(const QString& program) const;
    QString ProgramToDebug() const;
    void ShowStop();
    QString StopText() const;
    void ShowEnd(const QString& reason);
    void ShowStatus(const QString& text);
    void UpdateActions();
    TCpuWindow* ShownCpuWindow();
    QSize RoomFor(QSize wanted);
    QMdiSubWindow* ShowInArea(QWidget* widget);
    void OpenConsole(const QString& program);
    void OpenDosScreen(const QString& program);
    void ShowRunning();
    void RegisterEdited(const QString& name, quint64 value);
    // The source file and line (from 1) of the caret in the active editor; empty without one.
    std::pair<QString, int> CaretLine() const;
    // The editor windows holding a source file, the active one first.
    QList<TEditForm*> EditorsOf(const QString& file) const;
    void ShowCurrentLine(const QString& file, int line);

    TWorkbench* workbench_;
    QTimer* runningShown_;
    QPointer<TDebugBackEnd> session_;
    QPointer<TCpuWindow> cpu_;
    QPointer<TConsoleWindow> console_;
    QPointer<TDosScreen> screen_;
    QPointer<TPseudoTerminal> terminal_;
    QString program_;
    QString source_;
    TDebugMarks* marks_;
    TDebugLayout* layout_;
};
