/*
 * Drives the Debug menu by its keys over the real gdb, nasm and ld, using the sample programs.
 * Each test gets a fresh TDebugDriver with its own frame, opens a sample, sets breakpoints with
 * F9, and runs and steps with F5, F10 and F11. It waits on the stopped line or the session's end,
 * since gdb answers asynchronously. The checks read the CPU window's panes, the editor's line
 * marks, the status bar and the console. Some tests pause or kill the gdb process with signals to
 * check how a silent or missing gdb ends the session.
 */
#include "ConsoleWindow.h"
#include "CpuPanes.h"
#include "CpuWindow.h"
#include "DebugCommands.h"
#include "DebugMarks.h"
#include "GdbSession.h"
#include "MDIEdit.h"
#include "MDIFrame.h"
#include "IniFile.h"
#include "SettingKeys.h"
#include "TestSupport.h"
#include "TextArea.h"
#include "TextBuffer.h"
#include "DebugDriver.h"
#include "DosSession.h"

#include <QComboBox>
#include <QInputDialog>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QSet>
#include <QtTest>
#include <csignal>
#include <memory>

// The Debug menu driven by its keys, over the real gdb, nasm and ld, on the sample programs.
class TestDebugger : public QObject {
    Q_OBJECT

private slots:
    // Runs once before all tests. A missing tool fails the run, naming the tool.
    void initTestCase();
    void init();
    void cleanup();
    void menuStandsBeforeWindow();
    void breakpointThenStepsByLine_data();
    void breakpointThenStepsByLine();
    void stepIntoCallAndOut_data();
    void stepIntoCallAndOut();
    void stepBackRestoresRegisters_data();
    void stepBackRestoresRegisters();
    void storeShowsInMemoryPane_data();
    void storeShowsInMemoryPane();
    void faultStopsAtItsInstruction_data();
    void faultStopsAtItsInstruction();
    void stepsByInstructionInCodePane();
    void adaptersGiveSourceLines();
    void editorShowsStoppedLineAndBreakpoints();
    void breakpointsMoveWithEdits();
    void stoppedLineMovesWithEdits_data();
    void stoppedLineMovesWithEdits();
    void programOutputGoesToConsole();
    void runToCursorAndEditRegister();
    void silentGdbEndsTheSession();
    void killedGdbEndsTheSession();
    void clockTicksWhileGdbIsPaused();
    void missingGdbNamesThePackage();
    void dosComWithoutExeIsDebugged();
    void argumentsAreKept();

private:
    // These helpers forward to the current driver, which init replaces before every test.
    TEditForm* OpenSample(const QString& name) { return d_->OpenSample(name + QStringLiteral(".asm")); }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { d_->Key(key, modifiers); }
    bool WaitForStop(int line) { return d_->WaitForStop(line); }
    bool RunToBreakpoint(TEditForm* editor, int line) { return d_->RunToBreakpoint(editor, line); }
    quint64 Register(const QString& name) const { return d_->Register(name); }
    QString Status() const { return d_->Status(); }
    TDebugBackEnd* Session() const { return d_->Session(); }

    // Created in init and reset in cleanup, so no session, breakpoint or window carries over from
    // one test to the next.
    std::unique_ptr<TDebugDriver> d_;
    // Not owned here. It is only valid while d_ lives.
    TFrameForm* frame_ = nullptr;
};

void TestDebugger::initTestCase()
{
    // The set-up installs the debugger and the toolchain: their absence is a failure here.
    for (const char* tool : {"gdb", "nasm", "ld"})
        QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(), tool);
}

void TestDebugger::init()
{
    d_ = std::make_unique<TDebugDriver>();
    frame_ = d_->Frame();
    QVERIFY(QTest::qWaitForWindowActive(frame_));
}

void TestDebugger::cleanup()
{
    // Destroying the driver closes the frame and any session before the next init creates new
    // ones.
    d_.reset();
}

