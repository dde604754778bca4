#include "CpuPanes.h"
#include "CpuWindow.h"
#include "DebugCommands.h"
#include "DebugDriver.h"
#include "DosScreen.h"
#include "DosSession.h"
#include "MDIEdit.h"
#include "MDIFrame.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>
#include <memory>

namespace {

// The program's screen, as its memory holds it.
QString ScreenText(const TDebugBackEnd* session)
{
    const auto* dos = qobject_cast<const TDosSession*>(session);
    QString text;
    const QByteArray cells = dos ? dos->Screen().Text : QByteArray();
    for (qsizetype i = 0; i < cells.size(); i += 2)
        text += QChar(cells[i]);
    return text;
}

} // namespace

// DOS programs stepped on the workbench's own DOS machine, driven by the Debug menu's keys as a
// learner would: stops on source lines from the assembler's listing, steps over and into calls
// and interrupts, registers, flags, the stack and memory, Step Back, Break and faults.
class TestDosDebugger : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void breakpointStopsOnListingLine_data();
    void breakpointStopsOnListingLine();
    void stepsThroughCallsAndInterrupts();
    void stepOverCall();
    void jumpsTakenAfterCompareAndSubtract();
    void stateAfterSteps();
    void stepBackAcrossInterrupt();
    void breakStopsEndlessLoop();
    void divideErrorStopsOnItsLine();
    void programEndsWithItsReturnCode();
    void screenShowsTextAndTakesKeys();
    void stepOverInterruptThatWaitsForKeys();

private:
    TEditForm* Open(const QString& source, const QString& program) { return d_->OpenDosProgram(source, program); }
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { d_->Key(key, modifiers); }
    bool WaitForStop(int line) { return d_->WaitForStop(line); }
    QString Status() const { return d_->Status(); }
    TCpuWindow* Cpu() const { return frame_->Debug->CpuWindow(); }
    QString CurrentCodeRow() const;
    QString RegisterRow(const QString& name) const;

    std::unique_ptr<TDebugDriver> d_;
    TFrameForm* frame_ = nullptr;
};

void TestDosDebugger::initTestCase()
{
    if (QStandardPaths::findExecutable(QStringLiteral("nasm")).isEmpty())
        QSKIP("nasm is not installed (package nasm)");
}

void TestDosDebugger::init()
{
    d_ = std::make_unique<TDebugDriver>();
    frame_ = d_->Frame();
    QVERIFY(QTest::qWaitForWindowActive(frame_));
}

void TestDosDebugger::cleanup()
{
    d_.reset();
}

QString TestDosDebugger::CurrentCodeRow() const
{
    for (int row = 0; row < Cpu()->CodePane->count(); ++row) {
        if (Cpu()->CodePane->item(row)->text().startsWith(u'\u25BA'))
            return Cpu()->CodePane->item(row)->text();
    }
    return {};
}

// The registers pane's value beside a register's name.
QString TestDosDebugger::RegisterRow(const QString& name) const
{
    QTableWidget* table = Cpu()->RegistersPane->Table;
    for (int row = 0; row < table->rowCount(); ++row) {
        if (table->item(row, 0)->text() == name)
            return table->item(row, 1)->text();
    }
    return {};
}

void TestDosDebugger::breakpointStopsOnListingLine_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("program");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("name");
    QTest::addColumn<quint64>("value");
    QTest::newRow(".COM, ORG 100h") << "stepping.asm" << "STEPPING.COM" << 6 << "ax" << quint64(10);
    QTest::newRow("MZ .EXE with its header in the source") << "program.asm" << "PROGRAM.EXE" << 27 << "dx" << quint64(0);
}

void TestDosDebugger::breakpointStopsOnListingLine()
{
    QFETCH(QString, source);
    QFETCH(QString, program);
    QFETCH(int, line);
    QFETCH(QString, name);
    QFETCH(quint64, value);
    TEditForm* editor = Open(source, program);
    QVERIFY(editor);
    QVERIFY2(d_->RunToBreakpoint(editor, line), qPrintable(Status()));
    QCOMPARE(d_->Register(name), value);
    QCOMPARE(Status(), QStringLiteral("Stopped at line %1 of %2").arg(line).arg(source));
    // The code pane shows segment:offset and the source line above its instruction.
    QVERIFY2(CurrentCodeRow().contains(QRegularExpression(QStringLiteral("[0-9A-F]{4}:[0-9A-F]{4}"))),
             qPrintable(CurrentCodeRow()));
}

