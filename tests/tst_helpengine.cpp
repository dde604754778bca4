/*
 * Drives help through Application::SetHelpFile and Application::HelpCommand the way the editor
 * does, then checks the single THelpViewer: which file is open, which topic is current, which line
 * is at the top of the view and whether the note label shows. Each test writes its help into a
 * fresh work folder as HTML, plain text or a folder of pages, and jumps with the JumpID macro
 * text. Other cases parse macros with HelpEngine::JumpIDTopic directly, check that the shipped
 * Norvel.hlp holds every topic, and check that an open viewer does not keep the event loop
 * running.
 */
#include "HelpEngine.h"
#include "HelpViewer.h"
#include "TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QtTest>

#include <memory>

namespace {

// Many lines before and after a topic, so that jumping to it has to scroll.
QByteArray Filler(const char* line)
{
    QByteArray text;
    // 150 copies push each topic far below the first screen, so TopLine matches only if the viewer
    // really scrolled.
    for (int i = 0; i < 150; ++i)
        text += line;
    return text;
}

// One target uses the name attribute and one the id attribute, with filler between, so both kinds
// of anchor are checked.
const QByteArray htmlWithAnchors = "<html><body><h1>Assembler help</h1>" + Filler("<p>filler</p>")
    + "<p><a name=\"mov\">MOV moves data</a></p>" + Filler("<p>filler</p>")
    + "<h2 id=\"Add\">ADD adds</h2>" + Filler("<p>filler</p>") + "</body></html>";

// A topic in a text file is a line of its own; MOV stands alone with its description indented
// below.
const QByteArray textWithTopics = "X86 instructions\n" + Filler("filler\n") + "MOV\n  moves data\n"
    + Filler("filler\n");

// The line at the top of the view.
QString TopLine(QTextBrowser* browser)
{
    // The block under a point near the viewport's top-left corner is the first visible line.
    return browser->cursorForPosition(QPoint(4, 4)).block().text();
}

QString JumpID(const QString& id)
{
    // The first argument is left empty; each test sets the help file before it jumps.
    return QStringLiteral("JumpID(\"\",\"%1\")").arg(id);
}

} // namespace

class TestHelpEngine : public QObject {
    Q_OBJECT

private slots:
    void init() { env_ = std::make_unique<IsolatedEnvironment>(); }
    void cleanup() { env_.reset(); }

    void contentsShown_data();
    void contentsShown();
    void fileChangedOnDiskIsReadAgain();
    void unreadableHelpReported_data();
    void unreadableHelpReported();
    void jumpToTopic_data();
    void jumpToTopic();
    void jumpWithEmptyIdShowsContents();
    void unknownTopicShowsContentsAndNote();
    void jumpIdParsed_data();
    void jumpIdParsed();
    void otherCommandsRefused();
    void oneViewerReused();
    void helpFileKeepsLastValue();
    void ownHelpFileHasTopic_data();
    void ownHelpFileHasTopic();
    void viewerDoesNotKeepProgramRunning();

private:
    void Write(const QString& name, const QByteArray& data)
    {
        // mkpath first so names such as asm/index.html can go into a subfolder.
        QVERIFY(QDir(env_->WorkDir()).mkpath(QFileInfo(env_->Work(name)).path()));
        QVERIFY(WriteFile(env_->Work(name), data));
    }
    void ShowContents(const QString& helpFile)
    {
        // HELP_CONTENTS with an empty string opens the contents page; the tests come here before
        // any jump, as the editor does.
        Application::SetHelpFile(helpFile);
        QVERIFY(Application::HelpCommand(HELP_CONTENTS, QString()));
    }

    std::unique_ptr<IsolatedEnvironment> env_;
};

