/*
 * Drives the help viewer through Application::SetHelpFile and Application::HelpCommand, then
 * checks what THelpViewer shows; HelpEngine's static helpers are also called directly. Each test
 * function, and each data row, runs in a fresh IsolatedEnvironment created by init and dropped by
 * cleanup. It writes its help files into that environment's work folder before asking for them.
 * The usual order is a contents request, which names the file, followed by HELP_COMMAND jumps that
 * carry a JumpID macro. The viewer is one window, reused across requests and read back through
 * HelpViewer().
 */
#include "HelpCommands.h"
#include "HelpEngine.h"
#include "HelpViewer.h"
#include "TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QtTest>

#include <memory>
#include <sys/stat.h>

namespace {

// Many lines before and after a topic, so that jumping to it has to scroll.
QByteArray Filler(const char* line)
{
    QByteArray text;
    // 150 copies: with one topic line between two fillers, the topic sits far below the first
    // screen, so TopLine matches it only after the viewer has scrolled.
    for (int i = 0; i < 150; ++i)
        text += line;
    return text;
}

// Two targets of different kinds, an a name="mov" anchor and an h2 with id "Add", each preceded by
// 150 filler paragraphs, so jumpToTopic checks both forms and the scrolling to them.
const QByteArray htmlWithAnchors = "<html><body><h1>Assembler help</h1>" + Filler("<p>filler</p>")
    + "<p><a name=\"mov\">MOV moves data</a></p>" + Filler("<p>filler</p>")
    + "<h2 id=\"Add\">ADD adds</h2>" + Filler("<p>filler</p>") + "</body></html>";

// Plain-text counterpart: a title line, filler, then a line reading MOV, which the text-file jump
// row expects to land at the top of the view.
const QByteArray textWithTopics = "X86 instructions\n" + Filler("filler\n") + "MOV\n  moves data\n"
    + Filler("filler\n");

// The line at the top of the view.
QString TopLine(QTextBrowser* browser)
{
    // (4, 4) is just inside the viewport's top-left corner, so the block under it is the line
    // currently shown first.
    return browser->cursorForPosition(QPoint(4, 4)).block().text();
}

QString JumpID(const QString& id)
{
    // Builds the macro a topic search sends: for example, "mov" gives JumpID("","mov"). The first
    // argument is left empty in every test here.
    return QStringLiteral("JumpID(\"\",\"%1\")").arg(id);
}

} // namespace

class TestHelpEngine : public QObject {
    Q_OBJECT

private slots:
    // init and cleanup run around every test function and every data row, so no file or pipe
    // written for one row is seen by the next through the work folder.
    void init() { env_ = std::make_unique<IsolatedEnvironment>(); }
    void cleanup() { env_.reset(); }

    void contentsShown_data();
    void contentsShown();
    void fileChangedOnDiskIsReadAgain();
    void unreadableHelpReported_data();
    void unreadableHelpReported();
    void nestingDepth_data();
    void nestingDepth();
    void helpThatCannotBeShownIsRefused_data();
    void helpThatCannotBeShownIsRefused();
    void pageReadsOnlyFromItsFolder_data();
    void pageReadsOnlyFromItsFolder();
    void linksLeavingTheHelpAreOnlyNamed_data();
    void linksLeavingTheHelpAreOnlyNamed();
    void jumpToTopic_data();
    void jumpToTopic();
    void jumpWithEmptyIdShowsContents();
    void unknownTopicShowsContentsAndNote();
    void jumpIdParsed_data();
    void jumpIdParsed();
    void otherCommandsRefused();
    void oneViewerReused();
    void helpFileKeepsLastValue();
    void viewerDoesNotKeepProgramRunning();

private:
    // Creates any folders named in name first, so rows such as asm/index.html work. A failed
    // QVERIFY returns only from this helper: the calling test is marked failed but keeps running.
    void Write(const QString& name, const QByteArray& data)
    {
        QVERIFY(QDir(env_->WorkDir()).mkpath(QFileInfo(env_->Work(name)).path()));
        QVERIFY(WriteFile(env_->Work(name), data));
    }
    // Sets the name exactly as given, whether relative or in another case, and asks for its
    // contents; tests then jump with HELP_COMMAND against that file.
    void ShowContents(const QString& helpFile)
    {
        Application::SetHelpFile(helpFile);
        QVERIFY(Application::HelpCommand(HELP_CONTENTS, QString()));
    }

