/*
 * Tests how the consoles that run tools turn lines naming a source file and line into links, and
 * how those links lead into the editor. Most tests write a shell script into the isolated work
 * folder, start it with WinExec, find its console with ConsoleOf, and wait with ShowsEnd until
 * both the title and the output show the exit status. Links are checked by their look, by the keys
 * that move a selection between them, and by the TSourceLineChoices::Chosen or
 * TConsoleLinks::SourceLineChosen signals, whose first arguments are the absolute file and the
 * line. Other tests drive the frame: the Asm, Make and Run buttons, F8 over the errors, the Window
 * menu and the status bar note. init gives each test a fresh environment and settings; cleanup
 * closes every console before closing the workbench.
 */
#include "ConsoleLinks.h"
#include "ConsoleRows.h"
#include "ConsoleWindow.h"
#include "LineColumn.h"
#include "MDIEdit.h"
#include "MDIFrame.h"
#include "ProgramStarter.h"
#include "TestSupport.h"
#include "TextArea.h"
#include "WorkbenchFixture.h"

#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMdiArea>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTextBlock>
#include <QtTest>
#include <memory>

namespace {

// The one visible console of a command line whose title starts with it; null until there is one.
TConsoleWindow* ConsoleOf(const QString& commandLine)
{
    // Scans the top-level widgets and returns the first visible console whose CommandLine() equals
    // the given text; hidden consoles are skipped.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* console = qobject_cast<TConsoleWindow*>(window);
        if (console && console->isVisible() && console->CommandLine() == commandLine)
            return console;
    }
    return nullptr;
}

// Returns the first block whose text starts with the given text, or an invalid block when none
// does.
QTextBlock LineOf(QPlainTextEdit* text, const QString& start)
{
    for (QTextBlock block = text->document()->firstBlock(); block.isValid(); block = block.next()) {
        if (block.text().startsWith(start))
            return block;
    }
    return {};
}

void DoubleClickLine(QPlainTextEdit* text, const QTextBlock& block)
{
    QTextCursor cursor(block);
    // Moves two characters into the line so the double click lands on its text rather than on its
    // left edge.
    cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::MoveAnchor, 2);
    // The click goes to the viewport, where a QPlainTextEdit receives its mouse events, at the
    // middle of that character's cursor rectangle.
    QTest::mouseDClick(text->viewport(), Qt::LeftButton, {}, text->cursorRect(cursor).center());
}

// Whether the run has ended and all its output is shown: the title tells the ending at once,
// the output comes in batches.
bool ShowsEnd(TConsoleWindow* console, int status)
{
    // For status 1 the title must end with "[exit 1]" and the text with "[exited with status
    // 1]\n".
    return console->windowTitle().endsWith(QStringLiteral("[exit %1]").arg(status))
        && console->Output->toPlainText().endsWith(QStringLiteral("[exited with status %1]\n").arg(status));
}

// Whether the whole line shows underlined in the link colour.
bool ShowsAsLink(QPlainTextEdit* text, const QTextBlock& block)
{
    // Checks the layout's format ranges; block.length() counts the block separator, so for "done"
    // (length 5) a range must start at 0 and span 4 characters to cover the whole line.
    for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
        if (range.start == 0 && range.length == block.length() - 1 && range.format.fontUnderline()
            && range.format.foreground().color() == text->palette().color(QPalette::Link))
            return true;
    }
    return false;
}

} // namespace

class TestSourceLinks : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void errorLinesShowAsLinksAndKeysMoveBetweenThem();
    void failedAssemblyLeadsToTheSourceLine_data();
    void failedAssemblyLeadsToTheSourceLine();
    void missingSourceIsReported();
    void makeRunsInItsOwnFolder();
    void longLineIsOneLinkOrNone_data();
    void longLineIsOneLinkOrNone();
    void lineThatStopsBeingALinkLosesItsLook();
    void warningOnlyRunComesUp();
    void consolesAreInTheWindowMenu();
    void runConsoleTakesTheTyping();
    void nextErrorWalksTheErrors();
    void nextErrorFromTheConsole();
    void dosNamesLeadBackThroughTheDrives_data();
    void dosNamesLeadBackThroughTheDrives();
    void longNoteKeepsItsMessage_data();
    void longNoteKeepsItsMessage();

