#include "Flags.h"

#include <QtTest>

class TestFlags : public QObject {
    Q_OBJECT

private slots:
    void flagsShown_data();
    void flagsShown();
    void jumpsTaken_data();
    void jumpsTaken();
};

void TestFlags::flagsShown_data()
{
    QTest::addColumn<quint64>("flags");
    QTest::addColumn<QString>("set");
    QTest::newRow("after a plain start") << quint64(0x202) << "IF";
    QTest::newRow("zero result") << quint64(0x246) << "PF ZF IF";
    QTest::newRow("all shown") << quint64(0xFD5) << "CF PF AF ZF SF TF IF DF OF";
    QTest::newRow("reserved bits only") << quint64(0xFFFFF02A) << "";
}

void TestFlags::flagsShown()
{
    QFETCH(quint64, flags);
    QFETCH(QString, set);
    QStringList names;
    for (const TFlag& flag : FlagsShown()) {
        if (FlagSet(flags, flag))
            names += QString::fromLatin1(flag.Name);
    }
    QCOMPARE(names.join(u' '), set);
}

void TestFlags::jumpsTaken_data()
{
    // OF=0x800 SF=0x80 ZF=0x40 PF=0x4 CF=0x1
    QTest::addColumn<quint64>("flags");
    QTest::addColumn<QString>("jumps");
    QTest::newRow("none set") << quint64(0x202) << "JNO JAE JNB JNC JNE JNZ JA JNBE JNS JNP JPO JGE JNL JG JNLE";
    QTest::newRow("equal (cmp 3,3)") << quint64(0x246)
                                     << "JNO JAE JNB JNC JE JZ JBE JNA JNS JP JPE JGE JNL JLE JNG";
    QTest::newRow("below and less (cmp 1,2)") << quint64(0x297)
                                              << "JNO JB JC JNAE JNE JNZ JBE JNA JS JP JPE JL JNGE JLE JNG";
    QTest::newRow("signed overflow (cmp -128,1 in bytes)")
        << quint64(0x812) << "JO JAE JNB JNC JNE JNZ JA JNBE JNS JNP JPO JL JNGE JLE JNG";
    QTest::newRow("sign and overflow agree") << quint64(0x880)
                                             << "JO JAE JNB JNC JNE JNZ JA JNBE JS JNP JPO JGE JNL JG JNLE";
    QTest::newRow("carry and zero") << quint64(0x41)
                                    << "JNO JB JC JNAE JE JZ JBE JNA JNS JNP JPO JGE JNL JLE JNG";
}

void TestFlags::jumpsTaken()
{
    QFETCH(quint64, flags);
    QFETCH(QString, jumps);
    QCOMPARE(JumpsTaken(flags).join(u' '), jumps);
}

QTEST_APPLESS_MAIN(TestFlags)
#include "tst_flags.moc"
