/*
 * Checks the DOS machine by assembling small programs with NASM, running them and comparing what
 * they print, their return code, the files they leave, screen memory, registers and where they
 * stop. sameAsDosBox checks each program against expected answers and then, when the DOS tools are
 * present, against DOSBox run in a folder of its own. The other tests load a program and drive it
 * with Continue, Step, StepOver, StepBack, Break and breakpoints, reading memory at fixed
 * addresses. StepOverLength and ReadDosProgram are checked directly on bytes, with no program run.
 */
#include "DosMachine.h"
#include "DosMachineRun.h"
#include "DosOracle.h"
#include "DosProgram.h"
#include "ListingReader.h"
#include "DosStandIns.h"
#include "InstructionLength.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <future>
#include <thread>

// Registers as a failed comparison shows them.
char* toString(const TDosRegisters& r)
{
    // Lets QCOMPARE print two TDosRegisters that differ, as at the StepBack checks; each register
    // is hex with a field width of 4, padded with spaces rather than zeros.
    return QTest::toString(QStringLiteral("AX=%1 BX=%2 CX=%3 DX=%4 SI=%5 DI=%6 BP=%7 SP=%8 CS=%9 DS=%10 ES=%11 SS=%12 "
                                          "IP=%13 FLAGS=%14")
                               .arg(r.AX, 4, 16).arg(r.BX, 4, 16).arg(r.CX, 4, 16).arg(r.DX, 4, 16).arg(r.SI, 4, 16)
                               .arg(r.DI, 4, 16).arg(r.BP, 4, 16).arg(r.SP, 4, 16).arg(r.CS, 4, 16).arg(r.DS, 4, 16)
                               .arg(r.ES, 4, 16).arg(r.SS, 4, 16).arg(r.IP, 4, 16).arg(r.Flags, 4, 16));
}

// The DOS machine: the programs of the corpus on the machine and under DOSBox, the screen, the
// program's own interrupt handlers, faults, and stepping forwards and back.
class TestDosMachine : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void sameAsDosBox_data();
    void sameAsDosBox();
    void programHandlerReplacesBuiltIn();
    void textScreen();
    void graphicsScreen();
    void faultsAndUnsupportedFunctions_data();
    void faultsAndUnsupportedFunctions();
    void waitsForKeys();
    void stepsAndBreakpoints();
    void stepBackAcrossInt21();
    void breakpointOnListedLine();
    void breakStopsEndlessLoop();
    void breakGivenBeforeARunStopsIt_data();
    void breakGivenBeforeARunStopsIt();
    void stepOverLengths_data();
    void stepOverLengths();
    void programFiles_data();
    void programFiles();

private:
    // Puts the program built from Source under the name Program, with Files beside it, in folder_
    // and gives the program's path.
    QString Build(const QString& source, const QString& program, const TFiles& files = {});
    // One folder shared by every test that calls Build, so a later build can replace an earlier
    // program of the same name.
    QTemporaryDir folder_;
    // True only when the tools for the DOSBox comparison were all found; read in sameAsDosBox.
    bool dosBox_ = false;
};

void TestDosMachine::initTestCase()
{
    if (QStandardPaths::findExecutable("nasm").isEmpty())
        QSKIP("nasm is not installed (package nasm)");
    // An empty answer from MissingDosTools means nothing is missing.
    dosBox_ = MissingDosTools().isEmpty();
}

QString TestDosMachine::Build(const QString& source, const QString& program, const TFiles& files)
{
    // qFatal ends the whole run, not just this test: without its program a test has nothing to
    // check.
    const QString failure = PrepareFolder(folder_, source, program, files);
    if (!failure.isEmpty())
        qFatal("%s", qPrintable(failure));
    return folder_.filePath(program);
}