void TestDosDebugger::stepsThroughCallsAndInterrupts()
{
    QVERIFY(Open(QStringLiteral("stepping.asm"), QStringLiteral("STEPPING.COM")));
    Key(Qt::Key_F10);
    QVERIFY2(WaitForStop(4), qPrintable(Status()));
    Key(Qt::Key_F11);
    QVERIFY2(WaitForStop(5), qPrintable(Status()));
    Key(Qt::Key_F11); // into the call
    QVERIFY2(WaitForStop(14), qPrintable(Status()));
    Key(Qt::Key_F11, Qt::ShiftModifier); // and out of it again
    QVERIFY2(WaitForStop(6), qPrintable(Status()));
    QCOMPARE(d_->Register(QStringLiteral("ax")), quint64(10));
    for (int line = 7; line <= 11; ++line) {
        Key(Qt::Key_F10);
        QVERIFY2(WaitForStop(line), qPrintable(Status()));
    }
    Key(Qt::Key_F10); // over int 21h AH=02h
    QVERIFY2(WaitForStop(12), qPrintable(Status()));
    QTRY_VERIFY(ScreenText(d_->Session()).contains(u'*'));
}

void TestDosDebugger::stepOverCall()
{
    QVERIFY(Open(QStringLiteral("stepping.asm"), QStringLiteral("STEPPING.COM")));
    Key(Qt::Key_F10);
    QVERIFY2(WaitForStop(4), qPrintable(Status()));
    Key(Qt::Key_F10);
    QVERIFY2(WaitForStop(5), qPrintable(Status()));
    Key(Qt::Key_F10);
    QVERIFY2(WaitForStop(6), qPrintable(Status()));
    QCOMPARE(d_->Register(QStringLiteral("ax")), quint64(10));
}

void TestDosDebugger::jumpsTakenAfterCompareAndSubtract()
{
    TEditForm* editor = Open(QStringLiteral("jumps.asm"), QStringLiteral("JUMPS.COM"));
    QVERIFY(editor);
    QVERIFY2(d_->RunToBreakpoint(editor, 5), qPrintable(Status()));
    QVERIFY2(CurrentCodeRow().endsWith(QStringLiteral("; taken")), qPrintable(CurrentCodeRow()));
    QCOMPARE(d_->Register(QStringLiteral("flags")) & 0x40, quint64(0x40)); // ZF
    Key(Qt::Key_F10);
    QVERIFY2(WaitForStop(7), qPrintable(Status()));
    Key(Qt::Key_F10);
    QVERIFY2(WaitForStop(8), qPrintable(Status()));
    QVERIFY2(CurrentCodeRow().endsWith(QStringLiteral("; not taken")), qPrintable(CurrentCodeRow()));
    QCOMPARE(d_->Register(QStringLiteral("flags")) & 0x81, quint64(0x81)); // SF and CF
    QCOMPARE(d_->Register(QStringLiteral("ax")), quint64(0xFFFF));
    Key(Qt::Key_F10);
    QVERIFY2(WaitForStop(9), qPrintable(Status()));
    Key(Qt::Key_F5);
    QVERIFY2(d_->WaitForEnd(), qPrintable(Status()));
    QCOMPARE(Status(), QStringLiteral("The program exited with status 255."));
}

void TestDosDebugger::stateAfterSteps()
{
    TEditForm* editor = Open(QStringLiteral("stepping.asm"), QStringLiteral("STEPPING.COM"));
    QVERIFY(editor);
    QVERIFY2(d_->RunToBreakpoint(editor, 7), qPrintable(Status()));
    // cmp ax, 10 with AX 10: the zero flag set, the byte halves shown.
    QCOMPARE(d_->Register(QStringLiteral("flags")) & 0x40, quint64(0x40));
    Cpu()->RegistersPane->Parts->setChecked(true);
    QCOMPARE(RegisterRow(QStringLiteral("AL")), QStringLiteral("0A"));
    QCOMPARE(RegisterRow(QStringLiteral("CS")).size(), 4);
    const quint64 sp = d_->Register(QStringLiteral("sp"));
    Key(Qt::Key_F10); // push ax
    QVERIFY2(WaitForStop(8), qPrintable(Status()));
    QCOMPARE(d_->Register(QStringLiteral("sp")), sp - 2);
    QTableWidget* stack = Cpu()->StackPane;
    QCOMPARE(stack->item(0, 2)->text(), QStringLiteral("000A"));
    QVERIFY(stack->item(0, 1)->text().contains(u':'));
    // The memory pane on the program's variable: the write is highlighted.
    Cpu()->MemoryPane->Address->setText(QStringLiteral("value"));
    QTest::keyClick(Cpu()->MemoryPane->Address, Qt::Key_Return);
    QTRY_COMPARE(Cpu()->MemoryPane->Table->item(0, 1)->text(), QStringLiteral("00"));
    Key(Qt::Key_F10); // mov [value], ax
    QVERIFY2(WaitForStop(9), qPrintable(Status()));
    QTRY_COMPARE(Cpu()->MemoryPane->Table->item(0, 1)->text(), QStringLiteral("0A"));
    QVERIFY(Cpu()->MemoryPane->Table->item(0, 1)->background() != QBrush());
    QVERIFY(Cpu()->MemoryPane->Table->item(0, 0)->text().contains(u':'));
}