private:
    void ShowFrame(const QByteArray& settings = QByteArray());
    QString Write(const QString& name, const QByteArray& content, bool executable = false);
    void OpenWithOpenButton(const QString& name);
    TEditForm* EditorOf(const QString& name) const;

    std::unique_ptr<IsolatedEnvironment> env_;
    std::unique_ptr<TFrameForm> frame_;
};

void TestSourceLinks::initTestCase()
{
    // Keeps the application alive when cleanup closes the last window, so that the next test can
    // still run.
    QApplication::setQuitOnLastWindowClosed(false);
}

void TestSourceLinks::init()
{
    env_ = std::make_unique<IsolatedEnvironment>();
    Settings = TSettings();
}

void TestSourceLinks::cleanup()
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (qobject_cast<TConsoleWindow*>(window))
            window->close();
    }
    // Processes pending deferred deletions now, so that objects deleted with deleteLater during
    // the closing are gone before the next test starts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    CloseWorkbench(env_, frame_);
}

QString TestSourceLinks::Write(const QString& name, const QByteArray& content, bool executable)
{
    // The name is relative to the work folder; missing parent folders are made first.
    const QString path = env_->Work(name);
    QDir().mkpath(QFileInfo(path).path());
    WriteFile(path, content);
    if (executable)
        QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
    return path;
}

void TestSourceLinks::OpenWithOpenButton(const QString& name)
{
    // The handler is registered before the click because the click opens the dialog modally and
    // does not return until it closes.
    WhenModal<QFileDialog>([name](QFileDialog* dialog) {
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        // Typed, as a name set from outside loses against a file still selected in the list.
        edit->selectAll();
        QTest::keyClicks(edit, name);
        QTest::keyClick(edit, Qt::Key_Return);
    }, 60000); // a loaded machine can take long to show the dialog
    QTest::mouseClick(frame_->OpenButton, Qt::LeftButton);
}

TEditForm* TestSourceLinks::EditorOf(const QString& name) const
{
    for (int i = 0; i < frame_->MDIChildCount(); ++i) {
        // Matches FileName exactly; gives null when no editor has that file.
        if (frame_->MDIChildren(i)->FileName == name)
            return frame_->MDIChildren(i);
    }
    return nullptr;
}