void TestDosMachine::sameAsDosBox_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("program");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<TFiles>("files");
    // Output is what the program writes to standard output; Input is typed as keys; Files are put
    // beside it; Written are the files expected beside it afterwards.
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<int>("returnCode");
    QTest::addColumn<TFiles>("written");

    QTest::newRow("hello") << "hello.asm" << "HELLO.COM" << QByteArray() << TFiles() << QByteArray("Hello, world!\r\n")
                           << 0 << TFiles();
    QTest::newRow("line input") << "echo.asm" << "ECHO.COM" << QByteArray("typed line\r") << TFiles()
                                << QByteArray("typed line\r\n[typed line]\r\n") << 0 << TFiles();
    QTest::newRow("files") << "files.asm" << "FILES.COM" << QByteArray() << TFiles()
                           << QByteArray("line\r\nsecond\r\nD\r\n2") << 0
                           << TFiles{{"OUT.TXT", "First line\r\nsecond\r\n"}};
    QTest::newRow("directory search") << "dirsearch.asm" << "DIRSRCH.COM" << QByteArray()
                                      << TFiles{{"ONE.DAT", "1"}, {"OTHER.TXT", "2"}} << QByteArray("ONE.DAT\r\nB") << 0
                                      << TFiles{{"ONE.DAT", "1"}, {"OTHER.TXT", "2"}};
    QTest::newRow("vectors") << "vectors.asm" << "VECTORS.COM" << QByteArray() << TFiles()
                             << QByteArray("INT 60h handler\r\nINT 61h handler\r\nINT 10h handler\r\n") << 0 << TFiles();
    QTest::newRow("memory blocks") << "memory.asm" << "MEMORY.COM" << QByteArray() << TFiles()
                                   << QByteArray("ok ok ok Y ") << 0 << TFiles();
    // The screen program prints nothing and ends with code 12; its screen is checked in
    // textScreen.
    QTest::newRow("screen") << "screen.asm" << "SCREEN.COM" << QByteArray() << TFiles() << QByteArray() << 12 << TFiles();
    QTest::newRow("mode 13h") << "mode13.asm" << "MODE13.COM" << QByteArray() << TFiles() << QByteArray() << 0 << TFiles();
    QTest::newRow("timer ticks") << "ticks.asm" << "TICKS.COM" << QByteArray() << TFiles()
                                 << QByteArray("Five ticks counted\r\n") << 0 << TFiles();
    QTest::newRow("return code") << "retcode.asm" << "RETCODE.COM" << QByteArray() << TFiles() << QByteArray("0") << 37
                                 << TFiles();
    QTest::newRow("own divide error handler") << "div0hook.asm" << "DIV0HOOK.COM" << QByteArray() << TFiles()
                                              << QByteArray("Divided\r\nDivided\r\nDivided\r\n3 divide errors taken\r\n")
                                              << 0 << TFiles();
    QTest::newRow("INT 20h") << "int20.asm" << "INT20.COM" << QByteArray() << TFiles() << QByteArray("AB") << 0 << TFiles();
    QTest::newRow("MZ program") << "program.asm" << "PROGRAM.EXE" << QByteArray() << TFiles()
                                << QByteArray("Hello from an MZ program\r\n") << 3 << TFiles();
    QTest::newRow("open for writing") << "append.asm" << "APPEND.COM" << QByteArray() << TFiles{{"LOG.TXT", "first line\r\n"}}
                                      << QByteArray("- - - - ") << 0 << TFiles{{"LOG.TXT", "First line\r\nsecond line\r\n"}};
    // The same files are expected afterwards: nothing the program tries may change the read-only
    // file or its neighbour.
    const TFiles readOnly{{"RO.TXT", "keep"}, {"OTHER.TXT", "other"}};
    QTest::newRow("read-only file") << "rdonly.asm" << "RDONLY.COM" << QByteArray() << readOnly
                                    << QByteArray("w - r 5 5 5 5 5 - keep") << 0 << readOnly;
    QTest::newRow("CON and NUL") << "console.asm" << "CONSOLE.COM" << QByteArray() << TFiles()
                                 << QByteArray("- - - - - - - - - - ") << 0 << TFiles();
    // The file is expected on disk with its twelve bytes even though the program never closes it.
    QTest::newRow("file left open") << "leftopen.asm" << "LEFTOPEN.COM" << QByteArray() << TFiles() << QByteArray() << 0
                                    << TFiles{{"END.TXT", "twelve bytes"}};
}

