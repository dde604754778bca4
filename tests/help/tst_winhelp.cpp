/*
 * Tests the help viewer on compiled help files of three origins. One is made once from a test
 * source file by an external tool in initTestCase. Others are built in code by WinHelpWriter, with
 * packing, phrase tables and a chosen contents topic. The rest are copies of the first with bytes
 * cut or overwritten. Each test writes its bytes into a fresh IsolatedEnvironment, shows the
 * contents through Application::HelpCommand, then jumps, clicks links or presses the viewer's
 * buttons. It reads back the shown text, titles and formats. Fragment, ClickText and InColumns
 * read the QTextDocument as the user sees it; PutLong, LongAt and InternalFileAt patch the binary
 * file.
 */
#include "HelpCommands.h"
#include "HelpEngine.h"
#include "HelpListDialog.h"
#include "HelpViewer.h"
#include "TestSupport.h"
#include "WinHelpWriter.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextBlock>
#include <QTextBrowser>
#include <QtEndian>
#include <QtTest>

#include <memory>
#include <tuple>

using Run = WinHelpWriter::Run;

namespace {

QString JumpID(const QString& id)
{
    // The same macro form a topic search sends, with an empty first argument.
    return QStringLiteral("JumpID(\"\",\"%1\")").arg(id);
}

// The first run of text in the viewer whose text is Text.
std::optional<QTextFragment> Fragment(QTextBrowser* browser, const QString& text)
{
    // Walks every block and its fragments in document order. A fragment is a run of one format, so
    // text must match a whole run exactly, not part of one.
    for (QTextBlock block = browser->document()->begin(); block.isValid(); block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            if (it.fragment().text() == text)
                return it.fragment();
        }
    }
    // nullopt lets callers QVERIFY that the run exists before reading its format.
    return std::nullopt;
}

// Whether a run in Font stands in columns: narrow and wide letters take the same room. (A
// desktop's usual fixed-pitch fonts do, though the toolkit does not call all of them fixed.)
bool InColumns(const QFont& font)
{
    const QFontMetricsF metrics(font);
    // Four i's and four M's are compared because their widths differ most in proportional fonts;
    // qFuzzyCompare absorbs rounding in the fractional advances.
    return qFuzzyCompare(metrics.horizontalAdvance(QStringLiteral("iiii")), metrics.horizontalAdvance(QStringLiteral("MMMM")));
}

// Clicks the middle of a run of text, as a user does.
void ClickText(QTextBrowser* browser, const QTextFragment& fragment)
{
    QTextCursor cursor(browser->document());
    // Clicking the middle of the run, by document position, keeps the click off the run's edges,
    // where a neighbouring run could take it.
    cursor.setPosition(fragment.position() + fragment.length() / 2);
    const QPoint middle = browser->cursorRect(cursor).center();
    QTest::mouseClick(browser->viewport(), Qt::LeftButton, {}, middle);
}

// A help file written by the test: an introduction, MOV and ADD.
QByteArray WrittenHelp(bool packed, const QList<QByteArray>& phrases, const QByteArray& contentsContext,
                       bool indexedPhrases = false)
{
    WinHelpWriter writer;
    writer.Packed = packed;
    writer.Phrases = phrases;
    writer.IndexedPhrases = indexedPhrases;
    writer.ContentsContext = contentsContext;
    writer.AddTopic("Intro", "Introduction");
    // Each run gives its text, its style and a link context; {} means no link.
    writer.AddParagraph({{"This help was written by the test.", WinHelpWriter::Plain, {}}});
    writer.AddTopic("MOV", "Move");
    // ADD links to the context add, in lower case; writtenFilesShown expects this run to show as
    // an anchor.
    writer.AddParagraph({{"MOV copies its source to its destination; ", WinHelpWriter::Plain, {}},
                         {"ADD", WinHelpWriter::Plain, "add"},
                         {" adds.", WinHelpWriter::Plain, {}}});
    writer.AddParagraph({{"Form:\t", WinHelpWriter::Plain, {}},
                         {"mov", WinHelpWriter::Fixed, {}},
                         {" dest, src ", WinHelpWriter::Italic, {}},
                         {"(no flags)", WinHelpWriter::Bold, {}}});
    // The fourth field, set on this link to Intro, is what
    // tabsFontsPicturesAndPopupsOfWrittenFileShown clicks and expects to open as a popup.
    writer.AddParagraph({{"See the ", WinHelpWriter::Plain, {}}, {"introduction", WinHelpWriter::Plain, "Intro", true}});
    // The fifth field, set here, is expected to show as [Picture] in front of the run's text.
    writer.AddParagraph({{" the flags register", WinHelpWriter::Plain, {}, false, true}});
    writer.AddTopic("ADD", "Add");
    writer.AddParagraph({{"ADD adds its source to its destination.", WinHelpWriter::Plain, {}}});
    return writer.Build();
}

