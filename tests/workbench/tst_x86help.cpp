#include "HelpCommands.h"
#include "HelpEngine.h"
#include "HelpViewer.h"
#include "MDIEdit.h"
#include "MDIFrame.h"
#include "SettingsStore.h"
#include "TestSupport.h"
#include "TextArea.h"
#include "WinHelpFile.h"
#include "WorkbenchFixture.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QQueue>
#include <QRegularExpression>
#include <QSet>
#include <QTextBrowser>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// A help file that ships with the program, where the build wrote it: beside the program, where
// this suite is built too, so that the program finds the files from here as it does from there.
QString Shipped(const QString& name)
{
    return QCoreApplication::applicationDirPath() + u'/' + name;
}

// The first word of every line of a list of the project that is not a comment.
QStringList ListedWords(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList words;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (!line.isEmpty() && !line.startsWith(QLatin1Char('#')))
            words.append(line.section(QLatin1Char(' '), 0, 0));
    }
    return words;
}

std::unique_ptr<WinHelpFile> ReadShipped(const QString& name)
{
    QFile file(Shipped(name));
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    return std::make_unique<WinHelpFile>(file.readAll());
}

// The topics of Norvel's own help by their context strings, with their titles.
const QList<std::pair<const char*, const char*>> OwnHelpTopics = {
    {"start", "Getting started"},
    {"linux", "Getting started on Linux"},
    {"linuxsetup", "What to enter in Configure"},
    {"linuxhello", "Hello world, step by step"},
    {"dos", "DOS programs and tools"},
    {"dosnasm", "DOS programs with NASM"},
    {"dosnames", "Where DOS names come from"},
    {"dosruns", "How DOS programs run"},
    {"errorlines", "From an error to its line"},
    {"makefiles", "Make files"},
    {"currentfile", "The current file"},
    {"buttons", "The buttons"},
    {"new", "New"},
    {"open", "Open"},
    {"asm", "Asm"},
    {"link", "Link"},
    {"make", "Make"},
    {"run", "Run"},
    {"unmake", "UnMake"},
    {"listfile", "List File"},
    {"mapfile", "Map File"},
    {"configurebutton", "Configure"},
    {"about", "About"},
    {"tools", "How the tools are started"},
    {"lights", "The lights"},
    {"statusbar", "The status bar"},
    {"starting", "Starting Norvel and handing it files"},
    {"recentfiles", "Recent files"},
    {"menus", "The menus"},
    {"filemenu", "File"},
    {"windowmenu", "Window"},
    {"helpmenu", "Help"},
    {"keys", "Keys"},
    {"editor", "Editor windows"},
    {"editorfile", "File (in an editor window)"},
    {"editmenu", "Edit"},
    {"lineends", "Line ends"},
    {"find", "Find and Replace"},
    {"gotoline", "Go to Line"},
    {"charactermenu", "Character"},
    {"linenumbers", "Line numbers"},
    {"colours", "Colours"},
    {"contextmenu", "The context menu"},
    {"topicsearch", "Asm Topic Search and X86 Topic Search"},
    {"debug", "Debugging"},
    {"debugmenu", "The Debug menu"},
    {"dosscreen", "The DOS screen"},
    {"cpuwindow", "The CPU window"},
    {"configure", "The configuration dialog"},
    {"helpfiles", "Help files and the help viewer"},
    {"settingsfile", "Where the settings are kept"},
};

QString JumpID(const QString& id)
{
    return QStringLiteral("JumpID(\"\",\"%1\")").arg(id);
}

} // namespace

// The help files that ship with the program: the x86 reference and Norvel's own guide.
class TestX86Help : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setQuitOnLastWindowClosed(false); }
    void init() { env_ = std::make_unique<IsolatedEnvironment>(); }
    void cleanup();

    void everyListedWordHasTopic_data();
    void everyListedWordHasTopic();
    void everyLinkLeadsToTopic_data();
    void everyLinkLeadsToTopic();
    void topicSearch_data();
    void topicSearch();
    void ownHelpTopicByName_data();
    void ownHelpTopicByName();
    void shippedFilesFromWorkbench_data();
    void shippedFilesFromWorkbench();

private:
    std::unique_ptr<IsolatedEnvironment> env_;
    std::unique_ptr<TFrameForm> frame_;
};

void TestX86Help::cleanup()
{
    HelpViewer()->hide();
    CloseWorkbench(env_, frame_);
}

void TestX86Help::everyListedWordHasTopic_data()
{
    QTest::addColumn<QString>("list");
    QTest::newRow("instructions") << QFINDTESTDATA("../res/asm/instructions.txt");
    QTest::newRow("directives") << QFINDTESTDATA("../res/asm/directives.txt");
}

// Both letter cases, as a user may select either.
void TestX86Help::everyListedWordHasTopic()
{
    QFETCH(QString, list);
    const QStringList words = ListedWords(list);
    QVERIFY(words.size() > 100);
    const std::unique_ptr<WinHelpFile> help = ReadShipped("X86.hlp");
    QVERIFY(help);
    QStringList missing;
    for (const QString& word : words) {
        if (!help->FindWord(word.toLower()) || !help->FindWord(word.toUpper()))
            missing.append(word);
    }
    QCOMPARE(missing, QStringList());
}