void TestSourceLinks::errorLinesShowAsLinksAndKeysMoveBetweenThem()
{
    // Among two error lines the script prints a time and an address with a port, whose colons must
    // not make them links.
    const QString tool = Write("Sub/tool.sh",
                               "#!/bin/sh\necho 'Assembling at 12:30:45'\necho 'first.asm:3: error: one'\n"
                               "echo 'see https://example.org:8080/x'\necho '**Error** second.asm(5) two'\n"
                               "echo 'done'\n",
                               true);
    // The tool runs from Sub, so the relative names it prints belong to Sub.
    QVERIFY(QDir::setCurrent(env_->Work("Sub")));
    WinExec(tool, SW_SHOWNORMAL);
    TConsoleWindow* console = ConsoleOf(tool);
    QVERIFY(console);
    QTRY_VERIFY(ShowsEnd(console, 0));
    QPlainTextEdit* output = console->Output;
    const QList<std::pair<QString, bool>> looks{
        {"first.asm", true}, {"**Error**", true}, {"Assembling", false}, {"see", false}, {"done", false}};
    for (const auto& [start, link] : looks) {
        const QTextBlock line = LineOf(output, start);
        QVERIFY2(line.isValid(), qPrintable(start));
        QVERIFY2(ShowsAsLink(output, line) == link, qPrintable(start));
    }

    // Relative names are taken from the folder the tool ran in, whatever the current folder is now.
    QVERIFY(QDir::setCurrent(env_->WorkDir()));
    // Collects every choice made through the shared TSourceLineChoices instance.
    QSignalSpy chosen(TSourceLineChoices::Instance(), &TSourceLineChoices::Chosen);
    output->setFocus();
    // Down from the start selects the first link, the next Down the second; Return chooses it,
    // Down then wraps round to the first, and Up wraps back to the second.
    QTest::keyClick(output, Qt::Key_Down);
    QCOMPARE(output->textCursor().selectedText(), QString("first.asm:3: error: one"));
    QTest::keyClick(output, Qt::Key_Down);
    QCOMPARE(output->textCursor().selectedText(), QString("**Error** second.asm(5) two"));
    QTest::keyClick(output, Qt::Key_Return);
    QTest::keyClick(output, Qt::Key_Down);
    QCOMPARE(output->textCursor().selectedText(), QString("first.asm:3: error: one"));
    QTest::keyClick(output, Qt::Key_Up);
    QCOMPARE(output->textCursor().selectedText(), QString("**Error** second.asm(5) two"));
    // The keypad Enter chooses as Return does, so both choices name second.asm.
    QTest::keyClick(output, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(chosen.size(), 2);
    for (const QList<QVariant>& arguments : chosen)
        QCOMPARE(arguments, (QList<QVariant>{env_->Work("Sub/second.asm"), 5, "**Error** second.asm(5) two"}));

    // A line that names no source line leads nowhere.
    DoubleClickLine(output, LineOf(output, "done"));
    // Double-clicking "done" adds no choice; double-clicking the first error line adds the third.
    QCOMPARE(chosen.size(), 2);
    DoubleClickLine(output, LineOf(output, "first.asm"));
    QCOMPARE(chosen.size(), 3);
    QCOMPARE(chosen.last(), (QList<QVariant>{env_->Work("Sub/first.asm"), 3, "first.asm:3: error: one"}));
}

void TestSourceLinks::failedAssemblyLeadsToTheSourceLine_data()
{
    QTest::addColumn<QString>("printed"); // the name the assembler prints; %W is the work folder
    QTest::addColumn<int>("line");
    QTest::addColumn<bool>("alreadyOpen");
    QTest::addColumn<int>("shownLine");
    QTest::newRow("open already") << "%W/src/hello.asm" << 9 << true << 9;
    QTest::newRow("not open yet") << "%W/src/hello.asm" << 9 << false << 9;
    QTest::newRow("relative, other case, open already") << "Src/HELLO.ASM" << 9 << true << 9;
    QTest::newRow("relative, other case, not open yet") << "SRC/Hello.Asm" << 9 << false << 9;
    QTest::newRow("absolute, other case") << "%W/SRC/hello.ASM" << 9 << true << 9;
    QTest::newRow("past the end") << "%W/src/hello.asm" << 99 << true << 12;
    QTest::newRow("one past the last line end") << "%W/src/hello.asm" << 13 << true << 12;
    QTest::newRow("first line") << "src/hello.asm" << 1 << false << 1;
}

void TestSourceLinks::failedAssemblyLeadsToTheSourceLine()
{
    QFETCH(QString, printed);
    QFETCH(int, line);
    QFETCH(bool, alreadyOpen);
    QFETCH(int, shownLine);
    // %W becomes the work folder as the environment gives it, uncanonicalised.
    printed.replace("%W", env_->WorkDir());
    QByteArray lines;
    for (int i = 1; i <= 12; ++i)
        lines += "line " + QByteArray::number(i) + "\r\n";
    const QString source = Write("src/hello.asm", lines);
    const QString other = Write("other.asm", "other\r\n");
    // The fake assembler prints one error line naming the chosen file and line, then exits with
    // status 1.
    const QString assembler = Write("asm.sh",
                                    QStringLiteral("#!/bin/sh\necho Assembling\necho \"%1:%2: error: parser: instruction "
                                                   "expected\"\nexit 1\n")
                                        .arg(printed)
                                        .arg(line)
                                        .toUtf8(),
                                    true);
    // Written before the frame is made, so that the frame loads this Assembler command.
    WriteFile(env_->SettingsFile(), "[Command Lines]\nAssembler=" + assembler.toUtf8() + "\n");
    frame_ = std::make_unique<TFrameForm>();
    FrameForm = frame_.get();
    QVERIFY(ShowWorkbench(*frame_));
    // The test relies on Settings.MinAsm being true after the frame loads.
    QVERIFY(Settings.MinAsm);

    if (alreadyOpen)
        OpenWithOpenButton(source);
    // Opening other.asm last makes it the active window, so the link must lead to a file other
    // than the one assembled.
    OpenWithOpenButton(other);
    QCOMPARE(frame_->ActiveMDIChild(), EditorOf(other));
    // The assembler runs on the file of the active window; this one reports on the source.
    QTRY_VERIFY(frame_->AsmButton->isEnabled());
    // The relative rows expect src/hello.asm under the work folder, which is made current before
    // the click.
    QVERIFY(QDir::setCurrent(env_->WorkDir()));
    QTest::mouseClick(frame_->AsmButton, Qt::LeftButton);
    // Label3 shows the command line that was started, which is how its console is found.
    const QString commandLine = frame_->Label3->text();
    TConsoleWindow* console = ConsoleOf(commandLine);
    QVERIFY(console);
    QTRY_VERIFY(ShowsEnd(console, 1));
    // The console of the failed run is not minimised.
    QVERIFY(!console->isMinimized());

    // Editor count before the link is followed; an already open editor must be reused and not
    // duplicated.
    const int editors = frame_->MDIChildCount();
    DoubleClickLine(console->Output, LineOf(console->Output, printed));
    TEditForm* editor = frame_->ActiveMDIChild();
    QVERIFY(editor);
    QCOMPARE(editor->FileName, source);
    QCOMPARE(editor, EditorOf(source));
    QCOMPARE(frame_->MDIChildCount(), alreadyOpen ? editors : editors + 1);
    QCOMPARE(editor->windowTitle(), source);
    // Opening a file from a link sets LastDir to its folder with a trailing slash.
    if (!alreadyOpen)
        QCOMPARE(Settings.LastDir, env_->Work("src/"));
    const TTextArea* text = editor->Memo1;
    QCOMPARE(text->position(), text->buffer().LineStart(shownLine - 1));
    QVERIFY(!text->hasSelection());
    QCOMPARE(text->markedLine(), shownLine - 1);
    // Focus moves into the editor, so typing goes into the source at once.
    QTRY_COMPARE(QApplication::focusWidget(), editor->Memo1);
    // The line is marked, not selected: typing goes before it, and the mark goes.
    QTest::keyClick(editor->Memo1, Qt::Key_X);
    // The x lands at the start of the marked line, giving "xline 9".
    QCOMPARE(text->buffer().LineText(shownLine - 1), QStringLiteral("xline %1").arg(shownLine));
    QCOMPARE(text->markedLine(), -1);
}

void TestSourceLinks::missingSourceIsReported()
{
    // The frame exists but is not shown; a link can still open files through it.
    frame_ = std::make_unique<TFrameForm>();
    FrameForm = frame_.get();
    const QString tool = Write("tool.sh", "#!/bin/sh\necho 'gone.asm:4: error: x'\nexit 1\n", true);
    WinExec(tool, SW_SHOWMINIMIZED);
    TConsoleWindow* console = ConsoleOf(tool);
    QVERIFY(console);
    QTRY_VERIFY(ShowsEnd(console, 1));
    QString message;
    // The error box is caught before the double click, which is what raises it.
    CatchErrorBox(&message);
    DoubleClickLine(console->Output, LineOf(console->Output, "gone.asm"));
    // The missing name is reported as an absolute path in the work folder.
    QCOMPARE(message, "Cannot open file " + env_->Work("gone.asm"));
    QCOMPARE(frame_->MDIChildCount(), 0);
}

void TestSourceLinks::ShowFrame(const QByteArray& settings)
{
    // An empty argument leaves the settings file as it is; otherwise it is written before the
    // frame is made so that the frame reads it.
    if (!settings.isEmpty())
        WriteFile(env_->SettingsFile(), settings);
    frame_ = std::make_unique<TFrameForm>();
    FrameForm = frame_.get();
    QVERIFY(ShowWorkbench(*frame_));
}

// The make file runs in its own folder, whatever the current folder holds.
void TestSourceLinks::makeRunsInItsOwnFolder()
{
    const QString source = Write("A/hello.asm", "the right source\r\n");
    // The make file copies hello.asm from the folder it runs in into built.txt.
    Write("A/Make.PIF", "cat hello.asm > built.txt\r\n");
    const QString decoy = Write("B/hello.asm", "a decoy\r\n");
    ShowFrame();
    frame_->OpenSourceFile(source);
    // Changes to B after opening, so a make run in the current folder would copy the decoy into B
    // instead.
    QVERIFY(QDir::setCurrent(env_->Work("B")));
    QTRY_VERIFY(frame_->MakeButton->isEnabled());
    QTest::mouseClick(frame_->MakeButton, Qt::LeftButton);
    TConsoleWindow* console = ConsoleOf(frame_->Label3->text());
    QVERIFY(console);
    QTRY_VERIFY(ShowsEnd(console, 0));
    // built.txt appears only in A and holds A's source, and the decoy is left unchanged.
    QCOMPARE(ReadFile(env_->Work("A/built.txt")), QByteArray("the right source\r\n"));
    QVERIFY(!QFile::exists(env_->Work("B/built.txt")));
    QCOMPARE(ReadFile(decoy), QByteArray("a decoy\r\n"));
}

void TestSourceLinks::longLineIsOneLinkOrNone_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<bool>("link");
    // A file name of 5000 characters makes the line longer than one row.
    QTest::newRow("an error line, whole") << QString(5000, u'a') + ".asm:3: error: x" << true;
    // The address's tail reads as an error line, but since the whole line is read, no row of it
    // may become a link.
    QTest::newRow("an address whose end looks like an error line")
        << "see http://example.org/" + QString(5000, u'x') + "b.asm:3: error: x" << false;
}