void PutLong(QByteArray* bytes, qsizetype at, quint32 value)
{
    // Writes 4 bytes, little-endian, in place; the caller must make sure that at + 4 fits within
    // bytes.
    qToLittleEndian(value, bytes->data() + at);
}

quint32 LongAt(const QByteArray& bytes, qsizetype at)
{
    // Reads a 32-bit little-endian value, the byte order the patches here assume for the help
    // file.
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

// Where the directory names an internal file's header, found by its name in the directory.
qsizetype InternalFileAt(const QByteArray& help, const QByteArray& name)
{
    // The directory starts at the offset stored at byte 4. The name plus its NUL is searched for
    // from there, so matches in earlier bytes are skipped.
    const qsizetype entry = help.indexOf(name + '\0', LongAt(help, 4));
    // The 32-bit value right after the NUL is the header's offset; -1 when the name is absent.
    return entry < 0 ? -1 : LongAt(help, entry + name.size() + 1);
}

} // namespace

class TestWinHelp : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    // Runs around every test function and data row, so each writes its help file into an empty
    // work folder.
    void init() { env_ = std::make_unique<IsolatedEnvironment>(); }
    void cleanup() { env_.reset(); }

    void contentsShowsContentsTopic();
    void jumpFindsTopicByContext_data();
    void jumpFindsTopicByContext();
    void missingContextShowsContentsAndNote();
    void hotlinkLeadsToItsTopicAndBack();
    void searchHistoryAndBrowse();
    void browsingFollowsTopicShown_data();
    void browsingFollowsTopicShown();
    void historyOutlivesViewerAndFile();
    void boldItalicAndFixedPitchShown();
    void writtenFilesShown_data();
    void writtenFilesShown();
    void tabsFontsPicturesAndPopupsOfWrittenFileShown();
    void manyTopicsAllFound();
    void damagedFileGivesMessage_data();
    void damagedFileGivesMessage();

private:
    void ShowContents(const QString& helpFile)
    {
        Application::SetHelpFile(helpFile);
        QVERIFY(Application::HelpCommand(HELP_CONTENTS, QString()));
    }
    // Plain text of the page shown, read from whatever viewer HelpViewer returns at the time of
    // the call.
    QString Text() const { return HelpViewer()->Browser->toPlainText(); }

    // Bytes of the file built in initTestCase. They are kept in memory because the temporary
    // folder they were made in is removed when initTestCase returns.
    QByteArray halibutHelp_;
    std::unique_ptr<IsolatedEnvironment> env_;
};

void TestWinHelp::initTestCase()
{
    // QFINDTESTDATA looks for the source relative to the test's own location.
    const QString source = QFINDTESTDATA("../x86help.but");
    QTemporaryDir made;
    const QString target = made.filePath(QStringLiteral("x86.hlp"));
    // A failure here stops the whole test case, since most tests and damagedFileGivesMessage_data
    // need these bytes.
    QVERIFY2(MakeWinHelp(source, target), "halibut did not make the help file");
    halibutHelp_ = ReadFile(target);
}

