// The text area checked against a plain string under random steps sent as a user's events;
// every list of steps that ever showed a difference is kept as a row of its own.

#include "TextAreaModel.h"

#include <QtTest>

class TestTextAreaModel : public QObject {
    Q_OBJECT

private slots:
    void randomSteps_data();
    void randomSteps();
    void foundSteps_data();
    void foundSteps();
};

void TestTextAreaModel::randomSteps_data()
{
    QTest::addColumn<quint32>("seed");
    for (const quint32 seed : {20261213u, 7u, 1984u, 65537u})
        QTest::newRow(qPrintable(QString::number(seed))) << seed;
}

void TestTextAreaModel::randomSteps()
{
    QFETCH(quint32, seed);
    const QStringList steps = TTextAreaModel::RandomSteps(seed, 1500);
    TTextAreaModel model;
    const QString difference = model.Run(steps);
    if (!difference.isEmpty()) {
        const QStringList shortest = model.Shrink(steps);
        QFAIL(qPrintable(QStringLiteral("%1\nthe shortest steps that show it: %2\n(%3)")
                             .arg(difference, shortest.join(QStringLiteral(" | ")), model.Run(shortest))));
    }
}

void TestTextAreaModel::foundSteps_data()
{
    QTest::addColumn<QString>("steps");
    QTest::newRow("select all at the wrapped end, then type") << "wrap | key:Ctrl+End | key:Ctrl+A | type:x";
    // A key sending a character without a key code of its own acted as Undo.
    QTest::newRow("a character beyond ASCII") << "type:\\u00e9";
    QTest::newRow("a character of two code units") << "type:\\ud83d\\ude00";
    QTest::newRow("a paragraph separator") << "type:\\u2029";
}

void TestTextAreaModel::foundSteps()
{
    QFETCH(QString, steps);
    TTextAreaModel model;
    const QString difference = model.Run(steps.split(QStringLiteral(" | ")), 1);
    QVERIFY2(difference.isEmpty(), qPrintable(difference));
}

QTEST_MAIN(TestTextAreaModel)
#include "tst_textareamodel.moc"
