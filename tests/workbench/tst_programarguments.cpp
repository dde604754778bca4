/*
 * Tests how the program's command line becomes a request, a list of files and the options left for
 * the toolkit, and how the workbench opens files named on the command line. The parsing slots pass
 * argument lists to ParseProgramArguments and compare its Request, Files, ToolkitOptions,
 * NewInstance and Problem fields row by row. The opening slots build files in an isolated work
 * folder, show a frame, and wait for the Finished signal of the TCommandLineFiles object that
 * OpenFilesFromCommandLine returns. Every test starts from a fresh environment and reset Settings,
 * and cleanup hands both owners to CloseWorkbench. The last slot starts the built program as its
 * own process with every display variable removed.
 */
#include "CommandLineFiles.h"
#include "MDIEdit.h"
#include "MDIFrame.h"
#include "ProgramArguments.h"
#include "TestSupport.h"
#include "WorkbenchFixture.h"

#include <QDir>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

#include <sys/stat.h>

using Action = TProgramArguments::Action;
// Registers the enum with Qt's meta-type system so that QTest::addColumn<Action> and QFETCH can
// carry it in data rows.
Q_DECLARE_METATYPE(Action)

namespace {

// Gives the inode number of a path, or 0 when stat fails, as for a file that does not exist; the
// many-files test compares these numbers to see whether the settings file was replaced.
ino_t Inode(const QString& path)
{
    struct stat status {};
    // QFile::encodeName turns the path into the local 8-bit file name encoding that ::stat takes.
    return ::stat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

} // namespace

class TestProgramArguments : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void parsing_data();
    void parsing();
    void openingFiles_data();
    void openingFiles();
    void newInstanceOption_data();
    void newInstanceOption();
    void manyFilesOpenWhileTheWorkbenchAnswers();
    void unknownOptionNeedsNoDisplay();

private:
    // Maps a name to a path inside the environment's work folder.
    QString Work(const QString& name) const { return env_->Work(name); }
    // Made anew in init; frame_ stays null until a test creates a frame, and cleanup passes both
    // owners to CloseWorkbench.
    std::unique_ptr<IsolatedEnvironment> env_;
    std::unique_ptr<TFrameForm> frame_;
};

void TestProgramArguments::init()
{
    env_ = std::make_unique<IsolatedEnvironment>();
    // Settings is global, so it is reset here to keep one test's values out of the next.
    Settings = TSettings();
}

void TestProgramArguments::cleanup()
{
    CloseWorkbench(env_, frame_);
}

