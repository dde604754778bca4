/*
 * Tests how console windows started with WinExec treat output that names a source line. Such lines
 * show as links, arrow keys move between them, and Return, keypad Enter or a double click emits
 * TSourceLineChoices::Chosen with the file and line. From an assembler run, that choice opens or
 * activates the source in the frame and selects the line. The tools are small shell scripts
 * written into the isolated work folder and made executable. Each test waits until both the
 * console title and its output show the exit status before reading the output.
 */
#include "ConsoleLinks.h"
#include "ConsoleWindow.h"
#include "MDIEdit.h"
#include "MDIFrame.h"
#include "ProgramStarter.h"
#include "TestSupport.h"
#include "TextArea.h"

#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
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
    // Matches the console's CommandLine against the whole text, skipping hidden consoles; the
    // first match in top-level widget order wins.
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* console = qobject_cast<TConsoleWindow*>(window);
        if (console && console->isVisible() && console->CommandLine() == commandLine)
            return console;
    }
    return nullptr;
}

// First block whose text starts with start; an invalid block when none does, which callers check
// with isValid.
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
    // Two characters into the line, so the click point lies inside the line's text.
    cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::MoveAnchor, 2);
    // The cursor rectangle is in viewport coordinates, so the click goes to the viewport, not the
    // edit.
    QTest::mouseDClick(text->viewport(), Qt::LeftButton, {}, text->cursorRect(cursor).center());
}

// Whether the run has ended and all its output is shown: the title tells the ending at once,
// the output comes in batches.
bool ShowsEnd(TConsoleWindow* console, int status)
{
    // For status 0 the title must end in "[exit 0]" and the output in "[exited with status 0]"
    // plus a newline.
    return console->windowTitle().endsWith(QStringLiteral("[exit %1]").arg(status))
        && console->Output->toPlainText().endsWith(QStringLiteral("[exited with status %1]\n").arg(status));
}