void TestX86Help::everyLinkLeadsToTopic_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("contexts"); // the topics that must be reached
    QTest::newRow("x86 reference") << "X86.hlp"
                                   << QStringList{"MOV", "Jcc", "FLD", "MOVAPS", "DB", ".model", "%define", "INT21",
                                                  "INT10", "INT16", "LINUX", "AVX512", "GAS", "FLAGS"};
    QStringList own{"Top"}; // the contents, as the help compiler names them
    for (const auto& [context, title] : OwnHelpTopics)
        own.append(QString::fromLatin1(context));
    QTest::newRow("Norvel's help") << "Norvel.hlp" << own;
}

// From the contents, following every link, each leads to a topic that can be shown, and the
// file's main topics are all reached that way. A reference to another topic that the text shows
// ("see section 3.2") is a link: the help compiler makes one only when it knows the topic.
void TestX86Help::everyLinkLeadsToTopic()
{
    QFETCH(QString, file);
    QFETCH(QStringList, contexts);
    const std::unique_ptr<WinHelpFile> help = ReadShipped(file);
    QVERIFY(help);
    static const QRegularExpression link(QStringLiteral("href=\"([^\"]*)\""));
    static const QRegularExpression linkElement(QStringLiteral("<a [^>]*>.*?</a>"));
    static const QRegularExpression reference(QStringLiteral("\\b(chapter|section|appendix) [0-9A-Z]+(\\.[0-9]+)*"));
    QSet<qint32> seen{help->ContentsTopic()};
    QQueue<qint32> pending{{help->ContentsTopic()}};
    while (!pending.isEmpty()) {
        const WinHelpFile::Page page = help->TopicPage(pending.dequeue());
        QVERIFY(!page.Title.isEmpty());
        const QRegularExpressionMatch unlinked = reference.match(QString(page.Html).remove(linkElement));
        QVERIFY2(!unlinked.hasMatch(), qPrintable(page.Title + QStringLiteral(": ") + unlinked.captured()));
        for (const QRegularExpressionMatch& match : link.globalMatch(page.Html)) {
            const std::optional<qint32> topic = WinHelpFile::TopicOfLink(QUrl(match.captured(1)));
            QVERIFY2(topic, qPrintable(match.captured(1)));
            if (!seen.contains(*topic)) {
                seen.insert(*topic);
                pending.enqueue(*topic);
            }
        }
    }
    for (const QString& context : contexts) {
        const std::optional<qint32> topic = help->FindContext(context);
        QVERIFY2(topic && seen.contains(*topic), qPrintable(context));
    }
}

void TestX86Help::topicSearch_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<QString>("title");
    QTest::newRow("lower case") << "mov" << "MOV: copy";
    QTest::newRow("upper case") << "MOV" << "MOV: copy";
    QTest::newRow("condition form") << "jnz" << "Jcc: jump on a condition";
    QTest::newRow("int") << "int" << "INT: call an interrupt";
    QTest::newRow("data directive") << "db" << "DB, DW, DD, DQ, DT: define data";
    QTest::newRow("word directive") << "dw" << "DB, DW, DD, DQ, DT: define data";
    QTest::newRow("dotted directive") << ".model" << ".MODEL: the memory model";
    QTest::newRow("syscall") << "syscall" << "SYSCALL, SYSENTER: call the operating system";
    QTest::newRow("family") << "vaddps" << "AVX, AVX2 and FMA";
    QTest::newRow("unknown word") << "frobnicate" << "";
}

// The word looked up as the editor's topic search does; an unknown one shows the contents and
// the viewer's note.
void TestX86Help::topicSearch()
{
    QFETCH(QString, word);
    QFETCH(QString, title);
    Application::SetHelpFile(Shipped("X86.hlp"));
    QVERIFY(Application::HelpCommand(HELP_CONTENTS, QString()));
    QVERIFY(Application::HelpCommand(HELP_COMMAND, JumpID(word)));
    THelpViewer* viewer = HelpViewer();
    if (title.isEmpty()) {
        QVERIFY(viewer->Message->isVisible());
        QCOMPARE(viewer->Message->text(), QString("The topic \"%1\" was not found in this help file.").arg(word));
        QVERIFY(viewer->Browser->toPlainText().startsWith("x86 Reference"));
    } else {
        QVERIFY(!viewer->Message->isVisible());
        // The title after the section number that the help compiler puts before it.
        QVERIFY2(viewer->CurrentTopic().endsWith(": " + title), qPrintable(viewer->CurrentTopic()));
        QVERIFY(viewer->Browser->toPlainText().contains(title));
    }
}

