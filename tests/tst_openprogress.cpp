/*
 * Opens .asm files through the frame's Open button and file dialog, and checks that a large file
 * shows one progress dialog that can be cancelled while a small one opens with none. ModalWatcher
 * polls on a zero timer, so it sees dialogs shown from inside the loading loop, records their
 * labels, and cancels or answers them. init builds a fresh frame and sets the global FrameForm and
 * Settings; cleanup clears them again.
 */
#include "MDIEdit.h"
#include "MDIFrame.h"
#include "TestSupport.h"
#include "TextArea.h"

#include <QFile>
#include <QFileDialog>
#include <QMdiArea>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QtTest>
#include <memory>

namespace {

// Looks at every modal widget as soon as it shows, from inside whatever loop shows it: a
// progress dialog is noted and, when asked, cancelled as a user does; a message box is noted
// and answered.
class ModalWatcher {
public:
    explicit ModalWatcher(bool cancel) : cancel_(cancel)
    {
        QObject::connect(&timer_, &QTimer::timeout, &timer_, [this]() { Look(); });
        // A zero-interval timer fires on every pass of whatever event loop runs, including one
        // inside a modal dialog or a loading loop.
        timer_.start(0);
    }
    QStringList ProgressTexts;
    QStringList MessageTexts;

private:
    void Look()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || !modal->isVisible())
            return;
        if (auto* progress = qobject_cast<QProgressDialog*>(modal)) {
            // A label seen on many timer passes is recorded once while it stays the same.
            if (ProgressTexts.isEmpty() || ProgressTexts.last() != progress->labelText())
                ProgressTexts << progress->labelText();
            // wasCanceled keeps the cancel button from being clicked again on later passes.
            if (cancel_ && !progress->wasCanceled())
                QTest::mouseClick(progress->findChild<QPushButton*>(), Qt::LeftButton);
        } else if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            // No test here expects a message box; each is recorded and accepted so the loop can go
            // on.
            MessageTexts << box->text();
            box->accept();
        }
    }

    bool cancel_;
    QTimer timer_;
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

private:
    std::unique_ptr<IsolatedEnvironment> env_;
    std::unique_ptr<TFrameForm> frame_;
    void OpenThroughDialog(const QString& name);
};

void TestOpenProgress::init()
{
    env_ = std::make_unique<IsolatedEnvironment>();
    // Settings start from their defaults so nothing from an earlier test carries over.
    Settings = TSettings();
    frame_ = std::make_unique<TFrameForm>();
    FrameForm = frame_.get();
    frame_->show();
    QVERIFY(QTest::qWaitForWindowExposed(frame_.get()));
}

void TestOpenProgress::cleanup()
{
    frame_.reset();
    FrameForm = nullptr;
    env_.reset();
}

void TestOpenProgress::OpenThroughDialog(const QString& name)
{
    // Registered before the click, because the file dialog opens modally inside it.
    WhenModal<QFileDialog>([name](QFileDialog* dialog) { TypeFileName(dialog, name); });
    QTest::mouseClick(frame_->OpenButton, Qt::LeftButton);
}

void TestOpenProgress::largeFileShowsProgress_data()
{
    QTest::addColumn<bool>("cancel");
    QTest::newRow("cancelled") << true;
    QTest::newRow("left to finish") << false;
}

void TestOpenProgress::largeFileShowsProgress()
{
    QFETCH(bool, cancel);
    const QString name = env_->Work("big.asm");
    const QByteArray line = "\tmov ax,bx\t; a line among many\r\n";
    {
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QVERIFY(file.write("first:\r\n") > 0);
        // (24 << 20) / line.size() lines make about 24 MiB, six times the 4 MiB of
        // smallFileOpensWithoutProgress, which shows no progress.
        QVERIFY(file.write(line.repeated((24 << 20) / line.size())) > 0);
    }
    ModalWatcher watcher(cancel);
    OpenThroughDialog(name);

    QCOMPARE(watcher.ProgressTexts, QStringList{"Opening big.asm"});
    QCOMPARE(watcher.MessageTexts, QStringList());
    // Waits until the progress dialog is gone before judging the result.
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
    if (cancel) {
        // A cancelled open leaves no editor anywhere, not even one outside the MDI area.
        QCOMPARE(frame_->MDIChildCount(), 0);
        QVERIFY(frame_->MDIArea->findChildren<TEditForm*>().isEmpty());
        QVERIFY(frame_->findChildren<TEditForm*>().isEmpty());
    } else {
        QCOMPARE(frame_->MDIChildCount(), 1);
        TEditForm* editor = frame_->ActiveMDIChild();
        QVERIFY(editor->windowTitle().endsWith("/big.asm"));
        const QString text = editor->Memo1->toPlainText();
        QVERIFY(text.startsWith("first:\n\tmov ax,bx\t; a line among many\n"));
        // Each CR LF becomes one newline, so the text is one character per line shorter than the
        // file.
        QCOMPARE(text.size(), QFileInfo(name).size() - text.count('\n'));
    }
}

void TestOpenProgress::smallFileOpensWithoutProgress()
{
    const QString name = env_->Work("small.asm");
    QVERIFY(WriteFile(name, QByteArray("nop\r\n").repeated(1 << 20)));
    ModalWatcher watcher(true);
    OpenThroughDialog(name);
    QCOMPARE(watcher.ProgressTexts, QStringList());
    QCOMPARE(frame_->MDIChildCount(), 1);
    // 1 << 20 lines of nop keep four characters each once CR is dropped, giving 4 << 20.
    QCOMPARE(frame_->ActiveMDIChild()->Memo1->toPlainText().size(), 4 << 20);
}

QTEST_MAIN(TestOpenProgress)
#include "tst_openprogress.moc"
