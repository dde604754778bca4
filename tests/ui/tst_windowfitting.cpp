/*
 * Tests the WindowPlacement functions with fixed rectangles. FitInto moves a stored placement into
 * a screen's available area, and shrinks it where it must. Beside puts a window of a given size
 * next to a rectangle to avoid, clear of a caret. NewChildPlace gives an MDI child its cascaded
 * place, and ReadingSize derives a window size from the area. Every row states the exact rectangle
 * or size expected.
 */
#include "WindowPlacement.h"

#include <QtTest>

using namespace WindowPlacement;

// Where windows open: a stored placement fitted into a screen's available area, a window put
// beside the one that asked for it, a new MDI child's default place, a reading window's size.
class TestWindowFitting : public QObject {
    Q_OBJECT

private slots:
    void fitsIntoTheArea_data();
    void fitsIntoTheArea();
    void besideTheAsker_data();
    void besideTheAsker();
    void newChildGetsMostOfTheAreaCascaded_data();
    void newChildGetsMostOfTheAreaCascaded();
    void readingSizeIsMadeForTheScreen_data();
    void readingSizeIsMadeForTheScreen();
};

void TestWindowFitting::fitsIntoTheArea_data()
{
    QTest::addColumn<QRect>("outer");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QRect>("fitted");
    const QRect small(0, 0, 1024, 768);
    QTest::newRow("inside stays") << QRect(50, 40, 700, 500) << QRect(0, 0, 1280, 1024) << QRect(50, 40, 700, 500);
    QTest::newRow("larger than the screen") << QRect(0, 0, 1280, 1005) << small << small;
    QTest::newRow("larger and moved off") << QRect(500, 400, 1280, 1005) << small << small;
    // 900 + 300 passes 1024 and 700 + 200 passes 768, so the window is pushed back to x = 1024 -
    // 300 = 724 and y = 768 - 200 = 568, with its size kept.
    QTest::newRow("partly off right and bottom") << QRect(900, 700, 300, 200) << small << QRect(724, 568, 300, 200);
    QTest::newRow("partly off left and top") << QRect(-50, -20, 300, 200) << small << QRect(0, 0, 300, 200);
    QTest::newRow("wider only") << QRect(100, 100, 1100, 300) << small << QRect(0, 100, 1024, 300);
    // The area starts at y 30, so a window at 0 moves down to it; its height of 600 fits in the
    // 738 below.
    QTest::newRow("below a panel at the top") << QRect(0, 0, 800, 600) << QRect(0, 30, 1024, 738)
                                              << QRect(0, 30, 800, 600);
    QTest::newRow("second screen") << QRect(1000, 50, 800, 600) << QRect(1024, 0, 1280, 1024)
                                   << QRect(1024, 50, 800, 600);
}

void TestWindowFitting::fitsIntoTheArea()
{
    QFETCH(QRect, outer);
    QFETCH(QRect, area);
    QFETCH(QRect, fitted);
    QCOMPARE(FitInto(outer, area), fitted);
}

void TestWindowFitting::besideTheAsker_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("avoid");
    QTest::addColumn<QRect>("caret");
    QTest::addColumn<QRect>("place");
    const QRect caret(150, 200, 2, 16);
    QTest::newRow("room on the right") << QSize(400, 300) << QRect(0, 0, 500, 600) << caret
                                       << QRect(500, 0, 400, 300);
    QTest::newRow("room on the left only") << QSize(500, 300) << QRect(600, 100, 600, 600) << QRect(700, 200, 2, 16)
                                           << QRect(100, 100, 500, 300);
    // Beside the avoided rectangle there are only 100 pixels on the left and 180 on the right. The
    // window therefore goes under it, at its bottom of 500 and aligned with its left of 100.
    QTest::newRow("room below only") << QSize(600, 400) << QRect(100, 0, 1000, 500) << caret
                                     << QRect(100, 500, 600, 400);
    QTest::newRow("room above only") << QSize(600, 400) << QRect(100, 600, 1000, 424) << QRect(150, 700, 2, 16)
                                     << QRect(100, 200, 600, 400);
    // Placed at the avoided rectangle's top of 900, the window would reach 1200, so it is lifted
    // to 1024 - 300 = 724.
    QTest::newRow("kept on the screen beside") << QSize(400, 300) << QRect(0, 900, 500, 124) << caret
                                               << QRect(500, 724, 400, 300);
    QTest::newRow("no room beside: below the caret's line")
        << QSize(640, 576) << QRect(0, 0, 1280, 1024) << QRect(200, 100, 2, 16) << QRect(0, 116, 640, 576);
    // Below the caret's line only 1024 - 916 = 108 pixels are left, so the window ends at the
    // caret's top: 900 - 576 = 324.
    QTest::newRow("no room beside: above the caret's line")
        << QSize(640, 576) << QRect(0, 0, 1280, 1024) << QRect(200, 900, 2, 16) << QRect(0, 324, 640, 576);
    // Neither the 400 pixels above nor the 608 below hold 768. The window goes under the caret's
    // line at 416, and its height is cut to 608.
    QTest::newRow("no room beside: as high as the room")
        << QSize(640, 768) << QRect(0, 0, 1280, 1024) << QRect(200, 400, 2, 16) << QRect(0, 416, 640, 608);
    // Centred in the area: (1280 - 640) / 2 = 320 and (1024 - 576) / 2 = 224.
    QTest::newRow("nobody asked: the middle") << QSize(640, 576) << QRect() << QRect() << QRect(320, 224, 640, 576);
    QTest::newRow("no room and no caret: the middle")
        << QSize(640, 576) << QRect(0, 0, 1280, 1024) << QRect() << QRect(320, 224, 640, 576);
    QTest::newRow("larger than the screen") << QSize(2000, 2000) << QRect() << QRect() << QRect(0, 0, 1280, 1024);
}