void TestDosMachine::sameAsDosBox()
{
    QFETCH(QString, source);
    QFETCH(QString, program);
    QFETCH(QByteArray, input);
    QFETCH(TFiles, files);
    QFETCH(QByteArray, output);
    QFETCH(int, returnCode);
    QFETCH(TFiles, written);

    // A fresh folder for each run, so the machine and DOSBox start from the same files and their
    // results can be compared folder to folder.
    QTemporaryDir machineFolder;
    QVERIFY2(PrepareFolder(machineFolder, source, program, files).isEmpty(), qPrintable(source));
    TDosMachine machine;
    const TMachineRun run = RunOnMachine(machine, machineFolder.filePath(program), input);
    // Text is compared first, so a stop for a fault shows the machine's own message in the
    // failure.
    QCOMPARE(run.Stop.Text, QString());
    QCOMPARE(run.Stop.Reason, TDosStopReason::Ended);
    QCOMPARE(run.Output, output);
    QCOMPARE(run.Stop.ReturnCode, returnCode);
    QCOMPARE(FolderFiles(machineFolder.path(), program), written);

    // Skipping comes after every check on the machine has passed, so a skip still means those
    // answers matched.
    if (!dosBox_)
        QSKIP("DOSBox is not installed: the machine was checked against the expected answers only");
    QTemporaryDir dosBoxFolder;
    QVERIFY(PrepareFolder(dosBoxFolder, source, program, files).isEmpty());
    const TDosBoxAnswer answer = AskDosBox(dosBoxFolder.filePath(program), dosBoxFolder.path(), input);
    QCOMPARE(answer.Failure, QString());
    // DOSBox keeps no read-only attribute on the files of its folder: it deletes RO.TXT and
    // makes it anew, where DOS refuses.
    const char* const noReadOnly = "DOSBox has no read-only files";
    // Marks the next comparison as expected to fail only for the read-only row; Continue lets the
    // test go on past it.
    QEXPECT_FAIL("read-only file", noReadOnly, Continue);
    QCOMPARE(run.Output, answer.Output);
    // A return code DOSBox did not give becomes -1, which none of the expected codes equals, so
    // the comparison fails.
    QCOMPARE(run.Stop.ReturnCode, answer.ReturnCode.value_or(-1));
    QEXPECT_FAIL("read-only file", noReadOnly, Continue);
    QCOMPARE(FolderFiles(machineFolder.path(), program), FolderFiles(dosBoxFolder.path(), program));
}

void TestDosMachine::programHandlerReplacesBuiltIn()
{
    TDosMachine machine;
    const TMachineRun run = RunOnMachine(machine, Build("vectors.asm", "VECTORS.COM"));
    QVERIFY(run.Output.contains("INT 10h handler"));
    // The BIOS's teletype did not run: no "A" after the handlers' lines.
    const QByteArray screen = machine.ReadMemory(0xB8000, 80 * 25 * 2);
    QVERIFY(screen.startsWith(TextCells("INT 60h handler", 0x07)));
    // Rows are 160 bytes apart (80 cells of character and attribute); offset 3 * 160 is the first
    // cell of row 3, just below the three handler lines.
    QCOMPARE(screen.mid(3 * 160, 2), TextCells(" ", 0x07));
    // The vector the program installed with AH=25h is in the machine's own table.
    const QByteArray vector = machine.ReadMemory(0x60 * 4, 4);
    // A vector is offset then segment, little-endian: bytes 2 and 3 are the segment, which must be
    // the program's DS when it ended.
    QCOMPARE(uint8_t(vector[2]) | uint8_t(vector[3]) << 8, int(run.Stop.Registers.DS));
}

