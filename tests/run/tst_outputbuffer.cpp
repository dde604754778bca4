/*
 * Tests TOutputBuffer, which collects a program's output as it arrives in pieces and hands it out
 * in batches. A buffer built with 3 and 5 keeps at most 3 lines of at most 5 characters each. It
 * breaks longer lines into rows of that length and counts the lines it has to drop. Take(n)
 * returns the oldest n lines first, an unfinished line included.
 */
#include "OutputBuffer.h"

#include <QtTest>

class TestOutputBuffer : public QObject {
    Q_OBJECT

private slots:
    void keepsTheNewestLinesAndBreaksLongOnes_data();
    void keepsTheNewestLinesAndBreaksLongOnes();
    void longLineGoesOnAfterItsStartWasShown();
    void batchesComeOldestFirst();
};

void TestOutputBuffer::keepsTheNewestLinesAndBreaksLongOnes_data()
{
    QTest::addColumn<QStringList>("added"); // each piece as the program wrote it
    QTest::addColumn<QString>("shown");
    QTest::addColumn<qint64>("dropped");

    // At most 3 lines of at most 5 characters are kept.
    QTest::newRow("nothing") << QStringList{} << "" << qint64(0);
    QTest::newRow("lines within the bounds") << QStringList{"a\nbb\n", "c"} << "a\nbb\nc" << qint64(0);
    QTest::newRow("a line of the longest length") << QStringList{"12345\n"} << "12345\n" << qint64(0);
    QTest::newRow("a long line is broken") << QStringList{"123456789012\n"} << "12345\n67890\n12\n" << qint64(0);
    // Pieces count together towards the break, so "1234567" written in three pieces still breaks
    // after five characters.
    QTest::newRow("a long line written in pieces")
        << QStringList{"123", "456", "7\n"} << "12345\n67\n" << qint64(0);
    // Six lines, twice the bound of three, are kept whole, and nothing is dropped.
    QTest::newRow("up to twice the bound waits whole") << QStringList{"1\n2\n3\n4\n5\n6\n"} << "1\n2\n3\n4\n5\n6\n"
                                                         << qint64(0);
    QTest::newRow("a flood keeps the newest lines")
        << QStringList{"1\n2\n3\n4\n", "5\n6\n7\n8\n"} << "6\n7\n8\n" << qint64(5);
    // Seven finished lines plus "last": the three newest finished lines stay with the unfinished
    // one, and four are dropped.
    QTest::newRow("the unfinished line is kept") << QStringList{"1\n2\n3\n4\n5\n6\n7\nlast"} << "5\n6\n7\nlast"
                                                 << qint64(4);
}

void TestOutputBuffer::keepsTheNewestLinesAndBreaksLongOnes()
{
    QFETCH(QStringList, added);
    QFETCH(QString, shown);
    QFETCH(qint64, dropped);
    TOutputBuffer buffer(3, 5);
    for (const QString& piece : added)
        buffer.Add(piece);
    QCOMPARE(buffer.Take(100), shown);
    QCOMPARE(buffer.Dropped(), dropped);
    QVERIFY(buffer.IsEmpty());
}

void TestOutputBuffer::longLineGoesOnAfterItsStartWasShown()
{
    TOutputBuffer buffer(3, 5);
    buffer.Add(u"1234");
    QCOMPARE(buffer.Take(100), QStringLiteral("1234"));
    buffer.Add(u"5678\n");
    // The "1234" already taken still counts towards the row, so only "5" completes the first five
    // characters.
    QCOMPARE(buffer.Take(100), QStringLiteral("5\n678\n"));
}

void TestOutputBuffer::batchesComeOldestFirst()
{
    TOutputBuffer buffer(3, 5);
    buffer.Add(u"1\n2\n3\nfour");
    // The unfinished "four" leaves the buffer in mid-line.
    QVERIFY(!buffer.AtLineStart());
    QCOMPARE(buffer.Take(2), QStringLiteral("1\n2\n"));
    QCOMPARE(buffer.Take(2), QStringLiteral("3\nfour"));
    QVERIFY(buffer.IsEmpty());
    buffer.Add(u"\n");
    // The newline ends the line even though its text was already taken.
    QVERIFY(buffer.AtLineStart());
}

QTEST_MAIN(TestOutputBuffer)
#include "tst_outputbuffer.moc"
