/*
 * Drives the editor's Open command through its file dialog and checks the progress dialog it shows
 * while reading. Each test arms a ModalWatcher before clicking Open. The watcher's timer keeps
 * firing inside the loop that runs the open, so it records the progress dialog's label, values and
 * busy state, and can cancel it the way a user does. A 24 MiB file is expected to show one label
 * and a bar that only rises, and a 5 MiB file to show none. PipeFeeder feeds a named pipe from a
 * second thread, so a file of reported size 0 can be opened in full.
 */
#include "MDIEdit.h"
#include "MDIFrame.h"
#include "TestSupport.h"
#include "TextArea.h"
#include "WorkbenchFixture.h"

#include <QFile>
#include <QFileDialog>
#include <QMdiArea>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QtTest>
#include <algorithm>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Looks at every modal widget as soon as it shows, from inside whatever loop shows it: a
// progress dialog is noted and, when asked, cancelled as a user does; a message box is noted
// and answered.
class ModalWatcher {
public:
    // A zero-interval timer fires on every pass of whatever event loop is running, nested modal
    // loops included, so Look runs while the open is still in progress.
    explicit ModalWatcher(bool cancel) : cancel_(cancel)
    {
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this]() { Look(); });
        timer_.start(0);
    }
    QStringList ProgressTexts;
    QList<int> ProgressValues;
    bool Busy = false; // the dialog showed no fraction, the size being unknown
    QStringList MessageTexts;

private:
    // Does nothing unless a visible modal widget is up; any other modal widget type is ignored.
    void Look()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        if (auto* progress = qobject_cast<QProgressDialog*>(modal)) {
            // Only a change is recorded, so a label that never changes leaves exactly one entry
            // however many times the timer fires.
            if (ProgressTexts.isEmpty() || ProgressTexts.last() != progress->labelText())
                ProgressTexts << progress->labelText();
            if (ProgressValues.isEmpty() || ProgressValues.last() != progress->value())
                ProgressValues << progress->value();
            // Once set, Busy stays true, so a single busy moment seen at any time is enough.
            Busy = Busy || progress->maximum() == 0;
            // The wasCanceled check keeps later timer ticks from clicking again; the first push
            // button found is taken as the dialog's cancel button.
            if (cancel_ && !progress->wasCanceled())
                QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            MessageTexts << box->text();
            // Accepting unblocks the code that showed the box, so a test that meets an unexpected
            // message still ends and can report it.
            box->accept();
        }
    }

    bool cancel_;
    QTimer timer_;
};

// A named pipe that another thread fills with Data and then closes: a file whose size the
// system reports as 0. The writing end is opened first, so that a reader finds a writer.
class PipeFeeder {
public:
    // If mkfifo fails, fd_ stays -1, no thread starts and IsReady reports false.
    PipeFeeder(const QString& name, QByteArray data) : data_(std::move(data))
    {
        const QByteArray path = QFile::encodeName(name);
        if (::mkfifo(path.constData(), 0600) == 0)
            fd_ = ::open(path.constData(), O_RDWR | O_CLOEXEC);
        if (fd_ >= 0)
            writer_ = std::thread([this]() {
                // Writes block while the pipe is full and resume as the editor reads, so the loop
                // takes partial writes until every byte is out.
                for (qsizetype written = 0; written < data_.size();) {
                    const ssize_t count = ::write(fd_, data_.constData() + written, size_t(data_.size() - written));
                    // An error or zero-byte write ends the feeding early; the descriptor is still
                    // closed.
                    if (count <= 0)
                        break;
                    written += count;
                }
                ::close(fd_);
            });
    }
    ~PipeFeeder()
    {
        // The thread reads data_ and fd_, so it is joined before those members are destroyed.
        if (writer_.joinable())
            writer_.join();
    }
    bool IsReady() const { return fd_ >= 0; }

private:
    QByteArray data_;
    int fd_ = -1;
    std::thread writer_;
};

} // namespace

class TestOpenProgress : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void largeFileShowsProgress_data();
    void largeFileShowsProgress();
    void smallFileOpensWithoutProgress();
    void fileOfUnknownSizeShowsItsTextExactly_data();
    void fileOfUnknownSizeShowsItsTextExactly();

private:
    std::unique_ptr<IsolatedEnvironment> env_;
    std::unique_ptr<TFrameForm> frame_;
    void OpenThroughDialog(const QString& name);
};

void TestOpenProgress::init()
{
    OpenWorkbench(env_, frame_);
    QVERIFY(ShowWorkbench(*frame_));
}

void TestOpenProgress::cleanup()
{
    CloseWorkbench(env_, frame_);
}

// The file-dialog handler is registered before the click, because the dialog opens modally inside
// the click and waits for a name.
void TestOpenProgress::OpenThroughDialog(const QString& name)
{
    WhenModal<QFileDialog>([name](QFileDialog* dialog) { TypeFileName(dialog, name); });
    QTest::mouseClick(frame_->OpenButton, Qt::LeftButton);
}

void TestOpenProgress::largeFileShowsProgress_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::addColumn<QByteArray>("lastLine");
    QTest::newRow("cancelled") << true << QByteArray();
    QTest::newRow("left to finish") << false << QByteArray();
    QTest::newRow("not UTF-8 near its end") << false << QByteArray("; r\xE9sum\xE9\r\n");
}