void TestDebugger::menuStandsBeforeWindow()
{
    // Reads the top-level menu titles at the moment of the call, so each comparison sees the menus
    // as they stand.
    auto titles = [this]() {
        QStringList list;
        for (QAction* action : frame_->MainMenu1->actions())
            list += action->text();
        return list;
    };
    QCOMPARE(titles(), QStringList({"&File", "&Debug", "&Window", "Help"}));
    // Opening an editor inserts Edit and Character, and Debug still stands just before Window.
    frame_->NewChild();
    QCOMPARE(titles(), QStringList({"&File", "&Edit", "&Character", "&Debug", "&Window", "Help"}));
    QStringList items;
    // Separators are skipped. Each item is written as its text, a space and its shortcut, so
    // Arguments, which has no shortcut, ends in a space.
    for (QAction* action : frame_->Debug->Debug1->actions()) {
        if (!action->isSeparator())
            items += action->text() + u' ' + action->shortcut().toString();
    }
    QCOMPARE(items, QStringList({"&Start/Continue F5", "Step &Over F10", "Step &Into F11", "Step O&ut Shift+F11",
                                 "&Run to Cursor Ctrl+F10", "Step &Back Ctrl+Shift+F11", "Toggle &Breakpoint F9",
                                 "S&top Shift+F5", "Brea&k Ctrl+Pause", "&Arguments... "}));
}

void TestDebugger::breakpointThenStepsByLine_data()
{
    QTest::addColumn<QString>("sample");
    QTest::addColumn<QString>("ax");
    QTest::addColumn<QString>("bx");
    QTest::addColumn<QString>("sp");
    // The same sample line numbers hold in both widths, and only the register names differ.
    QTest::newRow("32 bits") << "steps32" << "eax" << "ebx" << "esp";
    QTest::newRow("64 bits") << "steps64" << "rax" << "rbx" << "rsp";
}

void TestDebugger::breakpointThenStepsByLine()
{
    QFETCH(QString, sample);
    QFETCH(QString, ax);
    QFETCH(QString, bx);
    QFETCH(QString, sp);
    TEditForm* editor = OpenSample(sample);
    QVERIFY(editor);
    editor->ShowLine(5);
    Key(Qt::Key_F9);
    QCOMPARE(frame_->Debug->BreakpointLines(editor->FileName), QList<int>{5});
    Key(Qt::Key_F5);
    QVERIFY2(WaitForStop(5), qPrintable(Status()));
    TCpuWindow* cpu = frame_->Debug->CpuWindow();
    QVERIFY(cpu);
    // SP is recorded at the breakpoint, so the single push later shows as a drop of one word.
    const quint64 spAtStart = Register(sp);
    // Each F10 must stop on the very next line, from 6 through 10.
    for (int line = 6; line <= 10; ++line) {
        Key(Qt::Key_F10);
        QVERIFY2(WaitForStop(line), qPrintable(Status()));
        if (line == 9) {
            // The push shows at the stack pointer, highlighted.
            QCOMPARE(cpu->StackPane->item(0, 2)->text().toULongLong(nullptr, 16), quint64(3));
            QCOMPARE(cpu->StackPane->item(0, 2)->background().color(), QColor(Qt::yellow));
            QCOMPARE(cpu->StackPane->item(0, 0)->text(), QStringLiteral("[%1]").arg(sp));
        }
    }
    QCOMPARE(Register(ax), quint64(6));
    QCOMPARE(Register(bx), quint64(2));
    QCOMPARE(Register(sp), spAtStart - (sample.endsWith(QStringLiteral("64")) ? 8 : 4));
    QVERIFY(Status().contains(QStringLiteral("line 10")));
    // The registers pane shows the values, the changed one highlighted.
    const QList<QTableWidgetItem*> found = cpu->RegistersPane->Table->findItems(ax.toUpper(), Qt::MatchExactly);
    QVERIFY(!found.isEmpty());
    QTableWidgetItem* value = cpu->RegistersPane->Table->item(found.first()->row(), 1);
    QCOMPARE(value->text().toULongLong(nullptr, 16), quint64(6));
    QCOMPARE(value->background().color(), QColor(Qt::yellow));
    // The code pane marks the current instruction under its source line.
    bool marked = false;
    // The row marked ► is the current instruction, and the row above it must be its source line.
    // The loop starts at row 1 so that row - 1 exists.
    for (int row = 1; row < cpu->CodePane->count(); ++row) {
        if (cpu->CodePane->item(row)->text().startsWith(u'\u25BA'))
            marked = cpu->CodePane->item(row - 1)->text().contains(QStringLiteral("mov [buf]"));
    }
    QVERIFY(marked);
    Key(Qt::Key_F5, Qt::ShiftModifier);
    // Stop ends the session asynchronously, hence the retrying check.
    QTRY_VERIFY(!Session()->IsActive());
}