    std::unique_ptr<IsolatedEnvironment> env_;
};

void TestHelpEngine::contentsShown_data()
{
    // written is the path created under the work folder, helpFile the name handed to the viewer,
    // shownFile what CurrentFile must then report, shown text that must appear, and hidden markup
    // that must not appear as text.
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("helpFile");
    QTest::addColumn<QString>("shownFile");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("hidden");

    QTest::newRow("html file") << "asm.html" << QByteArray("<html><body><h1>Directives</h1></body></html>")
                               << "asm.html" << "asm.html" << "Directives" << "<h1>";
    // Leading blanks, then '<', make this .hlp file count as HTML; the next row instead needs a
    // tag on a later line.
    QTest::newRow("html told by its first character") << "asm.hlp" << QByteArray("  \n<p>Directives</p>") << "asm.hlp"
                                                      << "asm.hlp" << "Directives" << "<p>";
    QTest::newRow("html tag after a first line") << "asm.hlp" << QByteArray("Help\n<HTML><body><b>Directives</b>")
                                                 << "asm.hlp" << "asm.hlp" << "Directives" << "<b>";
    // CRLF is expected to become a plain line break and <data> to stay as literal text, proving
    // that no markup is read from a .txt file.
    QTest::newRow("plain text shown as it is") << "x86.txt" << QByteArray("MOV\n  moves <data>\r\nADD\n") << "x86.txt"
                                               << "x86.txt" << "MOV\n  moves <data>\nADD" << "";
    // The byte 0xE9 is not valid UTF-8 on its own; the viewer is expected to show it as é, as
    // Latin-1 reads it.
    QTest::newRow("8-bit text") << "x86.txt" << QByteArray("caf\xe9 au lait") << "x86.txt" << "x86.txt"
                                << QString::fromUtf8("café au lait") << "";
    QTest::newRow("folder with index.html") << "asm/index.html" << QByteArray("<p>Asm contents</p>") << "asm"
                                            << "asm" << "Asm contents" << "";
    QTest::newRow("folder with Contents.htm") << "asm/Contents.htm" << QByteArray("<p>Asm contents</p>") << "asm"
                                              << "asm" << "Asm contents" << "";
    // Asked for NORVEL.HLP, the viewer must find Norvel.hlp and report the name as spelled on
    // disk.
    QTest::newRow("name in another case") << "Norvel.hlp" << QByteArray("<p>Norvel guide</p>") << "NORVEL.HLP"
                                          << "Norvel.hlp" << "Norvel guide" << "";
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
    // CurrentFile is absolute: env_->Work turns the row's relative name into its place in the work
    // folder.
    QCOMPARE(viewer->CurrentFile(), env_->Work(shownFile));
    // A contents request leaves no topic set.
    QCOMPARE(viewer->CurrentTopic(), QString());
}

void TestHelpEngine::fileChangedOnDiskIsReadAgain()
{
    Write("asm.html", "<p>First edition</p>");
    ShowContents("asm.html");
    // Same name, new content: the second request must read the file again rather than reuse what
    // was shown.
    Write("asm.html", "<p>Second edition</p>");

    ShowContents("asm.html");

    QCOMPARE(HelpViewer()->Browser->toPlainText(), QString("Second edition"));
}

void TestHelpEngine::unreadableHelpReported_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("helpFile");
    QTest::addColumn<QString>("report");

    QTest::newRow("missing file") << "" << "nothere.hlp" << "Cannot find the help file nothere.hlp.";
    QTest::newRow("missing folder in the name") << "" << "no/such.hlp" << "Cannot find the help file no/such.hlp.";
    // The folder holds a page, mov.html, but neither contents name, so the folder itself is
    // refused.
    QTest::newRow("folder without contents page")
        << "pages" << "pages" << "The help folder pages has no contents page (index.html or contents.html).";
}

void TestHelpEngine::unreadableHelpReported()
{
    QFETCH(QString, folder);
    QFETCH(QString, helpFile);
    QFETCH(QString, report);
    // Only the folder row writes anything; the missing-file rows rely on the work folder being
    // empty.
    if (!folder.isEmpty())
        Write(folder + "/mov.html", "<p>MOV</p>");

    ShowContents(helpFile);
    QCOMPARE(HelpViewer()->Browser->toPlainText(), report);
    // A missing file keeps its name as given, unresolved, while an existing folder is reported by
    // its full path in the work folder.
    QCOMPARE(HelpViewer()->CurrentFile(), folder.isEmpty() ? helpFile : env_->Work(folder));

    // A jump into such a file reports the file, not a missing topic.
    QVERIFY(Application::HelpCommand(HELP_COMMAND, JumpID("mov")));
    QCOMPARE(HelpViewer()->Browser->toPlainText(), report);
    // No "topic not found" note is added on top of the file's report.
    QVERIFY(!HelpViewer()->Message->isVisible());
}