void TestDosDebugger::stepBackAcrossInterrupt()
{
    TEditForm* editor = Open(QStringLiteral("stepping.asm"), QStringLiteral("STEPPING.COM"));
    QVERIFY(editor);
    QVERIFY2(d_->RunToBreakpoint(editor, 11), qPrintable(Status()));
    const quint64 ax = d_->Register(QStringLiteral("ax"));
    Key(Qt::Key_F10);
    QVERIFY2(WaitForStop(12), qPrintable(Status()));
    Key(Qt::Key_F11, Qt::ControlModifier | Qt::ShiftModifier);
    QVERIFY2(WaitForStop(11), qPrintable(Status()));
    QCOMPARE(d_->Register(QStringLiteral("ax")), ax);
    Key(Qt::Key_F10); // and forward over it again
    QVERIFY2(WaitForStop(12), qPrintable(Status()));
}

void TestDosDebugger::breakStopsEndlessLoop()
{
    QVERIFY(Open(QStringLiteral("stepping.asm"), QStringLiteral("STEPPING.COM")));
    Key(Qt::Key_F5);
    // Once it has written its star it is in the loop.
    QTRY_VERIFY(ScreenText(d_->Session()).contains(u'*'));
    QVERIFY(frame_->Debug->Break1->isEnabled());
    Key(Qt::Key_Pause, Qt::ControlModifier); // Ctrl+Break
    QVERIFY2(WaitForStop(17), qPrintable(Status()));
    Key(Qt::Key_F5, Qt::ShiftModifier);
    QVERIFY(d_->WaitForEnd());
    QCOMPARE(Status(), QStringLiteral("Debugging stopped."));
    // A new start after Stop begins the program again.
    Key(Qt::Key_F10);
    QVERIFY2(WaitForStop(4), qPrintable(Status()));
}

void TestDosDebugger::divideErrorStopsOnItsLine()
{
    QVERIFY(Open(QStringLiteral("divide.asm"), QStringLiteral("DIVIDE.COM")));
    Key(Qt::Key_F5);
    QVERIFY2(WaitForStop(8), qPrintable(Status()));
    QVERIFY2(Status().startsWith(QStringLiteral("Divide error at ")), qPrintable(Status()));
    Key(Qt::Key_F5);
    QVERIFY2(d_->WaitForEnd(), qPrintable(Status()));
    QCOMPARE(Status(), QStringLiteral("The program was ended: Divide error."));
}

void TestDosDebugger::programEndsWithItsReturnCode()
{
    QVERIFY(Open(QStringLiteral("program.asm"), QStringLiteral("PROGRAM.EXE")));
    Key(Qt::Key_F5);
    QVERIFY2(d_->WaitForEnd(), qPrintable(Status()));
    QCOMPARE(Status(), QStringLiteral("The program exited with status 3."));
    QVERIFY(ScreenText(d_->Session()).contains(QStringLiteral("Hello from an MZ program")));
    QVERIFY(!frame_->Debug->Console());
}

void TestDosDebugger::screenShowsTextAndTakesKeys()
{
    QVERIFY(Open(QStringLiteral("echo.asm"), QStringLiteral("ECHO.COM")));
    Key(Qt::Key_F5);
    QTRY_VERIFY(Status().contains(QStringLiteral("waits for a key")));
    TDosScreen* screen = frame_->Debug->DosScreen();
    QVERIFY(screen && screen->isVisible());
    QCOMPARE(screen->windowTitle(), QStringLiteral("DOS screen - ECHO.COM"));
    // Each key shows as it is typed, before Enter; Backspace takes the last one off again.
    QTest::keyClicks(screen, QStringLiteral("okx"));
    QTRY_VERIFY(ScreenText(d_->Session()).startsWith(QStringLiteral("okx ")));
    QTest::keyClick(screen, Qt::Key_Backspace);
    QTRY_VERIFY(ScreenText(d_->Session()).startsWith(QStringLiteral("ok  ")));
    QTest::keyClick(screen, Qt::Key_Return);
    QVERIFY2(d_->WaitForEnd(), qPrintable(Status()));
    QVERIFY2(ScreenText(d_->Session()).contains(QStringLiteral("[ok]")), qPrintable(ScreenText(d_->Session()).simplified()));
}

// F10 over an INT 21h that reads a line waits for the keys, then stops after the INT.
void TestDosDebugger::stepOverInterruptThatWaitsForKeys()
{
    TEditForm* editor = Open(QStringLiteral("echo.asm"), QStringLiteral("ECHO.COM"));
    QVERIFY(editor);
    QVERIFY2(d_->RunToBreakpoint(editor, 5), qPrintable(Status()));
    Key(Qt::Key_F10);
    QTRY_VERIFY(Status().contains(QStringLiteral("waits for a key")));
    QTest::keyClicks(frame_->Debug->DosScreen(), QStringLiteral("abc"));
    QVERIFY(d_->Session()->Phase() == TDebugBackEnd::TPhase::Running);
    QTest::keyClick(frame_->Debug->DosScreen(), Qt::Key_Return);
    QVERIFY2(WaitForStop(6), qPrintable(Status()));
    QCOMPARE(d_->Register(QStringLiteral("ax")) >> 8, quint64(0x0A));
}

QTEST_MAIN(TestDosDebugger)
#include "tst_dosdebugger.moc"
