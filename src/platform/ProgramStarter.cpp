#include "ProgramStarter.h"

#include "ConsoleWindow.h"

#include <QProcess>
#include <csignal>
#include <unistd.h>

void WinExec(const QString& commandLine, int showMode)
{
    TConsoleWindow* console = TConsoleWindow::Reusable(commandLine);
    if (!console)
        console = new TConsoleWindow(commandLine); // deletes itself when closed
    console->Run(showMode);
}

TProgramRun::TProgramRun(QObject* parent) : QObject(parent), process_(new QProcess(this))
{
    process_->setProcessChannelMode(QProcess::MergedChannels);
    // A group of its own, so that ending the run also ends what the program started (a make
    // script's compilers).
    process_->setChildProcessModifier([] { ::setpgid(0, 0); });
    connect(process_, &QProcess::readyReadStandardOutput, this, &TProgramRun::ReadOutput);
    connect(process_, &QProcess::errorOccurred, this, &TProgramRun::ReportError);
    connect(process_, &QProcess::finished, this, [this](int exitCode, QProcess::ExitStatus status) {
        emit Finished(exitCode, status == QProcess::CrashExit);
    });
}

TProgramRun::~TProgramRun()
{
    process_->disconnect(this);
    Kill();
}

void TProgramRun::Start(const QString& commandLine)
{
    const TProgramCall call = ResolveCommandLine(commandLine);
    if (!call.Failure.isEmpty()) {
        emit Failed(call.Failure);
        return;
    }
    process_->start(call.Program, call.Arguments);
}

bool TProgramRun::IsRunning() const
{
    return process_->state() != QProcess::NotRunning;
}

void TProgramRun::WriteLine(const QString& line)
{
    process_->write((line + u'\n').toLocal8Bit());
}

void TProgramRun::ReadOutput()
{
    emit Output(decoder_(process_->readAllStandardOutput()));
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
    if (const qint64 group = process_->processId(); group > 0)
        ::kill(-static_cast<pid_t>(group), SIGKILL);
    process_->kill();
    process_->waitForFinished();
}
