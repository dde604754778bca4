// A later `norvel file.asm` handing its file to the workbench already running, timed from its
// start until the workbench has the file open (and until the later start ended), beside a
// fresh workbench started on a file and timed until it has the file open, alternating, in the
// same run. A file is open once the settings file names it among the files opened last, which
// the workbench writes (with its flushes to disk) as soon as the file's window shows.
// Run under an X server:  xvfb-run -a build/bench/bench_handover [RUNS]

#include "BenchTiming.h"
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

struct THandOver {
    double Ended = 0; // the later start itself, until it ended
    double Open = 0;  // until the running workbench had the file open
};

THandOver HandOver(const QString& address)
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
    // As a user finds it: up a while, its start-up done.
    QThread::msleep(1500);
    QElapsedTimer timer;
    timer.start();
    QProcess* later = Start(run, {QStringLiteral("g.asm")});
    THandOver times;
    later->waitForFinished();
    times.Ended = double(timer.nsecsElapsed()) / 1e6;
    times.Open = UntilOpen(run, QStringLiteral("g.asm"), timer);
    delete later;
    End(workbench);
    return times;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication application(argc, argv);
    const int runs = argc > 1 ? QByteArray(argv[1]).toInt() : 9;
    const QString address = TWorkbenchDoor(TWorkbenchDoor::DisplayOf({})).Address();
    QList<double> fresh;
    QList<double> handed;
    QList<double> ended;
    for (int i = 0; i < runs; ++i) {
        fresh << FreshStart();
        const THandOver times = HandOver(address);
        handed << times.Open;
        ended << times.Ended;
    }
    const double freshMs = Median(fresh);
    const double handedMs = Median(handed);
    const double endedMs = Median(ended);
    std::printf("fresh workbench, file open:          %8.1f ms (median of %d)\n", freshMs, runs);
    std::printf("later start, file open in the first: %8.1f ms   ratio %.2f\n", handedMs, handedMs / freshMs);
    std::printf("later start, until it ended:         %8.1f ms   ratio %.2f\n", endedMs, endedMs / freshMs);
    return 0;
}