void TestWinHelp::contentsShowsContentsTopic()
{
    QVERIFY(WriteFile(env_->Work("x86.hlp"), halibutHelp_));

    // The upper-case name finds x86.hlp, and CurrentFile reports the name as it is on disk.
    ShowContents("X86.HLP");

    THelpViewer* viewer = HelpViewer();
    QVERIFY(viewer->isVisible());
    QVERIFY(Text().contains("This is the contents topic."));
    // The window title comes from inside the help file, not from its file name.
    QCOMPARE(viewer->windowTitle(), QString("X86 Instructions"));
    QCOMPARE(viewer->CurrentFile(), env_->Work("x86.hlp"));
    QCOMPARE(viewer->CurrentTopic(), QString());
    QVERIFY(!viewer->Message->isVisible());

    // Asked again, from another topic and from the contents themselves.
    QVERIFY(Application::HelpCommand(HELP_COMMAND, JumpID("ADD")));
    // After a jump, both the Contents button and a new contents command must return to the
    // contents topic.
    QTest::mouseClick(viewer->ContentsButton, Qt::LeftButton);
    QVERIFY(Text().contains("This is the contents topic."));
    ShowContents("x86.hlp");
    QVERIFY(Text().contains("This is the contents topic."));
}

void TestWinHelp::jumpFindsTopicByContext_data()
{
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text");

    QTest::newRow("MOV as written") << "MOV" << "Chapter 1: MOV" << "MOV copies its source";
    // Contexts match regardless of case.
    QTest::newRow("mov in lower case") << "mov" << "Chapter 1: MOV" << "MOV copies its source";
    QTest::newRow("Add in mixed case") << "Add" << "Chapter 2: ADD" << "ADD adds its source";
    QTest::newRow("JMP") << "JMP" << "Chapter 3: JMP" << "JMP jumps";
    QTest::newRow("INT, the last but one") << "int" << "Chapter 4: INT" << "INT calls an interrupt handler";
    // A context may hold digits, underscores and dots.
    QTest::newRow("digit, underscore and dot") << "LOOP_1.X" << "Chapter 5: LOOP" << "LOOP counts down CX";
}

void TestWinHelp::jumpFindsTopicByContext()
{
    QFETCH(QString, context);
    QFETCH(QString, title);
    QFETCH(QString, text);
    QVERIFY(WriteFile(env_->Work("x86.hlp"), halibutHelp_));

    // As the editor's topic search asks: the contents first, then the jump.
    ShowContents("x86.hlp");
    QVERIFY(Application::HelpCommand(HELP_COMMAND, JumpID(context)));

    QCOMPARE(HelpViewer()->CurrentTopic(), title);
    QVERIFY2(Text().contains(text), qPrintable(Text()));
    // The contents topic must be replaced by the topic, not shown above it.
    QVERIFY(!Text().contains("This is the contents topic."));
    QVERIFY(!HelpViewer()->Message->isVisible());
}

void TestWinHelp::missingContextShowsContentsAndNote()
{
    QVERIFY(WriteFile(env_->Work("x86.hlp"), halibutHelp_));
    ShowContents("x86.hlp");

    QVERIFY(Application::HelpCommand(HELP_COMMAND, JumpID("LOOPNZ")));

    THelpViewer* viewer = HelpViewer();
    QVERIFY(Text().contains("This is the contents topic."));
    QVERIFY(viewer->Message->isVisible());
    QCOMPARE(viewer->Message->text(), QString("The topic \"LOOPNZ\" was not found in this help file."));
}

void TestWinHelp::hotlinkLeadsToItsTopicAndBack()
{
    QVERIFY(WriteFile(env_->Work("x86.hlp"), halibutHelp_));
    ShowContents("x86.hlp");
    QVERIFY(Application::HelpCommand(HELP_COMMAND, JumpID("MOV")));
    QTextBrowser* browser = HelpViewer()->Browser;
    // "chapter 2" is the cross-reference text on MOV's page; it must be an anchor before it is
    // clicked.
    const std::optional<QTextFragment> link = Fragment(browser, "chapter 2");
    QVERIFY(link);
    QVERIFY(link->charFormat().isAnchor());

    ClickText(browser, *link);

    QTRY_COMPARE(browser->documentTitle(), QString("Chapter 2: ADD"));
    QVERIFY(Text().contains("ADD adds its source"));
    // Following the link leaves MOV behind as the page Back returns to.
    QVERIFY(HelpViewer()->BackButton->isEnabled());
    QTest::mouseClick(HelpViewer()->BackButton, Qt::LeftButton);
    QTRY_COMPARE(browser->documentTitle(), QString("Chapter 1: MOV"));
}

