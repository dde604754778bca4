// Opening as the command line and odd files ask for it, each beside a reference measured in the
// same run:
//  - 1,000 files named on the command line, until every window is open and the settings are
//    written, against a bare MDI area that makes 1,000 windows each holding one of the files
//    in a QPlainTextEdit;
//  - a 6 MB source whose size the system reports as 0 (a pipe, fed by another thread), against
//    the same bytes as an ordinary file, both through the editor's loader.
// Run: QT_QPA_PLATFORM=offscreen ./bench_opening [files]

#include "CommandLineFiles.h"
#include "MDIFrame.h"
#include "SettingsStore.h"
#include "TextBuffer.h"
#include "TextFile.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

double Seconds(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e9;
}

QStringList MakeFiles(const QString& folder, int count)
{
    QStringList names;
    for (int i = 0; i < count; ++i) {
        names << QDir(folder).filePath(QStringLiteral("f%1.asm").arg(i));
        QFile file(names.constLast());
        if (!file.open(QIODevice::WriteOnly) || file.write("start:  mov ax, 1\r\n        int 21h\r\n") <= 0)
            qFatal("cannot write %s", qPrintable(names.constLast()));
    }
    return names;
}

double OpenFromCommandLine(const QStringList& files)
{
    // Settings go back to their defaults before the frame is made, so each opening starts from the
    // same state.
    Settings = TSettings();
    TFrameForm frame;
    FrameForm = &frame;
    frame.show();
    QElapsedTimer timer;
    timer.start();
    // The spy must be attached before any event is handled, since Finished could otherwise fire
    // before the wait begins.
    QSignalSpy finished(frame.OpenFilesFromCommandLine(files), &TCommandLineFiles::Finished);
    // The wait lasts at most 600,000 ms (ten minutes). A signal alone is not enough: every named
    // file must also have its own MDI child.
    if (!finished.wait(600000) || frame.MDIChildCount() != files.size())
        qFatal("the files did not all open");
    const double seconds = Seconds(timer);
    // The global is cleared before the frame on this stack is destroyed at return, so it never
    // points at a deleted frame.
    FrameForm = nullptr;
    return seconds;
}

double OpenInBareMdiArea(const QStringList& files)
{
    QMdiArea area;
    area.resize(1000, 700);
    area.show();
    QElapsedTimer timer;
    timer.start();
    for (const QString& name : files) {
        QFile file(name);
        if (!file.open(QIODevice::ReadOnly))
            qFatal("cannot read %s", qPrintable(name));
        auto* edit = new QPlainTextEdit(QString::fromUtf8(file.readAll()));
        QMdiSubWindow* window = area.addSubWindow(edit);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->show();
        area.setActiveSubWindow(window);
        // Events are handled after each window, so each window's show and activation happen inside
        // the timed span rather than piling up until the end.
        QCoreApplication::processEvents();
    }
    return Seconds(timer);
}

QByteArray Source(qsizetype size)
{
    QByteArray source;
    // Lines carry their index so that no two are alike. The loop stops once the size is reached,
    // so the result can overrun it by part of one line.
    for (int i = 0; source.size() < size; ++i)
        source += "line" + QByteArray::number(i) + ":\tmov ax, word ptr [bx+si]\t; a comment\r\n";
    return source;
}

// Loads Name with the editor's loader, timed; a pipe is fed by a thread that opened it first.
double TimedLoad(const QString& name, const QByteArray& data, bool pipe)
{
    std::thread writer;
    if (pipe) {
        ::unlink(QFile::encodeName(name).constData());
        if (::mkfifo(QFile::encodeName(name).constData(), 0600) != 0)
            qFatal("cannot make the pipe");
        // Opening a FIFO read-write does not wait for a reader on Linux. A write-only open would
        // block here until the loader opened it.
        const int fd = ::open(QFile::encodeName(name).constData(), O_RDWR | O_CLOEXEC);
        writer = std::thread([fd, &data]() {
            for (qsizetype written = 0; written < data.size();) {
                // Writes to a pipe can be partial, so the loop resumes from the offset reached so
                // far.
                const ssize_t count = ::write(fd, data.constData() + written, size_t(data.size() - written));
                if (count <= 0)
                    break;
                written += count;
            }
            ::close(fd);
        });
    }
    TTextBuffer buffer;
    QElapsedTimer timer;
    timer.start();
    if (!TextFile::Load(name, buffer))
        qFatal("the load stopped");
    const double seconds = Seconds(timer);
    // The join comes after the timer is read, so waiting for the writer thread is not counted.
    if (writer.joinable())
        writer.join();
    // Each line break takes two bytes in the source. The check adds one per break, counting
    // LineCount - 1 breaks, to the buffer's length and expects the file's byte count.
    if (buffer.Length() + buffer.LineCount() - 1 != data.size())
        qFatal("the loaded text differs in length from the file");
    return seconds;
}

double MedianOfFive(const std::function<double()>& run)
{
    QList<double> times;
    for (int i = 0; i < 5; ++i)
        times << run();
    std::sort(times.begin(), times.end());
    // After sorting five times, index 2 is the median.
    return times[2];
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    // Keeps the application running when each measurement's windows close as they go out of scope,
    // since later measurements still follow.
    QApplication::setQuitOnLastWindowClosed(false);
    // A non-numeric argument makes toInt return 0, which means no files.
    const int count = argc > 1 ? QByteArray(argv[1]).toInt() : 1000;
    QTemporaryDir config;
    QTemporaryDir folder;
    // A fresh configuration folder keeps the settings written by the frame away from the user's
    // own.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QDir::setCurrent(folder.path());
    const QStringList files = MakeFiles(folder.path(), count);

    const double bare = OpenInBareMdiArea(files);
    const double norvel = OpenFromCommandLine(files);
    std::printf("%d files from the command line                 seconds  ratio\n", count);
    std::printf("  bare MDI area, QPlainTextEdit (reference)  %8.2f  %5.2f\n", bare, 1.0);
    std::printf("  norvel, until the settings are written     %8.2f  %5.2f\n", norvel, norvel / bare);

    // 6 << 20 is 6,291,456 bytes.
    const QByteArray source = Source(qsizetype(6) << 20);
    const QString regular = folder.filePath(QStringLiteral("regular.asm"));
    QFile file(regular);
    if (!file.open(QIODevice::WriteOnly) || file.write(source) != source.size())
        qFatal("cannot write the source");
    file.close();
    const QString pipe = folder.filePath(QStringLiteral("pipe.asm"));
    const double ordinary = MedianOfFive([&]() { return TimedLoad(regular, source, false); });
    // Both loads get the same bytes, so the ratio isolates the cost of a reported size of 0.
    const double unknown = MedianOfFive([&]() { return TimedLoad(pipe, source, true); });
    std::printf("6 MB, median of 5                              seconds  ratio\n");
    std::printf("  ordinary file (reference)                  %8.3f  %5.2f\n", ordinary, 1.0);
    std::printf("  reported size 0 (a pipe)                   %8.3f  %5.2f\n", unknown, unknown / ordinary);
    return 0;
}
