/*
 * Tests ParseProgramArguments, which turns a command-line argument list into a requested action, a
 * file list and a problem text, and OpenFilesFromCommandLine, which opens those files in a shown
 * frame window. Each test function gets a fresh IsolatedEnvironment and default Settings from
 * init. The file-opening test also builds a TFrameForm and points the global FrameForm at it. Any
 * message box raised while opening is answered by a polling timer that records its text, so the
 * test never blocks on a modal dialog.
 */
#include "MDIEdit.h"
#include "MDIFrame.h"
#include "ProgramArguments.h"
#include "TestSupport.h"

#include <QDir>
#include <QMessageBox>
#include <QtTest>
#include <memory>

using Action = TProgramArguments::Action;
// Lets QTest::addColumn and QFETCH carry Action values in data rows.
Q_DECLARE_METATYPE(Action)

class TestProgramArguments : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void parsing_data();
    void parsing();
    void openingFiles_data();
    void openingFiles();

private:
    // Only usable between init and cleanup, since cleanup resets env_.
    QString Work(const QString& name) const { return env_->Work(name); }
    std::unique_ptr<IsolatedEnvironment> env_;
    std::unique_ptr<TFrameForm> frame_;
};

void TestProgramArguments::init()
{
    env_ = std::make_unique<IsolatedEnvironment>();
    // Default-constructed settings, so a LastDir or other value left by an earlier row cannot leak
    // into this one.
    Settings = TSettings();
}

void TestProgramArguments::cleanup()
{
    // The frame goes first and the global pointer is cleared before the environment, so nothing
    // reaches a destroyed window or a removed folder.
    frame_.reset();
    FrameForm = nullptr;
    env_.reset();
}

void TestProgramArguments::parsing_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<Action>("request");
    QTest::addColumn<QStringList>("files");
    // The rows fix the precedence: help beats version, version beats an unknown option, and any of
    // these discards the files given with them. "--" turns every later word into a file name.
    QTest::newRow("none") << QStringList{} << Action::Run << QStringList{};
    QTest::newRow("one file") << QStringList{"a.asm"} << Action::Run << QStringList{"a.asm"};
    QTest::newRow("two files, in order") << QStringList{"b.asm", "/x/a.asm"} << Action::Run
                                         << QStringList{"b.asm", "/x/a.asm"};
    QTest::newRow("--help") << QStringList{"--help"} << Action::PrintHelp << QStringList{};
    QTest::newRow("-h among files") << QStringList{"a.asm", "-h"} << Action::PrintHelp << QStringList{};
    QTest::newRow("--version") << QStringList{"--version"} << Action::PrintVersion << QStringList{};
    QTest::newRow("--help wins over --version") << QStringList{"--version", "--help"} << Action::PrintHelp
                                                << QStringList{};
    QTest::newRow("unknown option") << QStringList{"a.asm", "--bogus"} << Action::Refuse << QStringList{};
    QTest::newRow("--version wins over an unknown option") << QStringList{"-x", "--version"}
                                                           << Action::PrintVersion << QStringList{};
    QTest::newRow("-- ends the options") << QStringList{"--", "-odd.asm", "--help"} << Action::Run
                                         << QStringList{"-odd.asm", "--help"};
    QTest::newRow("a lone dash is a file name") << QStringList{"-"} << Action::Run << QStringList{"-"};
}

void TestProgramArguments::parsing()
{
    QFETCH(QStringList, arguments);
    QFETCH(Action, request);
    QFETCH(QStringList, files);
    const TProgramArguments parsed = ParseProgramArguments(arguments);
    QCOMPARE(parsed.Request, request);
    QCOMPARE(parsed.Files, files);
    // A problem text is present exactly for Refuse; the "unknown option" row must carry one and
    // the "--help" row must not.
    QCOMPARE(parsed.Problem.isEmpty(), request != Action::Refuse);
}

