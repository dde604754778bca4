// Times the editor's Save of a 50 MB source (text taken from the text area, line ends converted
// while writing, written beside the file, flushed, backup and rename) next to a bare write of
// the same bytes in the same run, with and without the flush to disk.
// Run: QT_QPA_PLATFORM=offscreen ./bench_save [megabytes]

#include "MDIEdit.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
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

template <typename Action>
double MedianMilliseconds(Action&& action)
{
    QList<double> times;
    for (int run = 0; run < 5; ++run) {
        QElapsedTimer timer;
        timer.start();
        action();
        times << double(timer.nsecsElapsed()) / 1e6;
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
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
    const double save = MedianMilliseconds([&editor]() { editor.Save(); });
    QFile saved(name);
    if (!saved.open(QIODevice::ReadOnly) || saved.readAll() != source)
        qFatal("the saved file differs from the source");
    const QString other = folder.filePath(QStringLiteral("bare.asm"));
    const double flushed = MedianMilliseconds([&]() { BareWrite(other, source, true); });
    const double bare = MedianMilliseconds([&]() { BareWrite(other, source, false); });

    std::printf("%lld MB, median of 5 | Save %8.1f ms | bare write + fsync %8.1f ms (ratio %.2f) | "
                "bare write %8.1f ms (ratio %.2f)\n",
                static_cast<long long>(megabytes), save, flushed, save / flushed, bare, save / bare);
    return 0;
}