void TestDosMachine::textScreen()
{
    TDosMachine machine;
    RunOnMachine(machine, Build("screen.asm", "SCREEN.COM"));
    QCOMPARE(machine.VideoMode(), uint8_t(0x03));
    const QByteArray screen = machine.ReadMemory(0xB8000, 80 * 25 * 2);
    // Six bytes are three cells: X and Y in attribute 4Fh, then a blank in 07h.
    QCOMPARE(screen.left(6), TextCells("XY", 0x4F) + TextCells(" ", 0x07));
    // The teletype writes over the first two of the three characters, keeping their colour.
    QCOMPARE(screen.mid((5 * 80 + 10) * 2, 6), TextCells("HiA", 0x1E));
    QCOMPARE(machine.ReadMemory(0x450, 2), QByteArray("\x0C\x05", 2)); // the cursor: column 12, row 5
}

void TestDosMachine::graphicsScreen()
{
    TDosMachine machine;
    RunOnMachine(machine, Build("mode13.asm", "MODE13.COM"));
    QCOMPARE(machine.VideoMode(), uint8_t(0x13));
    // Mode 13h is one byte per pixel, 320 by 200, so 64000 bytes.
    const QByteArray picture = machine.ReadMemory(0xA0000, 320 * 200);
    for (int x = 0; x < 256; ++x)
        QCOMPARE(uint8_t(picture[x]), uint8_t(x));
    // Row 10, column 10 is byte 10 * 320 + 10 = 3210.
    QCOMPARE(int(picture[10 * 320 + 10]), 5);
    QCOMPARE(picture[11 * 320 + 10], '\0');
    // Three bytes past PaletteAddress hold the three components of the palette's second colour.
    QCOMPARE(machine.ReadMemory(PaletteAddress + 3, 3), QByteArray("\x3F\x20\x00", 3));
}

void TestDosMachine::faultsAndUnsupportedFunctions_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<TDosStopReason>("reason");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("ip");
    QTest::newRow("divide error") << "divide.asm" << TDosStopReason::Fault << "Divide error" << 0x10C;
    QTest::newRow("unsupported") << "unsupported.asm" << TDosStopReason::Unsupported
                                 << "INT 21h function 5Fh is not supported" << 0x102;
}

void TestDosMachine::faultsAndUnsupportedFunctions()
{
    QFETCH(QString, source);
    QFETCH(TDosStopReason, reason);
    QFETCH(QString, text);
    QFETCH(int, ip);
    TDosMachine machine;
    const TDosStop stop = RunOnMachine(machine, Build(source, "FAULT.COM")).Stop;
    QCOMPARE(stop.Reason, reason);
    QCOMPARE(stop.Text, text);
    // The IP the stop reports for the faulting or unsupported instruction.
    QCOMPARE(int(stop.Registers.IP), ip);
    // Going on meets the same stop again: the program does not run past it.
    QCOMPARE(machine.Continue().Text, text);
}

void TestDosMachine::waitsForKeys()
{
    TDosMachine machine;
    // Only "par" is typed, so the program stops waiting for the rest of its line.
    TMachineRun run = RunOnMachine(machine, Build("echo.asm", "ECHO.COM"), "par");
    QCOMPARE(run.Stop.Reason, TDosStopReason::WaitingForKey);
    machine.FeedKeys("tly\r");
    QCOMPARE(machine.Continue().Reason, TDosStopReason::Ended);
    // run.Output is read after the later Continue and holds the whole line, so what is printed
    // after the first stop reaches it too.
    QCOMPARE(run.Output, QByteArray("partly\r\n[partly]\r\n"));
    // An extended key reaches DOS's character input as 0 and then its scan code (48h, "H").
    TDosMachine keys;
    // Fed before the program is loaded, the key waits in the machine until the program reads it;
    // 4800h is scan code 48h with character 0.
    keys.FeedKey(0x4800);
    const TMachineRun arrow = RunOnMachine(keys, Build("keys.asm", "KEYS.COM"));
    QCOMPARE(arrow.Output, QByteArray("0H"));
}

