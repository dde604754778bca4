/*
 * Checks ParseMiRecord, which turns one line of gdb's MI output into a TMiRecord: a kind from the
 * leading sign, an optional number token, a class name, and results held as TMiValue trees of
 * texts, tuples and lists. Stream lines keep their decoded text instead. A bad line must come back
 * as Invalid with a non-empty Text, and DecodeMiString must undo QuoteMiString.
 */
#include "MiRecord.h"

#include <QtTest>

// Records as gdb 13 (Debian 12) wrote them with --interpreter=mi3.
class TestMiRecord : public QObject {
    Q_OBJECT

private slots:
    void kindsAndClasses_data();
    void kindsAndClasses();
    void breakpointResult();
    void stoppedAtSignal();
    void disassemblyNestsListsOfTuples();
    void registerValuesKeepBracesInStrings();
    void streamEscapes_data();
    void streamEscapes();
    void malformedLinesAreInvalid_data();
    void malformedLinesAreInvalid();
    void quotingRoundTrips();
};

// The sign after the optional token picks the kind: ^ result, * exec, = notify, + status, ~
// console, @ target, & log; the prompt line is its own kind. Streams carry no class, and a
// trailing \r is dropped before parsing.
void TestMiRecord::kindsAndClasses_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("className");
    QTest::addColumn<qint64>("token"); // -1: none
    using K = TMiRecord::Kind;
    QTest::newRow("prompt") << QByteArray("(gdb) ") << int(K::Prompt) << QString() << qint64(-1);
    QTest::newRow("done") << QByteArray("^done") << int(K::Result) << "done" << qint64(-1);
    QTest::newRow("token") << QByteArray("42^running") << int(K::Result) << "running" << qint64(42);
    QTest::newRow("exec async") << QByteArray("*running,thread-id=\"all\"") << int(K::ExecAsync) << "running"
                                << qint64(-1);
    QTest::newRow("notify") << QByteArray("=thread-group-added,id=\"i1\"") << int(K::NotifyAsync)
                            << "thread-group-added" << qint64(-1);
    QTest::newRow("record started") << QByteArray("=record-started,thread-group=\"i1\",method=\"full\"")
                                    << int(K::NotifyAsync) << "record-started" << qint64(-1);
    QTest::newRow("status") << QByteArray("+download,section=\".text\"") << int(K::StatusAsync) << "download"
                            << qint64(-1);
    QTest::newRow("error with token") << QByteArray("7^error,msg=\"The program is not being run.\"")
                                      << int(K::Result) << "error" << qint64(7);
    QTest::newRow("exit") << QByteArray("^exit") << int(K::Result) << "exit" << qint64(-1);
    QTest::newRow("console") << QByteArray("~\"Reading symbols from ./p32.exe...\\n\"") << int(K::ConsoleStream)
                             << QString() << qint64(-1);
    QTest::newRow("target") << QByteArray("@\"hi\\n\"") << int(K::TargetStream) << QString() << qint64(-1);
    QTest::newRow("log") << QByteArray("&\"record full\\n\"") << int(K::LogStream) << QString() << qint64(-1);
    QTest::newRow("carriage return kept off") << QByteArray("^done\r") << int(K::Result) << "done" << qint64(-1);
}

void TestMiRecord::kindsAndClasses()
{
    QFETCH(QByteArray, line);
    QFETCH(int, kind);
    QFETCH(QString, className);
    QFETCH(qint64, token);
    const TMiRecord record = ParseMiRecord(line);
    QCOMPARE(int(record.Type), kind);
    QCOMPARE(record.Class, className);
    // A token of -1 in the data means none, so its presence is checked before its value.
    QCOMPARE(record.Token.has_value(), token >= 0);
    if (token >= 0)
        QCOMPARE(qint64(*record.Token), token);
}