void TestHelpEngine::contentsShown_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("helpFile");
    QTest::addColumn<QString>("shownFile");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("hidden");

    // shown must appear in the viewer's plain text and hidden must not, which proves HTML is
    // rendered rather than shown as source.
    QTest::newRow("html file") << "asm.html" << QByteArray("<html><body><h1>Directives</h1></body></html>")
                               << "asm.html" << "asm.html" << "Directives" << "<h1>";
    // A .hlp file counts as HTML when its first non-blank character is <.
    QTest::newRow("html told by its first character") << "asm.hlp" << QByteArray("  \n<p>Directives</p>") << "asm.hlp"
                                                      << "asm.hlp" << "Directives" << "<p>";
    // It also counts when an HTML tag follows a first line of text.
    QTest::newRow("html tag after a first line") << "asm.hlp" << QByteArray("Help\n<HTML><body><b>Directives</b>")
                                                 << "asm.hlp" << "asm.hlp" << "Directives" << "<b>";
    // Text is shown literally: <data> stays as it is and CR LF becomes a plain line break.
    QTest::newRow("plain text shown as it is") << "x86.txt" << QByteArray("MOV\n  moves <data>\r\nADD\n") << "x86.txt"
                                               << "x86.txt" << "MOV\n  moves <data>\nADD" << "";
    // A single 8-bit byte such as E9h is still shown as é.
    QTest::newRow("8-bit text") << "x86.txt" << QByteArray("caf\xe9 au lait") << "x86.txt" << "x86.txt"
                                << QString::fromUtf8("café au lait") << "";
    // A folder opens its index.html or Contents.htm, yet CurrentFile names the folder itself.
    QTest::newRow("folder with index.html") << "asm/index.html" << QByteArray("<p>Asm contents</p>") << "asm"
                                            << "asm" << "Asm contents" << "";
    QTest::newRow("folder with Contents.htm") << "asm/Contents.htm" << QByteArray("<p>Asm contents</p>") << "asm"
                                              << "asm" << "Asm contents" << "";
    // The name matches regardless of case, and CurrentFile reports the name as it is on disk.
    QTest::newRow("name in another case") << "Norvel.hlp" << QByteArray("<p>Norvel guide</p>") << "NORVEL.HLP"
                                          << "Norvel.hlp" << "Norvel guide" << "";
    // Relative help names resolve against the work folder.
    QTest::newRow("relative name in a subfolder") << "help/asm.html" << QByteArray("<p>Directives</p>")
                                                  << "help/asm.html" << "help/asm.html" << "Directives" << "";
}

void TestHelpEngine::contentsShown()
{
    QFETCH(QString, written);
    QFETCH(QByteArray, content);
    QFETCH(QString, helpFile);
    QFETCH(QString, shownFile);
    QFETCH(QString, shown);
    QFETCH(QString, hidden);
    Write(written, content);

    ShowContents(helpFile);

    THelpViewer* viewer = HelpViewer();
    QVERIFY(viewer->isVisible());
    QVERIFY(viewer->Browser->toPlainText().contains(shown));
    if (!hidden.isEmpty())
        QVERIFY(!viewer->Browser->toPlainText().contains(hidden));
    QVERIFY(!viewer->Message->isVisible());
    QCOMPARE(viewer->CurrentFile(), env_->Work(shownFile));
    // The contents page has no current topic.
    QCOMPARE(viewer->CurrentTopic(), QString());
}

void TestHelpEngine::fileChangedOnDiskIsReadAgain()
{
    Write("asm.html", "<p>First edition</p>");
    ShowContents("asm.html");
    Write("asm.html", "<p>Second edition</p>");

    // Asking for the same name again must reread the file rather than show a cached copy.
    ShowContents("asm.html");

    QCOMPARE(HelpViewer()->Browser->toPlainText(), QString("Second edition"));
}

