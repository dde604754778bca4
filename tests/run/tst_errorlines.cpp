/*
 * Table tests for ParseErrorLine, which reads one line of assembler or compiler output. When the
 * line names a source line, it returns the file, the line number and whether the message is an
 * error or a warning. The first table lists forms that must be recognised: colon forms with and
 * without a column, parenthesised forms with the kind before or after the name, and bracketed
 * pairs. It also covers names with blanks, colons and drive letters, and very long lines. The
 * second table lists lines that must give no result.
 */
#include "ErrorLines.h"

#include <QtTest>

// Lets TErrorKind serve as a test column and be fetched with QFETCH.
Q_DECLARE_METATYPE(TErrorKind)

class TestErrorLines : public QObject {
    Q_OBJECT

private slots:
    void namesSourceLine_data();
    void namesSourceLine();
    void namesNoSourceLine_data();
    void namesNoSourceLine();
};

void TestErrorLines::namesSourceLine_data()
{
    QTest::addColumn<QString>("output");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("line");
    QTest::addColumn<TErrorKind>("kind");
    const auto E = TErrorKind::Error;
    const auto W = TErrorKind::Warning;

    QTest::newRow("nasm error") << "hello.asm:9: error: parser: instruction expected" << "hello.asm" << 9 << E;
    QTest::newRow("nasm warning") << "hello.asm:12: warning: label alone on a line [-w+label-orphan]"
                                  << "hello.asm" << 12 << W;
    // Fatal messages are expected with the Error kind, since there is no separate fatal kind.
    QTest::newRow("nasm fatal") << "inc/macros.inc:3: fatal: unable to open include file" << "inc/macros.inc" << 3 << E;
    QTest::newRow("yasm, absolute") << "/home/ann/work/hello.asm:40: error: undefined symbol `msg'"
                                    << "/home/ann/work/hello.asm" << 40 << E;
    QTest::newRow("gnu as error") << "boot.s:7: Error: no such instruction: `movz ax,bx'" << "boot.s" << 7 << E;
    QTest::newRow("gnu as warning") << "boot.s:8: Warning: missing operand; zero assumed" << "boot.s" << 8 << W;
    // In the classic form, the kind comes first and the line number follows the name in
    // parentheses.
    QTest::newRow("classic error") << "**Error** HELLO.ASM(9) Illegal instruction" << "HELLO.ASM" << 9 << E;
    QTest::newRow("classic warning") << "*Warning* HELLO.ASM(21) Argument needs type override" << "HELLO.ASM" << 21 << W;
    QTest::newRow("classic fatal") << "**Fatal** hello.asm(3) Unexpected end of file" << "hello.asm" << 3 << E;
    QTest::newRow("classic, DOS path") << "**Error** c:\\work\\hello.asm(9) Undefined symbol: FOO"
                                       << "c:\\work\\hello.asm" << 9 << E;
    QTest::newRow("masm-compatible error") << "hello.asm(9) : error A2008: syntax error : mov" << "hello.asm" << 9 << E;
    QTest::newRow("masm-compatible warning") << "hello.asm(30) : Warning A4011: multiple .MODEL directives"
                                             << "hello.asm" << 30 << W;
    QTest::newRow("masm-compatible, no blank") << "src/hello.asm(9): error A2006: undefined symbol : x"
                                               << "src/hello.asm" << 9 << E;
    QTest::newRow("bracketed") << "hello.asm [9]:" << "hello.asm" << 9 << E;
    // Only the first name and number pair is the source line; the later pairs are not reported.
    QTest::newRow("bracketed, in a macro") << "hello.asm [14] macros.inc [3]:" << "hello.asm" << 14 << E;
    // A column after the line number is skipped; the first number is the line.
    QTest::newRow("with column") << "main.c:9:5: error: expected ';' before 'return'" << "main.c" << 9 << E;
    QTest::newRow("with column, fatal") << "main.c:1:10: fatal error: x.h: No such file or directory"
                                        << "main.c" << 1 << E;
    QTest::newRow("with column, warning") << "main.c:4:7: warning: unused variable 'i'" << "main.c" << 4 << W;
    // A carriage return left by DOS line endings does not stop the match.
    QTest::newRow("carriage return at the end") << "HELLO.ASM(9) : error A2008: syntax error\r" << "HELLO.ASM" << 9 << E;

    QTest::newRow("blanks, nasm") << "my work/hello world.asm:9: error: x" << "my work/hello world.asm" << 9 << E;
    QTest::newRow("blanks, classic") << "**Error** hello world.asm(9) Illegal instruction"
                                     << "hello world.asm" << 9 << E;
    QTest::newRow("blanks, masm-compatible") << "hello world.asm(9) : error A2008: syntax error"
                                             << "hello world.asm" << 9 << E;
    QTest::newRow("blanks, bracketed") << "hello world.asm [9]:" << "hello world.asm" << 9 << E;
    QTest::newRow("blanks, column") << "hello world.c:9:5: error: x" << "hello world.c" << 9 << E;
    QTest::newRow("colon, nasm") << "a:b.asm:9: error: x" << "a:b.asm" << 9 << E;
    // The ":2:" inside the name is not taken as a line number, because no kind word follows it.
    // The line is the 9 that comes right before "warning:".
    QTest::newRow("colon and digits, nasm") << "v1:2:3.asm:9: warning: x" << "v1:2:3.asm" << 9 << W;
    QTest::newRow("colon, gnu as") << "a:b.s:9: Error: x" << "a:b.s" << 9 << E;
    QTest::newRow("colon, classic") << "*Warning* a:b.asm(9) x" << "a:b.asm" << 9 << W;
    QTest::newRow("colon, masm-compatible") << "a:b.asm(9) : error A2008: x" << "a:b.asm" << 9 << E;
    QTest::newRow("colon, bracketed") << "a:b.asm [9]:" << "a:b.asm" << 9 << E;
    QTest::newRow("colon, column") << "a:b.c:9:5: error: x" << "a:b.c" << 9 << E;
    QTest::newRow("DOS drive, nasm") << "C:\\WORK\\HELLO.ASM:9: error: x" << "C:\\WORK\\HELLO.ASM" << 9 << E;
    // The first form on the line counts; a second one inside the message is ignored.
    QTest::newRow("message names another line") << "a.asm:3: error: see b.asm:7: error: y" << "a.asm" << 3 << E;
    QTest::newRow("bracketed, pairs in the macro's name") << "m.asm [1] b [2] c [3]:" << "m.asm" << 1 << E;
    // With two blanks before "[1]", only the one next to the bracket separates, so the name keeps
    // the other.
    QTest::newRow("bracketed, blank before the pair") << "a  [1]:" << "a " << 1 << E;

    // Long lines cost time in proportion to their length, whatever they hold.
    const QString pairs = QStringLiteral("item [3] ").repeated(30);
    // Thirty pairs come before the closing one, and the first pair, "item" and 3, is still the one
    // reported.
    QTest::newRow("30 pairs, then bracketed") << pairs + "x [4]:" << "item" << 3 << E;
    QTest::newRow("100,000 characters of name, nasm") << QString(100000, u'a') + ":9: error: x" << QString(100000, u'a')
                                                      << 9 << E;
    QTest::newRow("100,000 colons before the form") << QString(100000, u':') + "a.asm:9: error: x"
                                                    << QString(100000, u':') + "a.asm" << 9 << E;
    QTest::newRow("100,000 characters of message, classic")
        << "**Error** a.asm(9) " + QString(100000, u'(') << "a.asm" << 9 << E;
    // 14,285 pairs of 7 characters make about 100,000 characters.
    QTest::newRow("100,000 characters of pairs, bracketed") << QStringLiteral("ab [1] ").repeated(14285) + "b [2]:"
                                                             << "ab" << 1 << E;
}