void TestHelpEngine::nestingDepth_data()
{
    QTest::addColumn<QByteArray>("html");
    QTest::addColumn<int>("depth");
    // The expected value is the deepest level reached: html, body, div and b give 4.
    QTest::newRow("nested and closed") << QByteArray("<html><body><div><b>x</b></div></body></html>") << 4;
    // A p left open does not stack, so three unclosed paragraphs stay at 0; likewise an unclosed
    // li inside ul leaves only the ul's level.
    QTest::newRow("paragraphs left open") << QByteArray("<p>a<p>b<P>c") << 0;
    QTest::newRow("list items left open") << QByteArray("<ul><li>a<li>b</ul>") << 1;
    QTest::newRow("empty elements") << QByteArray("<br><img src=x><hr/><span/>") << 0;
    // Text inside a comment is not counted, and a lone < followed by a blank is not a tag, so only
    // the final div counts.
    QTest::newRow("comments and stray brackets") << QByteArray("<!-- <div> --> a < b <div>") << 1;
    // Closing tags with nothing open do not push the count below zero, so the later div still
    // reaches 1.
    QTest::newRow("more closed than opened") << QByteArray("</div></div><div>") << 1;
}

void TestHelpEngine::nestingDepth()
{
    QFETCH(QByteArray, html);
    QFETCH(int, depth);
    QCOMPARE(HelpEngine::NestingDepth(html), depth);
}

void TestHelpEngine::helpThatCannotBeShownIsRefused_data()
{
    QTest::addColumn<QString>("made"); // "pipe", or the size of a plain-text or HTML file
    QTest::addColumn<QString>("helpFile");
    QTest::addColumn<QString>("report");

    // A pipe and /dev/zero are not ordinary files; reading them can block or never end, so both
    // must be refused before any read.
    QTest::newRow("a pipe") << "pipe" << "pipe.hlp" << "Cannot read the help file pipe.hlp: it is not an ordinary file.";
    // made is empty here: the device already exists, so nothing is created.
    QTest::newRow("a device") << "" << "/dev/zero"
                              << "Cannot read the help file /dev/zero: it is not an ordinary file.";
    QTest::newRow("plain text over its limit")
        << "text" << "big.txt" << "The help file big.txt is larger than 4 MB, the most the help viewer shows.";
    QTest::newRow("a page over its limit")
        << "html" << "big.html" << "The help file big.html is larger than 2 MB, the most the help viewer shows.";
    QTest::newRow("a page nested too deep") << "nested" << "deep.html"
                                           << "The help page deep.html nests its elements more than 1000 levels "
                                              "deep, the most the help viewer shows.";
    QTest::newRow("a page of a folder nested too deep")
        << "nested pages" << "pages"
        << "The help page index.html nests its elements more than 1000 levels deep, the most the help viewer shows.";
}

void TestHelpEngine::helpThatCannotBeShownIsRefused()
{
    QFETCH(QString, made);
    QFETCH(QString, helpFile);
    QFETCH(QString, report);
    // mkfifo needs the name in the file system's encoding; 0600 lets only the owner open it.
    if (made == u"pipe")
        QCOMPARE(::mkfifo(QFile::encodeName(env_->Work(helpFile)).constData(), 0600), 0);
    else if (made == u"text")
        Write(helpFile, QByteArray("MOV\n").repeated(HelpEngine::MaxTextBytes / 4 + 1));
    else if (made == u"html")
        Write(helpFile, "<p>" + QByteArray("<b>MOV</b>\n").repeated(HelpEngine::MaxPageBytes / 11 + 1));
    else if (made == u"nested")
        Write(helpFile, "<html><body>" + QByteArray("<div>").repeated(20000) + "MOV</body></html>");
    else if (made == u"nested pages")
        Write(helpFile + "/index.html", "<html><body>" + QByteArray("<div>").repeated(20000) + "MOV</body></html>");

    ShowContents(helpFile);
    QCOMPARE(HelpViewer()->Browser->toPlainText(), report);
    // The jump must return the same report, with no attempt to find the topic.
    QVERIFY(Application::HelpCommand(HELP_COMMAND, JumpID("mov")));
    QCOMPARE(HelpViewer()->Browser->toPlainText(), report);
}

