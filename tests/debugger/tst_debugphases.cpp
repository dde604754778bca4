#include "CpuPanes.h"
#include "CpuWindow.h"
#include "DebugCommands.h"
#include "DebugDriver.h"
#include "MDIEdit.h"
#include "MDIFrame.h"

#include <QLabel>
#include <QLineEdit>
#include <QtTest>
#include <memory>

// The phases of a debugging session as the Debug menu and the CPU window show them, for a Linux
// program under gdb and a DOS program on the workbench's own machine: which items act in each
// phase, where the first run stops, and what the CPU window shows of a new program before its
// first stop.
class TestDebugPhases : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void itemsFollowThePhase_data();
    void itemsFollowThePhase();
    void firstRunStopsAtFirstLine_data();
    void firstRunStopsAtFirstLine();
    void newStartEmptiesCpuWindow_data();
    void newStartEmptiesCpuWindow();
    void memoryBoxInNewProgram_data();
    void memoryBoxInNewProgram();

private:
    // A Linux sample (DosProgram empty) or a DOS program of the machine's corpus, built and open.
    TEditForm* Open(const QString& source, const QString& dosProgram)
    {
        return dosProgram.isEmpty() ? d_->OpenSample(source) : d_->OpenDosProgram(source, dosProgram);
    }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { d_->Key(key, modifiers); }
    bool WaitForStop(int line) { return d_->WaitForStop(line); }
    QString Status() const { return d_->Status(); }
    TDebugBackEnd::TPhase Phase() const { return d_->Session()->Phase(); }
    TCpuWindow* Cpu() const { return frame_->Debug->CpuWindow(); }
    // The names of the Debug menu's items that are enabled, in the menu's order.
    QStringList EnabledItems() const;
    // The CPU window's panes, with how many rows each shows.
    QList<std::pair<QWidget*, int>> Panes() const;

    std::unique_ptr<TDebugDriver> d_;
    TFrameForm* frame_ = nullptr;
};

void TestDebugPhases::initTestCase()
{
    // The set-up installs the debugger and the toolchain: their absence is a failure here.
    for (const char* tool : {"gdb", "nasm", "ld"})
        QVERIFY2(!QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty(), tool);
}

void TestDebugPhases::init()
{
    d_ = std::make_unique<TDebugDriver>();
    frame_ = d_->Frame();
    QVERIFY(QTest::qWaitForWindowActive(frame_));
}

void TestDebugPhases::cleanup()
{
    d_.reset();
}

QStringList TestDebugPhases::EnabledItems() const
{
    const TDebugCommands* debug = frame_->Debug;
    const QList<std::pair<const char*, QAction*>> items{
        {"Start", debug->StartContinue1},   {"Step Over", debug->StepOver1},
        {"Step Into", debug->StepInto1},    {"Step Out", debug->StepOut1},
        {"Run to Cursor", debug->RunToCursor1}, {"Step Back", debug->StepBack1},
        {"Toggle Breakpoint", debug->ToggleBreakpoint1}, {"Stop", debug->Stop1},
        {"Break", debug->Break1},           {"Arguments", debug->Arguments1}};
    QStringList enabled;
    for (const auto& [name, action] : items) {
        if (action->isEnabled())
            enabled += QString::fromLatin1(name);
    }
    return enabled;
}

QList<std::pair<QWidget*, int>> TestDebugPhases::Panes() const
{
    TCpuWindow* cpu = Cpu();
    return {{cpu->CodePane, cpu->CodePane->count()},
            {cpu->RegistersPane, cpu->RegistersPane->Table->rowCount()},
            {cpu->FlagsPane, cpu->FlagsPane->rowCount()},
            {cpu->StackPane, cpu->StackPane->rowCount()},
            {cpu->MemoryPane, cpu->MemoryPane->Table->rowCount()}};
}

