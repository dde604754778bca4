// Measures a DOS tool's road through the workbench: from the Asm button pressed to the console
// showing the stand-in DOS assembler's output, against the same assembler run under DOSBox by
// hand (one DOSBox command line, output redirected to a file) in the same run, twice: while the
// workbench stays open and idle, as when a person types the command in a terminal beside it, and
// with the workbench's process blocked until DOSBox ends.
// Run: bench_dosbox [rounds]
#include "BenchTiming.h"
#include "ConsoleWindow.h"
#include "DosStandIns.h"
#include "MDIEdit.h"
#include "MDIFrame.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {


// Scans every top-level widget and returns true at the first visible TConsoleWindow whose output
// contains Text, so a hidden or closed console never counts.
bool ConsoleShows(const QString& text)
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* console = qobject_cast<TConsoleWindow*>(window);
        if (console && console->isVisible() && console->Output->toPlainText().contains(text))
            return true;
    }
    return false;
}

void CloseConsoles()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (qobject_cast<TConsoleWindow*>(window))
            window->close();
    }
    // Delivers any deferred deletions queued so far now, instead of on a later turn of the event
    // loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

double ThroughTheWorkbench(TFrameForm& frame)
{
    // Closing the consoles first hides the previous round's console, whose text already holds the
    // awaited lines; otherwise the wait below could end at once.
    CloseConsoles();
    QElapsedTimer clock;
    clock.start();
    frame.AsmButton->click();
    // The wait ends only when the assembler's line is followed directly by the exit line, so both
    // the output and the program's end are shown; each turn waits at most 5 ms for events.
    while (!ConsoleShows(QString(StandInAssemblerLine) + QStringLiteral("\n[exited with status 0]")))
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    return clock.nsecsElapsed() / 1e6;
}

enum class TWorkbenchWhile { Idle, Blocked };

double ByHand(const QString& work, const QString& tools, const QString& home, TWorkbenchWhile workbench)
{
    QElapsedTimer clock;
    clock.start();
    QProcess dosBox;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("SDL_VIDEODRIVER"), QStringLiteral("dummy"));
    environment.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
    dosBox.setProcessEnvironment(environment);
    dosBox.start(QStringLiteral("dosbox"),
                 {QStringLiteral("-c"), QStringLiteral("mount c \"%1\"").arg(work), QStringLiteral("-c"),
                  QStringLiteral("mount d \"%1\"").arg(tools), QStringLiteral("-c"), QStringLiteral("c:"),
                  QStringLiteral("-c"), QStringLiteral("D:\\TASM.COM HELLO.ASM ,,, > OUT.TXT"), QStringLiteral("-c"),
                  QStringLiteral("IF ERRORLEVEL 1 ECHO 1 > RC.TXT"), QStringLiteral("-c"), QStringLiteral("exit")});
    // Blocked waits here without running the event loop, so the workbench handles no events until
    // DOSBox ends; the loop below then finds it already not running.
    if (workbench == TWorkbenchWhile::Blocked)
        dosBox.waitForFinished(-1);
    while (dosBox.state() != QProcess::NotRunning)
        QApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    // A missing or wrong OUT.TXT only prints a note; the time is returned either way.
    QFile output(QDir(work).filePath(QStringLiteral("OUT.TXT")));
    output.open(QIODevice::ReadOnly);
    if (!output.readAll().contains(StandInAssemblerLine))
        std::printf("DOSBox by hand: no output\n");
    return clock.nsecsElapsed() / 1e6;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // Nine rounds unless a number is given.
    const int rounds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 9;
    QTemporaryDir config, work, tools, home;
    // BuildDosStandIns returns an error text, empty on success.
    if (const QString failure = BuildDosStandIns(tools.path()); !failure.isEmpty()) {
        std::printf("cannot build the stand-in tools: %s\n", qPrintable(failure));
        return 1;
    }
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    qputenv("PATH", tools.path().toLocal8Bit() + ':' + qgetenv("PATH"));
    QDir::setCurrent(work.path());
    QFile source(work.filePath(QStringLiteral("hello.asm")));
    source.open(QIODevice::WriteOnly);
    // The source uses DOS line endings.
    source.write("mov ax, 4c00h\r\nint 21h\r\n");
    source.close();

    TFrameForm frame;
    FrameForm = &frame;
    frame.show();
    auto* window = new TEditForm(&frame);
    window->show();
    window->setWindowTitle(source.fileName());
    frame.Label1Click();

    // A first round of each, not counted, warms the caches and shows the first console.
    QList<double> workbench, byHandIdle, byHandBlocked;
    // Round -1 is the warm-up: it runs all three measures but the check below drops its times, so
    // there are Rounds + 1 rounds in all.
    for (int round = -1; round < rounds; ++round) {
        const double throughTheWorkbench = ThroughTheWorkbench(frame);
        const double idle = ByHand(work.path(), tools.path(), home.path(), TWorkbenchWhile::Idle);
        const double blocked = ByHand(work.path(), tools.path(), home.path(), TWorkbenchWhile::Blocked);
        if (round >= 0) {
            workbench.append(throughTheWorkbench);
            byHandIdle.append(idle);
            byHandBlocked.append(blocked);
        }
    }
    // Each median is the middle of the sorted times: of 9 rounds, the 5th smallest; a ratio above
    // 1 means the workbench took longer than DOSBox by hand.
    const double a = Median(workbench), b = Median(byHandIdle), c = Median(byHandBlocked);
    std::printf("medians of %d rounds\n", rounds);
    std::printf("Asm pressed to the console showing the DOS assembler's output: %.0f ms\n", a);
    std::printf("the same assembler under DOSBox by hand, workbench idle:      %.0f ms (ratio %.2f)\n", b, a / b);
    std::printf("the same assembler under DOSBox by hand, workbench blocked:   %.0f ms (ratio %.2f)\n", c, a / c);
    return 0;
}
