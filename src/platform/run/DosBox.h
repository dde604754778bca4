#pragma once

#include "CommandLine.h"
#include "DosDrives.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <optional>

class QProcess;

// DOSBox as found on PATH; empty when it is not installed.
QString DosBoxProgram();

// Whether DOS can hold the name (one part, no folder): up to 8 characters, a dot and up to 3
// more, each a letter, a digit or one of !#$%&'()-@^_`{}~.
bool IsDosName(const QString& name);

// How a DOS program is shown: tools run headless, their output collected for their console;
// the program the workbench builds runs in a DOSBox window of its own.
enum class TDosBoxScreen { Headless, Window };

// One DOS program to run: the working folder becomes drive C:, the program's folder drive D:
// when it differs, the folders of other files it is given E: and on, and a folder of the run's
// own scratch folder drive Y: (the batch that runs the program, its output and errorlevel).
struct TDosBoxRequest {
    QString Program; // a full path
    QStringList Arguments;
    QString WorkFolder;
    QString ScratchFolder;
    TDosBoxScreen Screen = TDosBoxScreen::Headless;
    bool WaitForKey = true; // a window stays after the program ends until a key is pressed
};

// How DOSBox is started for a request, or why the program cannot be run (Failure). DOSBox runs
// in the scratch folder, where each drive but Y: is a link named by its letter ("c") to its
// folder and Y: is the folder "y": its commands name nothing but these.
struct TDosBoxCall {
    QStringList Arguments;     // DOSBox's
    QStringList Environment;   // NAME=value pairs set for DOSBox
    QByteArray Batch;          // RUN.BAT in Y:
    QByteArray Settings;       // dosbox.conf in the scratch folder, DOSBox's settings
    QList<TDriveFolder> Drives; // the drives with links, and their folders
    QString Failure;
};

// Arguments that name files (a name with a folder in it) become DOS names on their drives; a
// name DOS cannot hold, two files DOS cannot tell apart, a character the DOS command line would
// take as a redirection, and a command line too long for DOS are refused.
TDosBoxCall ComposeDosBoxCall(const TDosBoxRequest& request);

// One run of a DOS program under DOSBox, with a scratch folder of its own (removed with the
// run), so that runs at the same time do not disturb each other or the user's DOSBox settings.
class TDosBoxRun {
public:
    // Sets Process up, adding to its environment, to run the program with WorkFolder as drive C:;
    // returns why it cannot be run (nothing is started then), or an empty text.
    QString Prepare(QProcess& process, const TProgramCall& call, TDosBoxScreen screen, const QString& workFolder);
    // What a headless program wrote to its standard output, with plain line ends.
    QString Output() const;
    // The errorlevel the program ended with; none when DOSBox did not run it to its end.
    std::optional<int> ErrorLevel() const;
    // Keeps the end of DOSBox's own log, which tells why a start failed.
    void KeepLog(const QByteArray& log);
    QString LastLogLines() const;
    const QList<TDriveFolder>& Drives() const { return drives_; }
    const QString& Program() const { return program_; }

private:
    QString MakeLinks(const QList<TDriveFolder>& drives);

    QTemporaryDir scratch_;
    QByteArray log_;
    QList<TDriveFolder> drives_;
    QString program_;
};
