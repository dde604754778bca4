// Looking up the editor's words in the help files: Asm and X86 Topic Search of the context menu
// and the F1 key, in an HTML help file and in a WinHelp file, and the help macro they run.

#include "EditCommands.h"
#include "EditCommandsSuite.h"
#include "HelpCommands.h"
#include "HelpViewer.h"
#include "MDIEdit.h"
#include "MDIFrame.h"
#include "SettingsStore.h"
#include "TestSupport.h"
#include "TextArea.h"

#include <QAction>
#include <QLabel>
#include <QMessageBox>
#include <QTextBrowser>
#include <QtTest>

namespace {

// The mov anchor stands between 200 filler paragraphs on each side, so the topic lies well inside
// a long page.
const QByteArray HelpPage = "<html><body><h1>Contents</h1>" + QByteArray("<p>filler</p>").repeated(200)
    + "<h2><a name=\"mov\">MOV</a> moves</h2>" + QByteArray("<p>filler</p>").repeated(200) + "</body></html>";

} // namespace

class TestTopicSearch : public TEditCommandsSuite {
    Q_OBJECT

private slots:
    void topicSearchMacro_data();
    void topicSearchMacro();

    void topicSearch_data();
    void topicSearch();
    void topicSearchWithoutHelpFileSaysWhereToSetIt();
    void topicSearchInWinHelpFile();
    void helpKeyLooksUpWord_data();
    void helpKeyLooksUpWord();
};

void TestTopicSearch::topicSearchMacro_data()
{
    QTest::addColumn<QString>("selection");
    QTest::addColumn<QString>("macro");
    // With nothing selected the macro still holds an empty topic.
    QTest::newRow("nothing selected") << "" << "JumpID(\"\",\"\")";
    QTest::newRow("a word") << "MOV" << "JumpID(\"\",\"MOV\")";
    // A "%1" in the selection is expected to reach the macro unchanged.
    QTest::newRow("a place marker in the selection") << "%1" << "JumpID(\"\",\"%1\")";
    const QString long300 = QString("x").repeated(300);
    // The prefix JumpID(""," is 11 characters, so 244 characters of the selection fill the 255,
    // and no closing quote or parenthesis is left.
    QTest::newRow("300 characters: the macro holds 255")
        << long300 << QStringLiteral("JumpID(\"\",\"") + long300.left(255 - 11);
}

void TestTopicSearch::topicSearchMacro()
{
    QFETCH(QString, selection);
    QFETCH(QString, macro);
    QCOMPARE(TopicSearchMacro(selection), macro);
}

void TestTopicSearch::topicSearch_data()
{
    QTest::addColumn<EditItem>("item");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("helpFile");
    QTest::addColumn<QString>("topic");
    // On the text "\tMOV ax, bx".
    QTest::newRow("Asm, MOV selected") << &TEditForm::AsmTopicSearch1 << 1 << 4 << "asm.html" << "mov";
    QTest::newRow("X86, MOV selected") << &TEditForm::X86TopicSearch1 << 1 << 4 << "x86.html" << "mov";
    // An empty selection at 2, inside MOV, still opens the contents: topic search does not take
    // the word at the caret.
    QTest::newRow("X86, nothing selected: the contents") << &TEditForm::X86TopicSearch1 << 2 << 2 << "x86.html" << "";
}

void TestTopicSearch::topicSearch()
{
    QFETCH(EditItem, item);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QString, helpFile);
    QFETCH(QString, topic);
    WriteFile(Work("asm.html"), HelpPage);
    WriteFile(Work("x86.html"), HelpPage);
    TEditForm* editor = NewWindow("\tMOV ax, bx");
    Settings.AsmHelpFile = Work("asm.html");
    Settings.X86HelpFile = Work("x86.html");
    Select(editor->Memo1, start, end);

    (editor->*item)->trigger();

    // The help file the command used becomes the application's current help file.
    QCOMPARE(Application::HelpFile(), Work(helpFile));
    THelpViewer* viewer = HelpViewer();
    QVERIFY(viewer->isVisible());
    QCOMPARE(viewer->CurrentFile(), Work(helpFile));
    QCOMPARE(viewer->CurrentTopic(), topic);
    QVERIFY(!viewer->Message->isVisible());
    viewer->hide();
}

