// Measures a console window under a flood: a tool writes 200,000 lines, every tenth an error
// line that the console shows as a link. For the console and, as the reference, a bare
// QPlainTextEdit fed the same output by a QProcess, each in a fresh process beside a shown
// workbench: the time until the last line is shown, the longest gap between two ticks of the
// workbench's clock (500 ms when nothing holds it up), and the memory the output added.
// Run: bench_errorlinks
#include "ConsoleWindow.h"
#include "MDIFrame.h"
#include "ProgramStarter.h"

#include "ProcStatus.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTimer>
#include <cstdio>

namespace {

const int Lines = 200000;

QString WriteTool(const QTemporaryDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("flood.sh"));
    QFile tool(path);
    tool.open(QIODevice::WriteOnly);
    tool.write(QStringLiteral("#!/bin/sh\nexec awk 'BEGIN { for (i = 1; i <= %1; i++) "
                              "if (i % 10 == 0) print \"src/hello.asm:\" i \": error: parser: instruction expected\"; "
                              "else print \"line \" i \" of the output\" }'\n")
                   .arg(Lines)
                   .toUtf8());
    tool.close();
    tool.setPermissions(tool.permissions() | QFile::ExeOwner);
    return path;
}

// One run: feeds the flood to the console or to the reference and prints its figures as
// "time-ms max-gap-ms memory-KiB".
int Measure(bool reference)
{
    QTemporaryDir config;
    QTemporaryDir work;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    const QString tool = WriteTool(work);
    TFrameForm frame;
    FrameForm = &frame;
    frame.show();
    QApplication::processEvents();

    QElapsedTimer sinceTick;
    qint64 longestGap = 0;
    QObject::connect(frame.Timer1, &QTimer::timeout, [&]() {
        if (sinceTick.isValid())
            longestGap = std::max(longestGap, sinceTick.elapsed());
        sinceTick.start();
    });

    const long before = ProcStatusKiB("VmRSS:");
    const QString lastLine = QStringLiteral("src/hello.asm:%1: error:").arg(Lines);
    QPlainTextEdit* output = nullptr;
    QPlainTextEdit bare;
    QProcess process;
    QElapsedTimer clock;
    clock.start();
    if (reference) {
        bare.setReadOnly(true);
        bare.show();
        output = &bare;
        QObject::connect(&process, &QProcess::readyReadStandardOutput, [&]() {
            bare.moveCursor(QTextCursor::End);
            bare.insertPlainText(QString::fromLocal8Bit(process.readAllStandardOutput()));
            bare.ensureCursorVisible();
        });
        process.start(tool, {});
    } else {
        WinExec(tool, SW_SHOWNORMAL);
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* console = qobject_cast<TConsoleWindow*>(window))
                output = console->Output;
        }
    }
    const auto shown = [&]() {
        for (QTextBlock block = output->document()->lastBlock(); block.isValid(); block = block.previous()) {
            if (!block.text().isEmpty() && !block.text().startsWith(u'['))
                return block.text().startsWith(lastLine);
        }
        return false;
    };
    while (!shown())
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const qint64 elapsed = clock.elapsed();
    QApplication::processEvents();
    std::printf("%lld %lld %ld\n", static_cast<long long>(elapsed),
                static_cast<long long>(std::max(longestGap, sinceTick.isValid() ? sinceTick.elapsed() : 0)), ProcStatusKiB("VmRSS:") - before);
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (qobject_cast<TConsoleWindow*>(window))
            window->close();
    }
    process.waitForFinished();
    return 0;
}

QList<double> RunOnce(const QString& self, const QString& mode)
{
    QProcess run;
    run.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    run.start(self, {mode});
    run.waitForFinished(-1);
    QList<double> figures;
    for (const QString& word : QString::fromLocal8Bit(run.readAllStandardOutput()).split(
             QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        figures.append(word.toDouble());
    return figures.size() == 3 ? figures : QList<double>{0, 0, 0};
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    if (argc > 1)
        return Measure(QString::fromLocal8Bit(argv[1]) == u"reference");

    const QString self = QApplication::applicationFilePath();
    const QList<double> bare = RunOnce(self, QStringLiteral("reference"));
    const QList<double> console = RunOnce(self, QStringLiteral("console"));
    std::printf("%d lines, a tenth of them error lines    console / bare QPlainTextEdit (ratio)\n", Lines);
    const char* names[] = {"time to the last line shown, ms", "longest gap between ticks, ms",
                           "memory the output added, KiB"};
    for (int i = 0; i < 3; ++i)
        std::printf("%-36s %10.0f / %10.0f  (%.2f)\n", names[i], console[i], bare[i],
                    bare[i] > 0 ? console[i] / bare[i] : 0.0);
    return 0;
}