void TestHelpEngine::unreadableHelpReported_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("helpFile");
    QTest::addColumn<QString>("report");

    // The report replaces the page text in the browser itself.
    QTest::newRow("missing file") << "" << "nothere.hlp" << "Cannot find the help file nothere.hlp.";
    QTest::newRow("missing folder in the name") << "" << "no/such.hlp" << "Cannot find the help file no/such.hlp.";
    // Pages without an index or contents page make the folder as unusable as a missing file.
    QTest::newRow("folder without contents page")
        << "pages" << "pages" << "The help folder pages has no contents page (index.html or contents.html).";
}

void TestHelpEngine::unreadableHelpReported()
{
    QFETCH(QString, folder);
    QFETCH(QString, helpFile);
    QFETCH(QString, report);
    if (!folder.isEmpty())
        Write(folder + "/mov.html", "<p>MOV</p>");

    ShowContents(helpFile);
    QCOMPARE(HelpViewer()->Browser->toPlainText(), report);
    // For a missing file CurrentFile keeps the name as given; for a folder it is the full path.
    QCOMPARE(HelpViewer()->CurrentFile(), folder.isEmpty() ? helpFile : env_->Work(folder));

    // A jump into such a file reports the file, not a missing topic.
    QVERIFY(Application::HelpCommand(HELP_COMMAND, JumpID("mov")));
    QCOMPARE(HelpViewer()->Browser->toPlainText(), report);
    // The topic note stays hidden as well.
    QVERIFY(!HelpViewer()->Message->isVisible());
}

void TestHelpEngine::jumpToTopic_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("helpFile");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("topic");
    QTest::addColumn<QString>("topLine");

    // topic is the target as spelled in the file, not as asked for, so MOV finds mov.
    QTest::newRow("anchor by name") << "asm.hlp" << htmlWithAnchors << "asm.hlp" << "mov" << "mov" << "MOV moves data";
    QTest::newRow("anchor by id") << "asm.hlp" << htmlWithAnchors << "asm.hlp" << "Add" << "Add" << "ADD adds";
    QTest::newRow("anchor in another case") << "asm.hlp" << htmlWithAnchors << "asm.hlp" << "MOV" << "mov"
                                            << "MOV moves data";
    // In a folder the id names a page file: MOV opens mov.html, and mov matches Mov.htm.
    QTest::newRow("page of a folder") << "asm/mov.html" << QByteArray("<p>MOV moves data</p>") << "asm" << "MOV"
                                      << "mov" << "MOV moves data";
    QTest::newRow("page ending .htm") << "asm/Mov.htm" << QByteArray("<p>MOV moves data</p>") << "asm" << "mov"
                                      << "Mov" << "MOV moves data";
    // In a text file the topic is the matching line, here MOV.
    QTest::newRow("line of a text file") << "x86.txt" << textWithTopics << "x86.txt" << "mov" << "MOV" << "MOV";
}

void TestHelpEngine::jumpToTopic()
{
    QFETCH(QString, written);
    QFETCH(QByteArray, content);
    QFETCH(QString, helpFile);
    QFETCH(QString, id);
    QFETCH(QString, topic);
    QFETCH(QString, topLine);
    Write(written, content);
    // A folder needs a contents page or it is reported unreadable, as unreadableHelpReported
    // shows.
    if (written.contains('/'))
        Write(QFileInfo(written).path() + "/index.html", "<p>Contents</p>");

    // As the editor's topic search asks: the contents first, then the jump.
    ShowContents(helpFile);
    QVERIFY(Application::HelpCommand(HELP_COMMAND, JumpID(id)));

    THelpViewer* viewer = HelpViewer();
    QCOMPARE(viewer->CurrentTopic(), topic);
    // TopLine proves the topic was scrolled to the top of the view, not merely found.
    QCOMPARE(TopLine(viewer->Browser), topLine);
    QVERIFY(!viewer->Message->isVisible());
}

