/*
 * Checks the debugger's pieces that need no running gdb: how launch paths and arguments are
 * checked and quoted, how /proc stat lines are read and a process group with its descendants is
 * gathered, how a stack word is told to follow a call, and what a memory fault's instruction and
 * signal code tell. Each test feeds literal text or bytes and compares the answer, so no program
 * is started.
 */
#include "GdbCommands.h"
#include "MemoryFault.h"
#include "ProcessTree.h"
#include "ReturnAddresses.h"

#include <QtTest>

// The pure pieces under the debugger: what gdb is told, the program's processes, return
// addresses told from other words on the stack, and what a memory fault tells.
class TestDebugPieces : public QObject {
    Q_OBJECT

private slots:
    void shellArguments_data();
    void shellArguments();
    void launchRefusal_data();
    void launchRefusal();
    void parseStat_data();
    void parseStat();
    void groupAndDescendants();
    void endsWithCall_data();
    void endsWithCall();
    void executableRanges();
    void faultAccess_data();
    void faultAccess();
    void faultAddress_data();
    void faultAddress();
};

// Each argument is put in single quotes and the arguments are joined by blanks, so $, *,
// backquotes and ; stay literal. A single quote inside ends the quote, adds \' and opens it again:
// it's becomes 'it'\''s'.
void TestDebugPieces::shellArguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("quoted");
    QTest::newRow("none") << QStringList() << "";
    QTest::newRow("plain words") << QStringList{"one", "two"} << "'one' 'two'";
    QTest::newRow("blank inside") << QStringList{"two three"} << "'two three'";
    QTest::newRow("empty") << QStringList{""} << "''";
    QTest::newRow("single quote") << QStringList{"it's"} << "'it'\\''s'";
    QTest::newRow("shell characters") << QStringList{"$HOME", "*", "`x`", "a;b"} << "'$HOME' '*' '`x`' 'a;b'";
}

void TestDebugPieces::shellArguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, quoted);
    QCOMPARE(GdbCommands::ShellArguments(arguments), quoted);
}

// LaunchRefusal answers with a message when the program, its folder or an argument cannot be
// passed on, and with an empty text otherwise. Line breaks, \n or \r, in a path and NUL or line
// breaks in an argument are refused; a colon or the word if in a path is not.
void TestDebugPieces::launchRefusal_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("refusal"); // a word of the message; empty for none
    QTest::newRow("ordinary") << "/w/a.exe" << "/w" << QStringList{"x y"} << "";
    QTest::newRow("colon and if are fine") << "/w/col:on/x if y/a.exe" << "/w" << QStringList() << "";
    QTest::newRow("line break in the name") << "/w/two\nlines/a.exe" << "/w" << QStringList() << "Rename";
    QTest::newRow("line break in the folder") << "/w/a.exe" << "/w/a\rb" << QStringList() << "folder";
    QTest::newRow("NUL in an argument") << "/w/a.exe" << "/w" << QStringList{QStringLiteral("a") + QChar(0)} << "NUL";
    QTest::newRow("line break in an argument") << "/w/a.exe" << "/w" << QStringList{"a\nb"} << "line break";
}

void TestDebugPieces::launchRefusal()
{
    QFETCH(QString, program);
    QFETCH(QString, folder);
    QFETCH(QStringList, arguments);
    QFETCH(QString, refusal);
    const QString said = GdbCommands::LaunchRefusal(program, folder, arguments);
    // This check sets whether a refusal comes at all; for rows without one the contains check
    // below then passes, as any text contains the empty word.
    QCOMPARE(said.isEmpty(), refusal.isEmpty());
    QVERIFY2(said.contains(refusal), qPrintable(said));
}

// Lines as in /proc/<pid>/stat: the number, the name in parentheses, the state, then parent and
// group. A name may hold blanks and parentheses, so its end is not at the first blank or the first
// ')'. A line that does not parse gives all zeros.
void TestDebugPieces::parseStat_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<qint64>("pid");
    QTest::addColumn<qint64>("parent");
    QTest::addColumn<qint64>("group");
    QTest::newRow("plain") << QByteArray("4242 (steps32.exe) t 4200 4242 4242 34816 4242 0") << qint64(4242)
                           << qint64(4200) << qint64(4242);
    QTest::newRow("name with blanks and parentheses")
        << QByteArray("77 (a (b) c) S 1 70 70 0 -1") << qint64(77) << qint64(1) << qint64(70);
    QTest::newRow("damaged") << QByteArray("garbage") << qint64(0) << qint64(0) << qint64(0);
}