// Search finds a topic by keyword, narrowed by the word typed; << and >> walk the topics in
// the file's order; History returns to a topic shown before.
void TestWinHelp::searchHistoryAndBrowse()
{
    QVERIFY(WriteFile(env_->Work("x86.hlp"), halibutHelp_));
    ShowContents("x86.hlp");
    THelpViewer* viewer = HelpViewer();
    QTextBrowser* browser = viewer->Browser;

    QStringList listed;
    // WhenModal's callback works the list dialog that the next click opens: it records the
    // keywords, types F and presses Return.
    WhenModal<THelpListDialog>([&listed](THelpListDialog* search) {
        for (int row = 0; row < search->List->count(); ++row)
            listed << search->List->item(row)->text();
        QTest::keyClicks(search->Word, "F");
        QTest::keyClick(search->Word, Qt::Key_Return);
    });
    QTest::mouseClick(viewer->SearchButton, Qt::LeftButton);
    // The full keyword list before narrowing, in the order shown; typing F, then Return, leads to
    // Chapter 3: JMP.
    QCOMPARE(listed, (QStringList{"far jump", "interrupt", "JMPF"}));
    QTRY_COMPARE(browser->documentTitle(), QString("Chapter 3: JMP"));

    const QList<std::pair<QPushButton*, QString>> walk = {
        {viewer->NextTopicButton, "Chapter 4: INT"},     {viewer->NextTopicButton, "Chapter 5: LOOP"},
        {viewer->PreviousTopicButton, "Chapter 4: INT"}, {viewer->PreviousTopicButton, "Chapter 3: JMP"},
        {viewer->PreviousTopicButton, "Chapter 2: ADD"}, {viewer->PreviousTopicButton, "Chapter 1: MOV"}};
    // Each step must find its button enabled, and waits for the new title before the next step.
    for (const auto& [button, title] : walk) {
        QVERIFY2(button->isEnabled(), qPrintable(title));
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_COMPARE(browser->documentTitle(), title);
    }

    QStringList shown;
    WhenModal<THelpListDialog>([&shown](THelpListDialog* history) {
        for (int row = 0; row < history->List->count(); ++row)
            shown << history->List->item(row)->text();
        // Newest first, the walk ended on JMP, ADD, MOV, so the top three are MOV, ADD, JMP, and
        // row 2 is JMP.
        history->List->setCurrentRow(2);
        QTest::keyClick(history->List, Qt::Key_Return);
    });
    QTest::mouseClick(viewer->HistoryButton, Qt::LeftButton);
    QCOMPARE(shown.mid(0, 3), (QStringList{"Chapter 1: MOV", "Chapter 2: ADD", "Chapter 3: JMP"}));
    QTRY_COMPARE(browser->documentTitle(), QString("Chapter 3: JMP"));
}

void TestWinHelp::browsingFollowsTopicShown_data()
{
    QTest::addColumn<QString>("how");      // Contents (the help command), F1 (a jump to Context), link, Contents button
    QTest::addColumn<QString>("context");  // F1's word
    QTest::addColumn<QString>("title");    // the topic shown
    QTest::addColumn<QString>("previous"); // where << leads; empty: grey
    QTest::addColumn<QString>("next");     // where >> leads; empty: grey

    // The contents have no topic before them, so << is grey and >> leads to the first chapter.
    QTest::newRow("contents") << "Contents" << "" << "Contents" << "" << "Chapter 1: MOV";
    QTest::newRow("Contents button") << "Contents button" << "" << "Contents" << "" << "Chapter 1: MOV";
    QTest::newRow("F1 on the first topic") << "F1" << "mov" << "Chapter 1: MOV" << "Contents" << "Chapter 2: ADD";
    QTest::newRow("F1 in the middle") << "F1" << "jmp" << "Chapter 3: JMP" << "Chapter 2: ADD" << "Chapter 4: INT";
    // The last topic has nothing after it, so >> is grey.
    QTest::newRow("F1 on the last topic") << "F1" << "loop_1.x" << "Chapter 5: LOOP" << "Chapter 4: INT" << "";
    QTest::newRow("a link from the contents") << "link" << "" << "Chapter 1: MOV" << "Contents" << "Chapter 2: ADD";
}

