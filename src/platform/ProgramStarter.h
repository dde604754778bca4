#pragma once

#include "CommandLine.h"
#include "DosBox.h"

#include <QObject>
#include <QString>
#include <QStringDecoder>
#include <memory>

class QProcess;

// Show modes of a started program's window.
enum TShowMode { SW_SHOWNORMAL = 1, SW_SHOWMINIMIZED = 2 };

// Starts the program of a command line in a console window of its own (see TConsoleWindow),
// shown normally or minimised as ShowMode says, and returns at once. No shell takes part:
// the first word is the program, the other words are its arguments. A start that fails says
// why in the console window. The console of an earlier start of the same command line is
// used again once its program has ended. A DOS program runs under DOSBox, headless or in a
// window as DosScreen says. The program runs in WorkFolder, or the current folder when it is empty.
void WinExec(const QString& commandLine, int showMode, TDosScreen dosScreen = TDosScreen::Headless,
             const QString& workFolder = QString());

// One run of a command line's program, with its output and error channels merged. Closing
// the run (destroying it) while the program still runs kills the program and everything it
// started.
class TProgramRun : public QObject {
    Q_OBJECT

public:
    explicit TProgramRun(QObject* parent);
    ~TProgramRun() override;

    // Starts the program in WorkFolder (the current folder when it is empty); reports a failure
    // through Failed. A DOS
    // program runs under DOSBox: headless, its output shown when it ends and its errorlevel
    // as its exit status, or in a DOSBox window.
    void Start(const QString& commandLine, TDosScreen dosScreen = TDosScreen::Headless,
               const QString& workFolder = QString());
    bool IsRunning() const;
    // Writes one line to the program's input.
    void WriteLine(const QString& line);
    // The DOS drives of a DOS program's run and the folders they stand for.
    QList<TDriveFolder> DosDrives() const;

signals:
    void Output(const QString& text);
    void Failed(const QString& reason);
    void Finished(int exitStatus, bool crashed);

private:
    void ReadOutput();
    void ReportError();
    void Kill();
    void StartUnderDosBox(const TProgramCall& call, TDosScreen dosScreen, const QString& workFolder);
    void ReportEnd(int exitCode, bool crashed);

    QProcess* process_;
    QStringDecoder decoder_{QStringDecoder::System};
    std::unique_ptr<TDosBoxRun> dosBox_;
};