void TestErrorLines::namesSourceLine()
{
    QFETCH(QString, output);
    QFETCH(QString, file);
    QFETCH(int, line);
    QFETCH(TErrorKind, kind);
    const std::optional<TErrorLine> found = ParseErrorLine(output);
    QVERIFY(found.has_value());
    QCOMPARE(found->File, file);
    QCOMPARE(found->Line, line);
    QCOMPARE(found->Kind, kind);
}

void TestErrorLines::namesNoSourceLine_data()
{
    QTest::addColumn<QString>("output");
    QTest::newRow("empty") << "";
    QTest::newRow("plain text") << "Assembling file: hello.asm";
    QTest::newRow("time") << "12:30:45";
    QTest::newRow("time in a sentence") << "Build started at 12:30:45: error: none";
    QTest::newRow("time alone, then error") << "12:30:45: error: x";
    QTest::newRow("URL") << "See https://example.org:8080/docs/errors.html";
    // The port number must not be taken as a line number.
    QTest::newRow("URL then error") << "http://example.org:80: error: x";
    QTest::newRow("index then colon") << "arr[0]:";
    QTest::newRow("bracket alone then colon") << "[0]:";
    QTest::newRow("drive letter alone") << "C:";
    QTest::newRow("drive prompt") << "C:\\WORK>nasm hello.asm";
    // A drive letter alone, or a drive root, is not a file name.
    QTest::newRow("drive letter as a name") << "C:9: error: x";
    QTest::newRow("drive root as a name") << "**Error** C:\\(9) x";
    // Without an error or warning word there is no result.
    QTest::newRow("no kind") << "hello.asm:9: parser: instruction expected";
    // A note is neither an error nor a warning.
    QTest::newRow("note") << "main.c:3:1: note: declared here";
    QTest::newRow("tool without line") << "nasm: fatal: unable to open input file `x.asm'";
    QTest::newRow("gnu as heading") << "boot.s: Assembler messages:";
    // A line number must be at least 1 and must fit; the second row is beyond the int range.
    QTest::newRow("line zero") << "hello.asm:0: error: x";
    QTest::newRow("line too large") << "hello.asm:99999999999: error: x";
    QTest::newRow("no file") << ":9: error: x";
    QTest::newRow("classic summary") << "Error messages:    1";
    QTest::newRow("bracket inside a line") << "mov ax, [9]: nothing";
    // As these rows require, the bracket form counts only when its colon ends the line.
    QTest::newRow("bracket without colon") << "hello.asm [9]";
    QTest::newRow("parenthesis without kind") << "hello.asm(9) : mov ax, 1";
    QTest::newRow("30 pairs") << QStringLiteral("item [3] ").repeated(30);
    QTest::newRow("30 pairs and a colon inside") << QStringLiteral("item [3]: ").repeated(30) + "x";
    QTest::newRow("100,000 colons and digits") << QStringLiteral("1:").repeated(50000);
    QTest::newRow("100,000 parentheses") << QStringLiteral("a(1) : ").repeated(14285);
    QTest::newRow("100,000 pairs, no colon at the end") << QStringLiteral("a [1] ").repeated(16666);
    QTest::newRow("100,000 brackets") << QString(100000, u'[') + "]:";
}

void TestErrorLines::namesNoSourceLine()
{
    QFETCH(QString, output);
    const std::optional<TErrorLine> found = ParseErrorLine(output);
    // On failure, the message shows the file name that was wrongly parsed.
    QVERIFY2(!found.has_value(), qPrintable(found ? found->File : QString()));
}

QTEST_APPLESS_MAIN(TestErrorLines)
#include "tst_errorlines.moc"