// However a topic was reached, << and >> lead to the topics before and after it in the file,
// and are grey where there is none. Each row comes from the file's last topic, so that buttons
// left as they were for the topic before would show.
void TestWinHelp::browsingFollowsTopicShown()
{
    QFETCH(QString, how);
    QFETCH(QString, context);
    QFETCH(QString, title);
    QFETCH(QString, previous);
    QFETCH(QString, next);
    QVERIFY(WriteFile(env_->Work("x86.hlp"), halibutHelp_));
    THelpViewer* viewer = HelpViewer();
    QTextBrowser* browser = viewer->Browser;
    ShowContents("x86.hlp");
    QVERIFY(Application::HelpCommand(HELP_COMMAND, JumpID("loop_1.x")));

    if (how == u"Contents") {
        ShowContents("x86.hlp");
    } else if (how == u"Contents button") {
        QTest::mouseClick(viewer->ContentsButton, Qt::LeftButton);
    } else if (how == u"F1") {
        ShowContents("x86.hlp");
        QVERIFY(Application::HelpCommand(HELP_COMMAND, JumpID(context)));
    } else {
        ShowContents("x86.hlp");
        const std::optional<QTextFragment> link = Fragment(browser, "chapter 1");
        QVERIFY(link);
        ClickText(browser, *link);
    }
    QTRY_COMPARE(browser->documentTitle(), title);

    const QList<std::tuple<QPushButton*, QString, QString>> buttons = {
        {viewer->PreviousTopicButton, previous, "<<"}, {viewer->NextTopicButton, next, ">>"}};
    for (const auto& [button, reached, name] : buttons) {
        // Enabled exactly when the row names a target.
        QVERIFY2(button->isEnabled() == !reached.isEmpty(), qPrintable(name));
        if (reached.isEmpty())
            continue;
        QTest::mouseClick(button, Qt::LeftButton);
        QTRY_COMPARE(browser->documentTitle(), reached);
        // Back returns to the row's topic, so the second button is checked from the same place.
        QTest::mouseClick(viewer->BackButton, Qt::LeftButton);
        QTRY_COMPARE(browser->documentTitle(), title);
    }
}

// History holds the topics of every help file shown since the program started: closing the
// viewer and opening another file keeps it, and choosing a topic of another file opens that file.
void TestWinHelp::historyOutlivesViewerAndFile()
{
    QVERIFY(WriteFile(env_->Work("x86.hlp"), halibutHelp_));
    QVERIFY(WriteFile(env_->Work("written.hlp"), WrittenHelp(true, {}, "Intro")));
    THelpViewer* viewer = HelpViewer();
    ShowContents("x86.hlp");
    QVERIFY(Application::HelpCommand(HELP_COMMAND, JumpID("int")));
    // Closing the viewer must not clear the history; the same viewer object serves the next
    // request, as the rest of the test relies on.
    viewer->close();
    QTRY_VERIFY(!viewer->isVisible());

    ShowContents("written.hlp");
    QVERIFY(Application::HelpCommand(HELP_COMMAND, JumpID("add")));
    QStringList shown;
    WhenModal<THelpListDialog>([&shown](THelpListDialog* history) {
        for (int row = 0; row < history->List->count(); ++row)
            shown << history->List->item(row)->text();
        // Topics of a file other than the one shown carry that file's name in brackets. The row is
        // found by this text rather than by position.
        history->List->setCurrentRow(int(shown.indexOf("Chapter 4: INT (x86.hlp)")));
        QTest::keyClick(history->List, Qt::Key_Return);
    });
    QTest::mouseClick(viewer->HistoryButton, Qt::LeftButton);
    // Newest first; the contents passed on the way to a topic are not a page the user chose.
    QCOMPARE(shown.mid(0, 3), (QStringList{"Add", "Introduction", "Chapter 4: INT (x86.hlp)"}));
    QTRY_COMPARE(viewer->Browser->documentTitle(), QString("Chapter 4: INT"));
    // Choosing that entry reopens x86.hlp.
    QCOMPARE(viewer->CurrentFile(), env_->Work("x86.hlp"));
    QVERIFY(Text().contains("INT calls an interrupt handler."));
    // INT lies between JMP and LOOP, so both buttons work, which shows the browsing now follows
    // x86.hlp's order.
    QVERIFY(viewer->PreviousTopicButton->isEnabled() && viewer->NextTopicButton->isEnabled());
}

