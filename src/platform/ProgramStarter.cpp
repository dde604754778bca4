/*
 * Runs command-line programs in two ways. WinExec hands a command line to a console window,
 * reusing one when TConsoleWindow::Reusable offers it. TProgramRun runs one program as a child
 * QProcess and reports through its Output, Failed and Finished signals. Start resolves the command
 * line and then either starts the process directly or lets a TDosBoxRun configure the process
 * first. In a DOS run, output is emitted only once the process ends, and the exit code is replaced
 * by dosBox_'s errorlevel; otherwise output is decoded and emitted as it arrives.
 */
#include "ProgramStarter.h"

#include "ConsoleWindow.h"

#include <QProcess>
#include <csignal>
#include <unistd.h>

void WinExec(const QString& commandLine, int showMode, TDosScreen dosScreen)
{
    // A null result means no window can be reused, so a new one is made.
    TConsoleWindow* console = TConsoleWindow::Reusable(commandLine);
    if (!console)
        console = new TConsoleWindow(commandLine); // deletes itself when closed
    console->Run(showMode, dosScreen);
}

TProgramRun::TProgramRun(QObject* parent) : QObject(parent), process_(new QProcess(this))
{
    // With merged channels, the error output arrives through readyReadStandardOutput too, which is
    // the only channel ReadOutput reads.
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
    // Disconnecting first keeps the finished signal that Kill's wait may raise from reaching
    // ReportEnd while this object is being destroyed.
    process_->disconnect(this);
    Kill();
}

void TProgramRun::Start(const QString& commandLine, TDosScreen dosScreen)
{
    const TProgramCall call = ResolveCommandLine(commandLine);
    // A command line that cannot be resolved starts nothing.
    if (!call.Failure.isEmpty()) {
        emit Failed(call.Failure);
        return;
    }
    if (call.UnderDosBox) {
        StartUnderDosBox(call, dosScreen);
        return;
    }
    process_->start(call.Program, call.Arguments);
}

void TProgramRun::StartUnderDosBox(const TProgramCall& call, TDosScreen dosScreen)
{
    // Each DOS start replaces any earlier dosBox_. Prepare is handed process_ to configure, so
    // start() without arguments uses what Prepare set on it.
    dosBox_ = std::make_unique<TDosBoxRun>();
    if (const QString failure = dosBox_->Prepare(*process_, call, dosScreen); !failure.isEmpty()) {
        emit Failed(failure);
        return;
    }
    process_->start();
}

// A DOS program's output and errorlevel are known once DOSBox has ended.
void TProgramRun::ReportEnd(int exitCode, bool crashed)
{
    if (dosBox_) {
        emit Output(dosBox_->Output());
        exitCode = dosBox_->ErrorLevel(exitCode);
    }
    emit Finished(exitCode, crashed);
}

bool TProgramRun::IsRunning() const
{
    return process_->state() != QProcess::NotRunning;
}

void TProgramRun::WriteLine(const QString& line)
{
    // A line break is added, and the line is encoded in the local 8-bit encoding.
    process_->write((line + u'\n').toLocal8Bit());
}

void TProgramRun::ReadOutput()
{
    const QByteArray output = process_->readAllStandardOutput();
    if (!dosBox_) // DOSBox's own log is not the program's output
        emit Output(decoder_(output));
}

void TProgramRun::ReportError()
{
    if (process_->error() == QProcess::FailedToStart)
        emit Failed(QStringLiteral("Cannot start %1: %2").arg(process_->program(), process_->errorString()));
}

void TProgramRun::Kill()
{
    if (!IsRunning())
        return;
    // The child made itself a group leader, so its group id equals its process id and the negative
    // id reaches the whole group. kill and waitForFinished then end and reap the child itself.
    if (const qint64 group = process_->processId(); group > 0)
        ::kill(-static_cast<pid_t>(group), SIGKILL);
    process_->kill();
    process_->waitForFinished();
}
