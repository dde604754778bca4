#include "ConsoleWindow.h"
#include "DebugCommands.h"
#include "DebugDriver.h"
#include "GdbSession.h"
#include "MDIEdit.h"
#include "MDIFrame.h"

#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QtTest>

namespace {

bool HasGcc()
{
    return !QStandardPaths::findExecutable(QStringLiteral("gcc")).isEmpty();
}

// Two calls of printf whose values nobody uses: each call is the last instruction of its line.
const QByteArray TwoPrints = "#include <stdio.h>\n"
                             "int main(void) {\n"
                             "    int a = 1;\n"
                             "    printf(\"a=%d\\n\", a);\n"
                             "    a = 2;\n"
                             "    printf(\"a=%d\\n\", a);\n"
                             "    return a;\n"
                             "}\n";

// Given an argument, waits for a line of input.
const QByteArray MaybeWaits = "#include <stdio.h>\n"
                              "int main(int argc, char** argv) {\n"
                              "    if (argc > 1)\n"
                              "        getchar();\n"
                              "    puts(\"done\");\n"
                              "    return 2;\n"
                              "}\n";

const QByteArray ExitsWith5 = "global _start\n"
                              "section .text\n"
                              "_start:\n"
                              "    mov eax, 60\n"
                              "    mov edi, 5\n"
                              "    syscall\n";

// Writes Source as Name in the work folder, builds it with line information (or without any
// symbols when Stripped), and opens it in D; null when it could not be built.
TEditForm* BuildAndOpen(TDebugDriver& d, const QString& name, const QByteArray& source, bool stripped)
{
    const QString path = d.Env().Work(name);
    const QString base = path.left(path.lastIndexOf(u'.'));
    if (!WriteFile(path, source))
        return nullptr;
    if (!stripped)
        return TDebugDriver::Build(path) ? d.OpenEditor(path) : nullptr;
    const bool built = name.endsWith(QStringLiteral(".c"))
        ? TDebugDriver::Tool(QStringLiteral("gcc"), {QStringLiteral("-s"), QStringLiteral("-O0"), QStringLiteral("-o"),
                                                     base + QStringLiteral(".exe"), path})
        : TDebugDriver::Tool(QStringLiteral("nasm"), {QStringLiteral("-f"), QStringLiteral("elf64"), QStringLiteral("-o"),
                                                      base + QStringLiteral(".o"), path})
            && TDebugDriver::Tool(QStringLiteral("ld"), {QStringLiteral("-s"), QStringLiteral("-o"),
                                                         base + QStringLiteral(".exe"), base + QStringLiteral(".o")});
    return built ? d.OpenEditor(path) : nullptr;
}

// Until D's program is stopped again at another instruction than Pc.
bool WaitForStepFrom(TDebugDriver& d, quint64 pc)
{
    return QTest::qWaitFor([&d, pc]() {
        return d.Session()->Phase() == TDebugBackEnd::TPhase::Stopped && d.Session()->State().Pc != pc;
    }, 20000);
}

} // namespace

// Programs built in the test beyond the samples, where gdb's record, symbols or the system fall
// short: C library calls the record cannot follow, programs without symbols, programs that
// cannot be started. Over the real gdb, driven by keys.
class TestDebuggerBuilds : public QObject {
    Q_OBJECT

private slots:
    void stepOverPrintfEndsOnTheNextLine_data();
    void stepOverPrintfEndsOnTheNextLine();
    void programWithoutSymbols_data();
    void programWithoutSymbols();
    void failedStartSaysItOnce_data();
    void failedStartSaysItOnce();
};

void TestDebuggerBuilds::stepOverPrintfEndsOnTheNextLine_data()
{
    QTest::addColumn<bool>("fromBreakpoint");
    QTest::newRow("from the first stop") << false;
    QTest::newRow("from a breakpoint on the printf line") << true;
}

// Where the record cannot follow printf (string instructions of the C library), the step leaves
// the call by hand; the call returns to the first instruction of the next line, which ends it.
void TestDebuggerBuilds::stepOverPrintfEndsOnTheNextLine()
{
    QFETCH(bool, fromBreakpoint);
    if (!HasGcc())
        QSKIP("gcc builds the C program; the set-up installs it with g++");
    TDebugDriver d;
    QVERIFY(QTest::qWaitForWindowActive(d.Frame()));
    TEditForm* editor = BuildAndOpen(d, QStringLiteral("twoprints.c"), TwoPrints, false);
    QVERIFY(editor);
    if (fromBreakpoint) {
        QVERIFY2(d.RunToBreakpoint(editor, 4), qPrintable(d.Status()));
    } else {
        d.Key(Qt::Key_F10);
        QVERIFY2(d.WaitForStop(3), qPrintable(d.Status()));
        d.Key(Qt::Key_F10);
        QVERIFY2(d.WaitForStop(4), qPrintable(d.Status()));
    }
    for (int line : {5, 6, 7}) {
        d.Key(Qt::Key_F10);
        QVERIFY2(d.WaitForStop(line), qPrintable(d.Status()));
    }
    QTRY_VERIFY(d.Frame()->Debug->Console()->Output->toPlainText().contains(QStringLiteral("a=1\na=2\n")));
    d.Key(Qt::Key_F5);
    QVERIFY2(d.WaitForEnd(), qPrintable(d.Status()));
    QCOMPARE(d.Status(), QStringLiteral("The program exited with status 2."));
}