void TestOpenProgress::largeFileShowsProgress()
{
    QFETCH(bool, cancel);
    QFETCH(QByteArray, lastLine);
    const QString name = env_->Work("big.asm");
    const QByteArray line = "\tmov ax,bx\t; a line among many\r\n";
    {
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write("first:\r\n") > 0);
        // The line is 32 bytes, so 786432 copies make exactly 24 MiB, after the 8-byte first line.
        QVERIFY(file.write(line.repeated((24 << 20) / line.size())) > 0);
        QCOMPARE(file.write(lastLine), lastLine.size());
    }
    // The watcher must exist before the click, since the whole open runs inside it.
    ModalWatcher watcher(cancel);
    OpenThroughDialog(name);

    // One entry means the label stayed "Opening big.asm" for the whole read, even after a cancel.
    QCOMPARE(watcher.ProgressTexts, QStringList{"Opening big.asm"});
    QCOMPARE(watcher.MessageTexts, QStringList());
    // The file is read once: the bar only moves forward.
    QVERIFY2(std::is_sorted(watcher.ProgressValues.cbegin(), watcher.ProgressValues.cend()),
             qPrintable(QString::number(watcher.ProgressValues.size()) + " values, not in order"));
    // Waits until the progress dialog has closed before the outcome is checked.
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
    if (cancel) {
        QCOMPARE(frame_->MDIChildCount(), 0);
        // After a cancel, no editor form may be left behind anywhere under the frame, not only in
        // the MDI area.
        QVERIFY(frame_->MDIArea->findChildren<TEditForm*>().isEmpty());
        QVERIFY(frame_->findChildren<TEditForm*>().isEmpty());
    } else {
        QCOMPARE(frame_->MDIChildCount(), 1);
        TEditForm* editor = frame_->ActiveMDIChild();
        QVERIFY(editor->windowTitle().endsWith("/big.asm"));
        const QString text = editor->Memo1->toPlainText();
        QVERIFY(text.startsWith("first:\n\tmov ax,bx\t; a line among many\n"));
        // Each CR LF pair becomes one LF, and every byte here is one character whether the file is
        // read as ASCII or as 8-bit, so characters equal bytes minus line breaks.
        QCOMPARE(text.size(), QFileInfo(name).size() - text.count('\n'));
        QVERIFY(text.endsWith(QString::fromLatin1(lastLine).replace("\r\n", "\n")));
    }
}

void TestOpenProgress::smallFileOpensWithoutProgress()
{
    const QString name = env_->Work("small.asm");
    // 5 bytes times 1 MiB lines gives a 5 MiB file, which is expected to open with no progress
    // dialog at all.
    QVERIFY(WriteFile(name, QByteArray("nop\r\n").repeated(1 << 20)));
    // Cancel is armed, so any progress dialog that did show would also leave no window and fail
    // the count below.
    ModalWatcher watcher(true);
    OpenThroughDialog(name);
    QCOMPARE(watcher.ProgressTexts, QStringList());
    QCOMPARE(frame_->MDIChildCount(), 1);
    // Four characters per line after CR LF becomes LF: 4 times 1 MiB.
    QCOMPARE(frame_->ActiveMDIChild()->Memo1->toPlainText().size(), 4 << 20);
}

void TestOpenProgress::fileOfUnknownSizeShowsItsTextExactly_data()
{
    QTest::addColumn<int>("megabytes");
    QTest::addColumn<QByteArray>("lastLine");
    QTest::addColumn<bool>("progress");
    QTest::newRow("6 MB") << 6 << QByteArray("; \xE2\x82\xAC end\r\n") << false;
    QTest::newRow("6 MB, not UTF-8 near its end") << 6 << QByteArray("; \xA4 end\r\n") << false;
    // Only this row is expected to show progress, and as a busy dialog, since the size of a pipe
    // is unknown.
    QTest::newRow("24 MB, past the quiet limit") << 24 << QByteArray("; end") << true;
}

// A pipe stands for the files whose size the system reports as 0 (/proc, /sys, some FUSE files).
void TestOpenProgress::fileOfUnknownSizeShowsItsTextExactly()
{
    QFETCH(int, megabytes);
    QFETCH(QByteArray, lastLine);
    QFETCH(bool, progress);
    QByteArray contents;
    // Lines are appended until the size reaches the row's count of MiB, for example 6 << 20 =
    // 6291456 bytes; the last line is added after that.
    for (int i = 0; contents.size() < (megabytes << 20); ++i)
        contents += "line" + QByteArray::number(i) + ":\tmov ax, " + QByteArray::number(i % 977) + "\r\n";
    contents += lastLine;
    const QString name = env_->Work("pipe.asm");
    // The feeder must outlive the open; its destructor waits for the writer thread to finish.
    PipeFeeder feeder(name, contents);
    QVERIFY(feeder.IsReady());
    ModalWatcher watcher(false);
    OpenThroughDialog(name);

    QCOMPARE(watcher.MessageTexts, QStringList());
    QCOMPARE(watcher.ProgressTexts, progress ? QStringList{"Opening pipe.asm"} : QStringList());
    QCOMPARE(watcher.Busy, progress);
    QCOMPARE(frame_->MDIChildCount(), 1);
    // The row whose last line is not UTF-8 turns the whole text into 8-bit, one character per
    // byte; the others decode as UTF-8.
    const QString expected = (lastLine.contains('\xA4') ? QString::fromLatin1(contents) : QString::fromUtf8(contents))
                                 .replace("\r\n", "\n");
    QVERIFY(frame_->ActiveMDIChild()->Memo1->toPlainText() == expected);
}

QTEST_MAIN(TestOpenProgress)
#include "tst_openprogress.moc"