void TestHelpEngine::pageReadsOnlyFromItsFolder_data()
{
    QTest::addColumn<QString>("source"); // of the picture, as the page names it
    QTest::addColumn<bool>("shown");

    QTest::newRow("beside the page") << "pic.png" << true;
    QTest::newRow("in a folder below") << "pics/pic.png" << true;
    QTest::newRow("in the folder above") << "../pic.png" << false;
    QTest::newRow("by absolute name, outside") << "/dev/zero" << false;
    QTest::newRow("a pipe beside the page") << "pipe.png" << false;
    // {work}: the work folder.
    QTest::newRow("a pipe in the help folder, by absolute name") << "{work}/help/pipe.png" << false;
    QTest::newRow("a pipe outside, by absolute name") << "{work}/pipe.png" << false;
    QTest::newRow("too large") << "huge.png" << false;
    QTest::newRow("on the network") << "http://example.com/pic.png" << false;
}

// The page names one picture; a picture that may not be read is left out, and the page is
// drawn all the same (a pipe would hold up a viewer that let it be opened).
void TestHelpEngine::pageReadsOnlyFromItsFolder()
{
    QFETCH(QString, source);
    QFETCH(bool, shown);
    // Rows with {work} name a place by absolute path; the placeholder is filled in here because
    // the work folder differs from row to row.
    source.replace("{work}", env_->WorkDir());
    QImage picture(4, 4, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(QDir(env_->WorkDir()).mkpath("help/pics"));
    // The same 4x4 red picture sits above, beside and below the page, so only the path decides
    // whether it may be read.
    for (const QString& name : {"pic.png", "help/pic.png", "help/pics/pic.png"})
        QVERIFY(picture.save(env_->Work(name)));
    // Two FIFOs, one inside the help folder and one outside it; opening either for reading would
    // block, since no writer exists.
    for (const QString& pipe : {"help/pipe.png", "pipe.png"})
        QCOMPARE(::mkfifo(QFile::encodeName(env_->Work(pipe)).constData(), 0600), 0);
    // One byte over MaxResourceBytes and inside the help folder, so only its size can refuse it.
    Write("help/huge.png", QByteArray(HelpEngine::MaxResourceBytes + 1, 'x'));
    Write("help/index.html", "<p>Picture: <img src=\"" + source.toUtf8() + "\"></p>");

    ShowContents("help");
    THelpBrowser* browser = HelpViewer()->Browser;
    // The page text comes first: a refused picture must not stop the rest of the page.
    QVERIFY(browser->toPlainText().startsWith("Picture:"));
    // Grabbing the viewport makes the browser paint and so load the picture; a load that blocked
    // would stop the test here.
    QVERIFY(!browser->viewport()->grab().isNull());
    // Absolute names become file URLs before resolving, so /dev/zero is not read as a path
    // relative to the page. Other names resolve against the page's URL.
    const QUrl url = browser->source().resolved(source.startsWith('/') ? QUrl::fromLocalFile(source) : QUrl(source));
    const QVariant loaded = browser->loadResource(QTextDocument::ImageResource, url);
    // Only the real 4x4 picture matches; a refused load yields a null or differently sized image.
    QCOMPARE(loaded.value<QImage>().size() == picture.size(), shown);
}

void TestHelpEngine::linksLeavingTheHelpAreOnlyNamed_data()
{
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("reached"); // the page shown afterwards
    QTest::addColumn<QString>("note");

    const QString note = "This link leads out of the help and is not followed: ";
    QTest::newRow("a page of the help") << "mov.html" << "mov.html" << "";
    QTest::newRow("a place on the page") << "#end" << "index.html" << "";
    QTest::newRow("the web") << "http://example.com/x" << "index.html" << note + "http://example.com/x";
    QTest::newRow("a script") << "javascript:alert(1)" << "index.html" << note + "javascript:alert(1)";
    QTest::newRow("mail") << "mailto:ann@example.com" << "index.html" << note + "mailto:ann@example.com";
    // {work}: the work folder as a URL.
    QTest::newRow("a page outside the help") << "../secret.html" << "index.html" << note + "{work}/secret.html";
}

void TestHelpEngine::linksLeavingTheHelpAreOnlyNamed()
{
    QFETCH(QString, link);
    QFETCH(QString, reached);
    QFETCH(QString, note);
    Write("secret.html", "<p>Secret</p>");
    Write("help/mov.html", "<p>MOV moves data</p>");
    // The page holds the row's link, plus an anchor named end, which is the target of the #end
    // row.
    Write("help/index.html", "<p><a href=\"" + link.toUtf8() + "\">follow</a> this</p><p><a name=\"end\">End</a></p>");
    // The note shows the resolved link as a display URL, so {work} becomes the work folder in that
    // form.
    note.replace("{work}", QUrl::fromLocalFile(env_->WorkDir()).toDisplayString());
    ShowContents("help");
    THelpViewer* viewer = HelpViewer();

    // The user clicks the word "follow".
    QTextCursor word = viewer->Browser->document()->find("follow");
    // find leaves the word selected. Moving two characters into it puts the caret inside the link
    // rather than on its edge, where a click could land on the neighbouring text.
    word.setPosition(word.selectionStart() + 2);
    const QPoint point = viewer->Browser->cursorRect(word).center();
    QTest::mouseClick(viewer->Browser->viewport(), Qt::LeftButton, {}, point);

    // QTRY_COMPARE polls, since following a link can finish after the click returns; the page name
    // shows whether the link was followed.
    QTRY_COMPARE(viewer->Browser->source().fileName(), reached);
    QCOMPARE(viewer->Message->isVisible(), !note.isEmpty());
    // The message text is checked even when the label is hidden, so a link that is followed must
    // leave the text empty.
    QCOMPARE(viewer->Message->text(), note);
}

void TestHelpEngine::jumpToTopic_data()
{
    QTest::addColumn<QString>("written");
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("helpFile");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("topic");
    QTest::addColumn<QString>("topLine");

    // The id is looked up regardless of case, and CurrentTopic reports the anchor as written in
    // the file, so MOV finds mov.
    QTest::newRow("anchor by name") << "asm.hlp" << htmlWithAnchors << "asm.hlp" << "mov" << "mov" << "MOV moves data";
    QTest::newRow("anchor by id") << "asm.hlp" << htmlWithAnchors << "asm.hlp" << "Add" << "Add" << "ADD adds";
    QTest::newRow("anchor in another case") << "asm.hlp" << htmlWithAnchors << "asm.hlp" << "MOV" << "mov"
                                            << "MOV moves data";
    // For a folder, the topic is the page whose name without extension matches: MOV finds
    // mov.html, and mov finds Mov.htm, reported as Mov.
    QTest::newRow("page of a folder") << "asm/mov.html" << QByteArray("<p>MOV moves data</p>") << "asm" << "MOV"
                                      << "mov" << "MOV moves data";
    QTest::newRow("page ending .htm") << "asm/Mov.htm" << QByteArray("<p>MOV moves data</p>") << "asm" << "mov"
                                      << "Mov" << "MOV moves data";
    // In plain text the target is the line equal to the topic, and it must end up at the top of
    // the view.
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
    // A folder needs a contents page before ShowContents can succeed, so folder rows also get an
    // index.html.
    if (written.contains('/'))
        Write(QFileInfo(written).path() + "/index.html", "<p>Contents</p>");

    // As the editor's topic search asks: the contents first, then the jump.
    ShowContents(helpFile);
    QVERIFY(Application::HelpCommand(HELP_COMMAND, JumpID(id)));

    THelpViewer* viewer = HelpViewer();
    QCOMPARE(viewer->CurrentTopic(), topic);
    // With 150 filler lines above the topic, this holds only if the view scrolled to it.
    QCOMPARE(TopLine(viewer->Browser), topLine);
    QVERIFY(!viewer->Message->isVisible());
}

void TestHelpEngine::jumpWithEmptyIdShowsContents()
{
    Write("asm.hlp", htmlWithAnchors);
    ShowContents("asm.hlp");
    // Jump away first, so the empty id has both a topic and a scroll position to undo.
    QVERIFY(Application::HelpCommand(HELP_COMMAND, JumpID("mov")));

    QVERIFY(Application::HelpCommand(HELP_COMMAND, JumpID("")));

    THelpViewer* viewer = HelpViewer();
    QCOMPARE(viewer->CurrentTopic(), QString());
    // The first heading at the top shows that the view went back to the start.
    QCOMPARE(TopLine(viewer->Browser), QString("Assembler help"));
    QVERIFY(!viewer->Message->isVisible());
}

void TestHelpEngine::unknownTopicShowsContentsAndNote()
{
    Write("x86.txt", textWithTopics);
    ShowContents("x86.txt");

    // LOOPNZ is not a line of the file.
    QVERIFY(Application::HelpCommand(HELP_COMMAND, JumpID("LOOPNZ")));

    THelpViewer* viewer = HelpViewer();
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

    QTest::newRow("plain") << R"(JumpID("","mov"))" << true << "mov";
    QTest::newRow("empty id") << R"(JumpID("",""))" << true << "";
    QTest::newRow("blanks in the id") << R"(JumpID("","rep movsb"))" << true << "rep movsb";
    // Blanks around the name, the brackets and the comma are skipped.
    QTest::newRow("blanks around the arguments") << R"( JumpID ( "" , "mov" ) )" << true << "mov";
    QTest::newRow("other letter case") << R"(jumpid("","mov"))" << true << "mov";
    // A quote inside the id is kept, giving a"b.
    QTest::newRow("quote inside the id") << R"(JumpID("","a"b"))" << true << R"(a"b)";
    // A macro cut short still yields the id it gave, with or without the closing quote.
    QTest::newRow("cut short in the id") << R"(JumpID("","movs)" << true << "movs";
    QTest::newRow("cut short before the bracket") << R"(JumpID("","movs")" << true << "movs";
    QTest::newRow("another macro") << R"(Contents())" << false << "";
    // A single argument is not accepted as a jump, and neither is any other macro name.
    QTest::newRow("one argument") << R"(JumpID("mov"))" << false << "";
    QTest::newRow("empty") << "" << false << "";
}

