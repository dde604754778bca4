#pragma once

#include "DosBox.h"

#include <QWidget>

class QLineEdit;
class QPlainTextEdit;
class TConsoleLinks;
class TProgramRun;

// The window of a started program, titled with its command line: it shows the program's
// output as it comes, sends each line typed into Input (ended with Return) to the program's
// input, and shows how the program ended, in the output and in the title ("... [exit 1]"). A
// program that fails (a status other than 0, a crash, a failed start) brings its window up
// shown normally, however it was started. Lines of the output that name a source line lead
// to it (see TConsoleLinks). It is a top-level window of its own, does not keep the
// application running, and deletes itself when closed; closing it while the program still
// runs ends the program.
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

    QPlainTextEdit* Output;
    QLineEdit* Input;

private:
    void Append(const QString& text);
    void SendInput();
    void ShowFailure(const QString& reason);
    void ShowEnd(int exitStatus, bool crashed);
    void ShowNormally();
    void ShowEnding(const QString& ending, bool failed);

    QString commandLine_;
    TConsoleLinks* links_;
    TProgramRun* run_ = nullptr;
};