void TestDebugger::stepIntoCallAndOut_data()
{
    breakpointThenStepsByLine_data();
}

void TestDebugger::stepIntoCallAndOut()
{
    QFETCH(QString, sample);
    QFETCH(QString, ax);
    TEditForm* editor = OpenSample(sample);
    QVERIFY(editor);
    QVERIFY2(RunToBreakpoint(editor, 9), qPrintable(Status()));
    Key(Qt::Key_F11);
    QVERIFY2(WaitForStop(20), qPrintable(Status()));
    // value(0) returns an empty frame on an empty list, so a missing frame fails the comparison
    // rather than crashing.
    QCOMPARE(Session()->State().Frames.value(0).Function, QStringLiteral("twice"));
    Key(Qt::Key_F11, Qt::ShiftModifier);
    QVERIFY2(WaitForStop(10), qPrintable(Status()));
    QCOMPARE(Register(ax), quint64(6));
}

void TestDebugger::stepBackRestoresRegisters_data()
{
    breakpointThenStepsByLine_data();
}

void TestDebugger::stepBackRestoresRegisters()
{
    QFETCH(QString, sample);
    QFETCH(QString, ax);
    QFETCH(QString, bx);
    TEditForm* editor = OpenSample(sample);
    QVERIFY(editor);
    QVERIFY2(RunToBreakpoint(editor, 6), qPrintable(Status()));
    const QList<TRegisterValue> before = Session()->State().Registers;
    Key(Qt::Key_F10);
    QVERIFY(WaitForStop(7));
    Key(Qt::Key_F10);
    QVERIFY(WaitForStop(8));
    QCOMPARE(Register(ax), quint64(3));
    QVERIFY(frame_->Debug->StepBack1->isEnabled());
    Key(Qt::Key_F11, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY2(WaitForStop(7), qPrintable(Status()));
    QCOMPARE(Register(ax), quint64(1));
    Key(Qt::Key_F11, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY2(WaitForStop(6), qPrintable(Status()));
    for (const TRegisterValue& reg : before)
        QCOMPARE(Register(reg.Name), reg.Value);
    // Nothing was recorded before the first stop: the start of the record disables Step Back.
    Key(Qt::Key_F11, Qt::ControlModifier | Qt::ShiftModifier);
    // The button is disabled asynchronously after the failed step back, hence the retry.
    QTRY_VERIFY(!frame_->Debug->StepBack1->isEnabled());
    QVERIFY2(Status().contains(QStringLiteral("Step Back")), qPrintable(Status()));
}

void TestDebugger::storeShowsInMemoryPane_data()
{
    QTest::addColumn<QString>("sample");
    QTest::addColumn<int>("unitColumns");
    QTest::newRow("32 bits") << "steps32" << 4;
    QTest::newRow("64 bits") << "steps64" << 8;
}

void TestDebugger::storeShowsInMemoryPane()
{
    QFETCH(QString, sample);
    QFETCH(int, unitColumns);
    TEditForm* editor = OpenSample(sample);
    QVERIFY(editor);
    QVERIFY2(RunToBreakpoint(editor, 10), qPrintable(Status()));
    TCpuWindow* cpu = frame_->Debug->CpuWindow();
    // The memory pane takes a symbol name as its address.
    QTest::keyClicks(cpu->MemoryPane->Address, QStringLiteral("buf"));
    QTest::keyClick(cpu->MemoryPane->Address, Qt::Key_Return);
    QTRY_VERIFY(cpu->MemoryPane->Table->rowCount() > 0);
    QCOMPARE(cpu->MemoryPane->Table->item(0, 1)->text(), QStringLiteral("00"));
    Key(Qt::Key_F10);
    QVERIFY(WaitForStop(11));
    QTRY_COMPARE(cpu->MemoryPane->Table->item(0, 1)->text(), QStringLiteral("06"));
    // With byte units, columns 1 to 16 are the row's bytes. The stored 6 changes only the first
    // byte, so only column 1 is highlighted.
    for (int column = 1; column <= 16; ++column) {
        const bool changed = cpu->MemoryPane->Table->item(0, column)->background().color() == QColor(Qt::yellow);
        QCOMPARE(changed, column == 1);
    }
    // In the program's own units the whole stored value is one highlighted unit.
    cpu->MemoryPane->Unit->setCurrentIndex(unitColumns == 4 ? 2 : 3);
    QCOMPARE(cpu->MemoryPane->Table->item(0, 1)->text().toULongLong(nullptr, 16), quint64(6));
    QCOMPARE(cpu->MemoryPane->Table->item(0, 1)->text().size(), unitColumns * 2);
    QCOMPARE(cpu->MemoryPane->Table->item(0, 1)->background().color(), QColor(Qt::yellow));
    // The unit after the stored one did not change, so it is not highlighted.
    QCOMPARE(cpu->MemoryPane->Table->item(0, 2)->background().color() == QColor(Qt::yellow), false);
}

// A fault names its line and, where the fault tells it, the address the instruction read or wrote.
void TestDebugger::faultStopsAtItsInstruction_data()
{
    QTest::addColumn<QString>("sample");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("signal");
    QTest::addColumn<QString>("status");
    // Each row gives the sample, the faulting line, the signal name and the exact status text. The
    // division row has no address part.
    QTest::newRow("null write, 32 bits") << "crash32" << 6 << "SIGSEGV"
                                         << "SIGSEGV (Segmentation fault) at line 6 of crash32.asm: writing address 0";
    QTest::newRow("null read, 32 bits") << "fault32" << 5 << "SIGSEGV"
                                        << "SIGSEGV (Segmentation fault) at line 5 of fault32.asm: reading address 0";
    QTest::newRow("division by zero, 64 bits: no address") << "fault64" << 7 << "SIGFPE"
                                                          << "SIGFPE (Arithmetic exception) at line 7 of fault64.asm";
}

void TestDebugger::faultStopsAtItsInstruction()
{
    QFETCH(QString, sample);
    QFETCH(int, line);
    QFETCH(QString, signal);
    QFETCH(QString, status);
    QVERIFY(OpenSample(sample));
    // Without breakpoints the program stops where it begins.
    Key(Qt::Key_F5);
    // The first F5 stops at the program's first line, 4. The second runs on until the fault.
    QVERIFY2(WaitForStop(4), qPrintable(Status()));
    Key(Qt::Key_F5);
    QVERIFY2(WaitForStop(line), qPrintable(Status()));
    QCOMPARE(Session()->State().SignalName, signal);
    QCOMPARE(Status(), status);
    const TCpuWindow* cpu = frame_->Debug->CpuWindow();
    QVERIFY(cpu->RegistersPane->Table->rowCount() > 0);
    bool marked = false;
    // Each code row carries its address in Qt::UserRole. The row marked ► must carry the faulting
    // Pc.
    for (int row = 0; row < cpu->CodePane->count(); ++row) {
        const QString text = cpu->CodePane->item(row)->text();
        if (text.startsWith(u'\u25BA'))
            marked = cpu->CodePane->item(row)->data(Qt::UserRole).toULongLong() == Session()->State().Pc;
    }
    QVERIFY(marked);
}

void TestDebugger::stepsByInstructionInCodePane()
{
    TEditForm* editor = OpenSample(QStringLiteral("steps32"));
    QVERIFY(editor);
    QVERIFY(RunToBreakpoint(editor, 9));
    TCpuWindow* cpu = frame_->Debug->CpuWindow();
    // With the code pane focused, F10 and F11 step by instruction instead of by source line.
    cpu->CodePane->setFocus();
    QTRY_VERIFY(cpu->CodePane->hasFocus());
    // F10 over the call by instruction stops after it; F11 by instruction goes in.
    Key(Qt::Key_F11);
    QVERIFY(WaitForStop(20));
    Key(Qt::Key_F10);
    QVERIFY(WaitForStop(21));
    Key(Qt::Key_F10);
    QVERIFY(WaitForStop(10));
}

void TestDebugger::editorShowsStoppedLineAndBreakpoints()
{
    TEditForm* editor = OpenSample(QStringLiteral("steps32"));
    QVERIFY(editor);
    editor->ShowLine(6);
    Key(Qt::Key_F9);
    TTextArea* area = editor->Memo1;
    QCOMPARE(area->lineMarks().ColorOf(5), TDebugMarks::BreakpointColor);
    Key(Qt::Key_F5);
    QVERIFY(WaitForStop(6));
    // The stopped line is marked over its breakpoint, and drawn so, across the view.
    QCOMPARE(area->lineMarks().ColorOf(5), TDebugMarks::CurrentLineColor);
    area->setCaret(0); // the caret leaves the line, and with it the editor's own mark of a shown line
    const int y = area->characterRect(area->buffer().LineStart(5)).center().y();
    QTRY_COMPARE(area->viewport()->grab().toImage().pixelColor(area->viewport()->width() - 3, y),
                 TDebugMarks::CurrentLineColor);
    Key(Qt::Key_F10);
    QVERIFY(WaitForStop(7));
    QCOMPARE(area->lineMarks().ColorOf(5), TDebugMarks::BreakpointColor);
    QCOMPARE(area->lineMarks().ColorOf(6), TDebugMarks::CurrentLineColor);
    Key(Qt::Key_F5, Qt::ShiftModifier);
    // After Stop, the current-line mark disappears, which happens asynchronously.
    QTRY_VERIFY(!area->lineMarks().ColorOf(6).isValid());
    // F9 again clears the breakpoint.
    editor->ShowLine(6);
    Key(Qt::Key_F9);
    // A second F9 on the same line removes both the mark and the breakpoint.
    QVERIFY(area->lineMarks().IsEmpty());
    QVERIFY(frame_->Debug->BreakpointLines(editor->FileName).isEmpty());
}

void TestDebugger::breakpointsMoveWithEdits()
{
    TEditForm* editor = OpenSample(QStringLiteral("steps32"));
    QVERIFY(editor);
    for (int line : {5, 9}) {
        editor->ShowLine(line);
        Key(Qt::Key_F9);
    }
    // Two lines typed at the top, one line removed between the breakpoints.
    editor->Memo1->setCaret(0);
    // Two lines typed at the top move the breakpoints from 5 and 9 down to 7 and 11.
    for (const char* text : {"; a", "; b"}) {
        QTest::keyClicks(editor->Memo1, QString::fromLatin1(text));
        QTest::keyClick(editor->Memo1, Qt::Key_Return);
    }
    QCOMPARE(frame_->Debug->BreakpointLines(editor->FileName), QList<int>({7, 11}));
    editor->ShowLine(8);
    QTest::keyClick(editor->Memo1, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(editor->Memo1, Qt::Key_Delete);
    QCOMPARE(frame_->Debug->BreakpointLines(editor->FileName), QList<int>({7, 10}));
}

void TestDebugger::stoppedLineMovesWithEdits_data()
{
    QTest::addColumn<bool>("onBreakpoint"); // stopped at line 7 by its breakpoint, else by a step
    QTest::addColumn<int>("editLine");      // where the caret goes: the line's start
    QTest::addColumn<bool>("lineEnd");      // the line's end instead
    QTest::addColumn<QString>("typed");     // typed there, "\n" for Return; empty: the line is deleted
    QTest::addColumn<int>("movedTo");
    QTest::newRow("line typed at the top, on a breakpoint") << true << 1 << false << "; a\n" << 8;
    QTest::newRow("line typed at the top, after a step") << false << 1 << false << "; a\n" << 8;
    QTest::newRow("line typed at the start of the stopped line") << false << 7 << false << "; a\n" << 8;
    QTest::newRow("Return typed at the end of the line above") << true << 6 << true << "\n; a" << 8;
    QTest::newRow("line deleted above") << true << 4 << false << "" << 6;
    QTest::newRow("line typed below") << false << 9 << false << "; a\n" << 7;
}

// The mark of the line about to run stays with its text, as the breakpoints do, and the status
// bar names the line where it stands.
void TestDebugger::stoppedLineMovesWithEdits()
{
    QFETCH(bool, onBreakpoint);
    QFETCH(int, editLine);
    QFETCH(bool, lineEnd);
    QFETCH(QString, typed);
    QFETCH(int, movedTo);
    TEditForm* editor = OpenSample(QStringLiteral("steps32"));
    QVERIFY(editor);
    if (onBreakpoint) {
        QVERIFY2(RunToBreakpoint(editor, 7), qPrintable(Status()));
    } else {
        QVERIFY2(RunToBreakpoint(editor, 6), qPrintable(Status()));
        Key(Qt::Key_F10);
        QVERIFY2(WaitForStop(7), qPrintable(Status()));
    }
    QVERIFY2(Status().startsWith(QStringLiteral("Stopped at line 7 ")), qPrintable(Status()));
    TTextArea* area = editor->Memo1;
    const QString stoppedText = area->buffer().LineText(6);
    // editLine counts from 1. The caret goes to that line's start, or to its end when lineEnd is
    // set.
    area->setCaret(area->buffer().LineStart(editLine - 1) + (lineEnd ? area->buffer().LineLength(editLine - 1) : 0));
    // An empty typed value selects the caret's line with Shift+Down and deletes it.
    if (typed.isEmpty()) {
        QTest::keyClick(area, Qt::Key_Down, Qt::ShiftModifier);
        QTest::keyClick(area, Qt::Key_Delete);
    } else {
        const QStringList lines = typed.split(u'\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                QTest::keyClick(area, Qt::Key_Return);
            QTest::keyClicks(area, lines[i]);
        }
    }
    QCOMPARE(area->buffer().LineText(movedTo - 1), stoppedText);
    QCOMPARE(area->lineMarks().ColorOf(movedTo - 1), TDebugMarks::CurrentLineColor);
    // When the line moved, its old position must no longer carry the current-line mark.
    if (movedTo != 7)
        QVERIFY(area->lineMarks().ColorOf(6) != TDebugMarks::CurrentLineColor);
    QVERIFY2(Status().startsWith(QStringLiteral("Stopped at line %1 ").arg(movedTo)), qPrintable(Status()));
    // A breakpoint toggled elsewhere draws the file's marks again: the stopped line's stays put.
    editor->ShowLine(10);
    Key(Qt::Key_F9);
    QCOMPARE(area->lineMarks().ColorOf(movedTo - 1), TDebugMarks::CurrentLineColor);
}

// The Linux road of the workbench (the adapters beside the program) gives line information.
void TestDebugger::adaptersGiveSourceLines()
{
    const QString source = d_->Env().Work(QStringLiteral("road.asm"));
    // The sample is copied under a new name, so only the adapters' build can supply its line
    // information.
    QVERIFY(QFile::copy(TDebugDriver::Sample(QStringLiteral("steps32.asm")), source));
    const QString adapters = QCoreApplication::applicationDirPath() + QStringLiteral("/../");
    // norvel-nasm assembles road.asm and norvel-ld links road, both in the work folder. A non-zero
    // exit fails the test with the tool's error output.
    for (const auto& [tool, argument] : {std::pair{"norvel-nasm", "road.asm"}, std::pair{"norvel-ld", "road"}}) {
        QProcess process;
        process.setWorkingDirectory(d_->Env().WorkDir());
        process.start(adapters + QString::fromLatin1(tool), {QString::fromLatin1(argument)});
        QVERIFY(process.waitForFinished());
        QVERIFY2(process.exitCode() == 0, process.readAllStandardError().constData());
    }
    // The frame is reactivated after opening, so the keys sent by RunToBreakpoint reach it.
    TEditForm* editor = frame_->OpenSourceFile(source);
    frame_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frame_));
    QVERIFY2(RunToBreakpoint(editor, 7), qPrintable(Status()));
    const TCpuWindow* cpu = frame_->Debug->CpuWindow();
    QVERIFY(!cpu->CodePane->findItems(QStringLiteral("    7: add eax, ebx"), Qt::MatchExactly).isEmpty());
}

void TestDebugger::programOutputGoesToConsole()
{
    QVERIFY(OpenSample(QStringLiteral("steps64")));
    Key(Qt::Key_F5);
    QVERIFY(WaitForStop(4));
    Key(Qt::Key_F5);
    QTRY_VERIFY(!Session()->IsActive());
    QVERIFY2(Status().contains(QStringLiteral("exited with status 0")), qPrintable(Status()));
    TConsoleWindow* console = frame_->Debug->Console();
    QVERIFY(console);
    QTRY_VERIFY(console->Output->toPlainText().contains(QStringLiteral("hi")));
}

void TestDebugger::runToCursorAndEditRegister()
{
    TEditForm* editor = OpenSample(QStringLiteral("steps32"));
    QVERIFY(editor);
    Key(Qt::Key_F5);
    QVERIFY(WaitForStop(4));
    editor->ShowLine(8);
    Key(Qt::Key_F10, Qt::ControlModifier);
    QVERIFY2(WaitForStop(8), qPrintable(Status()));
    QCOMPARE(Register(QStringLiteral("eax")), quint64(3));
    // EAX typed over in the registers pane goes on the stack at the push.
    QTableWidget* registers = frame_->Debug->CpuWindow()->RegistersPane->Table;
    const QList<QTableWidgetItem*> found = registers->findItems(QStringLiteral("EAX"), Qt::MatchExactly);
    QVERIFY(!found.isEmpty());
    QTableWidgetItem* value = registers->item(found.first()->row(), 1);
    // editItem opens an editor widget that takes the focus. The keys go to whichever widget holds
    // the focus once it has moved away from the table.
    registers->setFocus();
    registers->setCurrentItem(value);
    registers->editItem(value);
    QTRY_VERIFY(QApplication::focusWidget() && QApplication::focusWidget() != registers);
    // Ctrl+A selects the old value so that "2A" replaces it, and Return commits the edit to the
    // register.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2A"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_COMPARE(Register(QStringLiteral("eax")), quint64(0x2a));
    frame_->MDIArea->setActiveSubWindow(editor);
    editor->Memo1->setFocus();
    Key(Qt::Key_F10);
    QVERIFY(WaitForStop(9));
    QCOMPARE(frame_->Debug->CpuWindow()->StackPane->item(0, 2)->text().toULongLong(nullptr, 16), quint64(0x2a));
}

// A gdb that stops answering (paused past the limit) ends the session with the reason.
void TestDebugger::silentGdbEndsTheSession()
{
    QVERIFY(OpenSample(QStringLiteral("steps32")));
    Key(Qt::Key_F5);
    QVERIFY(WaitForStop(4));
    // SIGSTOP freezes gdb so that F10 goes unanswered. The session must end on its own within the
    // 15 s wait, giving the five-second limit as the reason. SIGCONT then resumes the process.
    const pid_t gdb = pid_t(qobject_cast<TGdbSession*>(Session())->GdbProcessId());
    ::kill(gdb, SIGSTOP);
    Key(Qt::Key_F10);
    QTRY_VERIFY_WITH_TIMEOUT(!Session()->IsActive(), 15000);
    ::kill(gdb, SIGCONT);
    QVERIFY2(Status().contains(QStringLiteral("did not answer within 5 seconds")), qPrintable(Status()));
}

void TestDebugger::killedGdbEndsTheSession()
{
    QVERIFY(OpenSample(QStringLiteral("steps32")));
    Key(Qt::Key_F5);
    QVERIFY(WaitForStop(4));
    ::kill(pid_t(qobject_cast<TGdbSession*>(Session())->GdbProcessId()), SIGKILL);
    QTRY_VERIFY(!Session()->IsActive());
    QVERIFY2(Status().contains(QStringLiteral("gdb ended")), qPrintable(Status()));
    // The workbench goes on answering: a new session starts and stops.
    frame_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frame_));
    // The first MDI child is the sample's editor. Reactivating it lets F5 start a fresh session
    // for it.
    frame_->MDIArea->setActiveSubWindow(frame_->MDIChildren(0));
    Key(Qt::Key_F5);
    QVERIFY2(WaitForStop(4), qPrintable(Status()));
}