// wait32.asm waits in a read once it runs, stepping.asm loops for ever: both run until broken.
void TestDebugPhases::itemsFollowThePhase_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("dosProgram");
    QTest::addColumn<QString>("phase");
    QTest::addColumn<QStringList>("enabled");
    const QStringList idle{"Start", "Step Over", "Step Into", "Step Out", "Toggle Breakpoint", "Arguments"};
    const QList<std::pair<const char*, QStringList>> phases{
        {"idle", idle},
        {"starting", {"Toggle Breakpoint", "Stop", "Arguments"}},
        {"running", {"Toggle Breakpoint", "Stop", "Break", "Arguments"}},
        {"stopped", {"Start", "Step Over", "Step Into", "Step Out", "Run to Cursor", "Toggle Breakpoint", "Stop",
                     "Arguments"}},
        {"stepped", {"Start", "Step Over", "Step Into", "Step Out", "Run to Cursor", "Step Back", "Toggle Breakpoint",
                     "Stop", "Arguments"}},
        {"ended", idle}};
    for (const auto& [phase, enabled] : phases) {
        QTest::addRow("Linux, %s", phase) << "wait32.asm" << "" << phase << enabled;
        QTest::addRow("DOS, %s", phase) << "stepping.asm" << "STEPPING.COM" << phase << enabled;
    }
}

// Each phase reached with the Debug menu's keys; both programs begin on line 4.
void TestDebugPhases::itemsFollowThePhase()
{
    QFETCH(QString, source);
    QFETCH(QString, dosProgram);
    QFETCH(QString, phase);
    QFETCH(QStringList, enabled);
    QVERIFY(Open(source, dosProgram));
    if (phase != u"idle") {
        Key(Qt::Key_F5);
        // Nothing has come back from the debugger yet: the program is starting.
        if (phase == u"starting")
            QCOMPARE(Phase(), TDebugBackEnd::TPhase::Starting);
        else
            QVERIFY2(WaitForStop(4), qPrintable(Status()));
    }
    if (phase == u"running") {
        Key(Qt::Key_F5);
        QTRY_COMPARE(Phase(), TDebugBackEnd::TPhase::Running);
    } else if (phase == u"stepped") {
        Key(Qt::Key_F10);
        QVERIFY2(WaitForStop(5), qPrintable(Status()));
    } else if (phase == u"ended") {
        Key(Qt::Key_F5, Qt::ShiftModifier);
        QVERIFY(d_->WaitForEnd());
    }
    QCOMPARE(EnabledItems(), enabled);
}

void TestDebugPhases::firstRunStopsAtFirstLine_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("dosProgram");
    QTest::addColumn<int>("line");
    QTest::newRow("Linux, 32 bits") << "steps32.asm" << "" << 4;
    QTest::newRow("DOS .COM") << "stepping.asm" << "STEPPING.COM" << 4;
    QTest::newRow("DOS .EXE with its header in the source") << "program.asm" << "PROGRAM.EXE" << 24;
    QTest::newRow("DOS .EXE in sections") << "sections.asm" << "SECTIONS.EXE" << 18;
}

// F5 without a breakpoint stops where the program begins, and F10 goes on from there.
void TestDebugPhases::firstRunStopsAtFirstLine()
{
    QFETCH(QString, source);
    QFETCH(QString, dosProgram);
    QFETCH(int, line);
    QVERIFY(Open(source, dosProgram));
    Key(Qt::Key_F5);
    QVERIFY2(WaitForStop(line), qPrintable(Status()));
    QCOMPARE(Status(), QStringLiteral("Stopped at line %1 of %2").arg(line).arg(source));
    Key(Qt::Key_F10);
    QVERIFY2(QTest::qWaitFor([this, line]() {
        return Phase() == TDebugBackEnd::TPhase::Stopped && d_->Session()->State().Line > line;
    }, 20000), qPrintable(Status()));
}

void TestDebugPhases::newStartEmptiesCpuWindow_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("dosProgram");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("afterRead"); // a line after the program's read
    QTest::newRow("Linux, waiting in a read") << "wait32.asm" << "" << 4 << 10;
    QTest::newRow("DOS, waiting for a key") << "echo.asm" << "ECHO.COM" << 3 << 6;
}