// Values are found by name inside nested tuples. Asking for a name the tuple lacks does not fail:
// Has says false and the value's Text is empty.
void TestMiRecord::breakpointResult()
{
    const TMiRecord record = ParseMiRecord(
        "^done,bkpt={number=\"1\",type=\"breakpoint\",disp=\"keep\",enabled=\"y\",addr=\"0x0804900a\","
        "file=\"p32.asm\",fullname=\"/tmp/g25/p32.asm\",line=\"10\",thread-groups=[\"i1\"],times=\"0\","
        "original-location=\"p32.asm:10\"}");
    QCOMPARE(record.Type, TMiRecord::Kind::Result);
    const TMiValue& bkpt = record.Results[u"bkpt"];
    QCOMPARE(bkpt.Type, TMiValue::Kind::Tuple);
    QCOMPARE(bkpt[u"number"].Text, QStringLiteral("1"));
    QCOMPARE(bkpt[u"line"].Text, QStringLiteral("10"));
    QCOMPARE(bkpt[u"thread-groups"].Type, TMiValue::Kind::List);
    QCOMPARE(bkpt[u"thread-groups"].Values().first().Text, QStringLiteral("i1"));
    QCOMPARE(bkpt[u"original-location"].Text, QStringLiteral("p32.asm:10"));
    QVERIFY(!bkpt.Has(u"nosuch"));
    QCOMPARE(bkpt[u"nosuch"].Text, QString());
}

void TestMiRecord::stoppedAtSignal()
{
    const TMiRecord record = ParseMiRecord(
        "*stopped,reason=\"signal-received\",signal-name=\"SIGSEGV\",signal-meaning=\"Segmentation fault\","
        "frame={addr=\"0x000000000040101b\",func=\"_start\",args=[],file=\"p64.asm\","
        "fullname=\"/tmp/g25/p64.asm\",line=\"14\",arch=\"i386:x86-64\"},thread-id=\"1\","
        "stopped-threads=\"all\",core=\"1\"");
    // An exec record whose results hold a nested frame tuple next to plain texts.
    QCOMPARE(record.Type, TMiRecord::Kind::ExecAsync);
    QCOMPARE(record.Class, QStringLiteral("stopped"));
    QCOMPARE(record.Results[u"signal-name"].Text, QStringLiteral("SIGSEGV"));
    QCOMPARE(record.Results[u"signal-meaning"].Text, QStringLiteral("Segmentation fault"));
    const TMiValue& frame = record.Results[u"frame"];
    QCOMPARE(frame[u"addr"].Text, QStringLiteral("0x000000000040101b"));
    // An empty list, args=[], is still a List, with no items.
    QCOMPARE(frame[u"args"].Type, TMiValue::Kind::List);
    QVERIFY(frame[u"args"].Items.isEmpty());
    QCOMPARE(frame[u"arch"].Text, QStringLiteral("i386:x86-64"));
}

void TestMiRecord::disassemblyNestsListsOfTuples()
{
    const TMiRecord record = ParseMiRecord(
        "^done,asm_insns=[src_and_asm_line={line=\"12\",file=\"p32.asm\",fullname=\"/tmp/g25/p32.asm\","
        "line_asm_insn=[{address=\"0x0804900d\",func-name=\"_start\",offset=\"13\",opcodes=\"e8 29 00 00 00\","
        "inst=\"call   0x804903b <twice>\"}]},src_and_asm_line={line=\"13\",file=\"p32.asm\","
        "fullname=\"/tmp/g25/p32.asm\",line_asm_insn=[{address=\"0x08049012\",func-name=\"_start\","
        "offset=\"18\",opcodes=\"a3 04 a0 04 08\",inst=\"mov    ds:0x804a004,eax\"}]}]");
    const TMiValue& lines = record.Results[u"asm_insns"];
    QCOMPARE(lines.Type, TMiValue::Kind::List);
    QCOMPARE(lines.Items.size(), 2);
    // A list may hold name=value results instead of plain values: each item then has a Name and a
    // Value, and Values() gives the values alone, as used for line_asm_insn.
    QCOMPARE(lines.Items[0].Name, QStringLiteral("src_and_asm_line"));
    const TMiValue& second = lines.Items[1].Value;
    QCOMPARE(second[u"line"].Text, QStringLiteral("13"));
    const TMiValue instruction = second[u"line_asm_insn"].Values().first();
    QCOMPARE(instruction[u"inst"].Text, QStringLiteral("mov    ds:0x804a004,eax"));
    QCOMPARE(instruction[u"opcodes"].Text, QStringLiteral("a3 04 a0 04 08"));
}