void TestWinHelp::boldItalicAndFixedPitchShown()
{
    QVERIFY(WriteFile(env_->Work("x86.hlp"), halibutHelp_));
    ShowContents("x86.hlp");
    QVERIFY(Application::HelpCommand(HELP_COMMAND, JumpID("MOV")));
    QTextBrowser* browser = HelpViewer()->Browser;

    // Each text must be one whole run, so the boundaries of each style are checked as well.
    const std::optional<QTextFragment> bold = Fragment(browser, "The flags are not changed.");
    const std::optional<QTextFragment> italic = Fragment(browser, "source");
    const std::optional<QTextFragment> fixed = Fragment(browser, "mov ax, bx");
    const std::optional<QTextFragment> plain = Fragment(browser, " to its destination. ");
    QVERIFY(bold && italic && fixed && plain);
    QCOMPARE(bold->charFormat().fontWeight(), int(QFont::Bold));
    QVERIFY(italic->charFormat().fontItalic());
    // The fixed-pitch sample and the plain text must differ in letter widths, so a viewer using
    // one font throughout fails.
    QVERIFY(InColumns(fixed->charFormat().font()));
    QVERIFY(plain->charFormat().fontWeight() != QFont::Bold && !plain->charFormat().fontItalic());
    QVERIFY(!InColumns(plain->charFormat().font()));
}

void TestWinHelp::writtenFilesShown_data()
{
    QTest::addColumn<bool>("packed");
    QTest::addColumn<QList<QByteArray>>("phrases");
    QTest::addColumn<QByteArray>("contentsContext");
    QTest::addColumn<QString>("contents");
    QTest::addColumn<bool>("indexedPhrases");

    const QList<QByteArray> none;
    // The phrases share words with the topics' text, so compression has something to replace.
    const QList<QByteArray> phrases = {"destination", "source", "its", "This help"};
    // An empty context names no contents topic, and the first topic, Intro, serves instead.
    QTest::newRow("unpacked, no contents named: the first topic")
        << false << none << QByteArray() << "This help was written" << false;
    QTest::newRow("LZ77-packed blocks") << true << none << QByteArray("Intro") << "This help was written" << false;
    QTest::newRow("phrase compression") << false << phrases << QByteArray("Intro") << "This help was written" << false;
    QTest::newRow("packed and phrase-compressed") << true << phrases << QByteArray("Intro") << "This help was written" << false;
    // The same phrases, with IndexedPhrases set on the writer.
    QTest::newRow("phrases in an index and an image")
        << true << phrases << QByteArray("Intro") << "This help was written" << true;
    // Naming ADD as the contents shows ADD's text first.
    QTest::newRow("contents named: a later topic") << true << phrases << QByteArray("ADD") << "ADD adds its source" << false;
}

