#pragma once

#include "DosBox.h"
#include "OutputBuffer.h"

#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTimer;
class TConsoleLinks;
class TProgramRun;

// Show modes of a started program's window.
enum TShowMode { SW_SHOWNORMAL = 1, SW_SHOWMINIMIZED = 2 };

// The window of a started program, titled with its command line: it shows the program's
// output as it comes and sends each line typed into Input (ended with Return) to the program's
// input.
class TConsoleWindow : public QWidget {
    Q_OBJECT

public:
    explicit TConsoleWindow(const QString& commandLine);

    // A shown console of this command line whose program has ended; null when there is none.
    static TConsoleWindow* Reusable(const QString& commandLine);
    static QList<TConsoleWindow*> Shown();
    // The shown console of the tool started last (the program the workbench built is no tool).
    static TConsoleWindow* LatestTool();
    // The shown console of the command started last, tool or program.
    static TConsoleWindow* Latest();
    // New consoles open over Area (the workbench's window area, clear of its buttons), each a
    // little lower and to the right of the one before.
    static void OpenOver(QWidget* area);

    // Empties the window, shows it as ShowMode says (a failed start is shown normally) and
    // starts its command line anew (a DOS program headless or in a window as DosScreen says) in
    // WorkFolder (the current folder when it is empty).
    void Run(int showMode, TDosBoxScreen dosScreen = TDosBoxScreen::Headless, const QString& workFolder = QString());
    bool IsRunning() const;
    const QString& CommandLine() const { return commandLine_; }
    // Goes to the next line of the output that names a source line (or the one before it),
    // shows that source line and comes to the front; reports whether there was one.
    bool ChooseNextSourceLine(bool forward);
    // Shows the window normally, in front of the others (see BringToFront).
    void ShowNormally();

    // Shows a program that another part of the workbench runs (the debugger's): its output
    // comes through AppendOutput, lines typed into Input go to WriteLine, until Detach.
    void Attach(std::function<void(const QString&)> writeLine);
    void AppendOutput(const QString& text) { Append(text); }
    void Detach(const QString& ending);

    static constexpr qsizetype MaxLines = 10000;
    static constexpr qsizetype MaxLineLength = 4096;
    // Lines shown at one time: laying lines out is what costs, so a batch stays short.
    static constexpr qsizetype BatchLines = 1000;

    QLabel* DroppedNote;
    QPlainTextEdit* Output;
    QLineEdit* Input;

private:
    void AddErrorKeys();
    // Puts a console shown for the first time over the area consoles open over.
    void PlaceOnce();
    void Append(const QString& text);
    void ShowPending();
    void SendInput();
    void ShowFailure(const QString& reason);
    void ShowEnd(int exitStatus, bool crashed);
    void ShowEnding(const QString& ending, bool failed);
    static TOutputBuffer NewBuffer();

    QString commandLine_;
    TConsoleLinks* links_;
    TProgramRun* run_ = nullptr;
    std::function<void(const QString&)> writeLine_;
    TOutputBuffer pending_ = NewBuffer();
    QTimer* batch_;
    qint64 linesShown_ = 0;
    bool takesInput_ = false; // the program the workbench built: what is typed goes to it
    bool ended_ = false;      // the run ended well, and the rest of its output is on its way
    bool placed_ = false;
};