void TestDebugPieces::parseStat()
{
    QFETCH(QByteArray, line);
    QFETCH(qint64, pid);
    QFETCH(qint64, parent);
    QFETCH(qint64, group);
    const ProcessTree::TProcess process = ProcessTree::ParseStat(line);
    QCOMPARE(process.Pid, pid);
    QCOMPARE(process.Parent, parent);
    QCOMPARE(process.Group, group);
}

void TestDebugPieces::groupAndDescendants()
{
    // 100 leads the group; 101 stays in it; 102 left for a group of its own and started 103;
    // 104 is an orphan of the group (its parent gone); 200 and 201 belong to nobody here.
    const QList<ProcessTree::TProcess> processes = {
        {100, 50, 100}, {101, 100, 100}, {102, 100, 102}, {103, 102, 102}, {104, 1, 100}, {200, 50, 200}, {201, 200, 200}};
    // Members of group 100 and everything descended from them by parent links: 102 and 103 by
    // descent, 104 by group. The order is not fixed, so the list is sorted first.
    QList<qint64> found = ProcessTree::GroupAndDescendants(processes, 100);
    std::sort(found.begin(), found.end());
    QCOMPARE(found, QList<qint64>({100, 101, 102, 103, 104}));
    // A leader that is gone, whose number now leads nothing, finds what is left of its group.
    found = ProcessTree::GroupAndDescendants({{104, 1, 100}, {300, 1, 300}}, 100);
    QCOMPARE(found, QList<qint64>({104}));
}

// The bytes just before a stack word; the word counts as a return address when they end in a call.
// Both e8 with a four-byte offset and ff with a ModRM reg field of 2 are calls: 0x55 is 01 010
// 101, reg 2, while 0x75 is 01 110 101, reg 6, a push; e9 is jmp.
void TestDebugPieces::endsWithCall_data()
{
    QTest::addColumn<QByteArray>("before"); // the bytes before the word's address, in hex
    QTest::addColumn<bool>("call");
    QTest::newRow("call rel32") << QByteArray("9090 90e8 10000000") << true;
    QTest::newRow("call eax") << QByteArray("9090 9090 9090 ffd0") << true;
    QTest::newRow("call [ebp+8]") << QByteArray("9090 9090 90ff 5508") << true;
    QTest::newRow("call [rip+disp32]") << QByteArray("9090 ff15 10203040") << true;
    QTest::newRow("call [esp+ecx*4+disp32]") << QByteArray("90ff 948c 10203040") << true;
    QTest::newRow("jmp rel32 is no call") << QByteArray("9090 90e9 10000000") << false;
    QTest::newRow("push [ebp+8] is no call") << QByteArray("9090 9090 90ff 7508") << false;
    QTest::newRow("data") << QByteArray("4142 4344 4546 4748") << false;
}

void TestDebugPieces::endsWithCall()
{
    QFETCH(QByteArray, before);
    QFETCH(bool, call);
    // Blanks are removed before decoding, so each row gives exactly eight bytes.
    QCOMPARE(ReturnAddresses::EndsWithCall(QByteArray::fromHex(before.replace(' ', ""))), call);
}

void TestDebugPieces::executableRanges()
{
    const QByteArray maps = "08048000-08049000 r--p 00000000 00:2e 1234 /w/steps32.exe\n"
                            "08049000-0804a000 r-xp 00001000 00:2e 1234 /w/steps32.exe\n"
                            "0804a000-0804b000 rw-p 00002000 00:2e 1234 /w/steps32.exe\n"
                            "f7ff8000-f7ffc000 r-xp 00000000 00:00 0 [vdso]\n";
    // Only mappings with x in their permissions count, here the code of steps32.exe and [vdso]. A
    // range's end lies outside it: 0x0804a000 already starts the data mapping.
    const QList<ReturnAddresses::TRange> ranges = ReturnAddresses::ExecutableRanges(maps);
    QCOMPARE(ranges.size(), 2);
    QVERIFY(ReturnAddresses::IsInside(ranges, 0x08049013));
    QVERIFY(!ReturnAddresses::IsInside(ranges, 0x0804a004));
    QVERIFY(!ReturnAddresses::IsInside(ranges, 0x0804a000));
}

