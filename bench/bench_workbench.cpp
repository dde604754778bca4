// Measures the workbench: start-up to its window shown and the memory it then holds, one
// LoadSettings on a typical settings file, the CPU time of one tick in a folder of 10,000
// files, and the CPU the idle workbench uses in a minute. Run: bench_workbench [idle-seconds]
#include "MDIEdit.h"
#include "MDIFrame.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMdiArea>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <cstdio>
#include <sys/resource.h>

namespace {

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

long ResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').constFirst().toLong();
    }
    return -1;
}

void WriteTypicalSettings(const QString& file)
{
    QFile ini(file);
    ini.open(QIODevice::WriteOnly);
    ini.write("[Command Lines]\r\nAssembler=Tasm\r\nLinker=TLink\r\nMake=Make.PIF\r\n"
              "[Selects]\r\nGenList=1\r\nGenXRef=1\r\nMinAsm=1\r\nMinLink=1\r\nMinMake=1\r\n"
              "DelObj=0\r\nDelLst=1\r\nDelXRef=1\r\nDelMap=1\r\nDelExe=1\r\n"
              "[Directories]\r\nDir=/home/ann/work/\r\n[Font]\r\nName=DejaVu Sans Mono\r\nSize=10\r\nColor=0\r\n"
              "[Help]\r\nAsm=asm.hlp\r\nX86=x86.hlp\r\n[Position]\r\nLeft=10\r\nTop=20\r\nWidth=640\r\nHeight=480\r\n");
}

void MeasureTicks(TFrameForm& frame, const char* label)
{
    const int ticks = 2000;
    const double start = CpuSeconds();
    for (int i = 0; i < ticks; ++i)
        frame.Label1Click();
    std::printf("tick, %s: %.1f us CPU per tick\n", label, (CpuSeconds() - start) / ticks * 1e6);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const int idleSeconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 20;
    QTemporaryDir config;
    QTemporaryDir work;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    WriteTypicalSettings(config.filePath(QStringLiteral("Norvel.ini")));
    QDir::setCurrent(work.path());

    QElapsedTimer clock;
    clock.start();
    TFrameForm frame;
    FrameForm = &frame;
    frame.show();
    while (!frame.isVisible() || !frame.windowHandle() || !frame.windowHandle()->isExposed())
        QApplication::processEvents();
    std::printf("start-up to window shown: %.1f ms, resident %ld KiB\n", clock.nsecsElapsed() / 1e6, ResidentKiB());

    const int loads = 2000;
    clock.restart();
    for (int i = 0; i < loads; ++i)
        frame.LoadSettings();
    std::printf("LoadSettings, typical file: %.1f us\n", clock.nsecsElapsed() / 1e3 / loads);

    auto* window = new TEditForm(&frame);
    window->show();
    window->setWindowTitle(work.filePath(QStringLiteral("hello.asm")));
    const double idleStart = CpuSeconds();
    QTimer::singleShot(idleSeconds * 1000, &app, &QApplication::quit);
    QApplication::exec();
    std::printf("idle workbench, one window: %.3f s CPU per minute\n", (CpuSeconds() - idleStart) * 60.0 / idleSeconds);

    for (int i = 0; i < 10000; ++i) {
        QFile file(work.filePath(QStringLiteral("file%1.txt").arg(i)));
        file.open(QIODevice::WriteOnly);
    }
    frame.Timer1->stop();
    MeasureTicks(frame, "10,000 files, products missing");
    for (const char* product : {"hello.obj", "hello.exe", "hello.lst", "hello.xrf", "hello.map", "Make.PIF"}) {
        QFile file(work.filePath(QString::fromLatin1(product)));
        file.open(QIODevice::WriteOnly);
    }
    MeasureTicks(frame, "10,000 files, products present");
    for (const char* product : {"HELLO.OBJ", "HELLO.EXE", "HELLO.LST", "HELLO.XRF", "HELLO.MAP", "MAKE.PIF"})
        QFile::rename(work.filePath(QString::fromLatin1(product).toLower()), work.filePath(QString::fromLatin1(product)));
    MeasureTicks(frame, "10,000 files, products in upper case");

    return 0;
}