// A line longer than a row is read whole: all its rows are one link, or none is.
void TestSourceLinks::longLineIsOneLinkOrNone()
{
    QFETCH(QString, line);
    QFETCH(bool, link);
    const QString tool = Write("tool.sh", "#!/bin/sh\necho first\necho '" + line.toUtf8() + "'\necho last\n", true);
    WinExec(tool, SW_SHOWNORMAL);
    TConsoleWindow* console = ConsoleOf(tool);
    QVERIFY(console);
    QTRY_VERIFY(ShowsEnd(console, 0));
    QPlainTextEdit* output = console->Output;
    // Block 0 is "first"; the long line is held in blocks 1 and 2, which together must give it
    // back exactly.
    const QTextBlock first = output->document()->findBlockByNumber(1);
    const QTextBlock second = first.next();
    QCOMPARE(first.text() + second.text(), line);
    QCOMPARE(ShowsAsLink(output, first), link);
    QCOMPARE(ShowsAsLink(output, second), link);
    output->setFocus();
    output->moveCursor(QTextCursor::Start);
    // Down from the start selects the whole long line across both rows when it is a link, and
    // selects nothing when it is not.
    QTest::keyClick(output, Qt::Key_Down);
    QCOMPARE(output->textCursor().selectedText().remove(QChar::ParagraphSeparator), link ? line : QString());
}

