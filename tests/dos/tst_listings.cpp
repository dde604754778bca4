#include "ListingReader.h"
#include "MapReader.h"

#include <QtTest>

using TLines = QList<TListingLine>;

namespace {

// The lines of a listing file, CR LF ended as DOS assemblers write them.
QString Listing(const QStringList& lines)
{
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

} // namespace

// The readers of assembler listings and linker maps, on lines as each assembler and linker
// writes them.
class TestListings : public QObject {
    Q_OBJECT

private slots:
    void listing_data();
    void listing();
    void segmentDirectives_data();
    void segmentDirectives();
    void programMap();
};

void TestListings::listing_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<TLines>("lines");
    QTest::addColumn<int>("origin");

    // nasm -f bin -l: the origin is not in the offsets; a macro's lines count to its call; a
    // long line of data goes on over lines of the same number.
    QTest::newRow("NASM") << Listing({
        "     1                                          org 100h",
        "     2                                  %macro print 1",
        "     3                                          mov dx, %1",
        "     6                                  %endmacro",
        "     7                                  start:  print msg",
        "     7                              <1> start: ",
        "     3 00000000 BA[0F00]            <1>  mov dx, %1",
        "     4 00000003 B409                <1>  mov ah, 09h",
        "     8 00000007 90<rep 3h>                      times 3 nop",
        "     9 0000000A B8004C                          mov ax, 4C00h",
        "    11 0000000F 4120666169726C7920-     msg     db 'A fairly long message', 13, 10, '$'",
        "    11 00000018 6C6F6E67206D657373-",
    }) << TLines{{7, {}, 0x0}, {8, {}, 0x7}, {9, {}, 0xA}, {11, {}, 0xF}} << 0x100;
    QTest::newRow("NASM without ORG") << Listing({
        "     1                                  section .text",
        "     2 00000000 B801000000                      mov eax, 1",
    }) << TLines{{2, {}, 0}} << 0;
    // nasm -f bin lays its sections out one after another in the file: the offsets kept are
    // those in the file. An MZ program with its header in a section of its own, then code and
    // data whose offsets count from 0 (vstart=0), each following the one before, 16-aligned.
    QTest::newRow("NASM sections with vstart and follows") << Listing({
        "     3                                  section header start=0",
        "     4 00000000 4D5A                            db 'MZ'",
        "     5 0000001C 00<rep 4h>                      align 16, db 0",
        "     6                                  section code vstart=0 follows=header align=16",
        "     7 00000000 8CC8                    start:  mov ax, cs",
        "     8 00000002 BA[0000]                        mov dx, message",
        "     9 00000005 CD21                            int 21h",
        "    10                                  section data vstart=0 follows=code align=16",
        "    11 00000000 48690D0A24              message db 'Hi', 13, 10, '$'",
    }) << TLines{{4, {}, 0x0}, {5, {}, 0x1C}, {7, {}, 0x20}, {8, {}, 0x22}, {9, {}, 0x25}, {11, {}, 0x30}} << 0;
    // A .COM's .data goes after .text, four-aligned when no alignment is given; a section
    // named again goes on where it stopped; one with start= is where it says (ORG counted).
    QTest::newRow("NASM .text, .data, start=") << Listing({
        "     1                                          org 100h",
        "     2 00000000 B80100                          mov ax, 1",
        "     3                                  section .data",
        "     4 00000000 48656C6C6F2C20776F-     msg     db 'Hello, world', 0",
        "     4 00000009 726C6400           ",
        "     5 0000000D 0102<rep 3h>                    times 3 db 1, 2",
        "     6                                  section .text",
        "     7 00000003 90                              nop",
        "     8                                  [section far start=180h]",
        "     9 00000000 EBFE                            jmp $",
        "    10                                  section .bss",
        "    11 00000000 <res 10h>               buf     resb 10h",
    }) << TLines{{2, {}, 0x0}, {4, {}, 0x4}, {5, {}, 0x11}, {7, {}, 0x3}, {9, {}, 0x80}, {11, {}, 0x84}} << 0x100;
    // A section that follows one named later in the source still goes after it.
    QTest::newRow("NASM follows= out of order") << Listing({
        "     1                                  section b follows=a",
        "     2 00000000 90                              nop",
        "     3                                  section a align=16",
        "     4 00000000 B80100                          mov ax, 1",
        "     5                                  section .text",
        "     6 00000000 C3                              ret",
    }) << TLines{{2, {}, 0x14}, {4, {}, 0x10}, {6, {}, 0x0}} << 0;
    // Tasm: the segment follows the directives (ENDS goes back to the segment open before); a
    // line that only names a label makes nothing.
    QTest::newRow("Tasm") << Listing({
        "Turbo Assembler\t Version 4.1\t    12/13/26 21:00:00\t    Page 1",
        "hello.asm",
        "",
        "",
        "",
        "      1\t0000\t\t\t     .model small",
        "      2\t0000\t\t\t     .stack 100h",
        "      3\t0000\t\t\t     .data",
        "      4\t0000  48 65 6C 6C 6F 24\t     msg db 'Hello$'",
        "      5\t0006\t\t\t     .code",
        "      6\t0000\t\t\t     start:",
        "      7\t0000  B8 0000s\t\t     mov ax, @data",
        "      8\t0003  8E D8\t\t\t     mov ds, ax",
        "      9\t0005\t\t\t     code2 segment",
        "     10\t0000  CD 21\t\t\t     int 21h",
        "     11\t0002\t\t\t     code2 ends",
        "     12\t0005  B4 4C\t\t\t     mov ah, 4Ch",
        "Turbo Assembler\t Version 4.1\t    12/13/26 21:00:00\t    Page 2",
        "Symbol Table",
    }) << TLines{{4, "_DATA", 0}, {7, "_TEXT", 0}, {8, "_TEXT", 3}, {10, "code2", 0}, {12, "_TEXT", 5}} << 0;
    // MASM: no line numbers; the lines of a macro's expansion (marked 1) are not source lines.
    QTest::newRow("MASM") << Listing({
        "Microsoft (R) Macro Assembler Version 6.11\t\t    12/13/26 21:00:00",
        "hello.asm\t\t\t\t\t\t     Page 1 - 1",
        "",
        "",
        "\t\t\t\t.model small",
        "\t\t\t\t.stack 100h",
        " 0000\t\t\t\t.data",
        " 0000 48 65 6C 6C 6F 24\tmsg db 'Hello$'",
        " 0000\t\t\t\t.code",
        " 0000\t\t\t\tstart:",
        "",
        " 0000  B8 ---- R\t\tmov ax, @data",
        " 0003  B4 09\t\t     1\tmov ah, 9",
        " 0005  8E D8\t\t\tmov ds, ax",
        "\f",
        "Microsoft (R) Macro Assembler Version 6.11\t\t    12/13/26 21:00:00",
        "hello.asm\t\t\t\t\t\t     Symbols 2 - 1",
        "",
        "Segments and Groups:",
        "_TEXT . . . . . . . . . . . . .\t16 Bit\t 0007\t  Word\t  Public  'CODE'",
    }) << TLines{{4, "_DATA", 0}, {8, "_TEXT", 0}, {9, "_TEXT", 5}} << 0;
}