void TestDosMachine::stepsAndBreakpoints()
{
    TDosMachine machine;
    QVERIFY(machine.Load(Build("stepping.asm", "STEPPING.COM"), {}).isEmpty());
    QByteArray output;
    machine.Output = [&output](const QByteArray& bytes) { output += bytes; };
    const uint16_t cs = machine.Registers().CS;
    // Breakpoints are set on linear addresses, so each one is made from CS and an offset.
    machine.SetBreakpoint(Linear(cs, 0x103));
    TDosStop stop = machine.Continue();
    QCOMPARE(stop.Text, QString());
    QCOMPARE(stop.Reason, TDosStopReason::Breakpoint);
    QCOMPARE(int(stop.Registers.IP), 0x103);
    // The call at 103h is three bytes; its target is 117h, one two-byte instruction leads to 119h,
    // and the next step returns to 106h, just past the call.
    QCOMPARE(int(machine.Step().Registers.IP), 0x117); // into the call
    QCOMPARE(int(machine.Step().Registers.IP), 0x119);
    QCOMPARE(int(machine.Step().Registers.IP), 0x106); // back from it
    stop = machine.Step();                              // cmp ax, 10 with AX = 10
    QVERIFY(stop.Registers.Flags & DosFlag::Zero);
    QVERIFY(!(stop.Registers.Flags & DosFlag::Carry));
    const uint16_t sp = stop.Registers.SP;
    stop = machine.Step(); // push ax
    // A push of AX = 10 lowers SP by 2 and leaves 0Ah 00h, little-endian, at SS:SP.
    QCOMPARE(int(stop.Registers.SP), sp - 2);
    QCOMPARE(machine.ReadMemory(Linear(stop.Registers.SS, stop.Registers.SP), 2), QByteArray("\x0A\x00", 2));
    machine.Step();
    // The step just taken stored AX at CS:11Ch.
    QCOMPARE(machine.ReadMemory(Linear(cs, 0x11C), 2), QByteArray("\x0A\x00", 2));
    machine.Step();
    machine.Step();
    // StepOver runs the whole INT 21h service and stops at 113h, just past the two-byte
    // instruction at 111h; the "*" shows the service ran.
    stop = machine.StepOver(); // int 21h
    QCOMPARE(stop.Reason, TDosStopReason::Stepped);
    QCOMPARE(int(stop.Registers.IP), 0x113);
    QCOMPARE(output, QByteArray("*"));
    // Back at the start, a step over the call runs it whole; a breakpoint at the start stops a
    // continue there again.
    machine.SetBreakpoint(Linear(cs, 0x106));
    machine.RemoveBreakpoint(Linear(cs, 0x103));
    // StepBack answers false once no step is left to undo; the loop ends at 103h, where the first
    // Continue stopped, not at the load point.
    while (machine.StepBack()) {
    }
    QCOMPARE(int(machine.Registers().IP), 0x103);
    stop = machine.StepOver();
    QCOMPARE(int(stop.Registers.IP), 0x106);
    // AX = 10 shows the step over ran the call's body.
    QCOMPARE(int(stop.Registers.AX), 10);
}

