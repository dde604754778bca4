// Times an editor window on large sources (1, 10, 50 and 100 MB) beside references taken in the same
// run: opening against a bare read of the file, saving against a bare write of the same bytes
// flushed to disk, and typing (keys sent to the focused widget through the window's shortcut
// handling, as a keyboard sends them) against a bare text window holding the same text. Records
// the peak memory of each, and the memory an opened file takes per byte of file.
// Run: QT_QPA_PLATFORM=offscreen bench_editor [largest size in MB, default 50]

#include "MDIEdit.h"
#include "MDIFrame.h"
#include "TextArea.h"

#include "ProcStatus.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <malloc.h>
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

double Milliseconds(const QElapsedTimer& timer)
{
    return double(timer.nsecsElapsed()) / 1e6;
}

void WaitForPaint()
{
    QApplication::processEvents();
    QApplication::processEvents();
}

// Starts a new peak from the memory held now.
void ResetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

struct Typing {
    double First = 0;
    double Median = 0;
    double Worst = 0;
};

qsizetype TextLength(const QPlainTextEdit* memo)
{
    return memo->document()->characterCount();
}

qsizetype TextLength(const TTextArea* memo)
{
    return memo->buffer().Length();
}

void PutCaret(QPlainTextEdit* memo, qsizetype position)
{
    QTextCursor caret = memo->textCursor();
    caret.setPosition(int(position));
    memo->setTextCursor(caret);
}

void PutCaret(TTextArea* memo, qsizetype position)
{
    memo->setCaret(position);
}

// Types 50 characters into the middle of the text of the focused window.
template <typename Memo>
Typing TypeInTheMiddle(QWidget* window, Memo* memo)
{
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window))
        qFatal("the window did not become active");
    memo->setFocus();
    PutCaret(memo, TextLength(memo) / 2);
    WaitForPaint();
    const qsizetype before = TextLength(memo);
    QList<double> times;
    QElapsedTimer timer;
    for (int i = 0; i < 50; ++i) {
        timer.start();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_X);
        WaitForPaint();
        times << Milliseconds(timer);
    }
    if (TextLength(memo) != before + 50)
        qFatal("the typed characters did not arrive");
    Typing typing;
    typing.First = times.first();
    std::sort(times.begin(), times.end());
    typing.Median = times[times.size() / 2];
    typing.Worst = times.last();
    return typing;
}

void Measure(const QTemporaryDir& folder, qsizetype size)
{
    const QString label = QStringLiteral("%1 MB").arg(size >> 20);
    const QString name = folder.filePath(QStringLiteral("big%1.asm").arg(size));
    const QByteArray source = Source(size);
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly) || file.write(source) < size)
        qFatal("cannot write %s", qPrintable(name));
    file.close();

    // The bare program: read the file, fill a text window, type, write the bytes back.
    ResetPeak();
    QElapsedTimer timer;
    timer.start();
    QFile bareRead(name);
    bareRead.open(QIODevice::ReadOnly);
    const QByteArray bytes = bareRead.readAll();
    const double read = Milliseconds(timer);
    QMainWindow bareWindow;
    auto* area = new QMdiArea(&bareWindow);
    bareWindow.setCentralWidget(area);
    bareWindow.resize(800, 600);
    auto* bareMemo = new QPlainTextEdit;
    timer.start();
    bareMemo->setPlainText(QString::fromUtf8(bytes));
    area->addSubWindow(bareMemo)->show();
    bareWindow.show();
    WaitForPaint();
    const double bareShow = Milliseconds(timer);
    const Typing bareTyping = TypeInTheMiddle(&bareWindow, bareMemo);
    timer.start();
    QFile bareWrite(folder.filePath(QStringLiteral("bare.asm")));
    // On disk before it counts as written, as a save must be.
    if (!bareWrite.open(QIODevice::WriteOnly) || bareWrite.write(source) != source.size() || !bareWrite.flush()
        || ::fsync(bareWrite.handle()) != 0)
        qFatal("cannot write the bare copy");
    bareWrite.close();
    const double write = Milliseconds(timer);
    const long barePeak = ProcStatusKiB("VmHWM:");
    bareWindow.close();
    delete bareMemo->parentWidget();
    WaitForPaint();

    // Norvel: an editor window in the workbench.
    ResetPeak();
    TFrameForm frame;
    FrameForm = &frame;
    frame.Timer1->stop();
    frame.show();
    auto* editor = new TEditForm(&frame);
    editor->resize(800, 600);
    WaitForPaint();
    // What the bare program freed goes back to the system, so that the file's memory shows.
    malloc_trim(0);
    ResetPeak();
    const long base = ProcStatusKiB("VmRSS:");
    timer.start();
    editor->Open(name);
    const double open = Milliseconds(timer);
    timer.start();
    editor->show();
    WaitForPaint();
    const double show = Milliseconds(timer);
    const double bytesPerByte = double(ProcStatusKiB("VmHWM:") - base) * 1024 / double(size);
    const Typing typing = TypeInTheMiddle(&frame, editor->Memo1);
    timer.start();
    editor->Save();
    const double save = Milliseconds(timer);
    const long peak = ProcStatusKiB("VmHWM:");
    editor->Memo1->setModified(false);
    editor->close();
    WaitForPaint();
    FrameForm = nullptr;

    std::printf("%-6s Open %8.1f ms | bare read %6.1f ms\n", qPrintable(label), open, read);
    std::printf("%-6s show %8.1f ms | bare text window fill and show %8.1f ms | ratio %5.2f\n", qPrintable(label),
                show + open, bareShow, (show + open) / bareShow);
    std::printf("%-6s Save %8.1f ms | bare write %6.1f ms | ratio %5.2f\n", qPrintable(label), save, write,
                save / write);
    std::printf("%-6s typing first/median/worst %6.2f/%6.2f/%6.2f ms | bare %6.2f/%6.2f/%6.2f ms\n",
                qPrintable(label), typing.First, typing.Median, typing.Worst, bareTyping.First, bareTyping.Median,
                bareTyping.Worst);
    std::printf("%-6s peak memory %7ld MB | bare %7ld MB | ratio %5.2f\n", qPrintable(label), peak / 1024,
                barePeak / 1024, double(peak) / double(barePeak));
    std::printf("%-6s memory taken by Open and show: %5.2f bytes per byte of file\n", qPrintable(label), bytesPerByte);
    std::fflush(stdout);
}

} // namespace

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const qsizetype largest = argc > 1 ? QString::fromLocal8Bit(argv[1]).toLongLong() : 50;
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QTemporaryDir folder;
    QDir::setCurrent(folder.path());
    for (const qsizetype megabytes : {1, 10, 50, 100}) {
        if (megabytes <= largest)
            Measure(folder, megabytes << 20);
    }
    return 0;
}
