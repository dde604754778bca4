/*
 * Checks the pure text pieces of the CPU window and how StopStateReader turns gdb's MI answers
 * into the stopped state. Register rows split a register into its named parts, stack rows name a
 * word by its offset from the stack and frame pointers, and typed memory text becomes a gdb
 * expression. Change marks are checked for memory, compared by address, and for registers read by
 * gdb's register number. Answers are first parsed with ParseMiRecord, so these tests also lean on
 * the MI reader.
 */
#include "CpuText.h"
#include "StopStateReader.h"

#include <QtTest>

// The CPU window's texts and the reading of gdb's answers into the stopped state.
class TestCpuText : public QObject {
    Q_OBJECT

private slots:
    void registerParts_data();
    void registerParts();
    void stackOffsets_data();
    void stackOffsets();
    void memoryExpression_data();
    void memoryExpression();
    void changesAreComparedByAddress_data();
    void changesAreComparedByAddress();
    void registersReadByNumber();
    void lineStarts_data();
    void lineStarts();
};

// Every row splits the same value, 0x1122334455667788: the 32-bit part is its low four bytes
// 55667788, the 16-bit part 7788, the high byte 77 and the low byte 88. rsi has no byte part here,
// and a 4-byte register loses its own 32-bit name, as esp shows SP only.
void TestCpuText::registerParts_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("parts");
    QTest::newRow("rax") << "rax" << 8 << "EAX=55667788 AX=7788 AH=77 AL=88";
    QTest::newRow("eax") << "eax" << 4 << "AX=7788 AH=77 AL=88";
    QTest::newRow("rsi") << "rsi" << 8 << "ESI=55667788 SI=7788";
    QTest::newRow("esp") << "esp" << 4 << "SP=7788";
    QTest::newRow("r8") << "r8" << 8 << "R8D=55667788 R8W=7788 R8B=88";
    QTest::newRow("r15") << "r15" << 8 << "R15D=55667788 R15W=7788 R15B=88";
    QTest::newRow("rip has none") << "rip" << 8 << "";
    QTest::newRow("eflags has none") << "eflags" << 4 << "";
    QTest::newRow("segment has none") << "cs" << 4 << "";
}

void TestCpuText::registerParts()
{
    QFETCH(QString, name);
    QFETCH(int, width);
    QFETCH(QString, parts);
    QStringList shown;
    for (const TRegisterValue& part : CpuText::RegisterParts({name, 0x1122334455667788, true}, width)) {
        // The width each part is printed at is read back from its name: a last letter L, H or B
        // means one byte, a first E or last D four, anything else two. So R8D prints 55667788, R8W
        // 7788 and R8B 88.
        const int bytes = part.Name.endsWith(u'L') || part.Name.endsWith(u'H') || part.Name.endsWith(u'B') ? 1
            : part.Name.startsWith(u'E') || part.Name.endsWith(u'D')                                     ? 4
                                                                                                        : 2;
        shown += part.Name + u'=' + CpuText::Hex(part.Value, bytes);
        // Each part carries the Changed flag of the whole register, which is given as true.
        QVERIFY(part.Changed);
    }
    QCOMPARE(shown.join(u' '), parts);
}

void TestCpuText::stackOffsets_data()
{
    QTest::addColumn<quint64>("address");
    QTest::addColumn<quint64>("bp");
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("text");
    // The expected texts show small offsets in decimal (8, 4) and larger ones in hex (0x18, 0xc);
    // width 4 names esp and ebp, width 8 rsp and rbp. A frame pointer of 0, or one far from the
    // word, adds no second name.
    QTest::newRow("top, no frame pointer") << quint64(0x7ffc0000) << quint64(0) << 8 << "[rsp]";
    QTest::newRow("second word") << quint64(0x7ffc0008) << quint64(0) << 8 << "[rsp+8]";
    QTest::newRow("above the frame") << quint64(0x7ffc0018) << quint64(0x7ffc0010) << 8 << "[rsp+0x18] [rbp+8]";
    QTest::newRow("below the frame") << quint64(0xffffd004) << quint64(0xffffd010) << 4 << "[esp+4] [ebp-0xc]";
    QTest::newRow("frame pointer far away") << quint64(0xffffd004) << quint64(0x804a000) << 4 << "[esp+4]";
}

void TestCpuText::stackOffsets()
{
    QFETCH(quint64, address);
    QFETCH(quint64, bp);
    QFETCH(int, width);
    QFETCH(QString, text);
    // The stack pointer is the address with its low byte cleared, so each row's offset from it is
    // that byte: 0xffffd004 gives sp 0xffffd000 and [esp+4], while bp 0xffffd010 lies 0xc above
    // the word.
    const quint64 sp = address & ~quint64(0xff);
    QCOMPARE(CpuText::StackOffsets(address, sp, bp, width), text);
}

