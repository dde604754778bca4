/*
 * Runs one command line's program through a QProcess, directly or under DOSBox through a
 * TDosBoxRun, and turns the process's events into the Output, Failed and Finished signals. Start
 * resolves the command line first, so a program that cannot be found fails before any process
 * starts. In a direct run the merged output is decoded in the system encoding as it arrives; under
 * DOSBox what is read is kept as DOSBox's log, and the program's output and errorlevel are taken
 * from dosBox_ once the process has finished. Destroying the run disconnects the process and kills
 * its whole process group.
 */
#include "ProgramRun.h"

#include <QDir>
#include <QProcess>
#include <csignal>
#include <unistd.h>

namespace {

// What to do about a program that was not found.
QString SearchAdvice(const QStringList& folders)
{
    return QStringLiteral("Looked for it in %1. Configure sets the tools: its roads through NASM (Linux 32-bit "
                          "or 64-bit with ld, DOS .COM or .EXE) set norvel-nasm as the assembler and, for Linux, "
                          "norvel-ld as the linker.")
        .arg(folders.join(QStringLiteral(", ")));
}

} // namespace

TProgramRun::TProgramRun(QObject* parent) : QObject(parent), process_(new QProcess(this))
{
    // Merged channels let one reader see errors and output in the order the program wrote them.
    process_->setProcessChannelMode(QProcess::MergedChannels);
    process_->setProcessEnvironment(ProgramEnvironment());
    // A group of its own, so that ending the run also ends what the program started (a make
    // script's compilers).
    process_->setChildProcessModifier([] { ::setpgid(0, 0); });
    connect(process_, &QProcess::readyReadStandardOutput, this, &TProgramRun::ReadOutput);
    connect(process_, &QProcess::errorOccurred, this, &TProgramRun::ReportError);
    connect(process_, &QProcess::finished, this, [this](int exitCode, QProcess::ExitStatus status) {
        ReportEnd(exitCode, status == QProcess::CrashExit);
    });
}

TProgramRun::~TProgramRun()
{
    // Disconnected first, so the kill below cannot call ReportEnd or ReadOutput on an object being
    // destroyed.
    process_->disconnect(this);
    Kill();
}

void TProgramRun::Start(const QString& commandLine, TDosBoxScreen dosScreen, const QString& workFolder)
{
    const QString folder = workFolder.isEmpty() ? QDir::currentPath() : workFolder;
    const TProgramCall call = ResolveCommandLine(commandLine);
    if (!call.Failure.isEmpty()) {
        // A non-empty Searched list means the program was looked for in those folders, so the
        // advice names them.
        emit Failed(call.Searched.isEmpty() ? call.Failure : call.Failure + u'\n' + SearchAdvice(call.Searched));
        return;
    }
    if (call.UnderDosBox) {
        StartUnderDosBox(call, dosScreen, folder);
        return;
    }
    process_->setWorkingDirectory(folder);
    process_->start(call.Program, call.Arguments);
}

void TProgramRun::StartUnderDosBox(const TProgramCall& call, TDosBoxScreen dosScreen, const QString& workFolder)
{
    // Each DOS start gets a new TDosBoxRun, so DosDrives and ReportEnd speak of this run only.
    dosBox_ = std::make_unique<TDosBoxRun>();
    // Prepare sets the process's program and arguments itself, which is why start() is called with
    // none.
    if (const QString failure = dosBox_->Prepare(*process_, call, dosScreen, workFolder); !failure.isEmpty()) {
        emit Failed(failure);
        return;
    }
    process_->start();
}

// A DOS program's output and errorlevel are known once DOSBox has ended; a program that left
// no errorlevel was not run to its end, whatever DOSBox's own status says.
void TProgramRun::ReportEnd(int exitCode, bool crashed)
{
    if (!dosBox_) {
        emit Finished(exitCode, crashed);
        return;
    }
    // The program's output is sent even when no errorlevel follows, so what it printed is shown
    // before the failure.
    emit Output(dosBox_->Output());
    if (const std::optional<int> level = dosBox_->ErrorLevel()) {
        emit Finished(*level, false);
        return;
    }
    const QString log = dosBox_->LastLogLines();
    emit Failed(QStringLiteral("DOSBox ended (%1) without running %2 to its end.%3")
                    .arg(crashed ? QStringLiteral("abnormally") : QStringLiteral("status %1").arg(exitCode),
                         dosBox_->Program(),
                         log.isEmpty() ? QString() : QStringLiteral(" Its last lines:\n") + log));
}

QList<TDriveFolder> TProgramRun::DosDrives() const
{
    // A direct run mounts no drives and gives an empty list.
    return dosBox_ ? dosBox_->Drives() : QList<TDriveFolder>();
}

bool TProgramRun::IsRunning() const
{
    return process_->state() != QProcess::NotRunning;
}

void TProgramRun::WriteLine(const QString& line)
{
    // The line is written in the local 8-bit encoding with a single line feed added.
    process_->write((line + u'\n').toLocal8Bit());
}

void TProgramRun::ReadOutput()
{
    const QByteArray output = process_->readAllStandardOutput();
    if (dosBox_) // DOSBox's own log is not the program's output
        dosBox_->KeepLog(output);
    else
        emit Output(decoder_(output));
}

void TProgramRun::ReportError()
{
    // Only a failed start is reported here; a crash also ends in finished and is reported through
    // ReportEnd.
    if (process_->error() == QProcess::FailedToStart)
        emit Failed(QStringLiteral("Cannot start %1: %2").arg(process_->program(), process_->errorString()));
}

void TProgramRun::Kill()
{
    if (!IsRunning())
        return;
    // A negative ID reaches the whole group that setpgid made in the child; processId is 0 when no
    // process was started.
    if (const qint64 group = process_->processId(); group > 0)
        ::kill(-static_cast<pid_t>(group), SIGKILL);
    process_->kill();
    // Blocks until the process has ended, so the program is gone when Kill returns.
    process_->waitForFinished();
}