void TestHelpEngine::jumpIdParsed()
{
    QFETCH(QString, macro);
    QFETCH(bool, isJump);
    QFETCH(QString, id);

    // nullopt means the text is not a jump; an empty string is a jump to the contents.
    const std::optional<QString> topic = HelpEngine::JumpIDTopic(macro);

    QCOMPARE(topic.has_value(), isJump);
    if (isJump)
        QCOMPARE(*topic, id);
}

void TestHelpEngine::otherCommandsRefused()
{
    Write("asm.hlp", htmlWithAnchors);
    ShowContents("asm.hlp");

    QVERIFY(!Application::HelpCommand(HELP_COMMAND, "Exit()"));
    // 1 is a command number other than HELP_COMMAND: a well-formed jump sent with it is still
    // refused.
    QVERIFY(!Application::HelpCommand(1, JumpID("mov")));
    // Neither refused command moved the view to a topic.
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

    // The same window object serves every request.
    QCOMPARE(HelpViewer(), viewer);
    QVERIFY(viewer->isWindow());
    // A top-level window with no parent, so no other window owns it.
    QCOMPARE(viewer->parentWidget(), nullptr);
    QCOMPARE(viewer->CurrentFile(), env_->Work("x86.txt"));
    QCOMPARE(viewer->CurrentTopic(), QString("MOV"));
    // Counts help viewers among all top-level widgets; a second one would mean a new viewer was
    // made.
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
    // Showing and jumping leave the stored name as it was set, not resolved to a full path.
    QCOMPARE(Application::HelpFile(), QString("asm.html"));

    Application::SetHelpFile("x86.hlp");
    QCOMPARE(Application::HelpFile(), QString("x86.hlp"));
}

// The workbench closing ends the program even while the help viewer is open.
void TestHelpEngine::viewerDoesNotKeepProgramRunning()
{
    Write("asm.html", "<p>Assembler</p>");
    ShowContents("asm.html");
    QWidget workbench;
    workbench.show();

    bool timedOut = false;
    // Both timers fire only once exec runs. At 0 ms the workbench closes, which should end the
    // event loop though the viewer is still open. Otherwise the 5 s timer quits the loop and
    // records the failure.
    QTimer::singleShot(0, &workbench, &QWidget::close);
    QTimer::singleShot(5000, qApp, [&timedOut]() {
        timedOut = true;
        QCoreApplication::quit();
    });
    QApplication::exec();

    QVERIFY(!timedOut);
}

QTEST_MAIN(TestHelpEngine)
#include "tst_helpengine.moc"