void TestHelpEngine::jumpWithEmptyIdShowsContents()
{
    Write("asm.hlp", htmlWithAnchors);
    ShowContents("asm.hlp");
    // A jump first moves the view away from the top, so the empty jump has to bring it back.
    QVERIFY(Application::HelpCommand(HELP_COMMAND, JumpID("mov")));

    QVERIFY(Application::HelpCommand(HELP_COMMAND, JumpID("")));

    THelpViewer* viewer = HelpViewer();
    QCOMPARE(viewer->CurrentTopic(), QString());
    QCOMPARE(TopLine(viewer->Browser), QString("Assembler help"));
    QVERIFY(!viewer->Message->isVisible());
}

void TestHelpEngine::unknownTopicShowsContentsAndNote()
{
    Write("x86.txt", textWithTopics);
    ShowContents("x86.txt");

    QVERIFY(Application::HelpCommand(HELP_COMMAND, JumpID("LOOPNZ")));

    THelpViewer* viewer = HelpViewer();
    // An unknown topic falls back to the contents at the top instead of leaving the view where it
    // was.
    QCOMPARE(TopLine(viewer->Browser), QString("X86 instructions"));
    QVERIFY(viewer->Message->isVisible());
    QCOMPARE(viewer->Message->text(), QString("The topic \"LOOPNZ\" was not found in this help file."));

    // The next request starts without the note.
    ShowContents("x86.txt");
    QVERIFY(!viewer->Message->isVisible());
}

void TestHelpEngine::jumpIdParsed_data()
{
    QTest::addColumn<QString>("macro");
    QTest::addColumn<bool>("isJump");
    QTest::addColumn<QString>("id");

    // JumpIDTopic gives a value only for a two-argument JumpID, in any letter case; a macro cut
    // short still yields what was read of the id.
    QTest::newRow("plain") << R"(JumpID("","mov"))" << true << "mov";
    QTest::newRow("empty id") << R"(JumpID("",""))" << true << "";
    QTest::newRow("blanks in the id") << R"(JumpID("","rep movsb"))" << true << "rep movsb";
    // Blanks around the name, brackets and commas are skipped, while blanks inside the id are
    // kept.
    QTest::newRow("blanks around the arguments") << R"( JumpID ( "" , "mov" ) )" << true << "mov";
    QTest::newRow("other letter case") << R"(jumpid("","mov"))" << true << "mov";
    // An inner quote stays part of the id.
    QTest::newRow("quote inside the id") << R"(JumpID("","a"b"))" << true << R"(a"b)";
    QTest::newRow("cut short in the id") << R"(JumpID("","movs)" << true << "movs";
    QTest::newRow("cut short before the bracket") << R"(JumpID("","movs")" << true << "movs";
    QTest::newRow("another macro") << R"(Contents())" << false << "";
    QTest::newRow("one argument") << R"(JumpID("mov"))" << false << "";
    QTest::newRow("empty") << "" << false << "";
}

void TestHelpEngine::jumpIdParsed()
{
    QFETCH(QString, macro);
    QFETCH(bool, isJump);
    QFETCH(QString, id);

    const std::optional<QString> topic = HelpEngine::JumpIDTopic(macro);

    QCOMPARE(topic.has_value(), isJump);
    if (isJump)
        QCOMPARE(*topic, id);
}

void TestHelpEngine::otherCommandsRefused()
{
    Write("asm.hlp", htmlWithAnchors);
    ShowContents("asm.hlp");

    // HELP_COMMAND accepts only JumpID, and only HELP_COMMAND carries a macro: another macro and
    // the command value 1 both return false and leave the topic unchanged.
    QVERIFY(!Application::HelpCommand(HELP_COMMAND, "Exit()"));
    QVERIFY(!Application::HelpCommand(1, JumpID("mov")));
    QCOMPARE(HelpViewer()->CurrentTopic(), QString());
}