void TestX86Help::ownHelpTopicByName_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("title");
    QTest::newRow("contents") << "contents" << "Contents";
    QTest::newRow("contents as the help compiler names them") << "Top" << "Contents";
    for (const auto& [context, title] : OwnHelpTopics)
        QTest::newRow(context) << context << title;
    // The places within a topic that had names of their own lead to that topic.
    for (const char* light : {"light-obj", "light-exe", "light-lst", "light-xrf", "light-map", "light-make"})
        QTest::newRow(light) << light << "The lights";
    for (const char* group : {"settings-asm", "settings-link", "settings-make", "settings-unmake", "settings-help"})
        QTest::newRow(group) << group << "The configuration dialog";
}

// Each topic of Norvel's own help opens by its name, whatever its letter case.
void TestX86Help::ownHelpTopicByName()
{
    QFETCH(QString, name);
    QFETCH(QString, title);
    Application::SetHelpFile(Shipped("Norvel.hlp"));
    QVERIFY(Application::HelpCommand(HELP_CONTENTS, QString()));
    QVERIFY(Application::HelpCommand(HELP_COMMAND, JumpID(name.toUpper())));
    THelpViewer* viewer = HelpViewer();
    QVERIFY(!viewer->Message->isVisible());
    // The title after the chapter or section number that the help compiler puts before it; the
    // contents have none.
    const QString shown = viewer->CurrentTopic();
    QVERIFY2(shown == title || shown.endsWith(": " + title), qPrintable(shown));
}

void TestX86Help::shippedFilesFromWorkbench_data()
{
    QTest::addColumn<QString>("how");       // a Help menu item, or F1 in an editor window
    QTest::addColumn<QString>("text");      // the editor's text, with the selection in [] or the caret at |
    QTest::addColumn<QString>("file");      // the file shown
    QTest::addColumn<QString>("topic");     // the topic shown, after its number; empty: the contents
    QTest::addColumn<QString>("shown");     // text the viewer shows
    QTest::newRow("Norvel Help") << "Norvel Help" << "" << "Norvel.hlp" << ""
                                 << "Norvel is a small workbench";
    QTest::newRow("X86 Help") << "X86 Help" << "" << "X86.hlp" << "" << "x86 Reference";
    QTest::newRow("F1 at a word") << "F1" << "\tm|ov eax, 1" << "X86.hlp" << "MOV: copy" << "MOV";
    QTest::newRow("F1 on a selection") << "F1" << "\tmov eax, 1\n\t[jnz] again" << "X86.hlp"
                                       << "Jcc: jump on a condition" << "JNZ";
    QTest::newRow("F1 at an unknown word") << "F1" << "\tfrob|nicate" << "X86.hlp" << ""
                                           << "x86 Reference";
}

// With no help file set and none in the current folder, the Help menu's items and F1 in an
// editor window show the files that ship with the program, as a user meets them.
void TestX86Help::shippedFilesFromWorkbench()
{
    QFETCH(QString, how);
    QFETCH(QString, text);
    QFETCH(QString, file);
    QFETCH(QString, topic);
    QFETCH(QString, shown);
    Settings = TSettings();
    frame_ = std::make_unique<TFrameForm>();
    FrameForm = frame_.get();
    QVERIFY(ShowWorkbench(*frame_));
    frame_->LoadSettings();
    QVERIFY(Settings.X86HelpFile.isEmpty());
    THelpViewer* viewer = HelpViewer();
    viewer->hide();
    // A message instead of the help (no help file found) is answered, and fails the test.
    QString message;
    QTimer answering;
    connect(&answering, &QTimer::timeout, &answering, [&message]() {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget()); box && box->isVisible()) {
            message = box->text();
            box->accept();
        }
    });
    answering.start(20);

    if (how == u"F1") {
        QTest::mouseClick(frame_->NewButton, Qt::LeftButton);
        TEditForm* editor = frame_->ActiveMDIChild();
        QVERIFY(editor);
        const qsizetype caret = text.indexOf(u'|');
        const qsizetype start = text.indexOf(u'[');
        const qsizetype end = text.indexOf(u']') - 1;
        editor->Memo1->setPlainText(QString(text).remove(u'|').remove(u'[').remove(u']'));
        editor->Memo1->setSelection(caret >= 0 ? caret : start, caret >= 0 ? caret : end);
        editor->Memo1->setFocus();
        QTest::keyClick(editor->Memo1, Qt::Key_F1);
    } else {
        (how == u"Norvel Help" ? frame_->NorvelHelp : frame_->X86Help)->trigger();
    }

    QTRY_VERIFY(viewer->isVisible() || !message.isEmpty());
    QCOMPARE(message, QString());
    QCOMPARE(QFileInfo(viewer->CurrentFile()).canonicalFilePath(), QFileInfo(Shipped(file)).canonicalFilePath());
    if (topic.isEmpty())
        QCOMPARE(viewer->CurrentTopic(), QString());
    else
        QVERIFY2(viewer->CurrentTopic().endsWith(": " + topic), qPrintable(viewer->CurrentTopic()));
    QVERIFY2(viewer->Browser->toPlainText().contains(shown), qPrintable(viewer->Browser->toPlainText().left(200)));
    const bool unknown = topic.isEmpty() && how == u"F1";
    QCOMPARE(viewer->Message->isVisible(), unknown);
}

QTEST_MAIN(TestX86Help)
#include "tst_x86help.moc"
