// A later `norvel file.asm` handing its file to the workbench already running, timed from its
// start until the workbench has the file open, beside a fresh workbench started on a file and
// timed the same way, alternating, in the same run. A file is open once the settings file names
// it among the files opened last, which the workbench writes as soon as the file's window shows.
// Run under an X server:  xvfb-run -a build/bench/bench_handover [RUNS]

#include "IniFile.h"
#include "WorkbenchDoor.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdio>

namespace {

struct TRun {
    QTemporaryDir config;
    QTemporaryDir work;
};

QProcess* Start(TRun& run, const QStringList& arguments)
{
    auto* process = new QProcess;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), run.config.path());
    process->setProcessEnvironment(environment);
    process->setWorkingDirectory(run.work.path());
    process->start(QStringLiteral(NORVEL_BINARY), arguments);
    if (!process->waitForStarted())
        qFatal("norvel did not start");
    return process;
}

// Milliseconds from Timer's start until the settings file names File as the one opened last.
double UntilOpen(TRun& run, const QString& file, const QElapsedTimer& timer)
{
    const QString settings = QDir(run.config.path()).filePath(QStringLiteral("Norvel.ini"));
    const QString wanted = QDir(run.work.path()).filePath(file);
    while (TIniFile(settings).ReadString(QStringLiteral("Recent Files"), QStringLiteral("File1"), QString()) != wanted) {
        if (timer.elapsed() > 120000)
            qFatal("%s never opened", qPrintable(file));
        QThread::usleep(500);
    }
    return double(timer.nsecsElapsed()) / 1e6;
}

void End(QProcess* workbench)
{
    workbench->kill();
    workbench->waitForFinished();
    delete workbench;
}

double FreshStart()
{
    TRun run;
    QFile(QDir(run.work.path()).filePath(QStringLiteral("f.asm"))).open(QIODevice::WriteOnly);
    QElapsedTimer timer;
    timer.start();
    QProcess* workbench = Start(run, {QStringLiteral("f.asm")});
    const double ms = UntilOpen(run, QStringLiteral("f.asm"), timer);
    End(workbench);
    return ms;
}

double HandOver(const QString& address)
{
    TRun run;
    QFile(QDir(run.work.path()).filePath(QStringLiteral("g.asm"))).open(QIODevice::WriteOnly);
    QProcess* workbench = Start(run, {});
    // The running workbench answers at its door once it is up.
    for (;;) {
        QLocalSocket door;
        door.connectToServer(address);
        if (door.waitForConnected(100))
            break;
        QThread::msleep(5);
    }
    QElapsedTimer timer;
    timer.start();
    QProcess* later = Start(run, {QStringLiteral("g.asm")});
    const double ms = UntilOpen(run, QStringLiteral("g.asm"), timer);
    later->waitForFinished();
    delete later;
    End(workbench);
    return ms;
}

double Median(QList<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const int runs = argc > 1 ? QByteArray(argv[1]).toInt() : 9;
    const QString address = TWorkbenchDoor(TWorkbenchDoor::DisplayOf({})).Address();
    QList<double> fresh;
    QList<double> handed;
    for (int i = 0; i < runs; ++i) {
        fresh << FreshStart();
        handed << HandOver(address);
    }
    const double freshMs = Median(fresh);
    const double handedMs = Median(handed);
    std::printf("fresh workbench on a file:        %8.1f ms (median of %d)\n", freshMs, runs);
    std::printf("file handed to the running one:   %8.1f ms (median of %d)\n", handedMs, runs);
    std::printf("handed over / fresh:              %8.2f\n", handedMs / freshMs);
    return 0;
}