void TestSourceLinks::lineThatStopsBeingALinkLosesItsLook()
{
    // The script prints the start of a line without a newline and finishes it only once a file
    // named go exists.
    const QString tool = Write("tool.sh",
                               "#!/bin/sh\nprintf 'hello.asm [9]:'\n"
                               "while [ ! -e go ]; do sleep 0.05; done\nprintf ' and more\\n'\n",
                               true);
    WinExec(tool, SW_SHOWNORMAL);
    TConsoleWindow* console = ConsoleOf(tool);
    QVERIFY(console);
    QPlainTextEdit* output = console->Output;
    // The unfinished line already looks like a link.
    QTRY_VERIFY(ShowsAsLink(output, output->document()->firstBlock()));
    // Creating go lets the script finish the line.
    Write("go", "");
    QTRY_VERIFY(ShowsEnd(console, 0));
    QCOMPARE(output->document()->firstBlock().text(), QString("hello.asm [9]: and more"));
    // Once the finished line no longer reads as a link, it keeps no format at all.
    QVERIFY(output->document()->firstBlock().layout()->formats().isEmpty());
}

// A tool that ends well but warns comes up from its minimised console.
void TestSourceLinks::warningOnlyRunComesUp()
{
    const QString tool = Write("tool.sh", "#!/bin/sh\necho 'hello.asm:3: warning: w'\n", true);
    WinExec(tool, SW_SHOWMINIMIZED);
    TConsoleWindow* console = ConsoleOf(tool);
    QVERIFY(console);
    QTRY_VERIFY(ShowsEnd(console, 0));
    // Although it was started minimised and exited with 0, the console was raised because of its
    // warning line.
    QVERIFY(!console->isMinimized());
}