void TestWindowFitting::besideTheAsker()
{
    QFETCH(QSize, size);
    QFETCH(QRect, avoid);
    QFETCH(QRect, caret);
    QFETCH(QRect, place);
    const QRect area(0, 0, 1280, 1024);
    const QRect placed = Beside(size, avoid, caret, area);
    QCOMPARE(placed, place);
    // Whatever the row, the result stays inside the area and clear of the caret; an empty caret
    // intersects nothing.
    QVERIFY(area.contains(placed));
    QVERIFY(!placed.intersects(caret));
}

void TestWindowFitting::newChildGetsMostOfTheAreaCascaded_data()
{
    QTest::addColumn<QSize>("area");
    QTest::addColumn<int>("others");
    QTest::addColumn<QRect>("place");
    // A step of 25: nine steps fit into a third of 698.
    QTest::newRow("first") << QSize(949, 698) << 0 << QRect(0, 0, 724, 473);
    // The size is the area less nine steps, 949 - 225 = 724 by 698 - 225 = 473, and each further
    // child moves one step down and right.
    QTest::newRow("second") << QSize(949, 698) << 1 << QRect(25, 25, 724, 473);
    QTest::newRow("tenth") << QSize(949, 698) << 9 << QRect(225, 225, 724, 473);
    QTest::newRow("eleventh: back at the top") << QSize(949, 698) << 10 << QRect(0, 0, 724, 473);
    // 415 / 3 is about 138, room for five steps: 565 - 125 = 440 by 415 - 125 = 290.
    QTest::newRow("the workbench's first size") << QSize(565, 415) << 0 << QRect(0, 0, 440, 290);
    // 60 / 3 = 20 is less than one step, so the fourth child takes the whole area at the top left.
    QTest::newRow("too low for a step") << QSize(300, 60) << 3 << QRect(0, 0, 300, 60);
    QTest::newRow("narrow and high") << QSize(200, 1000) << 0 << QRect(0, 0, 100, 675);
}

void TestWindowFitting::newChildGetsMostOfTheAreaCascaded()
{
    QFETCH(QSize, area);
    QFETCH(int, others);
    QFETCH(QRect, place);
    QCOMPARE(NewChildPlace(area, 25, others), place);
}

void TestWindowFitting::readingSizeIsMadeForTheScreen_data()
{
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QSize>("size");
    // Each row equals half the area's width and three quarters of its height, raised to at least
    // 640 by 480 and cut to the area. Here 1024 gives max(512, 640) = 640, and 768 gives 576.
    QTest::newRow("1024 x 768") << QRect(0, 0, 1024, 768) << QSize(640, 576);
    QTest::newRow("1280 x 1024") << QRect(0, 0, 1280, 1024) << QSize(640, 768);
    QTest::newRow("1920 x 1080 below a panel") << QRect(0, 24, 1920, 1056) << QSize(960, 792);
    QTest::newRow("1024 x 768 at 1.5 times the scale") << QRect(0, 0, 683, 512) << QSize(640, 480);
    QTest::newRow("smaller than 640 x 480") << QRect(0, 0, 600, 400) << QSize(600, 400);
}

void TestWindowFitting::readingSizeIsMadeForTheScreen()
{
    QFETCH(QRect, area);
    QFETCH(QSize, size);
    QCOMPARE(ReadingSize(area), size);
}

QTEST_MAIN(TestWindowFitting)
#include "tst_windowfitting.moc"
