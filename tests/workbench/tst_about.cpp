/*
 * Qt Test cases for TAboutBox, the about dialog. Each test builds its own box and checks one
 * aspect of it: the caption, the fixed size, the texts and fonts, the geometry and parent of each
 * control, how the picture is clipped, that OK and Enter both accept the modal dialog, and where
 * the shown box sits on its screen. Tests that need real pixels or window placement show the box
 * and wait until it is exposed before reading anything.
 */
#include "About.h"
#include "Pictures.h"
#include "TestSupport.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

class TestAbout : public QObject {
    Q_OBJECT

private slots:
    // Each test function gets a fresh isolated environment, and cleanup drops it again, so nothing
    // one test writes is seen by the next.
    void init() { env_ = std::make_unique<IsolatedEnvironment>(); }
    void cleanup() { env_.reset(); }

    void showsCaptionSizeAndTexts();
    void controlBounds_data();
    void controlBounds();
    void pictureIsCutAtTheBottomNotStretched();
    void closes_data();
    void closes();
    void isCentredOnTheScreen();

private:
    std::unique_ptr<IsolatedEnvironment> env_;
};

void TestAbout::showsCaptionSizeAndTexts()
{
    TAboutBox box;
    QCOMPARE(box.windowTitle(), QStringLiteral("About"));
    // Minimum and maximum are the same 370x393, which is how the box is kept from being resized.
    QCOMPARE(box.minimumSize(), QSize(370, 393));
    QCOMPARE(box.maximumSize(), QSize(370, 393));
    QCOMPARE(box.Version->text(), QStringLiteral("Norvel V 1.0a"));
    QVERIFY(!box.Purpose->text().isEmpty());
    QVERIFY(!box.Summary->text().isEmpty());
    QVERIFY(box.Summary->wordWrap());
    QVERIFY(!box.Label1->text().isEmpty());
    QCOMPARE(box.Label1->font().pixelSize(), 20);
    QVERIFY(box.Label1->font().bold());
    QCOMPARE(box.Version->font().pixelSize(), 11);
    QVERIFY(box.Version->font().bold());
    QCOMPARE(box.OKButton->text(), QStringLiteral("OK"));
    QVERIFY(box.OKButton->isDefault());
}

void TestAbout::controlBounds_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QRect>("bounds");
    // Rects are in the parent's coordinates, so every row except Panel1 and OKButton is measured
    // from Panel1's corner, not from the dialog's.
    QTest::newRow("Panel1") << "Panel1" << QRect(8, 8, 345, 305);
    QTest::newRow("ProgramIcon") << "ProgramIcon" << QRect(2, 2, 341, 223);
    QTest::newRow("Version") << "Version" << QRect(8, 232, 329, 16);
    QTest::newRow("Purpose") << "Purpose" << QRect(8, 248, 329, 16);
    QTest::newRow("Summary") << "Summary" << QRect(8, 264, 329, 16);
    QTest::newRow("Label1") << "Label1" << QRect(2, 279, 341, 24);
    QTest::newRow("OKButton") << "OKButton" << QRect(135, 322, 77, 27);
}

void TestAbout::controlBounds()
{
    QFETCH(QString, control);
    QFETCH(QRect, bounds);
    TAboutBox box;
    const QHash<QString, QWidget*> controls = {
        {"Panel1", box.Panel1},   {"ProgramIcon", box.ProgramIcon}, {"Version", box.Version},
        {"Purpose", box.Purpose}, {"Summary", box.Summary},         {"Label1", box.Label1},
        {"OKButton", box.OKButton},
    };
    QCOMPARE(controls[control]->geometry(), bounds);
    // Only Panel1 and OKButton sit directly on the dialog; every other control in the table must
    // be a child of Panel1.
    const QWidget* expectedParent = control == "Panel1" || control == "OKButton" ? static_cast<QWidget*>(&box) : box.Panel1;
    QCOMPARE(controls[control]->parentWidget(), expectedParent);
}

void TestAbout::pictureIsCutAtTheBottomNotStretched()
{
    TAboutBox box;
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // grab() renders the label as it is painted; converting both images to RGB32 keeps a
    // difference in pixel format from failing the comparison.
    const QImage shown = box.ProgramIcon->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QImage picture = AboutPicture().toImage();
    QCOMPARE(picture.size(), QSize(341, 256));
    // The picture is 341x256 but the label only 341x223, so matching the top 223 rows pixel for
    // pixel shows that the bottom 33 rows are cut off rather than the picture being squeezed to
    // fit.
    QCOMPARE(shown, picture.copy(0, 0, 341, 223).convertToFormat(QImage::Format_RGB32));
}

void TestAbout::closes_data()
{
    QTest::addColumn<bool>("byEnter");
    QTest::newRow("OK clicked") << false;
    QTest::newRow("Enter") << true;
}

void TestAbout::closes()
{
    QFETCH(bool, byEnter);
    TAboutBox box;
    bool okHadFocus = false;
    // The callback gets the box while exec() is showing it modally, so the focus check and the
    // clicks reach the running dialog.
    WhenModal<TAboutBox>([&okHadFocus, byEnter](TAboutBox* shown) {
        okHadFocus = shown->focusWidget() == shown->OKButton;
        if (byEnter)
            QTest::keyClick(shown->focusWidget(), Qt::Key_Return);
        else
            QTest::mouseClick(shown->OKButton, Qt::LeftButton);
        // If neither the click nor Enter closed the box, reject() ends exec() with Rejected, so
        // the compare below fails instead of the test hanging.
        if (shown->isVisible())
            shown->reject();
    });
    QCOMPARE(box.exec(), int(QDialog::Accepted));
    QVERIFY(okHadFocus);
}

void TestAbout::isCentredOnTheScreen()
{
    TAboutBox box;
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // The box is placed by its frame, so its inside may sit off centre by the frame's width.
    const QPoint offset = box.geometry().center() - box.screen()->availableGeometry().center();
    // The frame size is the outer size minus the inner size. For example, 372x424 around 370x393
    // gives 2x31, so an inner centre up to 2 and 31 pixels off, plus one for halving odd sizes,
    // still passes.
    const QSize frame = box.frameGeometry().size() - box.size();
    QVERIFY2(qAbs(offset.x()) <= frame.width() + 1 && qAbs(offset.y()) <= frame.height() + 1,
             qPrintable(QStringLiteral("off centre by %1,%2").arg(offset.x()).arg(offset.y())));
}

QTEST_MAIN(TestAbout)
#include "tst_about.moc"
