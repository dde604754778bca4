// The DOS machine's speed and memory, beside DOSBox running the same program in the same run:
// a loop of 100 million instructions run to a breakpoint, 1,000 Step Backs beside 1,000 steps,
// and the memory of a record of 1,000,000 steps beside the machine without one.
//
//   QT_QPA_PLATFORM=offscreen build/bench/bench_dosmachine

#include "DosMachine.h"
#include "DosOracle.h"
#include "DosStandIns.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr double LoopInstructions = 100008700; // count.asm to its label "done"
constexpr uint16_t DoneOffset = 0x10C;

QString Build(const QTemporaryDir& folder, const QString& source, const QString& program)
{
    const QString failure = AssembleDos(QStringLiteral("machine/") + source, folder.filePath(program));
    if (!failure.isEmpty())
        qFatal("%s", qPrintable(failure));
    return folder.filePath(program);
}

// The resident memory of this process, in KB.
long ResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return 0;
}

double Seconds(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

void LoopToBreakpoint(const QTemporaryDir& folder)
{
    const QString program = Build(folder, QStringLiteral("count.asm"), QStringLiteral("COUNT.COM"));
    TDosMachine machine;
    machine.Load(program, {});
    machine.SetBreakpoint(Linear(machine.Registers().CS, DoneOffset));
    QElapsedTimer timer;
    timer.start();
    const TDosStop stop = machine.Continue();
    const double machineSeconds = Seconds(timer);
    if (stop.Reason != TDosStopReason::Breakpoint || stop.Registers.IP != DoneOffset)
        qFatal("The loop did not stop at its breakpoint: %s", qPrintable(stop.Text));
    std::printf("Loop of 100 million instructions to a breakpoint: %.3f s, %.1f million instructions a second\n",
                machineSeconds, LoopInstructions / machineSeconds / 1e6);

    if (!MissingDosTools().isEmpty()) {
        std::printf("DOSBox is not installed: no reference\n");
        return;
    }
    // DOSBox's own time for the loop: the same program to its end, less a run of a program that
    // ends at once (DOSBox's start and end).
    const QString empty = Build(folder, QStringLiteral("int20.asm"), QStringLiteral("INT20.COM"));
    timer.restart();
    AskDosBox(empty, folder.path());
    const double startSeconds = Seconds(timer);
    timer.restart();
    const TDosBoxAnswer answer = AskDosBox(program, folder.path());
    const double dosBoxSeconds = Seconds(timer) - startSeconds;
    std::printf("DOSBox (default cycles), the same loop to its end: %.3f s (%.3f s in all, less %.3f s to start and end),"
                " %.1f million instructions a second; return code %d\n",
                dosBoxSeconds, dosBoxSeconds + startSeconds, startSeconds, LoopInstructions / dosBoxSeconds / 1e6,
                answer.ReturnCode.value_or(-1));
    std::printf("  ratio machine : DOSBox = %.1f : 1\n", dosBoxSeconds / machineSeconds);
}

void StepsBackAndForth(const QTemporaryDir& folder)
{
    TDosMachine machine;
    machine.Load(Build(folder, QStringLiteral("busy.asm"), QStringLiteral("BUSY.COM")), {});
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < 1000; ++i)
        machine.Step();
    const double forward = Seconds(timer);
    timer.restart();
    for (int i = 0; i < 1000; ++i)
        machine.StepBack();
    const double back = Seconds(timer);
    std::printf("1,000 Step Backs: %.2f ms in all (%.1f us each); 1,000 steps forward: %.2f ms; ratio back : forward = %.2f\n",
                back * 1e3, back * 1e3, forward * 1e3, back / forward);
}

void RecordOfAMillionSteps(const QTemporaryDir& folder)
{
    const long before = ResidentKb();
    TDosMachine machine;
    machine.Load(Build(folder, QStringLiteral("busy.asm"), QStringLiteral("BUSY.COM")), {});
    const long machineOnly = ResidentKb();
    machine.SetRecording(true);
    QElapsedTimer timer;
    timer.start();
    // Each round of the loop is 327,676 steps: run round after round until the record holds a million.
    machine.SetBreakpoint(Linear(machine.Registers().CS, 0x100));
    while (machine.RecordedSteps() < 1000000)
        machine.Continue();
    const double seconds = Seconds(timer);
    const long recorded = ResidentKb();
    std::printf("A record of %zu steps: %.1f MB by its own count, resident memory %.1f MB more than the machine's own %.1f MB "
                "(ratio %.1f); recorded at %.1f million steps a second\n",
                machine.RecordedSteps(), machine.RecordSize() / 1048576.0, (recorded - machineOnly) / 1024.0,
                (machineOnly - before) / 1024.0, double(recorded - before) / double(machineOnly - before),
                machine.RecordedSteps() / seconds / 1e6);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    QTemporaryDir folder;
    LoopToBreakpoint(folder);
    StepsBackAndForth(folder);
    RecordOfAMillionSteps(folder);
    return 0;
}
