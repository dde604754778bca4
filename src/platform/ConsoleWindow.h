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

// The window of a started program, titled with its command line: it shows the program's
// output as it comes, sends each line typed into Input (ended with Return) to the program's
class QTimer;
class TConsoleLinks;
class TConsoleWindow : public QWidget {
    Q_OBJECT

public:
    explicit TConsoleWindow(const QString& commandLine);

    // A shown console of this command line whose program has ended; null when there is none.
    static TConsoleWindow* Reusable(const QString& commandLine);

    // Empties the window, shows it as ShowMode says (a failed start is shown normally) and
    // starts its command line anew (a DOS program headless or in a window as DosScreen says).
    void Run(int showMode, TDosScreen dosScreen = TDosScreen::Headless);
    bool IsRunning() const;
    const QString& CommandLine() const { return commandLine_; }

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
    void Append(const QString& text);
    void ShowPending();
    void SendInput();
    void ShowFailure(const QString& reason);
    void ShowEnd(int exitStatus, bool crashed);
    void ShowNormally();
    void ShowEnding(const QString& ending, bool failed);

    QString commandLine_;
    TConsoleLinks* links_;
    TProgramRun* run_ = nullptr;
    std::function<void(const QString&)> writeLine_;
    TOutputBuffer pending_{MaxLines, MaxLineLength};
    QTimer* batch_;
    qint64 linesShown_ = 0;
};