void TestDosMachine::stepBackAcrossInt21()
{
    TDosMachine machine;
    QVERIFY(machine.Load(Build("echo.asm", "ECHO.COM"), {}).isEmpty());
    machine.FeedKeys("abc\r");
    const TDosRegisters start = machine.Registers();
    machine.Step();
    machine.Step();
    const TDosRegisters beforeInt = machine.Registers();
    // The buffer at DS:130h is what the line input writes into; it is kept to check that stepping
    // back restores it.
    const QByteArray bufferBefore = machine.ReadMemory(Linear(start.DS, 0x130), 32);
    const TDosStop after = machine.Step(); // int 21h AH=0Ah, one step
    // INT 21h is two bytes (CDh 21h), so one step leaves IP two past it.
    QCOMPARE(int(after.Registers.IP), beforeInt.IP + 2);
    QVERIFY(machine.ReadMemory(Linear(start.DS, 0x130), 32) != bufferBefore);
    QVERIFY(machine.StepBack());
    QCOMPARE(machine.Registers(), beforeInt);
    QCOMPARE(machine.ReadMemory(Linear(start.DS, 0x130), 32), bufferBefore);
    // The keys the service took are there again for the step done anew.
    QCOMPARE(machine.Step().Registers, after.Registers);
    QVERIFY(machine.StepBack());
    QVERIFY(machine.StepBack());
    // Three steps were kept (two before the INT, and the INT done anew), so three steps back reach
    // the start and a fourth has nothing to undo.
    QVERIFY(machine.StepBack());
    QCOMPARE(machine.Registers(), start);
    QVERIFY(!machine.StepBack());
}

void TestDosMachine::breakpointOnListedLine()
{
    const QString listingFile = folder_.filePath("STEPPING.LST");
    // -l makes NASM write the listing the breakpoint is taken from.
    QVERIFY(AssembleDos("machine/stepping.asm", folder_.filePath("STEPPING.COM"), {"-l", listingFile}).isEmpty());
    QFile file(listingFile);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const TListing listing = ReadListing(QString::fromLatin1(file.readAll()));
    const auto line = std::find_if(listing.Lines.begin(), listing.Lines.end(), [](const TListingLine& l) { return l.SourceLine == 11; });
    QVERIFY(line != listing.Lines.end()); // int 21h
    TDosMachine machine;
    QVERIFY(machine.Load(folder_.filePath("STEPPING.COM"), {}).isEmpty());
    // The listing's offsets leave out the ORG, so the address is Origin plus offset: 100h + 11h
    // gives the 111h checked below.
    machine.SetBreakpoint(Linear(machine.Registers().CS, uint16_t(listing.Origin + line->Offset)));
    const TDosStop stop = machine.Continue();
    QCOMPARE(stop.Reason, TDosStopReason::Breakpoint);
    QCOMPARE(int(stop.Registers.IP), 0x111);
}

void TestDosMachine::breakStopsEndlessLoop()
{
    TDosMachine machine;
    QVERIFY(machine.Load(Build("stepping.asm", "STEPPING.COM"), {}).isEmpty());
    // Set by the running thread so the test knows Continue has begun before it starts breaking.
    std::atomic<bool> running = false;
    std::future<TDosStop> run = std::async(std::launch::async, [&machine, &running] {
        running = true;
        return machine.Continue();
    });
    // QTRY_VERIFY waits, letting events run, until running is true or its timeout ends.
    QTRY_VERIFY(running);
    // Until the loop is reached, a break might land before it: break until the run ends there.
    while (run.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        // Break is called from this thread while Continue runs on the other one.
        machine.Break();
        std::this_thread::yield();
    }
    // The run stops for the break rather than ending.
    QCOMPARE(run.get().Reason, TDosStopReason::Break);
}

void TestDosMachine::breakGivenBeforeARunStopsIt_data()
{
    QTest::addColumn<int>("command");
    // The number chooses the command in the lambda below: 0 Continue, 1 Step, 2 StepOver.
    QTest::newRow("Continue") << 0;
    QTest::newRow("Step") << 1;
    QTest::newRow("Step Over a call") << 2;
}