void TestListings::listing()
{
    QFETCH(QString, text);
    QFETCH(TLines, lines);
    QFETCH(int, origin);
    const TListing listing = ReadListing(text);
    QCOMPARE(listing.Lines, lines);
    QCOMPARE(int(listing.Origin), origin);
}

void TestListings::segmentDirectives_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("segment");
    QTest::newRow(".CODE") << "  .CODE ; the program" << "_TEXT";
    QTest::newRow(".data") << ".data" << "_DATA";
    QTest::newRow("SEGMENT") << "code_seg  segment para public 'CODE'" << "code_seg";
    QTest::newRow("ENDS") << "code_seg ENDS" << "";
    QTest::newRow("an instruction") << "mov ax, bx" << QString();
}

void TestListings::segmentDirectives()
{
    QFETCH(QString, source);
    QFETCH(QString, segment);
    QCOMPARE(SegmentDirective(source).isNull(), segment.isNull());
    QCOMPARE(SegmentDirective(source), segment);
}

void TestListings::programMap()
{
    const TProgramMap map = ReadProgramMap(QStringLiteral(
        "\r\n Start  Stop   Length Name               Class\r\n\r\n"
        " 00000H 00012H 00013H _TEXT              CODE\r\n"
        " 00014H 0001BH 00008H _DATA              DATA\r\n"
        " 00020H 0011FH 00100H STACK              STACK\r\n\r\n"
        " Origin   Group\r\n 0001:0   DGROUP\r\n\r\n"
        "Program entry point at 0000:0000\r\n"));
    QCOMPARE(map.Segments, (QList<TMapSegment>{{0x00, 0x13, "_TEXT", "CODE"}, {0x14, 0x08, "_DATA", "DATA"},
                                               {0x20, 0x100, "STACK", "STACK"}}));
    QVERIFY(map.HasEntry);
    QCOMPARE(map.EntrySegment, uint16_t(0));
    uint16_t segment = 0, offset = 0;
    QVERIFY(MapAddress(map, "_data", 2, 0x1000, segment, offset));
    QCOMPARE(segment, uint16_t(0x1001));
    QCOMPARE(offset, uint16_t(0x6)); // 14h is 1001:0004, the data's third byte 1001:0006
    QVERIFY(!MapAddress(map, "FAR_DATA", 0, 0x1000, segment, offset));
}

QTEST_GUILESS_MAIN(TestListings)
#include "tst_listings.moc"