void TestWinHelp::writtenFilesShown()
{
    QFETCH(bool, packed);
    QFETCH(QList<QByteArray>, phrases);
    QFETCH(QByteArray, contentsContext);
    QFETCH(QString, contents);
    QFETCH(bool, indexedPhrases);
    QVERIFY(WriteFile(env_->Work("written.hlp"), WrittenHelp(packed, phrases, contentsContext, indexedPhrases)));

    ShowContents("written.hlp");
    QVERIFY2(Text().contains(contents), qPrintable(Text()));

    // The jump must read the MOV topic through whatever packing the row used, and its link to add
    // must still be an anchor.
    QVERIFY(Application::HelpCommand(HELP_COMMAND, JumpID("mov")));
    QCOMPARE(HelpViewer()->CurrentTopic(), QString("Move"));
    QVERIFY2(Text().contains("MOV copies its source to its destination; ADD adds."), qPrintable(Text()));
    const std::optional<QTextFragment> link = Fragment(HelpViewer()->Browser, "ADD");
    QVERIFY(link && link->charFormat().isAnchor());
}

void TestWinHelp::tabsFontsPicturesAndPopupsOfWrittenFileShown()
{
    QVERIFY(WriteFile(env_->Work("written.hlp"), WrittenHelp(true, {}, "Intro")));
    ShowContents("written.hlp");
    QVERIFY(Application::HelpCommand(HELP_COMMAND, JumpID("MOV")));
    QTextBrowser* browser = HelpViewer()->Browser;

    // The tab between "Form:" and "mov" must survive as a tab character.
    QVERIFY2(Text().contains("Form:\tmov dest, src (no flags)"), qPrintable(Text()));
    QVERIFY(Text().contains("[Picture] the flags register"));
    QVERIFY(InColumns(Fragment(browser, "mov")->charFormat().font()));
    QVERIFY(Fragment(browser, " dest, src ")->charFormat().fontItalic());
    QCOMPARE(Fragment(browser, "(no flags)")->charFormat().fontWeight(), int(QFont::Bold));

    // A popup is shown in the viewer.
    ClickText(browser, *Fragment(browser, "introduction"));
    // The popup's page takes its topic's title, Introduction.
    QTRY_COMPARE(browser->documentTitle(), QString("Introduction"));
    QVERIFY(Text().contains("This help was written by the test."));
}

// Hundreds of topics: the context tree has index pages, the topic text many blocks.
void TestWinHelp::manyTopicsAllFound()
{
    // The title and the text after it make the contents; each topic adds a chapter and a
    // winhelp-topic setting that names its context.
    QByteArray source = "\\title Many Topics\n\nThe contents.\n\n";
    for (int i = 0; i < 700; ++i) {
        source += QStringLiteral("\\C{t%1} Topic %1\n\n\\cfg{winhelp-topic}{Topic_number_%1}\n\n").arg(i).toLatin1();
        // Six copies of the sentence lengthen each topic, so the topic text spans many blocks.
        source += QStringLiteral("This is the text of topic %1. ").arg(i).toLatin1().repeated(6) + "\n\n";
    }
    QVERIFY(WriteFile(env_->Work("many.but"), source));
    QVERIFY(MakeWinHelp(env_->Work("many.but"), env_->Work("many.hlp")));
    ShowContents("many.hlp");

    // Samples run from the first topic to the last; the jumps use upper case against the
    // mixed-case contexts, which match regardless of case.
    for (const int topic : {0, 1, 255, 256, 350, 511, 698, 699}) {
        QVERIFY(Application::HelpCommand(HELP_COMMAND, JumpID(QStringLiteral("TOPIC_NUMBER_%1").arg(topic))));
        // Chapters count from 1: topic 255, for example, is "Chapter 256: Topic 255".
        QCOMPARE(HelpViewer()->CurrentTopic(), QStringLiteral("Chapter %1: Topic %2").arg(topic + 1).arg(topic));
        QVERIFY(Text().contains(QStringLiteral("This is the text of topic %1. ").arg(topic)));
        QVERIFY(!HelpViewer()->Message->isVisible());
    }
}

