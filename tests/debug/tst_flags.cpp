/*
 * Checks how the flags register is shown: which named flags are set, which conditional jumps would
 * be taken, and whether one disassembled jump or loop goes. Each value is the raw register,
 * reserved bits such as 0x2 included.
 */
#include "Flags.h"

#include <QtTest>

class TestFlags : public QObject {
    Q_OBJECT

private slots:
    void flagsShown_data();
    void flagsShown();
    void jumpsTaken_data();
    void jumpsTaken();
    void jumpTaken_data();
    void jumpTaken();
};

// FlagsShown lists the flags in this order. 0xFD5 sets bits 0, 2, 4 and 6 to 11, every shown flag;
// 0xFFFFF02A sets only bits that none of them uses.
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

// One name for each pair of opposite conditions, in the order O, C, Z, A/BE, S, P, L/GE and LE/G.
// In 0x297 CF, PF and SF are set and OF is not, so SF differs from OF and JL and JLE are listed.
void TestFlags::jumpsTaken_data()
{
    // OF=0x800 SF=0x80 ZF=0x40 PF=0x4 CF=0x1
    QTest::addColumn<quint64>("flags");
    QTest::addColumn<QString>("jumps");
    QTest::newRow("none set") << quint64(0x202) << "JNO JAE/JNC JNE/JNZ JA JNS JNP JGE JG";
    QTest::newRow("equal (cmp 3,3)") << quint64(0x246) << "JNO JAE/JNC JE/JZ JBE JNS JP JGE JLE";
    QTest::newRow("below and less (cmp 1,2)") << quint64(0x297) << "JNO JB/JC JNE/JNZ JBE JS JP JL JLE";
    QTest::newRow("signed overflow (cmp -128,1 in bytes)") << quint64(0x812) << "JO JAE/JNC JNE/JNZ JA JNS JNP JL JLE";
    QTest::newRow("sign and overflow agree") << quint64(0x880) << "JO JAE/JNC JNE/JNZ JA JS JNP JGE JG";
    QTest::newRow("carry and zero") << quint64(0x41) << "JNO JB/JC JE/JZ JBE JNS JNP JGE JLE";
}

void TestFlags::jumpsTaken()
{
    QFETCH(quint64, flags);
    QFETCH(QString, jumps);
    QCOMPARE(JumpsTaken(flags).join(u' '), jumps);
}

// The counter is rcx. jecxz looks only at its low 32 bits, so 0x100000000 counts as zero. loop
// lowers it first: 1 becomes 0 and the jump is not taken. An unconditional jmp or no jump at all
// gives no answer, shown as an empty text.
void TestFlags::jumpTaken_data()
{
    QTest::addColumn<QString>("instruction");
    QTest::addColumn<quint64>("flags");
    QTest::addColumn<quint64>("counter");
    QTest::addColumn<QString>("taken");
    QTest::newRow("jg after cmp 5,3") << "jg     0x8049010 <again>" << quint64(0x202) << quint64(0) << "taken";
    QTest::newRow("jg after cmp 3,3") << "jg 0x8049010" << quint64(0x246) << quint64(0) << "not taken";
    QTest::newRow("synonym jnle") << "jnle 0x8049010" << quint64(0x202) << quint64(0) << "taken";
    QTest::newRow("jz when equal") << "jz 0x401000" << quint64(0x246) << quint64(0) << "taken";
    QTest::newRow("jb below") << "jb 0x401000" << quint64(0x297) << quint64(0) << "taken";
    QTest::newRow("jecxz with ecx 0, rcx high") << "jecxz 0x401000" << quint64(0x202) << quint64(0x100000000) << "taken";
    QTest::newRow("loop on its last round") << "loop 0x401000" << quint64(0x202) << quint64(1) << "not taken";
    QTest::newRow("loop going round") << "loop 0x401000" << quint64(0x202) << quint64(5) << "taken";
    QTest::newRow("jmp is no condition") << "jmp 0x401000" << quint64(0x202) << quint64(0) << "";
    QTest::newRow("mov is no jump") << "mov eax, 1" << quint64(0x202) << quint64(0) << "";
}

void TestFlags::jumpTaken()
{
    QFETCH(QString, instruction);
    QFETCH(quint64, flags);
    QFETCH(quint64, counter);
    QFETCH(QString, taken);
    const std::optional<bool> jumps = JumpTaken(instruction, flags, counter);
    QCOMPARE(jumps ? (*jumps ? QStringLiteral("taken") : QStringLiteral("not taken")) : QString(), taken);
}

QTEST_APPLESS_MAIN(TestFlags)
#include "tst_flags.moc"
