#include "DosMachine.h"
#include "DosStandIns.h"

#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

constexpr uint32_t TextScreen = 0xB8000, CursorColumn = 0x450;
constexpr int Columns = 80;

// The characters of a row of the text screen, blanks at its end left off.
QByteArray ScreenRow(const TDosMachine& machine, int row)
{
    const QByteArray cells = machine.ReadMemory(TextScreen + uint32_t(row * Columns * 2), Columns * 2);
    QByteArray text;
    for (int column = 0; column < Columns; ++column)
        text.append(cells[column * 2]);
    while (text.endsWith(' '))
        text.chop(1);
    return text;
}

} // namespace

// What a program with a fault in it does to the DOS machine: a memory chain it has overwritten, a
// window past the screen, its own handler for the divide error; and a line typed into it key by
// key, which DOS shows as it comes.
class TestDosGuards : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void damagedMemoryChain_data();
    void damagedMemoryChain();
    void scrollWindow_data();
    void scrollWindow();
    void divideErrorHandler();
    void lineEchoedAsTyped_data();
    void lineEchoedAsTyped();
    void extendedKeyEchoed();

private:
    // A new machine with the program built from Source (under tests/dos) with NASM's Options;
    // what it writes to standard output goes to output_.
    std::unique_ptr<TDosMachine> Load(const QString& source, const QStringList& options = {});

    QTemporaryDir folder_;
    QByteArray output_;
};

void TestDosGuards::initTestCase()
{
    if (QStandardPaths::findExecutable("nasm").isEmpty())
        QSKIP("nasm is not installed (package nasm)");
}

std::unique_ptr<TDosMachine> TestDosGuards::Load(const QString& source, const QStringList& options)
{
    const QString program = folder_.filePath(QStringLiteral("GUARD.COM"));
    const QString failure = AssembleDos(source, program, options);
    if (!failure.isEmpty())
        qFatal("%s", qPrintable(failure));
    auto machine = std::make_unique<TDosMachine>();
    output_.clear();
    machine->Output = [this](const QByteArray& bytes) { output_ += bytes; };
    if (const QString refused = machine->Load(program, {}); !refused.isEmpty())
        qFatal("%s", qPrintable(refused));
    return machine;
}

void TestDosGuards::damagedMemoryChain_data()
{
    QTest::addColumn<QStringList>("options");
    QTest::newRow("chain looping back to its start") << QStringList();
    QTest::newRow("header without its mark") << QStringList{"-DMARK"};
}

// Allocating, freeing and resizing all answer "memory control blocks destroyed" (7).
void TestDosGuards::damagedMemoryChain()
{
    QFETCH(QStringList, options);
    const auto machine = Load("guards/mcb.asm", options);
    const TDosStop stop = machine->Continue();
    QCOMPARE(stop.Reason, TDosStopReason::Ended);
    QCOMPARE(output_, QByteArray("777"));
}

void TestDosGuards::scrollWindow_data()
{
    QTest::addColumn<int>("topLeft");
    QTest::addColumn<int>("bottomRight");
    QTest::addColumn<QByteArray>("firstRow");
    QTest::addColumn<int>("attribute");
    QTest::newRow("left and right swapped") << 0x0032 << 0x180A << QByteArray("Still here") << 0x07;
    QTest::newRow("top and bottom swapped") << 0x1800 << 0x004F << QByteArray("Still here") << 0x07;
    QTest::newRow("right of the screen") << 0x005A << 0x185F << QByteArray("Still here") << 0x07;
    QTest::newRow("past the screen's corner, cut to it") << 0x0000 << 0xFFFF << QByteArray() << 0x1E;
}

void TestDosGuards::scrollWindow()
{
    QFETCH(int, topLeft);
    QFETCH(int, bottomRight);
    QFETCH(QByteArray, firstRow);
    QFETCH(int, attribute);
    const auto machine = Load("guards/scroll.asm", {QStringLiteral("-DTOPLEFT=%1").arg(topLeft),
                                                    QStringLiteral("-DBOTTOMRIGHT=%1").arg(bottomRight)});
    QCOMPARE(machine->Continue().Reason, TDosStopReason::Ended);
    QCOMPARE(ScreenRow(*machine, 0), firstRow);
    QCOMPARE(int(uint8_t(machine->ReadMemory(TextScreen + 1, 1)[0])), attribute);
}