void TestHelpEngine::oneViewerReused()
{
    Write("asm.html", "<p>Assembler</p>");
    Write("x86.txt", textWithTopics);
    ShowContents("asm.html");
    THelpViewer* viewer = HelpViewer();

    ShowContents("x86.txt");
    QVERIFY(Application::HelpCommand(HELP_COMMAND, JumpID("mov")));

    QCOMPARE(HelpViewer(), viewer);
    // The viewer is a top-level window with no parent, and just one exists after two files were
    // shown.
    QVERIFY(viewer->isWindow());
    QCOMPARE(viewer->parentWidget(), nullptr);
    QCOMPARE(viewer->CurrentFile(), env_->Work("x86.txt"));
    QCOMPARE(viewer->CurrentTopic(), QString("MOV"));
    int viewers = 0;
    for (QWidget* window : QApplication::topLevelWidgets())
        viewers += qobject_cast<THelpViewer*>(window) != nullptr;
    QCOMPARE(viewers, 1);
}

void TestHelpEngine::helpFileKeepsLastValue()
{
    Write("asm.html", "<p>Assembler</p>");
    Application::SetHelpFile("asm.html");
    QVERIFY(Application::HelpCommand(HELP_CONTENTS, QString()));
    QVERIFY(Application::HelpCommand(HELP_COMMAND, JumpID("mov")));
    // Showing and jumping leave the stored name as it was given, relative, not the resolved path.
    QCOMPARE(Application::HelpFile(), QString("asm.html"));

    // A name not on disk is stored too; nothing is opened until a command asks.
    Application::SetHelpFile("x86.hlp");
    QCOMPARE(Application::HelpFile(), QString("x86.hlp"));
}

void TestHelpEngine::ownHelpFileHasTopic_data()
{
    QTest::addColumn<QString>("topic");
    // Each row is a topic the application's own help file must hold.
    const char* topics[] = {"contents", "new", "open", "asm", "link", "make", "run", "unmake", "listfile",
                            "mapfile", "configure", "about", "lights", "light-obj", "light-exe", "light-lst",
                            "light-xrf", "light-map", "light-make", "statusbar", "menus", "filemenu",
                            "windowmenu", "helpmenu", "editor", "editorfile", "editmenu", "charactermenu",
                            "contextmenu", "topicsearch", "helpfiles", "settingsfile"};
    for (const char* topic : topics)
        QTest::newRow(topic) << topic;
}

void TestHelpEngine::ownHelpFileHasTopic()
{
    QFETCH(QString, topic);
    // QFINDTESTDATA looks for the shipped help near the test; an empty result means it was not
    // found.
    const QString ownHelp = QFINDTESTDATA("../res/Norvel.hlp");
    QVERIFY(!ownHelp.isEmpty());
    ShowContents(ownHelp);
    QVERIFY(HelpViewer()->Browser->toPlainText().startsWith("Norvel Help"));

    // Asking in upper case shows topics match regardless of case, while CurrentTopic gives the
    // file's own lower-case spelling.
    QVERIFY(Application::HelpCommand(HELP_COMMAND, JumpID(topic.toUpper())));

    QCOMPARE(HelpViewer()->CurrentTopic(), topic);
    QVERIFY(!HelpViewer()->Message->isVisible());
}

// The workbench closing ends the program even while the help viewer is open.
void TestHelpEngine::viewerDoesNotKeepProgramRunning()
{
    Write("asm.html", "<p>Assembler</p>");
    ShowContents("asm.html");
    // A plain widget plays the main window; closing it must end exec although the viewer is still
    // open.
    QWidget workbench;
    workbench.show();

    bool timedOut = false;
    // Zero delay closes the widget as soon as exec starts, so the close happens inside the event
    // loop.
    QTimer::singleShot(0, &workbench, &QWidget::close);
    // If exec still runs after 5 s the viewer held the program open; this timer quits and marks
    // the failure.
    QTimer::singleShot(5000, qApp, [&timedOut]() {
        timedOut = true;
        QCoreApplication::quit();
    });
    QApplication::exec();

    QVERIFY(!timedOut);
}

QTEST_MAIN(TestHelpEngine)
#include "tst_helpengine.moc"