// A Break that comes before the run it is meant for stops that run before its first
// instruction, and only that run.
void TestDosMachine::breakGivenBeforeARunStopsIt()
{
    QFETCH(int, command);
    TDosMachine machine;
    QVERIFY(machine.Load(Build("stepping.asm", "STEPPING.COM"), {}).isEmpty());
    QCOMPARE(machine.Step().Reason, TDosStopReason::Stepped); // to the call at 103h
    // A breakpoint just past the call stops the second Continue or StepOver there rather than
    // letting it run on.
    machine.SetBreakpoint(Linear(machine.Registers().CS, 0x106));
    const auto run = [&machine, command]() {
        return command == 0 ? machine.Continue() : command == 1 ? machine.Step() : machine.StepOver();
    };
    // Given while no run is going, the break waits for the next run.
    machine.Break();
    const TDosStop broken = run();
    QCOMPARE(broken.Reason, TDosStopReason::Break);
    // IP is still 103h: the broken run executed no instruction.
    QCOMPARE(broken.Registers.IP, uint16_t(0x103));
    // The second run is not broken and moves IP on, so the break applied to one run only.
    QVERIFY(run().Reason != TDosStopReason::Break);
    QVERIFY(machine.Registers().IP != 0x103);
}

void TestDosMachine::stepOverLengths_data()
{
    QTest::addColumn<QByteArray>("code");
    QTest::addColumn<int>("length");
    // StepOverLength gives the length of an instruction that a step over runs whole (calls,
    // software interrupts, repeated string moves) and 0 for any other.
    QTest::newRow("call near") << QByteArray("\xE8\x11\x00", 3) << 3;
    QTest::newRow("call far") << QByteArray("\x9A\x00\x00\x00\x10", 5) << 5;
    QTest::newRow("call [bx]") << QByteArray("\xFF\x17", 2) << 2;
    // FF with ModRM 16h is call with a 16-bit direct address, so two displacement bytes follow:
    // four bytes in all.
    QTest::newRow("call [1234h]") << QByteArray("\xFF\x16\x34\x12", 4) << 4;
    // The CS prefix counts: 2Eh, FFh, ModRM 5Eh (far call through [bp+disp8]) and the displacement
    // make four.
    QTest::newRow("call far [cs:bp+2]") << QByteArray("\x2E\xFF\x5E\x02", 4) << 4;
    QTest::newRow("int 21h") << QByteArray("\xCD\x21", 2) << 2;
    QTest::newRow("rep movsb") << QByteArray("\xF3\xA4", 2) << 2;
    // ModRM 27h selects jmp, not call, in the FFh group, so it is not stepped over.
    QTest::newRow("jmp [bx], not stepped over") << QByteArray("\xFF\x27", 2) << 0;
    QTest::newRow("movsb alone") << QByteArray("\xA4", 1) << 0;
    // A REP prefix with no instruction after it gives 0.
    QTest::newRow("rep and nothing after") << QByteArray("\xF3", 1) << 0;
}

void TestDosMachine::stepOverLengths()
{
    QFETCH(QByteArray, code);
    QFETCH(int, length);
    QCOMPARE(StepOverLength(code), length);
}

void TestDosMachine::programFiles_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("failure");
    // 10000h bytes is 65536, 258 more than the 65278 the message gives as the largest .COM.
    QTest::newRow("too large for a .COM") << QByteArray(0x10000, '\x90') << "The program is too large for a .COM file: 65536 bytes, where DOS loads at most 65278.";
    // The header's page count is 10h, sixteen 512-byte pages, while the whole file is only 32
    // bytes.
    QTest::newRow("header past the file") << QByteArray("MZ\x00\x00\x10\x00", 6) + QByteArray(26, '\0')
                                          << "The program's header does not fit its file: it is not a DOS program or it is damaged.";
}

void TestDosMachine::programFiles()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, failure);
    // The failure text must match exactly, since it is what the user is shown.
    QCOMPARE(ReadDosProgram(file).Failure, failure);
}

QTEST_GUILESS_MAIN(TestDosMachine)
#include "tst_dosmachine.moc"
