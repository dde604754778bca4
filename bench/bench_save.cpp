// Times the editor's Save of a 50 MB source (line ends converted while the text area's blocks are
// written, written beside the file, flushed, backup and rename) next to a bare write of
// the same bytes in the same run, with and without the flush to disk; wall clock and processor
// time, which a loaded machine disturbs less.
// Run: QT_QPA_PLATFORM=offscreen ./bench_save [megabytes]

#include "MDIEdit.h"
#include "TextArea.h"
#include "TextFile.h"

#include "FileReplacement.h"
#include "FileSystem.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <unistd.h>

namespace {

QByteArray Source(qsizetype size)
{
    const QByteArray lines[] = {
        "start:  mov     ax, word ptr [bx+si+1234h]      ; load the next word\r\n",
        "        add     ax, dx\r\n",
        "        loop    start\r\n",
        "\r\n",
    };
    QByteArray source;
    source.reserve(size + 100);
    for (qsizetype i = 0; source.size() < size; ++i)
        source += lines[i % 4];
    return source;
}

void BareWrite(const QString& name, const QByteArray& data, bool flush)
{
    const int fd = ::open(QFile::encodeName(name).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0 || ::write(fd, data.constData(), size_t(data.size())) != data.size() || (flush && ::fsync(fd) != 0)
        || ::close(fd) != 0)
        qFatal("bare write of %s failed", qPrintable(name));
}

struct Cost {
    double wallMs = 0;
    double cpuMs = 0; // of this process, the kernel's work for it included
};

double CpuMilliseconds()
{
    timespec now {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The median of five runs, wall clock and processor time each.
template <typename Action>
Cost Median(Action&& action)
{
    QList<double> walls;
    QList<double> cpus;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer timer;
        const double cpuBefore = CpuMilliseconds();
        timer.start();
        action();
        walls << double(timer.nsecsElapsed()) / 1e6;
        cpus << CpuMilliseconds() - cpuBefore;
    }
    std::sort(walls.begin(), walls.end());
    std::sort(cpus.begin(), cpus.end());
    return {walls[2], cpus[2]};
}

void PrintRow(const char* label, const Cost& cost, const Cost& reference)
{
    std::printf("%-44s %9.1f %9.1f %7.2f %7.2f\n", label, cost.wallMs, cost.cpuMs, cost.wallMs / reference.wallMs,
                cost.cpuMs / reference.cpuMs);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const qsizetype megabytes = argc > 1 ? QByteArray(argv[1]).toLongLong() : 50;
    QTemporaryDir folder;
    QDir::setCurrent(folder.path());
    const QByteArray source = Source(megabytes * 1024 * 1024);
    const QString name = folder.filePath(QStringLiteral("big.asm"));
    BareWrite(name, source, false);

    TEditForm editor(nullptr);
    editor.Open(name);
    const Cost save = Median([&editor]() { editor.Save(); });
    QFile saved(name);
    if (!saved.open(QIODevice::ReadOnly) || saved.readAll() != source)
        qFatal("the saved file differs from the source");
    const Cost write = Median([&]() {
        FileSystem::TReplacement file(name);
        TextFile::WriteEncoded(file, editor.Memo1->buffer(), TTextEncoding::Utf8, TLineEnd::CrLf, name);
        file.Finish();
        file.PutInPlace();
    });
    const QString other = folder.filePath(QStringLiteral("bare.asm"));
    const Cost flushed = Median([&]() { BareWrite(other, source, true); });
    const Cost bare = Median([&]() { BareWrite(other, source, false); });

    std::printf("%lld MB, median of 5 runs                    wall ms    CPU ms  ratios to bare write + fsync\n",
                static_cast<long long>(megabytes));
    PrintRow("bare write + fsync (reference)", flushed, flushed);
    PrintRow("bare write", bare, flushed);
    PrintRow("Save (editor, backup included)", save, flushed);
    PrintRow("  of it: encode, write beside, fsync, rename", write, flushed);
    return 0;
}