// Instructions as gdb disassembles them in Intel syntax.
void TestDebugPieces::faultAccess_data()
{
    // AccessOf gives Read when the instruction only reads memory and Write when it only writes it.
    // Reading and writing one place, touching two places as movs or a push of memory do, touching
    // none, and lea, which only computes an address, all give Unknown. cmp with memory first still
    // only reads.
    QTest::addColumn<QString>("instruction");
    QTest::addColumn<int>("access"); // a TMemoryAccess
    // Columns hold the access as an int, so the enum is converted here and again when compared.
    const int read = int(TMemoryAccess::Read), write = int(TMemoryAccess::Write), unknown = int(TMemoryAccess::Unknown);
    QTest::newRow("store through a register") << "mov    DWORD PTR [ebx],eax" << write;
    QTest::newRow("store of a number") << "mov    QWORD PTR [rip+0x1000],0x1" << write;
    QTest::newRow("load of an absolute address") << "mov    eax,ds:0x0" << read;
    QTest::newRow("load with an index") << "movzx  eax,BYTE PTR [esi+ecx*1+0x4]" << read;
    QTest::newRow("add to a register") << "add    rax,QWORD PTR [rbx]" << read;
    QTest::newRow("compare with memory first") << "cmp    DWORD PTR [eax],0x5" << read;
    QTest::newRow("call through memory") << "call   DWORD PTR [eax+0x8]" << read;
    QTest::newRow("repeated string store") << "rep stos DWORD PTR es:[edi],eax" << write;
    QTest::newRow("set byte") << "sete   BYTE PTR [ecx]" << write;
    QTest::newRow("add to memory reads, then writes") << "add    DWORD PTR [ebx],eax" << unknown;
    QTest::newRow("increment of memory") << "inc    DWORD PTR [ebx]" << unknown;
    QTest::newRow("exchange") << "xchg   eax,DWORD PTR [ebx]" << unknown;
    QTest::newRow("bit set") << "bts    DWORD PTR [ebx],eax" << unknown;
    QTest::newRow("compare and exchange") << "lock cmpxchg DWORD PTR [ebx],ecx" << unknown;
    QTest::newRow("string copy, two places") << "movs   DWORD PTR es:[edi],DWORD PTR ds:[esi]" << unknown;
    QTest::newRow("push of memory, the stack written too") << "push   DWORD PTR [ebx]" << unknown;
    QTest::newRow("no memory") << "mov    eax,ebx" << unknown;
    QTest::newRow("address arithmetic") << "lea    eax,[ebx+0x4]" << unknown;
}

void TestDebugPieces::faultAccess()
{
    QFETCH(QString, instruction);
    QFETCH(int, access);
    QCOMPARE(int(MemoryFault::AccessOf(instruction)), access);
}

// The code is the fault's signal code. Only codes 1 and 2 carry an address; 128, 0 and -6 do not,
// whatever the pointer says. Address 0 is a real answer, apart from none, which is -1 in this
// column.
void TestDebugPieces::faultAddress_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("pointer");
    QTest::addColumn<qint64>("address"); // -1: none
    QTest::newRow("address not mapped") << 1 << "(void *) 0x0" << qint64(0);
    QTest::newRow("access refused") << 2 << "(void *) 0x8049000" << qint64(0x8049000);
    QTest::newRow("protection fault, no address") << 128 << "(void *) 0x0" << qint64(-1);
    QTest::newRow("sent by a program") << 0 << "(void *) 0x0" << qint64(-1);
    QTest::newRow("sent with tgkill") << -6 << "(void *) 0x0" << qint64(-1);
    QTest::newRow("not a pointer") << 1 << "<unavailable>" << qint64(-1);
}

void TestDebugPieces::faultAddress()
{
    QFETCH(int, code);
    QFETCH(QString, pointer);
    QFETCH(qint64, address);
    // AddressOf is asked only when the code tells an address; a pointer text that is no number, as
    // <unavailable>, gives none.
    const std::optional<quint64> read = MemoryFault::TellsAddress(code) ? MemoryFault::AddressOf(pointer) : std::nullopt;
    QCOMPARE(read ? qint64(*read) : qint64(-1), address);
}

// Runs the tests without an application object.
QTEST_APPLESS_MAIN(TestDebugPieces)
#include "tst_debugpieces.moc"