// Every divide error reaches the program's handler, in a run and step by step.
void TestDosGuards::divideErrorHandler()
{
    const QByteArray output("Divided\r\nDivided\r\nDivided\r\n3 divide errors taken\r\n");
    const auto running = Load("machine/div0hook.asm");
    QCOMPARE(running->Continue().Reason, TDosStopReason::Ended);
    QCOMPARE(output_, output);

    const auto stepping = Load("machine/div0hook.asm");
    TDosStop stop;
    for (int step = 0; step < 1000 && stop.Reason != TDosStopReason::Ended; ++step) {
        stop = stepping->Step();
        QVERIFY2(stop.Reason == TDosStopReason::Stepped || stop.Reason == TDosStopReason::Ended, qPrintable(stop.Text));
    }
    QCOMPARE(stop.Reason, TDosStopReason::Ended);
    QCOMPARE(output_, output);
}

void TestDosGuards::lineEchoedAsTyped_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QList<QByteArray>>("typed");
    QTest::addColumn<QList<QByteArray>>("shown");
    QTest::addColumn<QByteArray>("output");
    QTest::newRow("line input: each key as it comes")
        << "machine/echo.asm" << QList<QByteArray>{"ty", "ped", " line\r"} << QList<QByteArray>{"ty", "typed"}
        << QByteArray("typed line\r\n[typed line]\r\n");
    QTest::newRow("line input: Backspace, and nothing at the start")
        << "machine/echo.asm" << QList<QByteArray>{"abc", "\b", "\b\b\b", "ok\r"} << QList<QByteArray>{"abc", "ab", ""}
        << QByteArray("abc\b \b\b \b\b \bok\r\n[ok]\r\n");
    QTest::newRow("line input: a full line takes only Backspace and Enter")
        << "machine/echo.asm" << QList<QByteArray>{"abcdefghijklmnopqrstuv", "\b", "X\r"}
        << QList<QByteArray>{"abcdefghijklmnopqrs", "abcdefghijklmnopqr"}
        << QByteArray("abcdefghijklmnopqrs\a\a\a\b \bX\r\n[abcdefghijklmnopqrX]\r\n");
    QTest::newRow("console read a byte at a time")
        << "guards/readcon.asm" << QList<QByteArray>{"ab", "\bc\r"} << QList<QByteArray>{"ab"}
        << QByteArray("ab\b \bc\r\n[ac\r\n]");
}

// Keys typed while the program waits for a line: after each, the screen shows the line as it
// stands and the cursor at its end.
void TestDosGuards::lineEchoedAsTyped()
{
    QFETCH(QString, source);
    QFETCH(QList<QByteArray>, typed);
    QFETCH(QList<QByteArray>, shown);
    QFETCH(QByteArray, output);
    const auto machine = Load(source);
    QCOMPARE(machine->Continue().Reason, TDosStopReason::WaitingForKey);
    for (qsizetype i = 0; i < typed.size(); ++i) {
        machine->FeedKeys(typed[i]);
        const TDosStop stop = machine->Continue();
        if (i == shown.size())
            break;
        QCOMPARE(stop.Reason, TDosStopReason::WaitingForKey);
        QCOMPARE(ScreenRow(*machine, 0), shown[i]);
        QCOMPARE(int(machine->ReadMemory(CursorColumn, 1)[0]), int(shown[i].size()));
    }
    QCOMPARE(machine->LastStop().Reason, TDosStopReason::Ended);
    QCOMPARE(output_, output);
}

// AH=01h reads an extended key as 0 and then its scan code, and echoes both.
void TestDosGuards::extendedKeyEchoed()
{
    const auto machine = Load("guards/getchar.asm");
    machine->FeedKey(0x4800); // Up
    QCOMPARE(machine->Continue().Reason, TDosStopReason::Ended);
    QCOMPARE(output_, QByteArray("\0H", 2));
}

QTEST_GUILESS_MAIN(TestDosGuards)
#include "tst_dosguards.moc"
