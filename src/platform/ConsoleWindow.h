#pragma once

#include "OutputBuffer.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTimer;
class TProgramRun;

// The window of a started program, titled with its command line: it shows the program's
// output as it comes, sends each line typed into Input (ended with Return) to the program's
// input, and shows how the program ended. It is a top-level window of its own, does not keep
// the application running, and deletes itself when closed; closing it while the program still
// runs ends the program. It keeps the last MaxLines lines of output, says when it has dropped
// earlier ones, and shows output in short batches, so that no flood can freeze the program.
class TConsoleWindow : public QWidget {
    Q_OBJECT

public:
    explicit TConsoleWindow(const QString& commandLine);

    // A shown console of this command line whose program has ended; null when there is none.
    static TConsoleWindow* Reusable(const QString& commandLine);

    // Empties the window, shows it as ShowMode says (a failed start is shown normally) and
    // starts its command line anew.
    void Run(int showMode);
    bool IsRunning() const;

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

    TProgramRun* run_ = nullptr;
    TOutputBuffer pending_{MaxLines, MaxLineLength};
    QTimer* batch_;
    qint64 linesShown_ = 0;
};
