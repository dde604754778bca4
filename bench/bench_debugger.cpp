// The debugger against plain gdb driven by a script, on the same 64-bit program in the same run:
// - F5 to the first stop, the CPU window filled, against -break-insert and -exec-run to *stopped;
// - one step with every pane refreshed (both under gdb's process record, which Step Back
//   needs), median over 1,000 steps, against -exec-step-instruction plus "info registers" and a
//   256-byte read;
// - Step Back over those 1,000 steps, one at a time with every pane refreshed, against
//   reverse-stepi plus the same reads;
// - F5 from a stop over a loop of 10,000,000 instructions to a breakpoint, against gdb
//   continuing without the record, plus the same reads as a step.
// Run: QT_QPA_PLATFORM=offscreen ./bench_debugger

#include "BenchTiming.h"
#include "DebugCommands.h"
#include "GdbSession.h"
#include "MDIEdit.h"
#include "MDIFrame.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

const char* Program = R"(global _start
section .text
_start:
    mov rcx, 600
again:
    add rax, rcx
    dec rcx
    jnz again
    mov rcx, 5000000
far_away:
    dec rcx
    jnz far_away
done:
    nop
    mov rax, 60
    xor rdi, rdi
    syscall
)";
constexpr int LoopLine = 6;
constexpr int DoneLine = 14;
constexpr int Steps = 1000;
constexpr int StepsBack = 1000;

bool Run(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished() && process.exitCode() == 0;
}



// Plain gdb: one command written, its lines read until the one that ends it.
class TPlainGdb {
public:
    explicit TPlainGdb(const QString& program)
    {
        gdb_.start(QStringLiteral("gdb"), {QStringLiteral("--interpreter=mi3"), QStringLiteral("-q"),
                                           QStringLiteral("-nx"), program});
        gdb_.waitForStarted();
    }
    ~TPlainGdb()
    {
        gdb_.write("-gdb-exit\n");
        gdb_.waitForFinished(3000);
    }
    void Do(const QByteArray& command, const QByteArray& until = "^done")
    {
        gdb_.write(command + '\n');
        for (;;) {
            while (!gdb_.canReadLine())
                gdb_.waitForReadyRead(10000);
            const QByteArray line = gdb_.readLine();
            if (line.startsWith(until) || line.startsWith("^error"))
                return;
        }
    }

private:
    QProcess gdb_;
};

struct TFigures {
    double FirstStopMs = 0;
    QList<double> StepMs;
    QList<double> BackMs;
    double RunMs = 0;
};

TFigures MeasurePlainGdb(const QString& program, const QString& source)
{
    TFigures figures;
    QElapsedTimer clock;
    clock.start();
    TPlainGdb gdb(program);
    gdb.Do("-break-insert " + QFile::encodeName(source) + ':' + QByteArray::number(LoopLine));
    gdb.Do("-exec-run", "*stopped");
    figures.FirstStopMs = double(clock.nsecsElapsed()) / 1e6;
    gdb.Do("-interpreter-exec console \"record full\"");
    auto step = [&](const QByteArray& command) {
        clock.restart();
        gdb.Do(command, "*stopped");
        gdb.Do("-interpreter-exec console \"info registers\"");
        gdb.Do("-data-read-memory-bytes $sp 256");
        return double(clock.nsecsElapsed()) / 1e6;
    };
    for (int i = 0; i < Steps; ++i)
        figures.StepMs.append(step("-exec-step-instruction"));
    for (int i = 0; i < StepsBack; ++i)
        figures.BackMs.append(step("-exec-step-instruction --reverse"));
    gdb.Do("-interpreter-exec console \"record stop\"");
    gdb.Do("-break-delete 1");
    gdb.Do("-break-insert " + QFile::encodeName(source) + ':' + QByteArray::number(DoneLine));
    figures.RunMs = step("-exec-continue");
    return figures;
}

// Triggers an action and waits until the session has stopped again with its panes filled.
double Timed(QAction* action, TDebugBackEnd*& session, TDebugCommands* debug)
{
    QElapsedTimer clock;
    clock.start();
    action->trigger();
    session = debug->Session();
    QSignalSpy stopped(session, &TDebugBackEnd::Stopped);
    if (!stopped.wait(20000))
        std::fprintf(stderr, "no stop: %s\n", qPrintable(FrameForm->Label3->text()));
    return double(clock.nsecsElapsed()) / 1e6;
}

TFigures MeasureWorkbench(const QString& source)
{
    TFigures figures;
    TFrameForm frame;
    FrameForm = &frame;
    frame.show();
    TEditForm* editor = frame.OpenSourceFile(source);
    TDebugCommands* debug = frame.Debug;
    editor->ShowLine(LoopLine);
    debug->ToggleBreakpoint1->trigger();
    editor->ShowLine(LoopLine);
    TDebugBackEnd* session = nullptr;
    figures.FirstStopMs = Timed(debug->StartContinue1, session, debug);
    session->WatchMemory(QStringLiteral("$rsp"), 256);
    QSignalSpy(session, &TDebugBackEnd::Stopped).wait(5000);
    for (int i = 0; i < Steps; ++i)
        figures.StepMs.append(Timed(debug->StepOver1, session, debug));
    for (int i = 0; i < StepsBack && debug->StepBack1->isEnabled(); ++i)
        figures.BackMs.append(Timed(debug->StepBack1, session, debug));
    if (figures.BackMs.size() < StepsBack)
        std::fprintf(stderr, "Step Back stopped after %lld: %s\n", figures.BackMs.size(),
                     qPrintable(FrameForm->Label3->text()));
    debug->ToggleBreakpoint1->trigger(); // the loop's breakpoint off
    editor->ShowLine(DoneLine);
    debug->ToggleBreakpoint1->trigger();
    figures.RunMs = Timed(debug->StartContinue1, session, debug);
    debug->Stop1->trigger();
    FrameForm = nullptr;
    return figures;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QApplication app(argc, argv);
    QTemporaryDir work;
    const QString source = work.filePath(QStringLiteral("loop.asm"));
    const QString object = work.filePath(QStringLiteral("loop.obj"));
    const QString program = work.filePath(QStringLiteral("loop.exe"));
    QFile file(source);
    if (!file.open(QIODevice::WriteOnly) || file.write(Program) < 0)
        return 1;
    file.close();
    if (!Run(QStringLiteral("nasm"), {"-f", "elf64", "-g", "-F", "dwarf", "-o", object, source})
        || !Run(QStringLiteral("ld"), {"-o", program, object}))
        return 1;

    const TFigures plain = MeasurePlainGdb(program, source);
    const TFigures ours = MeasureWorkbench(source);
    std::printf("%-44s %12s %12s %8s\n", "", "workbench", "plain gdb", "ratio");
    auto row = [](const char* what, double ours, double plain) {
        std::printf("%-44s %9.1f ms %9.1f ms %7.2fx\n", what, ours, plain, ours / std::max(plain, 0.001));
    };
    row("F5 to the first stop", ours.FirstStopMs, plain.FirstStopMs);
    row("one step, median of 1000", Median(ours.StepMs), Median(plain.StepMs));
    row("Step Back, median of 1000", Median(ours.BackMs), Median(plain.BackMs));
    row("Step Back over 1000 steps, total", Sum(ours.BackMs), Sum(plain.BackMs));
    row("F5 over 10,000,000 instructions", ours.RunMs, plain.RunMs);
    return 0;
}