void TestTopicSearch::topicSearchWithoutHelpFileSaysWhereToSetIt()
{
    HelpViewer()->hide();
    // Only X86 has a help file here, so Asm Topic Search has none.
    Application::SetHelpFile(QStringLiteral("earlier.hlp"));
    TEditForm* editor = NewWindow("MOV");
    Settings.X86HelpFile = QStringLiteral("x86.html");
    editor->SelectAll1->trigger();
    QString message;
    // The handler is set before the trigger because the message box is modal and would wait for an
    // answer.
    WhenModal<QMessageBox>([&message](QMessageBox* box) {
        message = box->text();
        box->accept();
    });
    editor->AsmTopicSearch1->trigger();
    QCOMPARE(message, QStringLiteral("No help file is set for Asm Topic Search. Set one in Configure, as \"Asm Help File\" "
                                     "under \"Help Files\"."));
    // The earlier help file stays current and the viewer stays hidden.
    QCOMPARE(Application::HelpFile(), QStringLiteral("earlier.hlp"));
    QVERIFY(!HelpViewer()->isVisible());
}

// The selected word is found by the WinHelp context hash, without regard to letter case.
void TestTopicSearch::topicSearchInWinHelpFile()
{
    QVERIFY(MakeWinHelp(QFINDTESTDATA("../x86help.but"), Work("x86.hlp")));
    TEditForm* editor = NewWindow("\tMOV ax, bx");
    Settings.X86HelpFile = Work("x86.hlp");
    Select(editor->Memo1, 1, 4);

    editor->X86TopicSearch1->trigger();

    THelpViewer* viewer = HelpViewer();
    QVERIFY(viewer->isVisible());
    QCOMPARE(viewer->CurrentFile(), Work("x86.hlp"));
    // The selection MOV finds the topic titled "Chapter 1: MOV".
    QCOMPARE(viewer->CurrentTopic(), QString("Chapter 1: MOV"));
    QVERIFY(viewer->Browser->toPlainText().contains("MOV copies its source to its destination."));
    QVERIFY(!viewer->Message->isVisible());
    viewer->hide();
}

void TestTopicSearch::helpKeyLooksUpWord_data()
{
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("topic"); // empty: the contents
    QTest::addColumn<bool>("notFound");
    // On "\tmov [x], mov\n\tadd ax, 1", 10 to 13 selects the second mov; offsets 3 and 4 fall
    // inside and just after the first mov, and 16 falls inside add.
    QTest::newRow("selection") << 10 << 13 << "Chapter 1: MOV" << false;
    QTest::newRow("caret inside a word") << 3 << 3 << "Chapter 1: MOV" << false;
    QTest::newRow("caret after a word") << 4 << 4 << "Chapter 1: MOV" << false;
    QTest::newRow("other word at the caret") << 16 << 16 << "Chapter 2: ADD" << false;
    // Offset 6 is on x, which has no topic, so the contents open and the message shows.
    QTest::newRow("unknown word") << 6 << 6 << "" << true;
    // Offset 0 comes before the tab and touches no word, so the contents open with no message.
    QTest::newRow("caret on no word") << 0 << 0 << "" << false;
}

// F1 looks the selection up, or the word at the caret when nothing is selected.
void TestTopicSearch::helpKeyLooksUpWord()
{
    QFETCH(int, anchor);
    QFETCH(int, caret);
    QFETCH(QString, topic);
    QFETCH(bool, notFound);
    QVERIFY(MakeWinHelp(QFINDTESTDATA("../x86help.but"), Work("x86.hlp")));
    TEditForm* editor = NewWindow("\tmov [x], mov\n\tadd ax, 1");
    Settings.X86HelpFile = Work("x86.hlp");
    editor->Memo1->setSelection(anchor, caret);
    editor->Memo1->setFocus();

    QTest::keyClick(editor->Memo1, Qt::Key_F1);

    THelpViewer* viewer = HelpViewer();
    // The viewer is awaited rather than checked at once after the key press.
    QTRY_VERIFY(viewer->isVisible());
    QCOMPARE(viewer->CurrentFile(), Work("x86.hlp"));
    QCOMPARE(viewer->CurrentTopic(), topic);
    QCOMPARE(viewer->Message->isVisible(), notFound);
    viewer->hide();
}

QTEST_MAIN(TestTopicSearch)
#include "tst_topicsearch.moc"