void TestProgramArguments::parsing_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Action>("request");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("toolkit"); // the options the toolkit is given
    QTest::newRow("none") << QStringList{} << Action::Run << QStringList{} << QStringList{};
    QTest::newRow("one file") << QStringList{"a.asm"} << Action::Run << QStringList{"a.asm"} << QStringList{};
    QTest::newRow("two files, in order") << QStringList{"b.asm", "/x/a.asm"} << Action::Run
                                         << QStringList{"b.asm", "/x/a.asm"} << QStringList{};
    // An -h anywhere, even after a file, gives PrintHelp and drops the files.
    QTest::newRow("--help") << QStringList{"--help"} << Action::PrintHelp << QStringList{} << QStringList{};
    QTest::newRow("-h among files") << QStringList{"a.asm", "-h"} << Action::PrintHelp << QStringList{}
                                    << QStringList{};
    QTest::newRow("--version") << QStringList{"--version"} << Action::PrintVersion << QStringList{} << QStringList{};
    QTest::newRow("--help wins over --version") << QStringList{"--version", "--help"} << Action::PrintHelp
                                                << QStringList{} << QStringList{};
    // Any unknown option refuses the whole line, including the files given with it.
    QTest::newRow("unknown option") << QStringList{"a.asm", "--bogus"} << Action::Refuse << QStringList{}
                                    << QStringList{};
    QTest::newRow("an option that looks like a file") << QStringList{"-x.asm"} << Action::Refuse << QStringList{}
                                                      << QStringList{};
    // The precedence is help over version, and version over an unknown option; only the refusal
    // fills Problem.
    QTest::newRow("--version wins over an unknown option") << QStringList{"-x", "--version"}
                                                           << Action::PrintVersion << QStringList{} << QStringList{};
    // After "--" every argument is a file name, even one that reads as an option.
    QTest::newRow("-- ends the options") << QStringList{"--", "-odd.asm", "--help"} << Action::Run
                                         << QStringList{"-odd.asm", "--help"} << QStringList{};
    QTest::newRow("a lone dash is a file name") << QStringList{"-"} << Action::Run << QStringList{"-"}
                                                << QStringList{};
    // Toolkit options keep their order and their values, in one-dash, two-dash and "=value" forms,
    // while the files are taken out between them.
    QTest::newRow("the toolkit's options go to it")
        << QStringList{"-style", "fusion", "a.asm", "-reverse", "--platform", "offscreen", "-stylesheet=x.qss"}
        << Action::Run << QStringList{"a.asm"}
        << QStringList{"-style", "fusion", "-reverse", "--platform", "offscreen", "-stylesheet=x.qss"};
    QTest::newRow("after --, -reverse is a file") << QStringList{"--", "-reverse", "ok.asm"} << Action::Run
                                                  << QStringList{"-reverse", "ok.asm"} << QStringList{};
    QTest::newRow("after --, -style takes no style") << QStringList{"--", "-style", "ok.asm", "b.asm"}
                                                     << Action::Run << QStringList{"-style", "ok.asm", "b.asm"}
                                                     << QStringList{};
    // Options before "--" still go to the toolkit; after it the same words are files.
    QTest::newRow("after --, -platform is a file")
        << QStringList{"-platform", "offscreen", "--", "-platform", "xcb"} << Action::Run
        << QStringList{"-platform", "xcb"} << QStringList{"-platform", "offscreen"};
    QTest::newRow("after --, -x.asm is a file") << QStringList{"--", "-x.asm"} << Action::Run
                                                << QStringList{"-x.asm"} << QStringList{};
    // A toolkit option that lacks its value refuses the line rather than taking the next word.
    QTest::newRow("a toolkit option without its value") << QStringList{"a.asm", "-style"} << Action::Refuse
                                                        << QStringList{} << QStringList{};
}

void TestProgramArguments::parsing()
{
    QFETCH(QStringList, arguments);
    QFETCH(Action, request);
    QFETCH(QStringList, files);
    QFETCH(QStringList, toolkit);
    const TProgramArguments parsed = ParseProgramArguments(arguments);
    QCOMPARE(parsed.Request, request);
    QCOMPARE(parsed.Files, files);
    QCOMPARE(parsed.ToolkitOptions, toolkit);
    // Problem must be empty on every request except Refuse, and a Refuse must always carry one.
    QCOMPARE(parsed.Problem.isEmpty(), request != Action::Refuse);
}

void TestProgramArguments::newInstanceOption_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("newInstance");
    QTest::addColumn<QStringList>("files");
    QTest::newRow("none") << QStringList{"a.asm"} << false << QStringList{"a.asm"};
    // -n or --new-instance before "--", in any position, sets NewInstance and is not taken as a
    // file.
    QTest::newRow("-n") << QStringList{"-n", "a.asm"} << true << QStringList{"a.asm"};
    QTest::newRow("--new-instance after a file") << QStringList{"a.asm", "--new-instance"} << true
                                                 << QStringList{"a.asm"};
    QTest::newRow("after --, -n is a file") << QStringList{"--", "-n"} << false << QStringList{"-n"};
}

void TestProgramArguments::newInstanceOption()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, newInstance);
    QFETCH(QStringList, files);
    const TProgramArguments parsed = ParseProgramArguments(arguments);
    // Every row here is still a Run request; the option only sets a flag.
    QCOMPARE(parsed.Request, Action::Run);
    QCOMPARE(parsed.NewInstance, newInstance);
    QCOMPARE(parsed.Files, files);
}

