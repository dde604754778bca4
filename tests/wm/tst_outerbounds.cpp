#include "Config.h"
#include "MDIEdit.h"
#include "MDIFrame.h"
#include "TestSupport.h"
#include "TextArea.h"
#include "WorkbenchFixture.h"

#include <QPushButton>
#include <QtTest>
#include <memory>

namespace {

// How long the window manager may take to frame, place or activate a window on a busy machine.
constexpr int WindowManagerMs = 30000;

} // namespace

// Under a real window manager, the placement the program stores and applies and the size of its
// configuration dialog are outer bounds, the frame included.
class TestOuterBounds : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void storedPlacementIsTheOuterBounds_data();
    void storedPlacementIsTheOuterBounds();
    void roundTripsKeepTheSize();
    void configurationDialogIs297By563Outside();

private:
    void CreateFrame();
    // Focuses an editor window, so that the next click on the workbench is an activation.
    void FocusEditor();
    void WaitUntilFramed(QWidget* window);

    std::unique_ptr<IsolatedEnvironment> env_;
    std::unique_ptr<TFrameForm> frame_;
};

void TestOuterBounds::init()
{
    env_ = std::make_unique<IsolatedEnvironment>();
    Settings = TSettings();
}

void TestOuterBounds::cleanup()
{
    CloseWorkbench(env_, frame_);
}

void TestOuterBounds::CreateFrame()
{
    frame_ = std::make_unique<TFrameForm>();
    FrameForm = frame_.get();
    frame_->Timer1->stop();
    frame_->show();
    WaitUntilFramed(frame_.get());
}

void TestOuterBounds::WaitUntilFramed(QWidget* window)
{
    QVERIFY(QTest::qWaitForWindowExposed(window, WindowManagerMs));
    QTRY_VERIFY2_WITH_TIMEOUT(window->frameGeometry().height() > window->height(), "the window manager framed no window",
                              WindowManagerMs);
}

void TestOuterBounds::FocusEditor()
{
    if (!frame_->ActiveMDIChild())
        frame_->NewChild();
    TTextArea* memo = frame_->ActiveMDIChild()->Memo1;
    frame_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frame_.get(), WindowManagerMs));
    memo->setFocus();
    QTRY_VERIFY_WITH_TIMEOUT(memo->hasFocus(), WindowManagerMs);
}

void TestOuterBounds::storedPlacementIsTheOuterBounds_data()
{
    QTest::addColumn<bool>("atActivation");
    QTest::newRow("at creation") << false;
    QTest::newRow("at activation") << true;
}

void TestOuterBounds::storedPlacementIsTheOuterBounds()
{
    QFETCH(bool, atActivation);
    const QByteArray placement = "[Position]\nLeft=50\nTop=40\nWidth=700\nHeight=500\n";
    if (!atActivation)
        QVERIFY(WriteFile(env_->SettingsFile(), placement));
    CreateFrame();
    if (atActivation) {
        QTRY_COMPARE_WITH_TIMEOUT(frame_->frameGeometry().size(), QSize(640, 480), WindowManagerMs);
        FocusEditor();
        QVERIFY(WriteFile(env_->SettingsFile(), placement));
        QTest::mouseClick(frame_->UnMakeButton, Qt::LeftButton);
    }
    QTRY_COMPARE_WITH_TIMEOUT(frame_->frameGeometry(), QRect(50, 40, 700, 500), WindowManagerMs);
}

// A resize is written at the tick and put back at the next activation: the window keeps its
// size however often that happens.
void TestOuterBounds::roundTripsKeepTheSize()
{
    CreateFrame();
    frame_->resize(700, 500);
    QTRY_COMPARE_WITH_TIMEOUT(frame_->size(), QSize(700, 500), WindowManagerMs);
    const QSize outer = frame_->frameGeometry().size();
    for (int round = 0; round < 3; ++round) {
        frame_->Label1Click();
        const QByteArray file = ReadFile(env_->SettingsFile());
        QVERIFY2(file.contains("Width=" + QByteArray::number(outer.width())), file);
        QVERIFY2(file.contains("Height=" + QByteArray::number(outer.height())), file);
        FocusEditor();
        QTest::mouseClick(frame_->UnMakeButton, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(frame_->size(), QSize(700, 500), WindowManagerMs);
        QCOMPARE(frame_->frameGeometry().size(), outer);
    }
}

void TestOuterBounds::configurationDialogIs297By563Outside()
{
    TConfigureForm dialog;
    for (int showing = 0; showing < 2; ++showing) {
        QSize shown;
        WhenModal<TConfigureForm>([this, &shown](TConfigureForm* form) {
            WaitUntilFramed(form);
            QVERIFY(QTest::qWaitFor([form]() { return form->frameGeometry().size() == QSize(297, 563); },
                                    WindowManagerMs));
            shown = form->frameGeometry().size();
            form->reject();
        });
        dialog.exec();
        QCOMPARE(shown, QSize(297, 563));
    }
}

QTEST_MAIN(TestOuterBounds)
#include "tst_outerbounds.moc"