void TestCpuText::memoryExpression_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expression");
    // Plain names are symbols and get & for their address, register names get $ and are lowered,
    // and text already holding a number, $ or * passes unchanged.
    QTest::newRow("symbol") << "msg" << "&msg";
    QTest::newRow("dotted local label") << "_start.loop" << "&_start.loop";
    QTest::newRow("64-bit register") << "rsp" << "$rsp";
    QTest::newRow("upper-case register") << "ESI" << "$esi";
    QTest::newRow("numbered register") << "r12" << "$r12";
    QTest::newRow("address") << "0x402000" << "0x402000";
    QTest::newRow("expression") << "$rsp+8" << "$rsp+8";
    QTest::newRow("pointer") << "*ptr" << "*ptr";
    QTest::newRow("blanks around") << "  buf " << "&buf";
}

void TestCpuText::memoryExpression()
{
    QFETCH(QString, typed);
    QFETCH(QString, expression);
    QCOMPARE(CpuText::MemoryExpression(typed), expression);
}

// Bytes are compared with the old byte at the same address, not the same index. Pushing four bytes
// moves the start from 0x104 to 0x100: the bytes at 0x100 to 0x103 had no old value and are
// marked, while abcd still sits at 0x104 and is not. An empty old region marks nothing.
void TestCpuText::changesAreComparedByAddress_data()
{
    QTest::addColumn<quint64>("beforeAddress");
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<quint64>("nowAddress");
    QTest::addColumn<QByteArray>("now");
    QTest::addColumn<QString>("changed");
    QTest::newRow("store in place") << quint64(0x100) << QByteArray("\0\0\0\0", 4) << quint64(0x100)
                                    << QByteArray("\6\0\0\0", 4) << "1000";
    QTest::newRow("push grows the stack") << quint64(0x104) << QByteArray("abcd") << quint64(0x100)
                                          << QByteArray("\3\0\0\0abcd", 8) << "11110000";
    QTest::newRow("pop shrinks it") << quint64(0x100) << QByteArray("wxyzabcd") << quint64(0x104)
                                    << QByteArray("abcd") << "0000";
    QTest::newRow("first read") << quint64(0) << QByteArray() << quint64(0x100) << QByteArray("abcd") << "0000";
}

void TestCpuText::changesAreComparedByAddress()
{
    QFETCH(quint64, beforeAddress);
    QFETCH(QByteArray, before);
    QFETCH(quint64, nowAddress);
    QFETCH(QByteArray, now);
    QFETCH(QString, changed);
    TMemoryRegion old;
    old.Address = beforeAddress;
    old.Bytes = before;
    TMemoryRegion region;
    region.Address = nowAddress;
    region.Bytes = now;
    // MarkChanges fills region.Changed with one flag for each byte.
    StopStateReader::MarkChanges(region, old);
    QString marks;
    for (bool c : region.Changed)
        marks += c ? u'1' : u'0';
    QCOMPARE(marks, changed);
}

void TestCpuText::registersReadByNumber()
{
    const TMiRecord record = ParseMiRecord(
        "^done,register-values=[{number=\"0\",value=\"0x6\"},{number=\"9\",value=\"0x246\"}]");
    // Names are indexed by gdb's register number, so the list must reach number 9; numbers 1 to 8
    // stay empty here.
    QList<QString> names(10);
    names[0] = QStringLiteral("eax");
    names[9] = QStringLiteral("eflags");
    QList<TRegisterValue> now = StopStateReader::Registers(record.Results[u"register-values"], names);
    // Against the earlier values, eax went from 3 to 6 and is marked, while eflags kept 0x246 and
    // is not.
    StopStateReader::MarkChanges(now, {{QStringLiteral("eax"), 3, false}, {QStringLiteral("eflags"), 0x246, false}});
    QCOMPARE(now.size(), 2);
    QCOMPARE(now[0].Name, QStringLiteral("eax"));
    QCOMPARE(now[0].Value, quint64(6));
    QVERIFY(now[0].Changed);
    QVERIFY(!now[1].Changed);
}

void TestCpuText::lineStarts_data()
{
    QTest::addColumn<quint64>("pc");
    QTest::addColumn<bool>("starts");
    // The line table of a C program's main: the call of line 4 returns to the first
    // instruction of line 5.
    QTest::newRow("first instruction of a line") << quint64(0x555555555161) << true;
    QTest::newRow("inside a line") << quint64(0x555555555150) << false;
    QTest::newRow("end of the code") << quint64(0x555555555186) << false;
    QTest::newRow("outside the table") << quint64(0x7ffff7e00000) << false;
    // Line 4 has a second row after its first call: a return there is still inside line 4.
    QTest::newRow("a later row of a line") << quint64(0x555555555155) << false;
}

void TestCpuText::lineStarts()
{
    QFETCH(quint64, pc);
    QFETCH(bool, starts);
    const TMiRecord record = ParseMiRecord(
        "^done,lines=[{pc=\"0x0000555555555139\",line=\"2\"},{pc=\"0x0000555555555148\",line=\"4\"},"
        "{pc=\"0x0000555555555155\",line=\"4\"},"
        "{pc=\"0x0000555555555161\",line=\"5\"},{pc=\"0x0000555555555168\",line=\"6\"},"
        "{pc=\"0x0000555555555186\",line=\"0\"}]");
    QCOMPARE(StopStateReader::StartsLine(record.Results[u"lines"], pc), starts);
}

// Runs the tests without an application object.
QTEST_APPLESS_MAIN(TestCpuText)
#include "tst_cputext.moc"
