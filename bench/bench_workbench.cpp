// Measures the workbench in process, each figure beside a reference taken in the same run: one
// LoadSettings on a typical settings file; the CPU of one tick in a folder of 10,000 files beside
// the floor's exact look-ups of the same names; the memory and threads one editor window adds
// beside a bare text window. Start-up and idle CPU are measured on the real binary by
// bench/startup.sh and bench/idle.sh. Run: QT_QPA_PLATFORM=offscreen bench_workbench
#include "MDIEdit.h"
#include "MDIFrame.h"
#include "ProcStatus.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QMainWindow>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <sys/resource.h>
#include <sys/stat.h>

namespace {

double CpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
        + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

int Threads()
{
    return int(QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());
}

void Settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

void Touch(const QString& name)
{
    QFile file(name);
    file.open(QIODevice::WriteOnly);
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

// The floor's tick: one exact status call per name.
void FloorTick(const QList<QByteArray>& names)
{
    struct stat status {};
    for (const QByteArray& name : names)
        ::stat(name.constData(), &status);
}

// CPU per tick of Norvel's tick and of the floor's, alternating in rounds so that both see the
// same machine; Change runs before every tick of either, outside the measured time.
void MeasureTicks(TFrameForm& frame, const QList<QByteArray>& names, const char* label,
                  const std::function<void(int)>& change = {})
{
    const int rounds = 20;
    const int ticks = 50;
    double norvel = 0;
    double floor = 0;
    int step = 0;
    for (int round = 0; round < rounds; ++round) {
        for (int i = 0; i < ticks; ++i) {
            if (change)
                change(step++);
            const double start = CpuSeconds();
            frame.Label1Click();
            norvel += CpuSeconds() - start;
        }
        for (int i = 0; i < ticks; ++i) {
            if (change)
                change(step++);
            const double start = CpuSeconds();
            FloorTick(names);
            floor += CpuSeconds() - start;
        }
    }
    const double count = rounds * ticks;
    std::printf("tick, 10,000 files, %-34s Norvel %7.1f us CPU | floor %6.1f us | ratio %5.1f\n", label,
                norvel / count * 1e6, floor / count * 1e6, floor > 0 ? norvel / floor : 0.0);
}

void MeasureTheTick(const QTemporaryDir& work)
{
    for (int i = 0; i < 10000; ++i)
        Touch(work.filePath(QStringLiteral("file%1.txt").arg(i)));
    TFrameForm frame;
    FrameForm = &frame;
    frame.Timer1->stop();
    auto* window = new TEditForm(&frame);
    window->show();
    window->setWindowTitle(work.filePath(QStringLiteral("hello.asm")));
    QList<QByteArray> names;
    for (const char* product : {"hello.obj", "hello.exe", "hello.lst", "hello.xrf", "hello.map", "make.pif", "Make.PIF"})
        names << QFile::encodeName(work.filePath(QString::fromLatin1(product)));

    MeasureTicks(frame, names, "products missing:");
    for (const char* product : {"hello.obj", "hello.exe", "hello.lst", "hello.xrf", "hello.map"})
        Touch(work.filePath(QString::fromLatin1(product)));
    MeasureTicks(frame, names, "products present, no make file:");
    Touch(work.filePath(QStringLiteral("Make.PIF")));
    MeasureTicks(frame, names, "products and make file present:");
    for (const char* product : {"hello.obj", "hello.exe", "hello.lst", "hello.xrf", "hello.map", "Make.PIF"}) {
        const QString name = QString::fromLatin1(product);
        QFile::rename(work.filePath(name), work.filePath(name.toUpper()));
    }
    MeasureTicks(frame, names, "products in upper case:");
    MeasureTicks(frame, names, "upper case, a file made every tick:", [&work](int step) {
        Touch(work.filePath(QStringLiteral("new%1.txt").arg(step)));
    });
    FrameForm = nullptr;
}

// Memory and threads that Count windows add, on average, once shown.
void MeasureWindows(const char* label, const std::function<void()>& addWindow, long referenceKiB = -1,
                    int referenceThreads = -1, long* kib = nullptr, int* threads = nullptr)
{
    const int count = 20;
    Settle();
    const long before = ProcStatusKiB("VmRSS:");
    const int threadsBefore = Threads();
    for (int i = 0; i < count; ++i)
        addWindow();
    Settle();
    const long perWindow = (ProcStatusKiB("VmRSS:") - before) / count;
    const int added = Threads() - threadsBefore;
    std::printf("one %-22s %6ld KiB, threads added by %d windows: %d", label, perWindow, count, added);
    if (referenceKiB >= 0)
        std::printf(" | difference to the bare window %+ld KiB, %+d threads", perWindow - referenceKiB,
                    added - referenceThreads);
    std::printf("\n");
    if (kib)
        *kib = perWindow;
    if (threads)
        *threads = added;
}

void MeasureWindowMemory()
{
    QMainWindow bare;
    auto* area = new QMdiArea(&bare);
    bare.setCentralWidget(area);
    bare.show();
    TFrameForm frame;
    FrameForm = &frame;
    frame.Timer1->stop();
    frame.show();
    Settle();
    // A first window of each kind loads what all windows share (fonts, styles, icons).
    area->addSubWindow(new QPlainTextEdit)->show();
    (new TEditForm(&frame))->show();

    long bareKiB = 0;
    int bareThreads = 0;
    MeasureWindows("bare text window:", [area]() { area->addSubWindow(new QPlainTextEdit)->show(); }, -1, -1,
                   &bareKiB, &bareThreads);
    MeasureWindows("editor window:", [&frame]() { (new TEditForm(&frame))->show(); }, bareKiB, bareThreads);

    // A window whose Save As dialog has been used keeps no thread of it.
    TEditForm* used = frame.ActiveMDIChild();
    const int threadsBefore = Threads();
    QTimer::singleShot(300, used, [used]() { used->SaveFileDialog->reject(); });
    used->SaveAs1->trigger();
    Settle();
    std::printf("threads after a Save As dialog was used and cancelled: %+d\n", Threads() - threadsBefore);
    FrameForm = nullptr;
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QTemporaryDir config;
    QTemporaryDir work;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    WriteTypicalSettings(config.filePath(QStringLiteral("Norvel.ini")));
    QDir::setCurrent(work.path());

    {
        TFrameForm frame;
        const int loads = 2000;
        QElapsedTimer clock;
        clock.start();
        for (int i = 0; i < loads; ++i)
            frame.LoadSettings();
        std::printf("LoadSettings, typical file: %.1f us\n", clock.nsecsElapsed() / 1e3 / loads);
    }
    MeasureWindowMemory();
    MeasureTheTick(work);
    return 0;
}