void TestDebugger::clockTicksWhileGdbIsPaused()
{
    QVERIFY(OpenSample(QStringLiteral("steps32")));
    Key(Qt::Key_F5);
    QVERIFY(WaitForStop(4));
    const pid_t gdb = pid_t(qobject_cast<TGdbSession*>(Session())->GdbProcessId());
    QSet<QString> clockTexts;
    // Each clock tick records the label's text. Two distinct texts show the clock advanced while
    // gdb was frozen. The lambda captures by reference, so it is disconnected at the end.
    connect(frame_->Timer1, &QTimer::timeout, this, [&]() { clockTexts.insert(frame_->Label1->text()); });
    ::kill(gdb, SIGSTOP);
    QTimer::singleShot(3000, this, [gdb]() { ::kill(gdb, SIGCONT); });
    Key(Qt::Key_F10);
    // The step cannot finish while gdb sleeps, yet the clock goes on.
    QTRY_VERIFY_WITH_TIMEOUT(clockTexts.size() >= 2, 10000);
    QVERIFY2(WaitForStop(5), qPrintable(Status()));
    QVERIFY(Session()->IsActive());
    disconnect(frame_->Timer1, nullptr, this, nullptr);
}

void TestDebugger::missingGdbNamesThePackage()
{
    QVERIFY(OpenSample(QStringLiteral("steps32")));
    // gdb is pointed at a path that does not exist, so the start fails and the status names the
    // package that provides gdb.
    frame_->Debug->GdbProgram = d_->Env().Work(QStringLiteral("no-such-gdb"));
    Key(Qt::Key_F5);
    QTRY_VERIFY(Status().contains(QStringLiteral("Debian package gdb")));
    QVERIFY(!Session()->IsActive());
}

