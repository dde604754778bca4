// Debugging a DOS program through the workbench, beside the bare DOS machine doing the same in
// the same run:
// - F5 to a breakpoint after a loop of 100 million instructions, against the machine's own run;
// - one step (F10) with every pane of the CPU window and the DOS screen refreshed, median of
//   1,000, against the machine's bare step;
// - 1,000 Step Backs, one at a time with every pane refreshed, against the machine's own.
// The machine's speed beside DOSBox and the memory of its record are in bench_dosmachine.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_dosdebugger

#include "BenchTiming.h"
#include "DebugCommands.h"
#include "DosMachine.h"
#include "MDIEdit.h"
#include "MDIFrame.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <cstdio>
#include <numeric>

namespace {

constexpr int Steps = 1000;
constexpr int DoneLine = 9;   // count.asm: "done:", after the loop
constexpr int RoundLine = 4;  // busy.asm: "round: push cx"
constexpr uint16_t DoneOffset = 0x10C;

// Assembles a program of the machine's corpus beside a copy of its source, with its listing.
QString Build(const QTemporaryDir& work, const QString& name, const QString& program)
{
    const QString source = work.filePath(name);
    QFile::copy(QStringLiteral(NORVEL_DOS_SOURCES "/machine/") + name, source);
    QProcess nasm;
    nasm.start(QStringLiteral("nasm"), {"-f", "bin", "-l", QFileInfo(source).path() + u'/' + QFileInfo(source).completeBaseName() + ".lst",
                                        "-o", work.filePath(program), source});
    if (!nasm.waitForFinished() || nasm.exitCode() != 0)
        qFatal("nasm could not build %s", qPrintable(name));
    return source;
}

double Ms(const QElapsedTimer& clock)
{
    return double(clock.nsecsElapsed()) / 1e6;
}

// The time from a Debug menu command to its stop, shown.
double Timed(QAction* action, TDebugCommands* debug)
{
    QElapsedTimer clock;
    clock.start();
    action->trigger();
    QSignalSpy stopped(debug->Session(), &TDebugBackEnd::Stopped);
    if (!stopped.wait(60000))
        std::fprintf(stderr, "no stop: %s\n", qPrintable(FrameForm->Label3->text()));
    return Ms(clock);
}



void Row(const char* what, double ours, double machine)
{
    std::printf("%-58s %10.3f ms  machine alone %10.3f ms  ratio %.2f\n", what, ours, machine, ours / machine);
}

void LoopToBreakpoint(TFrameForm& frame, const QTemporaryDir& work)
{
    TEditForm* editor = frame.OpenSourceFile(Build(work, QStringLiteral("count.asm"), QStringLiteral("COUNT.COM")));
    editor->ShowLine(DoneLine);
    frame.Debug->ToggleBreakpoint1->trigger();
    const double ours = Timed(frame.Debug->StartContinue1, frame.Debug);
    frame.Debug->Stop1->trigger();
    TDosMachine machine;
    machine.Load(work.filePath(QStringLiteral("COUNT.COM")), {});
    machine.SetBreakpoint(Linear(machine.Registers().CS, DoneOffset));
    QElapsedTimer clock;
    clock.start();
    machine.Continue();
    Row("F5 to the breakpoint after 100 million instructions", ours, Ms(clock));
    std::printf("  %.1f million instructions a second through the workbench\n", 100008700 / ours / 1e3);
}

void StepsAndStepsBack(TFrameForm& frame, const QTemporaryDir& work)
{
    TEditForm* editor = frame.OpenSourceFile(Build(work, QStringLiteral("busy.asm"), QStringLiteral("BUSY.COM")));
    editor->ShowLine(RoundLine);
    frame.Debug->ToggleBreakpoint1->trigger();
    Timed(frame.Debug->StartContinue1, frame.Debug);
    frame.Debug->ToggleBreakpoint1->trigger();
    frame.Debug->Session()->WatchMemory(QStringLiteral("value"), 256);
    QList<double> steps, backs;
    for (int i = 0; i < Steps; ++i)
        steps.append(Timed(frame.Debug->StepOver1, frame.Debug));
    for (int i = 0; i < Steps && frame.Debug->StepBack1->isEnabled(); ++i)
        backs.append(Timed(frame.Debug->StepBack1, frame.Debug));
    frame.Debug->Stop1->trigger();

    TDosMachine machine;
    machine.Load(work.filePath(QStringLiteral("BUSY.COM")), {});
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < Steps; ++i)
        machine.Step();
    const double machineSteps = Ms(clock);
    clock.restart();
    for (int i = 0; i < Steps; ++i)
        machine.StepBack();
    const double machineBacks = Ms(clock);
    Row("one step with every pane and the screen, median of 1000", Median(steps), machineSteps / Steps);
    Row("1,000 Step Backs with every pane, in all", Sum(backs), machineBacks);
    if (backs.size() < Steps)
        std::printf("  Step Back stopped after %lld steps\n", backs.size());
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QTemporaryDir work;
    QDir::setCurrent(work.path());
    TFrameForm frame;
    FrameForm = &frame;
    frame.show();
    LoopToBreakpoint(frame, work);
    StepsAndStepsBack(frame, work);
    FrameForm = nullptr;
    return 0;
}