// A second start, to a breakpoint after a read: while the program waits for its input the CPU
// window shows nothing of the first session, greyed; Break brings the first stop.
void TestDebugPhases::newStartEmptiesCpuWindow()
{
    QFETCH(QString, source);
    QFETCH(QString, dosProgram);
    QFETCH(int, first);
    QFETCH(int, afterRead);
    TEditForm* editor = Open(source, dosProgram);
    QVERIFY(editor);
    Key(Qt::Key_F5);
    QVERIFY2(WaitForStop(first), qPrintable(Status()));
    for (const auto& [pane, rows] : Panes())
        QVERIFY2(pane->isEnabled() && (rows > 0 || pane == Cpu()->MemoryPane), pane->metaObject()->className());
    Key(Qt::Key_F5, Qt::ShiftModifier);
    QVERIFY(d_->WaitForEnd());
    editor->ShowLine(afterRead);
    Key(Qt::Key_F9);
    Key(Qt::Key_F5);
    QTRY_COMPARE(Phase(), TDebugBackEnd::TPhase::Running);
    for (const auto& [pane, rows] : Panes())
        QVERIFY2(!pane->isEnabled() && rows == 0, pane->metaObject()->className());
    QVERIFY(Cpu()->Jumps->text().isEmpty());
    Key(Qt::Key_Pause, Qt::ControlModifier);
    QTRY_COMPARE(Phase(), TDebugBackEnd::TPhase::Stopped);
    for (const auto& [pane, rows] : Panes())
        QVERIFY2(pane->isEnabled() && (rows > 0 || pane == Cpu()->MemoryPane), pane->metaObject()->className());
}

void TestDebugPhases::memoryBoxInNewProgram_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("dosProgram");
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("next");
    QTest::addColumn<QString>("nextDosProgram");
    QTest::addColumn<int>("nextFirst");
    QTest::addColumn<bool>("known"); // whether the next program has the label
    QTest::newRow("Linux, a label of both programs") << "steps32.asm" << "" << "msg" << "steps64.asm" << "" << 4 << true;
    QTest::newRow("Linux, a label of the first only") << "steps32.asm" << "" << "msg" << "loop64.asm" << "" << 4 << false;
    QTest::newRow("DOS, a label of the first only") << "stepping.asm" << "STEPPING.COM" << "value" << "hello.asm"
                                                    << "HELLO.COM" << 3 << false;
}

// The memory box keeps its label for the next program: the pane shows that program's memory
// there, or says that the label means nothing in it.
void TestDebugPhases::memoryBoxInNewProgram()
{
    QFETCH(QString, source);
    QFETCH(QString, dosProgram);
    QFETCH(QString, label);
    QFETCH(QString, next);
    QFETCH(QString, nextDosProgram);
    QFETCH(int, nextFirst);
    QFETCH(bool, known);
    QVERIFY(Open(source, dosProgram));
    Key(Qt::Key_F5);
    QVERIFY2(WaitForStop(4), qPrintable(Status()));
    TMemoryPane* memory = Cpu()->MemoryPane;
    memory->Address->setText(label);
    QTest::keyClick(memory->Address, Qt::Key_Return);
    QTRY_VERIFY(memory->Table->rowCount() > 0);
    Key(Qt::Key_F5, Qt::ShiftModifier);
    QVERIFY(d_->WaitForEnd());
    QVERIFY(Open(next, nextDosProgram));
    Key(Qt::Key_F5);
    QVERIFY2(WaitForStop(nextFirst), qPrintable(Status()));
    QCOMPARE(memory->Address->text(), label);
    QCOMPARE(memory->Table->rowCount() > 0, known);
    QCOMPARE(memory->Note->isVisibleTo(Cpu()), !known);
    if (!known)
        QVERIFY2(memory->Note->text().contains(u'"' + label + u'"'), qPrintable(memory->Note->text()));
}

QTEST_MAIN(TestDebugPhases)
#include "tst_debugphases.moc"
