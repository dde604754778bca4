#include "DosStandIns.h"
#include "RunningWorkbench.h"
#include "XDriver.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// The real workbench with real toolchains: stand-in DOS tools under DOSBox with the default
// settings, and the sample program through the adapters for NASM and ld.
class TestToolchains : public QObject {
    Q_OBJECT

private slots:
    void dosToolsUnderDosBox();
    void linuxToolsThroughAdapters();

private:
    void WriteSettings(const QByteArray& settings);

    // Both tests share this config folder; WriteSettings truncates the file, so each test's
    // settings replace the last one's.
    QTemporaryDir config_;
};

void TestToolchains::WriteSettings(const QByteArray& settings)
{
    QFile ini(config_.filePath(QStringLiteral("Norvel.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The window position is appended after the given settings, so an empty argument leaves every
    // other setting at its default.
    ini.write(settings + "[Position]\nLeft=0\nTop=0\n");
}

void TestToolchains::dosToolsUnderDosBox()
{
    if (const QString missing = MissingDosTools(); !missing.isEmpty())
        QSKIP(qPrintable(missing));
    QTemporaryDir tools;
    QTemporaryDir work;
    const QString failure = BuildDosStandIns(tools.path());
    QVERIFY2(failure.isEmpty(), qPrintable(failure));
    QFile source(work.filePath(QStringLiteral("hello.asm")));
    QVERIFY(source.open(QIODevice::WriteOnly));
    source.write("mov ax, 4c00h\r\nint 21h\r\n");
    source.close();
    WriteSettings(QByteArray());
    TRunningWorkbench norvel;
    QVERIFY(norvel.Start(config_.path(), work.path(),
                         {QStringLiteral("PATH=") + tools.path() + u':' + qEnvironmentVariable("PATH")}));
    // All six lights must be red before a file is opened.
    QTRY_COMPARE_WITH_TIMEOUT(norvel.Lights(), QStringLiteral("RRRRRR"), 10000);
    norvel.OpenFile(work.filePath(QStringLiteral("hello.asm")));

    norvel.ClickButton(TRunningWorkbench::Asm);
    // WaitForConsole yields the console window whose title matches, or an empty string when none
    // shows.
    const QString assembler = norvel.WaitForConsole(QStringLiteral("^Tasm "));
    QVERIFY(!assembler.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(norvel.Lights(), QStringLiteral("GRGGRR"), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(norvel.ConsoleText(assembler).contains(QString(StandInAssemblerLine)
                                                                     + "\n[exited with status 0]"),
                             10000);

    norvel.ClickButton(TRunningWorkbench::Link);
    const QString linker = norvel.WaitForConsole(QStringLiteral("^TLink "));
    QVERIFY(!linker.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(norvel.Lights(), QStringLiteral("GGGGGR"), 30000);
    QTRY_VERIFY_WITH_TIMEOUT(norvel.ConsoleText(linker).contains(QString(StandInLinkerLine)
                                                                  + "\n[exited with status 0]"),
                             10000);

    // The program runs in a DOSBox window that stays until a key is pressed.
    norvel.ClickButton(TRunningWorkbench::Run);
    // RAN.TXT is written by the DOS program itself, so its existence shows the program ran.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(work.filePath(QStringLiteral("RAN.TXT"))), 30000);
    const QString dosBox = XDriver::WaitForWindow(QStringLiteral("DOSBox"));
    QVERIFY(!dosBox.isEmpty());
    const QString run = norvel.WaitForConsole(QStringLiteral("hello\\.exe$"));
    QVERIFY(!run.isEmpty());
    // DOSBox waits for a key, so the run's console must not yet report an exit.
    QVERIFY(!norvel.ConsoleText(run).contains(QStringLiteral("[exited")));
    // The comma expression presses space before each check, so a key sent before DOSBox takes
    // input is simply sent again on the next try.
    QTRY_VERIFY_WITH_TIMEOUT((XDriver::Keys(dosBox, {QStringLiteral("space")}),
                              norvel.ConsoleText(run).contains(QStringLiteral("[exited with status 0]"))),
                             30000);
    QFile ran(work.filePath(QStringLiteral("RAN.TXT")));
    QVERIFY(ran.open(QIODevice::ReadOnly));
    // The exact bytes are compared, carriage return included.
    QCOMPARE(ran.readAll(), QByteArray("Hello from a DOS program\r\n"));
}

void TestToolchains::linuxToolsThroughAdapters()
{
    // Both nasm and ld must be found on PATH, or the test is skipped.
    for (const char* tool : {"nasm", "ld"}) {
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            QSKIP("NASM and ld are needed (packages nasm and binutils)");
    }
    QTemporaryDir work;
    QVERIFY(QFile::copy(SamplesFolder() + QStringLiteral("/hello.asm"), work.filePath(QStringLiteral("hello.asm"))));
    WriteSettings("[Command Lines]\nAssembler=norvel-nasm\nLinker=norvel-ld\n");
    TRunningWorkbench norvel;
    QVERIFY(norvel.Start(config_.path(), work.path()));
    QTRY_COMPARE_WITH_TIMEOUT(norvel.Lights(), QStringLiteral("RRRRRR"), 10000);
    norvel.OpenFile(work.filePath(QStringLiteral("hello.asm")));

    norvel.ClickButton(TRunningWorkbench::Asm);
    QVERIFY(!norvel.WaitForConsole(QStringLiteral("^norvel-nasm ")).isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(norvel.Lights(), QStringLiteral("GRGRRR"), 30000);
    norvel.ClickButton(TRunningWorkbench::Link);
    QVERIFY(!norvel.WaitForConsole(QStringLiteral("^norvel-ld ")).isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(norvel.Lights(), QStringLiteral("GGGRGR"), 30000);

    norvel.ClickButton(TRunningWorkbench::Run);
    // Here the console's title itself carries the exit status.
    const QString run = norvel.WaitForConsole(QStringLiteral("hello\\.exe \\[exit 0\\]$"));
    QVERIFY(!run.isEmpty());
    QTRY_VERIFY_WITH_TIMEOUT(norvel.ConsoleText(run).contains(QStringLiteral("Hello, world!\n[exited with status 0]")),
                             10000);
}

QTEST_MAIN(TestToolchains)
#include "tst_toolchains.moc"