// Braces and commas inside a quoted string belong to its text and open no tuple, so a vector
// register's value comes back whole.
void TestMiRecord::registerValuesKeepBracesInStrings()
{
    const TMiRecord record = ParseMiRecord(
        "^done,register-values=[{number=\"0\",value=\"0x1\"},{number=\"9\",value=\"0x202\"},"
        "{number=\"63\",value=\"{0x0, 0x0}\"},{number=\"32\",value=\"{v8_bfloat16 = {0x0, 0x0}, "
        "v16_int8 = {0x0 <repeats 16 times>}, uint128 = 0x0}\"}]");
    const QList<TMiValue> values = record.Results[u"register-values"].Values();
    // The four register tuples come back as four values, the braced ones included.
    QCOMPARE(values.size(), 4);
    QCOMPARE(values[1][u"value"].Text, QStringLiteral("0x202"));
    QCOMPARE(values[2][u"value"].Text, QStringLiteral("{0x0, 0x0}"));
    QVERIFY(values[3][u"value"].Text.endsWith(QStringLiteral("uint128 = 0x0}")));
}

// Strings use C escapes. Octal escapes give bytes, and the bytes are read as UTF-8 together, so
// \303\251 becomes é; one octal digit, \0, is enough, and \e gives the escape character 0x1b.
void TestMiRecord::streamEscapes_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("text");
    QTest::newRow("tab and newline") << QByteArray("~\"10\\t    add eax, ebx\\n\"") << "10\t    add eax, ebx\n";
    QTest::newRow("quote and backslash") << QByteArray("^error,msg=\"No symbol \\\"nosuch\\\" in \\\\ context.\"")
                                         << "No symbol \"nosuch\" in \\ context.";
    QTest::newRow("octal UTF-8") << QByteArray("~\"caf\\303\\251\\n\"") << QString::fromUtf8("caf\u00e9\n");
    QTest::newRow("short octal") << QByteArray("~\"a\\0b\"") << QString::fromLatin1("a\0b", 3);
    QTest::newRow("escape and bell") << QByteArray("~\"\\e[0m\\a\"") << "\x1b[0m\a";
    QTest::newRow("split message") << QByteArray("~\" received signal SIGSEGV, Segmentation fault.\\n\"")
                                   << " received signal SIGSEGV, Segmentation fault.\n";
}

void TestMiRecord::streamEscapes()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, text);
    const TMiRecord record = ParseMiRecord(line);
    QVERIFY(record.Type != TMiRecord::Kind::Invalid);
    // A result keeps its message in msg; a stream keeps its text in Text.
    const QString got = record.Type == TMiRecord::Kind::Result ? record.Results[u"msg"].Text : record.Text;
    QCOMPARE(got, text);
}

// Each line breaks the grammar in one place: an unclosed string, tuple or list, a missing class or
// name, text after the end, a token on a stream, no quotes on a stream, or a backslash escaping
// the closing quote. Nesting 200 lists deep is refused as well.
void TestMiRecord::malformedLinesAreInvalid_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("program output") << QByteArray("hello world");
    QTest::newRow("unclosed string") << QByteArray("^done,value=\"1");
    QTest::newRow("unclosed tuple") << QByteArray("^done,bkpt={number=\"1\"");
    QTest::newRow("unclosed list") << QByteArray("^done,x=[\"1\",");
    QTest::newRow("no class") << QByteArray("^,x=\"1\"");
    QTest::newRow("value without name") << QByteArray("^done,\"1\"");
    QTest::newRow("trailing text") << QByteArray("^done,value=\"1\"x");
    QTest::newRow("stream with token") << QByteArray("5~\"x\"");
    QTest::newRow("stream without quotes") << QByteArray("~text");
    QTest::newRow("backslash at end") << QByteArray("~\"abc\\\"");
    QTest::newRow("deep nesting") << QByteArray("^done,x=") + QByteArray(200, '[') + QByteArray(200, ']');
}

void TestMiRecord::malformedLinesAreInvalid()
{
    QFETCH(QByteArray, line);
    const TMiRecord record = ParseMiRecord(line);
    QCOMPARE(record.Type, TMiRecord::Kind::Invalid);
    // Even the empty line must leave Text non-empty.
    QVERIFY(!record.Text.isEmpty());
}

void TestMiRecord::quotingRoundTrips()
{
    // Quotes, a backslash, a newline, a tab and a non-ASCII letter each need escaping or UTF-8.
    const QString text = QString::fromUtf8("a \"b\" \\c\nd\t\u00e9");
    const QByteArray quoted = QuoteMiString(text);
    // QuoteMiString adds the surrounding quotes, and DecodeMiString takes only what lies between
    // them, so one byte is cut from each end.
    QCOMPARE(DecodeMiString(QByteArrayView(quoted).sliced(1, quoted.size() - 2)), text);
}

// Runs the tests without an application object.
QTEST_APPLESS_MAIN(TestMiRecord)
#include "tst_mirecord.moc"