// Names are relative to the work folder, the current folder of the test; "%W" in an expected
// text stands for the work folder.
void TestProgramArguments::openingFiles_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QStringList>("errors");
    QTest::addColumn<QString>("lastDir");
    // lastDir is the folder of the last file that opened, ending in a slash. A missing file after
    // a good one keeps the good one's folder, and a folder alone leaves the default empty value.
    QTest::newRow("one file") << QStringList{"a.asm"} << QStringList{"%W/a.asm"} << QStringList{} << "%W/";
    QTest::newRow("two files") << QStringList{"a.asm", "sub/b.asm"} << QStringList{"%W/a.asm", "%W/sub/b.asm"}
                               << QStringList{} << "%W/sub/";
    QTest::newRow("a missing file among good ones")
        << QStringList{"a.asm", "missing.asm", "sub/b.asm"} << QStringList{"%W/a.asm", "%W/sub/b.asm"}
        << QStringList{"Cannot open file %W/missing.asm"} << "%W/sub/";
    QTest::newRow("a missing file last") << QStringList{"sub/b.asm", "missing.asm"} << QStringList{"%W/sub/b.asm"}
                                         << QStringList{"Cannot open file %W/missing.asm"} << "%W/sub/";
    QTest::newRow("a folder") << QStringList{"sub"} << QStringList{} << QStringList{"Cannot open file %W/sub"}
                              << "";
}

void TestProgramArguments::openingFiles()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, captions);
    QFETCH(QStringList, errors);
    QFETCH(QString, lastDir);
    // Resolves links and relative parts, so the expected texts compare equal to the paths the
    // frame shows.
    const QString work = QDir(env_->WorkDir()).canonicalPath();
    captions.replaceInStrings(QStringLiteral("%W"), work);
    errors.replaceInStrings(QStringLiteral("%W"), work);
    lastDir.replace(QStringLiteral("%W"), work);
    // Fixture: a.asm in the work folder and b.asm in sub, each one CRLF-ended line.
    QVERIFY(QDir(work).mkdir(QStringLiteral("sub")));
    QVERIFY(WriteFile(Work(QStringLiteral("a.asm")), "mov ax, 1\r\n"));
    QVERIFY(WriteFile(Work(QStringLiteral("sub/b.asm")), "mov bx, 2\r\n"));
    frame_ = std::make_unique<TFrameForm>();
    // Global frame pointer for as long as frame_ lives; cleanup clears it before the window is
    // destroyed.
    FrameForm = frame_.get();
    frame_->show();
    QVERIFY(QTest::qWaitForWindowExposed(frame_.get()));

    QStringList shownErrors;
    // Every 20 ms, while OpenFilesFromCommandLine runs the boxes in their own event loops, the
    // visible modal box's text is recorded and the box accepted, so errors are collected in the
    // order shown.
    QTimer answerer;
    connect(&answerer, &QTimer::timeout, this, [&shownErrors]() {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); box && box->isVisible()) {
            shownErrors.append(box->text());
            box->accept();
        }
    });
    answerer.start(20);
    OpenFilesFromCommandLine(*frame_, files);

    QCOMPARE(shownErrors, errors);
    QStringList shownCaptions;
    // Child windows are listed in creation order, which must match the order of the files that
    // opened.
    for (int i = 0; i < frame_->MDIChildCount(); ++i)
        shownCaptions.append(frame_->MDIChildren(i)->windowTitle());
    QCOMPARE(shownCaptions, captions);
    // The last file opened must end up as the active child.
    if (!captions.isEmpty())
        QCOMPARE(frame_->ActiveMDIChild()->windowTitle(), captions.constLast());
    // The last folder outlives the workbench's activation, which reloads the settings file.
    frame_->LoadSettings();
    QCOMPARE(Settings.LastDir, lastDir);
}

QTEST_MAIN(TestProgramArguments)
#include "tst_programarguments.moc"