void TestWinHelp::damagedFileGivesMessage_data()
{
    QTest::addColumn<QByteArray>("help");
    QTest::addColumn<QString>("message");

    // Data functions run after initTestCase, so halibutHelp_ is already filled here.
    const QByteArray good = halibutHelp_;
    const QString fileMessage = "Cannot show the help file damaged.hlp: ";
    const QString topicMessage = "Cannot show this topic of the help file damaged.hlp: the file is damaged";
    // Cuts at two fixed offsets, at half the file and one byte short of its end.
    for (const qsizetype cut : {qsizetype(10), qsizetype(2000), good.size() / 2, good.size() - 1}) {
        QTest::addRow("cut at %lld", qlonglong(cut)) << good.left(cut) << fileMessage;
        QByteArray sized = good.left(cut);
        // Only from 16 bytes on is there room for the four bytes at offset 12. Writing the cut
        // length there, into the field the row name calls the size field, makes the header agree
        // with the cut file, so the damage must be found further in.
        if (cut >= 16) {
            PutLong(&sized, 12, quint32(cut));
            QTest::addRow("cut at %lld, its size field cut too", qlonglong(cut)) << sized << fileMessage;
        }
    }

    // Located in the intact file; the patches below are offsets from this header.
    const qsizetype topicFile = InternalFileAt(good, "|TOPIC");
    QVERIFY(topicFile > 0);
    QByteArray hugeFile = good;
    // The row name calls the long at +4 of this header the internal file's length; it now reaches
    // far past the end of the file.
    PutLong(&hugeFile, topicFile + 4, 0x7FFFFFF0);
    QTest::newRow("internal file of a huge length") << hugeFile << fileMessage + "the file is damaged (the internal file |TOPIC runs past the end of the file).";

    QByteArray hugeRecord = good;
    // This patch and the next change fields inside |TOPIC, found only when a topic is read, so the
    // expected message is the topic message rather than the file message.
    PutLong(&hugeRecord, topicFile + 9 + 12, 0x7FFFFFF0);
    QTest::newRow("topic record of a huge length") << hugeRecord << topicMessage;

    QByteArray backwards = good;
    PutLong(&backwards, topicFile + 9 + 12 + 12, 12);
    QTest::newRow("topic record pointing back at itself") << backwards << topicMessage;

    // A second, empty directory page, and a root page read as an index page whose first child
    // is itself.
    QByteArray selfPointing = good + QByteArray(1024, '\0');
    // Offset of the directory, read from byte 4.
    const qsizetype directory = LongAt(good, 4);
    // The size field grows to take in the 1024 appended bytes.
    PutLong(&selfPointing, 12, quint32(selfPointing.size()));
    PutLong(&selfPointing, directory + 4, LongAt(good, directory + 4) + 1024);
    const qsizetype tree = directory + 9;
    selfPointing[tree + 30] = 2; // pages
    selfPointing[tree + 32] = 2; // levels
    PutLong(&selfPointing, tree + 38 + 2, 0); // no entries; the page before them is page 0
    QTest::newRow("directory page pointing at itself") << selfPointing << fileMessage + "the file is damaged (a page of the directory points back at itself).";

    QByteArray windows30 = good;
    const qsizetype system = InternalFileAt(good, "|SYSTEM") + 9;
    // One byte of |SYSTEM is changed; the viewer is expected to refuse the file with the message
    // naming the older format.
    windows30[system + 2] = 15;
    QTest::newRow("made for Windows 3.0") << windows30 << fileMessage + "it was made for Windows 3.0, whose help files this viewer does not read.";
}

// Every damaged copy gives a message in the viewer, at the contents and after a jump.
void TestWinHelp::damagedFileGivesMessage()
{
    QFETCH(QByteArray, help);
    QFETCH(QString, message);
    QVERIFY(WriteFile(env_->Work("damaged.hlp"), help));

    ShowContents("damaged.hlp");
    QVERIFY(HelpViewer()->isVisible());
    // startsWith, since the message may go on to give its cause.
    QVERIFY2(Text().startsWith(message), qPrintable(Text()));
    // The jump must still be accepted and show something rather than an empty page.
    QVERIFY(Application::HelpCommand(HELP_COMMAND, JumpID("MOV")));
    QVERIFY(!Text().isEmpty());
}

QTEST_MAIN(TestWinHelp)
#include "tst_winhelp.moc"