// Names are relative to the work folder, the current folder of the test; "%W" in an expected
// text stands for the work folder.
void TestProgramArguments::openingFiles_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QStringList>("errors");
    QTest::addColumn<QString>("lastDir");
    // lastDir is the folder of the last file that opened, with a trailing slash.
    QTest::newRow("one file") << QStringList{"a.asm"} << QStringList{"%W/a.asm"} << QStringList{} << "%W/";
    QTest::newRow("two files") << QStringList{"a.asm", "sub/b.asm"} << QStringList{"%W/a.asm", "%W/sub/b.asm"}
                               << QStringList{} << "%W/sub/";
    // A missing file is reported in a box while the others still open in order; lastDir follows
    // the last file that did open.
    QTest::newRow("a missing file among good ones")
        << QStringList{"a.asm", "missing.asm", "sub/b.asm"} << QStringList{"%W/a.asm", "%W/sub/b.asm"}
        << QStringList{"Cannot open file %W/missing.asm"} << "%W/sub/";
    QTest::newRow("a missing file last") << QStringList{"sub/b.asm", "missing.asm"} << QStringList{"%W/sub/b.asm"}
                                         << QStringList{"Cannot open file %W/missing.asm"} << "%W/sub/";
    // A folder is refused like a missing file, and with nothing opened lastDir stays as the reset
    // Settings left it, empty.
    QTest::newRow("a folder") << QStringList{"sub"} << QStringList{} << QStringList{"Cannot open file %W/sub"}
                              << "";
    // lib is a symbolic link to sub/inner: lib/.. is sub, as the shell takes it.
    QTest::newRow(".. after a symbolic link") << QStringList{"lib/../b.asm"} << QStringList{"%W/sub/b.asm"}
                                              << QStringList{} << "%W/sub/";
}

void TestProgramArguments::openingFiles()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, captions);
    QFETCH(QStringList, errors);
    QFETCH(QString, lastDir);
    // Expected texts use the canonical work path, the form the captions and messages are compared
    // against.
    const QString work = QDir(env_->WorkDir()).canonicalPath();
    captions.replaceInStrings(QStringLiteral("%W"), work);
    errors.replaceInStrings(QStringLiteral("%W"), work);
    lastDir.replace(QStringLiteral("%W"), work);
    QVERIFY(QDir(work).mkdir(QStringLiteral("sub")));
    QVERIFY(WriteFile(Work(QStringLiteral("a.asm")), "mov ax, 1\r\n"));
    QVERIFY(WriteFile(Work(QStringLiteral("sub/b.asm")), "mov bx, 2\r\n"));
    QVERIFY(QDir(work).mkpath(QStringLiteral("sub/inner")));
    // The link target is relative to the link's folder; the ".." row expects lib/../b.asm to reach
    // sub/b.asm by the file system's reading, not by striking out "lib/..".
    QVERIFY(QFile::link(QStringLiteral("sub/inner"), Work(QStringLiteral("lib"))));
    frame_ = std::make_unique<TFrameForm>();
    // Points the global FrameForm at this test's frame before it is shown.
    FrameForm = frame_.get();
    QVERIFY(ShowWorkbench(*frame_));

    QStringList shownErrors;
    QTimer answerer;
    // Polls for a visible modal message box, records its text and accepts it, so error boxes
    // raised while files open neither block the wait nor go unrecorded.
    connect(&answerer, &QTimer::timeout, this, [&shownErrors]() {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); box && box->isVisible()) {
            shownErrors.append(box->text());
            box->accept();
        }
    });
    // Polls every 20 ms and starts before the files are opened, so the first box is already
    // caught.
    answerer.start(20);
    // The spy is attached to the returned object before the event loop runs again, so a Finished
    // emitted during opening is not missed; wait() uses QSignalSpy's default timeout.
    QSignalSpy finished(frame_->OpenFilesFromCommandLine(files), &TCommandLineFiles::Finished);
    QVERIFY(finished.wait());

    // Errors must match in the order the boxes were shown.
    QCOMPARE(shownErrors, errors);
    QStringList shownCaptions;
    // Captions are gathered in child index order, which must match the order the files were given.
    for (int i = 0; i < frame_->MDIChildCount(); ++i)
        shownCaptions.append(frame_->MDIChildren(i)->windowTitle());
    QCOMPARE(shownCaptions, captions);
    // The active child must be the last file that opened.
    if (!captions.isEmpty())
        QCOMPARE(frame_->ActiveMDIChild()->windowTitle(), captions.constLast());
    // The last folder outlives the workbench's activation, which reloads the settings file.
    frame_->LoadSettings();
    // LastDir must survive the reload done by LoadSettings.
    QCOMPARE(Settings.LastDir, lastDir);
}