void TestDebuggerBuilds::programWithoutSymbols_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<int>("command"); // the first command's key: F5 runs, F10 and F11 step; Pause: F5, then Break
    QTest::addColumn<int>("steps");   // taken after the first stop, before F5
    QTest::addColumn<QString>("end");
    QTest::newRow("C, F5 runs to the end") << "nosyms.c" << MaybeWaits << int(Qt::Key_F5) << 0
                                           << "The program exited with status 2.";
    // The C program begins in the dynamic loader, whose first instruction calls its start.
    QTest::newRow("C, F11 steps by instruction") << "nosyms.c" << MaybeWaits << int(Qt::Key_F11) << 1
                                                 << "The program exited with status 2.";
    QTest::newRow("C, F10 stops at the first instruction") << "nosyms.c" << MaybeWaits << int(Qt::Key_F10) << 0
                                                           << "The program exited with status 2.";
    QTest::newRow("C, Break stops a waiting program") << "nosyms.c" << MaybeWaits << int(Qt::Key_Pause) << 0
                                                      << "Debugging stopped.";
    QTest::newRow("NASM, F10 steps by instruction") << "nosyms64.asm" << ExitsWith5 << int(Qt::Key_F10) << 2
                                                    << "The program exited with status 5.";
}

// A program built without symbols has no line to stop at: a step goes by instruction, F5 runs
// to the end, and every command ends in a stop, an end or a message.
void TestDebuggerBuilds::programWithoutSymbols()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, source);
    QFETCH(int, command);
    QFETCH(int, steps);
    QFETCH(QString, end);
    if (name.endsWith(QStringLiteral(".c")) && !HasGcc())
        QSKIP("gcc builds the C program; the set-up installs it with g++");
    TDebugDriver d;
    QVERIFY(QTest::qWaitForWindowActive(d.Frame()));
    QVERIFY(BuildAndOpen(d, name, source, true));
    if (command == Qt::Key_Pause) {
        TDebugDriver::SetArguments(QStringLiteral("wait"));
        d.Key(Qt::Key_F5);
        QTRY_COMPARE(d.Status(), QStringLiteral("Running\u2026"));
        d.Key(Qt::Key_Pause, Qt::ControlModifier);
        QTRY_COMPARE(d.Session()->Phase(), TDebugBackEnd::TPhase::Stopped);
        QVERIFY2(d.Status().startsWith(QStringLiteral("SIGINT")), qPrintable(d.Status()));
        d.Key(Qt::Key_F5, Qt::ShiftModifier);
    } else if (command != Qt::Key_F5) {
        d.Key(command);
        QTRY_COMPARE(d.Session()->Phase(), TDebugBackEnd::TPhase::Stopped);
        QCOMPARE(d.Session()->State().Line, 0);
        QVERIFY2(d.Status().startsWith(QStringLiteral("Stopped at 0x")), qPrintable(d.Status()));
        for (int step = 0; step < steps; ++step) {
            d.Key(command);
            QVERIFY2(WaitForStepFrom(d, d.Session()->State().Pc), qPrintable(d.Status()));
        }
        d.Key(Qt::Key_F5);
    } else {
        d.Key(Qt::Key_F5);
    }
    QVERIFY2(d.WaitForEnd(), qPrintable(d.Status()));
    QCOMPARE(d.Status(), end);
}

void TestDebuggerBuilds::failedStartSaysItOnce_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("stopAtEntry");
    QTest::addColumn<bool>("breakpoint");
    QTest::newRow("started to its first line") << "steps32.asm" << false << false;
    QTest::newRow("started by a step") << "steps32.asm" << true << false;
    QTest::newRow("started to a breakpoint") << "steps32.asm" << false << true;
    QTest::newRow("started by a step, without symbols") << "nosyms64.asm" << true << false;
    QTest::newRow("run without symbols") << "nosyms64.asm" << false << false;
}

// A program that cannot be run once gdb starts it (its execute bit gone after the Debug menu
// looked) ends the session with gdb's one message, said once.
void TestDebuggerBuilds::failedStartSaysItOnce()
{
    QFETCH(QString, name);
    QFETCH(bool, stopAtEntry);
    QFETCH(bool, breakpoint);
    TDebugDriver d;
    QVERIFY(QTest::qWaitForWindowActive(d.Frame()));
    TEditForm* editor = name.startsWith(QStringLiteral("nosyms")) ? BuildAndOpen(d, name, ExitsWith5, true)
                                                                   : d.OpenSample(name);
    QVERIFY(editor);
    const QString program = editor->FileName.left(editor->FileName.lastIndexOf(u'.')) + QStringLiteral(".exe");
    QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner));
    TGdbSession session(nullptr);
    QSignalSpy messages(&session, &TDebugBackEnd::Message);
    QSignalSpy ended(&session, &TDebugBackEnd::Ended);
    const QList<TBreakpoint> breakpoints = breakpoint ? QList<TBreakpoint>{{editor->FileName, 7}} : QList<TBreakpoint>();
    session.Start({program, editor->FileName, {}, d.Env().WorkDir(), QString(), breakpoints, stopAtEntry});
    QTRY_VERIFY(!session.IsActive());
    QCOMPARE(ended.size(), 1);
    QVERIFY2(ended[0][0].toString().contains(QStringLiteral("126")), qPrintable(ended[0][0].toString()));
    QCOMPARE(messages.size(), 0);
}

QTEST_MAIN(TestDebuggerBuilds)
#include "tst_debuggerbuilds.moc"
