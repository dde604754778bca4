#include "Disassembler16.h"
#include "DosAddress.h"
#include "DosSourceMap.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {

QString Lines(const QStringList& lines)
{
    return lines.join(u'\n') + u'\n';
}

// A .COM's listing as nasm -l writes it (ORG 100h not counted in the offsets), with its source.
const QStringList ComSource{"        org 100h", "start:  mov ax, 5", "        call double", "",
                            "double: add ax, ax", "        ret", "value   dw 0"};
const QStringList ComListing{"     1                                          org 100h",
                             "     2 00000000 B80500                  start:  mov ax, 5",
                             "     3 00000003 E80100                          call double",
                             "     4                                  ",
                             "     5 00000006 01C0                    double: add ax, ax",
                             "     6 00000008 C3                              ret",
                             "     7 00000009 0000                    value   dw 0"};
// An MZ .EXE as nasm -f bin lists it when written in sections: a header of 20h bytes, then code
// and data each counted from 0.
const QStringList SectionsListing{"     3                                  section header start=0",
                                  "     4 00000000 4D5A                            db 'MZ'",
                                  "     5 0000001C 00<rep 4h>                      align 16, db 0",
                                  "     6                                  section code vstart=0 follows=header align=16",
                                  "     7 00000000 8CC8                    start:  mov ax, cs",
                                  "     8 00000002 CD21                            int 21h",
                                  "     9 00000004 00<rep Ch>                      align 16, db 0",
                                  "    10                                  section data vstart=0 follows=code align=16",
                                  "    11 00000000 48690D0A24              message db 'Hi', 13, 10, '$'"};
// An .EXE as Tasm lists it, placed by its map: _TEXT at 0, _DATA at 10h of the image.
const QStringList ExeListing{"Turbo Assembler\t Version 4.1\t    12/13/26 21:00:00\t    Page 1", "hello.asm", "",
                             "      1\t0000\t\t\t     .model small", "      2\t0000\t\t\t     .data",
                             "      3\t0000  48 65 6C 6C 6F 24\t     msg db 'Hello$'", "      4\t0006\t\t\t     .code",
                             "      5\t0000  B8 0000s\t\t     mov ax, @data", "      6\t0003  8E D8\t\t\t     mov ds, ax"};
const QString ExeMap = QStringLiteral(" Start  Stop   Length Name               Class\r\n\r\n"
                                      " 00000H 00004H 00005H _TEXT              CODE\r\n"
                                      " 00010H 00015H 00006H _DATA              DATA\r\n");

} // namespace

// The pieces of debugging a DOS program that need no machine: where source lines are in memory,
// the addresses typed in the memory pane, and 16-bit disassembly.
class TestDosDebugPieces : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void sourceLines_data();
    void sourceLines();
    void linesOfAddresses_data();
    void linesOfAddresses();
    void typedAddresses_data();
    void typedAddresses();
    void disassembly();

private:
    QTemporaryDir dir_;
    QString source_;
};

void TestDosDebugPieces::initTestCase()
{
    source_ = dir_.filePath(QStringLiteral("steps.asm"));
    QFile file(source_);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(Lines(ComSource).toLatin1());
}

void TestDosDebugPieces::sourceLines_data()
{
    QTest::addColumn<QString>("listing");
    QTest::addColumn<QString>("map");
    QTest::addColumn<bool>("exe");
    QTest::addColumn<int>("line");
    QTest::addColumn<quint32>("address");
    QTest::addColumn<int>("codeLine"); // the line whose code is there
    // Loaded with its prefix at 1000h: a .COM's code at 1000:0100.
    QTest::newRow("NASM .COM, first line") << Lines(ComListing) << QString() << false << 2 << quint32(0x10100) << 2;
    QTest::newRow("NASM .COM, a line without code goes to the next") << Lines(ComListing) << QString() << false << 4 << quint32(0x10106) << 5;
    // An .EXE's image at the segment after the prefix, 1010h; the header (20h bytes here) is not loaded.
    QTest::newRow("NASM .EXE, header in the source")
        << Lines({"     1 00000000 4D5A                    header: db 'MZ'", "     2 00000020 B80100                  start: mov ax, 1"})
        << QString() << true << 2 << quint32(0x10100) << 2;
    // Its header in a section of its own, code and data in sections whose offsets count from 0.
    QTest::newRow("NASM .EXE in sections, code") << Lines(SectionsListing) << QString() << true << 7 << quint32(0x10100) << 7;
    QTest::newRow("NASM .EXE in sections, data") << Lines(SectionsListing) << QString() << true << 10 << quint32(0x10110) << 11;
    QTest::newRow("Tasm .EXE, code by its map") << Lines(ExeListing) << ExeMap << true << 6 << quint32(0x10103) << 6;
    QTest::newRow("Tasm .EXE, data by its map") << Lines(ExeListing) << ExeMap << true << 3 << quint32(0x10110) << 3;
}

