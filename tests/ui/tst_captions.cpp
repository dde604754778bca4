/*
 * Checks that Captions::Fitted shortens a title-bar caption to a pixel width given as a count of
 * characters in the system's fixed font. Each row names only what the result must start and end
 * with, so the test holds whatever exact cut the font leads to.
 */
#include "Captions.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QtTest>

// File captions cut short to fit a narrow title bar.
class TestCaptions : public QObject {
    Q_OBJECT

private slots:
    void fitted_data();
    void fitted();
};

void TestCaptions::fitted_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("characters");
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    const QString path = "/home/ann/projects/course/week3/hello.asm - modified";
    QTest::newRow("fits") << path << 80 << path << path;
    QTest::newRow("folders give way in the middle") << path << 40 << "/home/" << "/hello.asm - modified";
    QTest::newRow("little room for folders") << path << 25 << "/" << "/hello.asm - modified";
    QTest::newRow("the name alone does not fit") << path << 12 << QString(u'\u2026') << "modified";
    QTest::newRow("a name without folders") << "Untitled" << 5 << QString(u'\u2026') << "led";
}

void TestCaptions::fitted()
{
    QFETCH(QString, caption);
    QFETCH(int, characters);
    QFETCH(QString, start);
    QFETCH(QString, end);
    const QFontMetrics metrics(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // A count of 40 becomes the advance of forty 'x' characters, so the fixed font turns the count
    // into a character budget.
    const int width = metrics.horizontalAdvance(QString(characters, u'x'));
    const QString fitted = Captions::Fitted(caption, metrics, width);
    QVERIFY2(metrics.horizontalAdvance(fitted) <= width, qPrintable(fitted));
    QVERIFY2(fitted.startsWith(start), qPrintable(fitted));
    QVERIFY2(fitted.endsWith(end), qPrintable(fitted));
    // An ellipsis must appear exactly when the caption was changed, and never in a caption left
    // whole.
    QCOMPARE(fitted.contains(u'\u2026'), fitted != caption);
}

QTEST_MAIN(TestCaptions)
#include "tst_captions.moc"