// A thousand files: the workbench takes a click while they open, and the settings file is
// written once, at the end.
void TestProgramArguments::manyFilesOpenWhileTheWorkbenchAnswers()
{
    QStringList files;
    // Makes f0.asm to f999.asm in the work folder.
    for (int i = 0; i < 1000; ++i) {
        files << QStringLiteral("f%1.asm").arg(i);
        QVERIFY(WriteFile(Work(files.constLast()), "nop\r\n"));
    }
    frame_ = std::make_unique<TFrameForm>();
    FrameForm = frame_.get();
    QVERIFY(ShowWorkbench(*frame_));
    // Whatever the workbench's start left to write is written now; each write replaces the
    // file, so a new inode tells a write.
    frame_->Label1Click();
    // The inode after the forced write; any later write of the settings file gives a different
    // one.
    const ino_t unwritten = Inode(env_->SettingsFile());

    QSignalSpy finished(frame_->OpenFilesFromCommandLine(files), &TCommandLineFiles::Finished);
    // Waits until at least ten files are open, so the click lands while opening is still going on.
    QTRY_VERIFY(frame_->MDIChildCount() >= 10);
    // New adds one "Untitled" child, which must become the active one.
    QTest::mouseClick(frame_->NewButton, Qt::LeftButton);
    const int afterClick = frame_->MDIChildCount();
    QCOMPARE(frame_->ActiveMDIChild()->windowTitle(), QStringLiteral("Untitled"));
    // A count below 1001, the thousand files plus the new child, shows the click was handled
    // before the last file opened.
    QVERIFY2(afterClick < 1001, "the click was answered only after every file had opened");
    // While files are still opening the settings file has not been rewritten.
    QCOMPARE(Inode(env_->SettingsFile()), unwritten);
    // Allows two minutes for all thousand files.
    QVERIFY(finished.wait(120000));

    // 1000 files plus the Untitled child give 1001 children.
    QCOMPARE(frame_->MDIChildCount(), 1001);
    QVERIFY(Inode(env_->SettingsFile()) != unwritten);
    frame_->LoadSettings();
    // Every file lies in the work folder, so LastDir is its canonical path with a trailing slash.
    QCOMPARE(Settings.LastDir, QDir(env_->WorkDir()).canonicalPath() + "/");
}

// Without any display, a wrong option is still answered with the usage and status 2.
void TestProgramArguments::unknownOptionNeedsNoDisplay()
{
    QProcess norvel;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Removes the variables a toolkit would use to find a display or platform, so the program must
    // answer before it needs one.
    for (const QString& name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(name);
    norvel.setProcessEnvironment(environment);
    // Starts the binary named by NORVEL_BINARY with one unknown option.
    norvel.start(QStringLiteral(NORVEL_BINARY), {QStringLiteral("--bogus")});
    // Allows up to 60 seconds for the program to end.
    QVERIFY(norvel.waitForFinished(60000));
    QCOMPARE(norvel.exitStatus(), QProcess::NormalExit);
    // A refused command line must end normally with exit code 2, not by a crash.
    QCOMPARE(norvel.exitCode(), 2);
    const QString errors = QString::fromLocal8Bit(norvel.readAllStandardError());
    // On failure the message shows the whole standard error text.
    QVERIFY2(errors.startsWith("norvel: unknown option --bogus\nUsage: norvel"), qPrintable(errors));
}

// Creates the application object and runs every private slot of the class.
QTEST_MAIN(TestProgramArguments)
#include "tst_programarguments.moc"