// A DOS program goes to the workbench's DOS machine; a .COM is taken when there is no .exe.
void TestDebugger::dosComWithoutExeIsDebugged()
{
    QVERIFY(WriteFile(d_->Env().Work(QStringLiteral("old.asm")), "mov ax, 4C03h\r\nint 21h\r\n"));
    // The upper-case OLD.COM is the only program beside old.asm, with no .exe at all.
    QVERIFY(WriteFile(d_->Env().Work(QStringLiteral("OLD.COM")), QByteArray::fromHex("b8034ccd21")));
    frame_->OpenSourceFile(d_->Env().Work(QStringLiteral("old.asm")));
    frame_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frame_));
    Key(Qt::Key_F5);
    QVERIFY2(d_->WaitForEnd(), qPrintable(Status()));
    // The program went to the DOS session rather than gdb, and its exit status reaches the status
    // bar.
    QVERIFY(qobject_cast<TDosSession*>(Session()));
    QCOMPARE(Status(), QStringLiteral("The program exited with status 3."));
}

void TestDebugger::argumentsAreKept()
{
    // The handler answers the next QInputDialog with arguments containing a quoted pair and
    // accepts it.
    WhenModal<QInputDialog>([](QInputDialog* dialog) {
        dialog->setTextValue(QStringLiteral("one \"two three\""));
        dialog->accept();
    });
    frame_->Debug->Arguments1->trigger();
    // The arguments are kept both in Settings and in the ini file under Debug/Arguments, with the
    // quotes intact.
    QCOMPARE(Settings.DebugArguments, QStringLiteral("one \"two three\""));
    QCOMPARE(TIniFile().ReadString(QStringLiteral("Debug"), QStringLiteral("Arguments"), QString()),
             QStringLiteral("one \"two three\""));
}

QTEST_MAIN(TestDebugger)
#include "tst_debugger.moc"