// Whether the whole line shows underlined in the link colour.
bool ShowsAsLink(QPlainTextEdit* text, const QTextBlock& block)
{
    for (const QTextLayout::FormatRange& range : block.layout()->formats()) {
        // block.length() counts the block separator, so a 5-character line needs one range with
        // start 0 and length 5.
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

private:
    QString Write(const QString& name, const QByteArray& content, bool executable = false);
    void OpenWithOpenButton(const QString& name);
    TEditForm* EditorOf(const QString& name) const;

    std::unique_ptr<IsolatedEnvironment> env_;
    std::unique_ptr<TFrameForm> frame_;
};

void TestSourceLinks::initTestCase()
{
    // Consoles are closed in cleanup and may be the only windows shown, and that must not end the
    // application.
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
    // Runs pending deleteLater deletions now, so those objects are gone before the frame and the
    // work folder are.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    frame_.reset();
    FrameForm = nullptr;
    env_.reset();
}

// Creates missing parent folders, writes the content and, when asked, adds owner execute
// permission; returns the full path.
QString TestSourceLinks::Write(const QString& name, const QByteArray& content, bool executable)
{
    const QString path = env_->Work(name);
    QDir().mkpath(QFileInfo(path).path());
    WriteFile(path, content);
    if (executable)
        QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
    return path;
}

void TestSourceLinks::OpenWithOpenButton(const QString& name)
{
    // Registered before the click because the dialog runs modally inside it; the handler acts once
    // the dialog shows.
    WhenModal<QFileDialog>([name](QFileDialog* dialog) {
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        // Typed, as a name set from outside loses against a file still selected in the list.
        edit->selectAll();
        QTest::keyClicks(edit, name);
        QTest::keyClick(edit, Qt::Key_Return);
    }, 60000); // a loaded machine can take long to show the dialog
    QTest::mouseClick(frame_->OpenButton, Qt::LeftButton);
}

// Exact FileName match; null when no child holds that name.
TEditForm* TestSourceLinks::EditorOf(const QString& name) const
{
    for (int i = 0; i < frame_->MDIChildCount(); ++i) {
        if (frame_->MDIChildren(i)->FileName == name)
            return frame_->MDIChildren(i);
    }
    return nullptr;
}

void TestSourceLinks::errorLinesShowAsLinksAndKeysMoveBetweenThem()
{
    // Two error formats, "name:line: error" and "**Error** name(line)", plus three plain lines.
    // One holds a time and another a host with a port, so colon-separated numbers alone must not
    // make a link.
    const QString tool = Write("Sub/tool.sh",
                               "#!/bin/sh\necho 'Assembling at 12:30:45'\necho 'first.asm:3: error: one'\n"
                               "echo 'see https://example.org:8080/x'\necho '**Error** second.asm(5) two'\n"
                               "echo 'done'\n",
                               true);
    // The tool runs with Sub as its current folder, so the relative names it prints belong to Sub.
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
    QSignalSpy chosen(TSourceLineChoices::Instance(), &TSourceLineChoices::Chosen);
    output->setFocus();
    // Down from the top selects the first link line and then the second. Return emits for the
    // second, Down then wraps to the first, and Up wraps back to the second, where keypad Enter
    // emits again.
    QTest::keyClick(output, Qt::Key_Down);
    QCOMPARE(output->textCursor().selectedText(), QString("first.asm:3: error: one"));
    QTest::keyClick(output, Qt::Key_Down);
    QCOMPARE(output->textCursor().selectedText(), QString("**Error** second.asm(5) two"));
    QTest::keyClick(output, Qt::Key_Return);
    QTest::keyClick(output, Qt::Key_Down);
    QCOMPARE(output->textCursor().selectedText(), QString("first.asm:3: error: one"));
    QTest::keyClick(output, Qt::Key_Up);
    QCOMPARE(output->textCursor().selectedText(), QString("**Error** second.asm(5) two"));
    QTest::keyClick(output, Qt::Key_Enter, Qt::KeypadModifier);
    QCOMPARE(chosen.size(), 2);
    for (const QList<QVariant>& arguments : chosen)
        QCOMPARE(arguments, (QList<QVariant>{env_->Work("Sub/second.asm"), 5}));

    // A line that names no source line leads nowhere.
    DoubleClickLine(output, LineOf(output, "done"));
    QCOMPARE(chosen.size(), 2);
    // A double click on a link line emits too, here the third time.
    DoubleClickLine(output, LineOf(output, "first.asm"));
    QCOMPARE(chosen.size(), 3);
    QCOMPARE(chosen.last(), (QList<QVariant>{env_->Work("Sub/first.asm"), 3}));
}

void TestSourceLinks::failedAssemblyLeadsToTheSourceLine_data()
{
    QTest::addColumn<QString>("printed"); // the name the assembler prints; %W is the work folder
    QTest::addColumn<int>("line");
    QTest::addColumn<bool>("alreadyOpen");
    QTest::addColumn<int>("shownLine");
    // Rows cover absolute and relative names in other letter cases, an already open source, and a
    // line past the end, which lands on the file's last line, 12.
    QTest::newRow("open already") << "%W/src/hello.asm" << 9 << true << 9;
    QTest::newRow("not open yet") << "%W/src/hello.asm" << 9 << false << 9;
    QTest::newRow("relative, other case, open already") << "Src/HELLO.ASM" << 9 << true << 9;
    QTest::newRow("relative, other case, not open yet") << "SRC/Hello.Asm" << 9 << false << 9;
    QTest::newRow("absolute, other case") << "%W/SRC/hello.ASM" << 9 << true << 9;
    QTest::newRow("past the end") << "%W/src/hello.asm" << 99 << true << 12;
    QTest::newRow("first line") << "src/hello.asm" << 1 << false << 1;
}

void TestSourceLinks::failedAssemblyLeadsToTheSourceLine()
{
    QFETCH(QString, printed);
    QFETCH(int, line);
    QFETCH(bool, alreadyOpen);
    QFETCH(int, shownLine);
    // Uses WorkDir as it stands, so absolute rows print the same form the source path was written
    // with.
    printed.replace("%W", env_->WorkDir());
    QByteArray lines;
    // Twelve numbered lines, so the selected text of shown line n reads "line n".
    for (int i = 1; i <= 12; ++i)
        lines += "line " + QByteArray::number(i) + "\r\n";
    const QString source = Write("src/hello.asm", lines);
    const QString other = Write("other.asm", "other\r\n");
    // Prints one error line and exits with status 1; for the "first line" row it reads
    // "src/hello.asm:1: error: parser: instruction expected".
    const QString assembler = Write("asm.sh",
                                    QStringLiteral("#!/bin/sh\necho Assembling\necho \"%1:%2: error: parser: instruction "
                                                   "expected\"\nexit 1\n")
                                        .arg(printed)
                                        .arg(line)
                                        .toUtf8(),
                                    true);
    // Written before the frame is created, so the frame takes the assembler command line from this
    // file.
    WriteFile(env_->SettingsFile(), "[Command Lines]\nAssembler=" + assembler.toUtf8() + "\n");
    frame_ = std::make_unique<TFrameForm>();
    FrameForm = frame_.get();
    frame_->show();
    QVERIFY(QTest::qWaitForWindowExposed(frame_.get()));
    // MinAsm is on, yet the console of this failed run is later required not to be minimized.
    QVERIFY(Settings.MinAsm);

    // Opening the source first leaves other.asm as the active window, on whose file the assembler
    // runs.
    if (alreadyOpen)
        OpenWithOpenButton(source);
    OpenWithOpenButton(other);
    QCOMPARE(frame_->ActiveMDIChild(), EditorOf(other));
    // The assembler runs on the file of the active window; this one reports on the source.
    QTRY_VERIFY(frame_->AsmButton->isEnabled());
    // The tool runs in the current folder, so relative printed names resolve against the work
    // folder.
    QVERIFY(QDir::setCurrent(env_->WorkDir()));
    QTest::mouseClick(frame_->AsmButton, Qt::LeftButton);
    // Label3 shows the command line that was started, which identifies its console.
    const QString commandLine = frame_->Label3->text();
    TConsoleWindow* console = ConsoleOf(commandLine);
    QVERIFY(console);
    QTRY_VERIFY(ShowsEnd(console, 1));
    QVERIFY(!console->isMinimized());

    const int editors = frame_->MDIChildCount();
    DoubleClickLine(console->Output, LineOf(console->Output, printed));
    TEditForm* editor = frame_->ActiveMDIChild();
    QVERIFY(editor);
    QCOMPARE(editor->FileName, source);
    QCOMPARE(editor, EditorOf(source));
    // An open source is reused; otherwise exactly one editor is added.
    QCOMPARE(frame_->MDIChildCount(), alreadyOpen ? editors : editors + 1);
    // The title holds the stored path, not the letter case the assembler printed.
    QCOMPARE(editor->windowTitle(), source);
    if (!alreadyOpen)
        QCOMPARE(Settings.LastDir, env_->Work("src/"));
    const TTextArea* text = editor->Memo1;
    QCOMPARE(text->position(), text->buffer().LineStart(shownLine - 1));
    QCOMPARE(text->selectedText(), QStringLiteral("line %1").arg(shownLine));
    // Focus may move only after pending events, hence the retrying compare.
    QTRY_COMPARE(QApplication::focusWidget(), editor->Memo1);
}

void TestSourceLinks::missingSourceIsReported()
{
    // The frame is never shown here; it only has to exist to receive the choice.
    frame_ = std::make_unique<TFrameForm>();
    FrameForm = frame_.get();
    const QString tool = Write("tool.sh", "#!/bin/sh\necho 'gone.asm:4: error: x'\nexit 1\n", true);
    WinExec(tool, SW_SHOWMINIMIZED);
    TConsoleWindow* console = ConsoleOf(tool);
    QVERIFY(console);
    QTRY_VERIFY(ShowsEnd(console, 1));
    QString message;
    // The error box raised by the double click is caught and its text stored in message.
    CatchErrorBox(&message);
    DoubleClickLine(console->Output, LineOf(console->Output, "gone.asm"));
    QCOMPARE(message, "Cannot open file " + env_->Work("gone.asm"));
    // A source that cannot be opened adds no editor.
    QCOMPARE(frame_->MDIChildCount(), 0);
}

QTEST_MAIN(TestSourceLinks)
#include "tst_sourcelinks.moc"