void TestSourceLinks::consolesAreInTheWindowMenu()
{
    ShowFrame();
    // Adds an Untitled editor, the first entry expected after the error items.
    frame_->NewChild();
    const QString first = Write("first.sh", "#!/bin/sh\necho one\n", true);
    const QString second = Write("second.sh", "#!/bin/sh\necho two\n", true);
    // second.sh starts before first.sh, yet the menu is expected to list first before second.
    WinExec(second, SW_SHOWMINIMIZED);
    WinExec(first, SW_SHOWMINIMIZED);
    QTRY_VERIFY(ShowsEnd(ConsoleOf(first), 0) && ShowsEnd(ConsoleOf(second), 0));
    // Emitting aboutToShow rebuilds the menu's items as when it is opened.
    emit frame_->Window1->aboutToShow();
    QStringList items;
    for (QAction* action : frame_->Window1->actions())
        items << action->text();
    // Keeps only the items after "&Previous Error": separators, the editor and the two consoles
    // with their exit status.
    const QStringList tail = items.mid(items.indexOf("&Previous Error") + 1);
    QCOMPARE(tail, (QStringList{"", "&1 Untitled", "", "&2 " + first + " [exit 0]", "&3 " + second + " [exit 0]"}));
    // The last item is second.sh's console; triggering it must restore that console.
    frame_->Window1->actions().last()->trigger();
    QVERIFY(!ConsoleOf(second)->isMinimized());
}

// The program that Run starts gets what is typed at once.
void TestSourceLinks::runConsoleTakesTheTyping()
{
    const QString source = Write("hello.asm", "nop\r\n");
    Write("hello.exe", "#!/bin/sh\nread answer\necho \"got $answer\"\n", true);
    ShowFrame();
    frame_->OpenSourceFile(source);
    QTRY_VERIFY(frame_->RunButton->isEnabled());
    QTest::mouseClick(frame_->RunButton, Qt::LeftButton);
    // Skips the first four characters of Label3's text to get the program's command line.
    TConsoleWindow* console = ConsoleOf(frame_->Label3->text().mid(4));
    QVERIFY(console);
    // Focus goes to the console's Input at once, so the typed "yes" and Return reach the script,
    // which echoes it back.
    QTRY_COMPARE(QApplication::focusWidget(), console->Input);
    QTest::keyClicks(QApplication::focusWidget(), "yes");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTRY_VERIFY(ShowsEnd(console, 0));
    QVERIFY(console->Output->toPlainText().contains("got yes"));
}