void TestDosDebugPieces::sourceLines()
{
    QFETCH(QString, listing);
    QFETCH(QString, map);
    QFETCH(bool, exe);
    QFETCH(int, line);
    QFETCH(quint32, address);
    QFETCH(int, codeLine);
    const TDosSourceMap lines(source_, listing, map, {0x1000, exe, exe ? 0x20u : 0u});
    QCOMPARE(lines.AddressOf(line), std::optional<uint32_t>(address));
    QCOMPARE(lines.LineAt(address), codeLine);
}

void TestDosDebugPieces::linesOfAddresses_data()
{
    QTest::addColumn<quint32>("address");
    QTest::addColumn<int>("line");
    QTest::newRow("a line's first byte") << quint32(0x10103) << 3;
    QTest::newRow("inside a line's instruction") << quint32(0x10104) << 3;
    QTest::newRow("before the program") << quint32(0x100FF) << 0;
    QTest::newRow("the last line") << quint32(0x1010A) << 7;
    QTest::newRow("far past the last line") << quint32(0x10200) << 0;
}

void TestDosDebugPieces::linesOfAddresses()
{
    QFETCH(quint32, address);
    QFETCH(int, line);
    const TDosSourceMap lines(source_, Lines(ComListing), QString(), {0x1000, false, 0});
    QCOMPARE(lines.LineAt(address), line);
}

void TestDosDebugPieces::typedAddresses_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<quint32>("linear");
    QTest::addColumn<QString>("segment");
    QTest::addColumn<bool>("valid");
    QTest::newRow("DS:0100") << "DS:0100" << quint32(0x20100) << "ds" << true;
    QTest::newRow("es:di") << "es:di" << quint32(0x30010) << "es" << true;
    QTest::newRow("number:number") << "1234:0010h" << quint32(0x12350) << "" << true;
    QTest::newRow("a register alone, in DS") << "si" << quint32(0x20008) << "ds" << true;
    QTest::newRow("SP, in SS") << "sp" << quint32(0x4FFFE) << "ss" << true;
    QTest::newRow("a label, any case") << "VALUE" << quint32(0x10109) << "ds" << true;
    QTest::newRow("a linear address") << "B8000" << quint32(0xB8000) << "" << true;
    QTest::newRow("0x") << "0xb8000" << quint32(0xB8000) << "" << true;
    QTest::newRow("no such symbol") << "nothing" << quint32(0) << "" << false;
    QTest::newRow("offset too large") << "ds:12345" << quint32(0) << "" << false;
}

void TestDosDebugPieces::typedAddresses()
{
    QFETCH(QString, typed);
    QFETCH(quint32, linear);
    QFETCH(QString, segment);
    QFETCH(bool, valid);
    TDosRegisters r;
    r.DS = 0x2000;
    r.ES = 0x3000;
    r.SS = 0x4000;
    r.SP = 0xFFFE;
    r.SI = 8;
    r.DI = 0x10;
    const TDosSourceMap lines(source_, Lines(ComListing), QString(), {0x1000, false, 0});
    const TDosAddress address = EvaluateDosAddress(typed, r, lines);
    QCOMPARE(address.Error.isEmpty(), valid);
    if (!valid)
        return;
    QCOMPARE(address.Linear, linear);
    QCOMPARE(address.Segment, segment);
}

void TestDosDebugPieces::disassembly()
{
    // mov ax, 5; call +1; add ax, ax; ret; and a two-byte opcode's first byte with nothing after it.
    const QByteArray code = QByteArray::fromHex("b80500e8010001c0c30f");
    const QList<TDecodedInstruction> decoded = Disassemble16(code, 0x10100, 0x100, 10);
    QCOMPARE(decoded.size(), 5);
    QCOMPARE(decoded[0].Text, QStringLiteral("mov ax, 5"));
    QCOMPARE(decoded[1].Text, QStringLiteral("call 0x107"));
    QCOMPARE(decoded[1].Address, 0x10103u);
    QCOMPARE(decoded[3].Text, QStringLiteral("ret"));
    QCOMPARE(decoded[4].Text, QStringLiteral("db 0x0f"));
}

QTEST_GUILESS_MAIN(TestDosDebugPieces)
#include "tst_dosdebugpieces.moc"
