// A started program floods its console with 200 MB of output. Measured side by side in the
// same run: the time until the console shows the program's end, the peak memory of the process,
// and the longest pause of the event loop (a 10 ms timer stands for the workbench's clock),
// against a bare QProcess that reads the same output into nothing.
// Run: QT_QPA_PLATFORM=offscreen ./bench_console [megabytes]

#include "ConsoleWindow.h"
#include "ProgramStarter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <sys/resource.h>

namespace {

qint64 ResidentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/statm"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    return status.readAll().split(' ').value(1).toLongLong() * 4;
}

struct Figures {
    double drainMs = 0;
    double longestPauseMs = 0;
    qint64 startKb = 0;
    qint64 peakKb = 0;
};

// Runs the event loop until Done says so, ticking every 10 ms to see how long the loop pauses.
Figures Measure(const std::function<void()>& start, const std::function<bool()>& done)
{
    Figures figures;
    figures.startKb = ResidentKilobytes();
    QElapsedTimer clock;
    QElapsedTimer sinceTick;
    QTimer tick;
    tick.setInterval(10);
    QObject::connect(&tick, &QTimer::timeout, [&]() {
        figures.longestPauseMs = std::max(figures.longestPauseMs, double(sinceTick.nsecsElapsed()) / 1e6);
        sinceTick.start();
        figures.peakKb = std::max(figures.peakKb, ResidentKilobytes());
        if (done()) {
            figures.drainMs = double(clock.nsecsElapsed()) / 1e6;
            QCoreApplication::quit();
        }
    });
    clock.start();
    sinceTick.start();
    tick.start();
    start();
    QCoreApplication::exec();
    return figures;
}

Figures Reference(const QString& script)
{
    QProcess process;
    QObject::connect(&process, &QProcess::readyReadStandardOutput, [&process]() { process.readAllStandardOutput(); });
    return Measure([&]() { process.start(script, {}); },
                   [&]() { return process.state() == QProcess::NotRunning; });
}

Figures Console(const QString& script)
{
    auto* console = new TConsoleWindow(script);
    return Measure([&]() { console->Run(SW_SHOWNORMAL); },
                   [&]() { return console->Output->document()->lastBlock().previous().text().startsWith("[exited"); });
}

void Print(const char* label, const Figures& figures)
{
    std::printf("%s %.1f %.1f %lld %lld\n", label, figures.drainMs, figures.longestPauseMs,
                static_cast<long long>(figures.startKb), static_cast<long long>(figures.peakKb));
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() == 3 && arguments[1] == u"reference") {
        Print("reference", Reference(arguments[2]));
        return 0;
    }
    if (arguments.size() == 3 && arguments[1] == u"console") {
        Print("console", Console(arguments[2]));
        return 0;
    }
    const qint64 megabytes = arguments.size() > 1 ? arguments[1].toLongLong() : 200;
    QTemporaryDir folder;
    const QString script = folder.filePath(QStringLiteral("flood.sh"));
    QFile file(script);
    if (!file.open(QIODevice::WriteOnly)
        || file.write(QStringLiteral("#!/bin/sh\nyes 'start:  mov  ax, word ptr [bx+si+1234h]  ; flood' | head -c %1\n")
                          .arg(megabytes * 1024 * 1024)
                          .toUtf8())
            < 0)
        qFatal("cannot write the flood script");
    file.close();
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // Each side runs in a process of its own, so that each peak is its own.
    QList<QList<double>> results;
    for (const char* mode : {"reference", "console"}) {
        QProcess side;
        side.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(mode), script});
        if (!side.waitForFinished(-1))
            qFatal("the %s run failed", mode);
        const QList<QByteArray> fields = side.readAllStandardOutput().trimmed().split(' ');
        QList<double> values;
        for (qsizetype i = 1; i < fields.size(); ++i)
            values << fields[i].toDouble();
        if (values.size() != 4)
            qFatal("the %s run reported nothing", mode);
        results << values;
    }
    const QList<double>& bare = results[0];
    const QList<double>& console = results[1];
    std::printf("%lld MB flood        | drain ms | longest pause ms | RSS at start MB | peak RSS MB | growth MB\n",
                static_cast<long long>(megabytes));
    for (const auto& [label, values] : {std::pair{"bare QProcess", bare}, std::pair{"console     ", console}})
        std::printf("%s     | %8.0f | %16.1f | %15.1f | %11.1f | %9.1f\n", label, values[0], values[1],
                    values[2] / 1024, values[3] / 1024, (values[3] - values[2]) / 1024);
    std::printf("ratios console/bare: drain %.2f, peak RSS %.2f\n", console[0] / bare[0], console[3] / bare[3]);
    return 0;
}