// F8 and Shift+F8 walk the errors of the last tool's console in order.
void TestSourceLinks::nextErrorWalksTheErrors()
{
    QByteArray lines;
    for (int i = 1; i <= 12; ++i)
        lines += "line " + QByteArray::number(i) + "\r\n";
    const QString source = Write("hello.asm", lines);
    const QString tool = Write("tool.sh",
                               "#!/bin/sh\necho 'hello.asm:3: error: a'\necho between\n"
                               "echo 'hello.asm:5: warning: b'\necho 'hello.asm:7: error: c'\nexit 1\n",
                               true);
    ShowFrame();
    TEditForm* editor = frame_->OpenSourceFile(source);
    WinExec(tool, SW_SHOWMINIMIZED);
    QTRY_VERIFY(ShowsEnd(ConsoleOf(tool), 1));
    // Converts the editor's caret position into a 1-based line number.
    const auto shownLine = [editor]() {
        return editor->Memo1->buffer().LineOf(editor->Memo1->position()) + 1;
    };
    QList<qsizetype> walked;
    // Four F8 presses walk 3, 5, 7 and wrap to 3; Shift+F8 then steps back and wraps to 7.
    for (const auto& key : {QKeyCombination(Qt::Key_F8), QKeyCombination(Qt::Key_F8), QKeyCombination(Qt::Key_F8),
                            QKeyCombination(Qt::Key_F8), QKeyCombination(Qt::SHIFT | Qt::Key_F8)}) {
        // The frame is activated before each key so that the shortcut reaches it.
        frame_->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(frame_.get()));
        QTest::keyClick(frame_.get(), key.key(), key.keyboardModifiers());
        walked << shownLine();
    }
    QCOMPARE(walked, (QList<qsizetype>{3, 5, 7, 3, 7}));
    QCOMPARE(editor->Memo1->markedLine(), 6);
    QVERIFY(!editor->Memo1->hasSelection());
    QCOMPARE(frame_->CaretPlace->NoteLabel->text(), "hello.asm:7: error: c");
    // Moving the caret clears both the mark and the note.
    QTest::keyClick(editor->Memo1, Qt::Key_Right);
    QCOMPARE(editor->Memo1->markedLine(), -1);
    QCOMPARE(frame_->CaretPlace->NoteLabel->text(), QString());
}

// After a failed build the keyboard is in the console: F8 and Shift+F8 work there too, and
// the console opens beside the button panel, not over it, and carries the workbench's icon.
void TestSourceLinks::nextErrorFromTheConsole()
{
    const QString source = Write("hello.asm", "one\r\ntwo\r\nthree\r\nfour\r\n");
    const QString tool = Write("tool.sh", "#!/bin/sh\necho 'hello.asm:2: error: first'\n"
                                          "echo 'hello.asm:4: error: second'\nexit 1\n", true);
    ShowFrame();
    TEditForm* editor = frame_->OpenSourceFile(source);
    WinExec(tool, SW_SHOWMINIMIZED);
    TConsoleWindow* console = ConsoleOf(tool);
    QVERIFY(console);
    QTRY_VERIFY(ShowsEnd(console, 1));
    // The console's left edge must lie at or right of the panel's right edge, both in screen
    // coordinates.
    QVERIFY(console->frameGeometry().left() >= frame_->Panel5->mapToGlobal(QPoint(frame_->Panel5->width(), 0)).x());
    // The icons are compared as 32-pixel images.
    QCOMPARE(console->windowIcon().pixmap(32).toImage(), frame_->windowIcon().pixmap(32).toImage());
    console->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(console));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8);
    QTRY_COMPARE(editor->Memo1->markedLine(), 1);
    QCOMPARE(frame_->CaretPlace->NoteLabel->text(), "hello.asm:2: error: first");
    console->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(console));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F8, Qt::ShiftModifier);
    QTRY_COMPARE(editor->Memo1->markedLine(), 3);
    QCOMPARE(frame_->CaretPlace->NoteLabel->text(), "hello.asm:4: error: second");
}

