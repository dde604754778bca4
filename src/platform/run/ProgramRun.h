#pragma once

#include "CommandLine.h"
#include "DosBox.h"

#include <QObject>
#include <QString>
#include <QStringDecoder>
#include <memory>

class QProcess;

// One run of a command line's program, with its output and error channels merged. Closing
// the run (destroying it) while the program still runs kills the program and everything it
// started.
class TProgramRun : public QObject {
    Q_OBJECT

public:
    explicit TProgramRun(QObject* parent);
    ~TProgramRun() override;

    // Starts the program in WorkFolder (the current folder when it is empty); reports a failure
    // through Failed. A DOS program runs under DOSBox: headless, its output shown when it ends
    // and its errorlevel as its exit status, or in a DOSBox window.
    void Start(const QString& commandLine, TDosBoxScreen dosScreen = TDosBoxScreen::Headless,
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
    void StartUnderDosBox(const TProgramCall& call, TDosBoxScreen dosScreen, const QString& workFolder);
    void ReportEnd(int exitCode, bool crashed);

    QProcess* process_;
    QStringDecoder decoder_{QStringDecoder::System};
    std::unique_ptr<TDosBoxRun> dosBox_;
};