void TestSourceLinks::dosNamesLeadBackThroughTheDrives_data()
{
    QTest::addColumn<QString>("printed");
    QTest::addColumn<QString>("file");
    // C stands for the folder given to SetFolder; an unmapped F is not translated, so the printed
    // name is joined to that folder as it is.
    QTest::newRow("working folder") << "**Error** C:\\HELLO.ASM(9) x" << "/home/ann/work/HELLO.ASM";
    QTest::newRow("lower case, forward slashes") << "c:/src/hello.asm:9: error: x" << "/home/ann/work/src/hello.asm";
    QTest::newRow("another drive") << "E:\\SUB\\X.ASM(9) : error A2008: x" << "/opt/more/SUB/X.ASM";
    QTest::newRow("no folder: the working folder") << "HELLO.ASM(9) : error A2008: x" << "/home/ann/work/HELLO.ASM";
    QTest::newRow("a drive the run has not") << "**Error** F:\\HELLO.ASM(9) x" << "/home/ann/work/F:\\HELLO.ASM";
}

// A DOS name on a drive of the run is the file in the folder that drive stands for.
void TestSourceLinks::dosNamesLeadBackThroughTheDrives()
{
    QFETCH(QString, printed);
    QFETCH(QString, file);
    QPlainTextEdit output;
    // Links are tested on a bare text edit, without a frame or a running tool.
    TConsoleLinks links(&output);
    links.SetFolder("/home/ann/work");
    links.SetDrives({{u'C', "/home/ann/work"}, {u'D', "/opt/tools"}, {u'E', "/opt/more"}});
    ConsoleRows::Append(&output, QString(printed + u'\n'));
    QSignalSpy chosen(&links, &TConsoleLinks::SourceLineChosen);
    QVERIFY(links.ChooseNext(true));
    QCOMPARE(chosen.value(0).mid(0, 2), (QList<QVariant>{file, 9}));
}

void TestSourceLinks::longNoteKeepsItsMessage_data()
{
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("shownStart"); // what the status bar's note begins with
    // A folder path repeated three times makes the note too long for the status bar.
    const QString folders = QStringLiteral("/home/learner/assembly course/week 3/").repeated(3);
    QTest::newRow("a short note as it is") << "err.asm:7: error: parser" << "err.asm:7: error: parser";
    // A long path gives way to an ellipsis, keeping the file name and the start of the message.
    QTest::newRow("a long path gives way to the message")
        << folders + "err.asm:7: error: parser: instruction expected" << "\u2026/err.asm:7: error: parser: instruction";
    // With no path to drop, the note is cut at its end.
    QTest::newRow("a long note without a path is cut at its end")
        << QStringLiteral("word ").repeated(60) << "word word word";
}

// The status bar shows the part of a long error line a learner needs: the file's name, the line
// and the message, not the folders before them.
void TestSourceLinks::longNoteKeepsItsMessage()
{
    QFETCH(QString, note);
    QFETCH(QString, shownStart);
    ShowFrame();
    frame_->ShowNote(note);
    const QString shown = frame_->CaretPlace->NoteLabel->text();
    QVERIFY2(shown.startsWith(shownStart), qPrintable(shown));
    // The shown text is the note itself or a shortened one that ends with an ellipsis.
    QVERIFY(shown == note || shown.endsWith(u'\u2026'));
    // The tooltip always holds the full note.
    QCOMPARE(frame_->CaretPlace->NoteLabel->toolTip(), note);
}

// Creates the application object and runs every private slot of the class.
QTEST_MAIN(TestSourceLinks)
#include "tst_sourcelinks.moc"
