/*
 * Checks the built x86 help file against the project. Every instruction and directive in the word
 * lists must be found in both letter cases. Every link reached from the contents topic must lead
 * to a titled topic. The topic lookup must show the expected topic, or the contents with a
 * not-found note. The first two tests read the file into a WinHelpFile of their own; the third
 * goes through Application::SetHelpFile and HelpCommand and inspects the shared HelpViewer.
 */
#include "HelpCommands.h"
#include "HelpEngine.h"
#include "HelpViewer.h"
#include "TestSupport.h"
#include "WinHelpFile.h"

#include <QFile>
#include <QLabel>
#include <QQueue>
#include <QRegularExpression>
#include <QSet>
#include <QTextBrowser>
#include <QtTest>

#include <memory>

namespace {

// The x86 reference as the build wrote it, one folder above the tests.
QString BuiltReference()
{
    // Relative to the folder holding the test program.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../X86.hlp");
}

// The first word of every line of a list of the project that is not a comment.
QStringList ListedWords(const QString& path)
{
    // An unreadable file gives an empty list; blank and '#' lines are skipped, and a line like
    // "mov dest, src" gives "mov".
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

// Null when the file cannot be opened; otherwise the whole file is read into memory.
std::unique_ptr<WinHelpFile> ReadReference()
{
    QFile file(BuiltReference());
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    return std::make_unique<WinHelpFile>(file.readAll());
}

QString JumpID(const QString& id)
{
    // For "mov" this gives JumpID("","mov").
    return QStringLiteral("JumpID(\"\",\"%1\")").arg(id);
}

} // namespace

class TestX86Help : public QObject {
    Q_OBJECT

private slots:
    void init() { env_ = std::make_unique<IsolatedEnvironment>(); }
    void cleanup() { env_.reset(); }

    void everyListedWordHasTopic_data();
    void everyListedWordHasTopic();
    void everyLinkLeadsToTopic();
    void topicSearch_data();
    void topicSearch();

private:
    std::unique_ptr<IsolatedEnvironment> env_;
};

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
    // Also fails when the list could not be read, since that gives no words.
    QVERIFY(words.size() > 100);
    const std::unique_ptr<WinHelpFile> help = ReadReference();
    QVERIFY(help);
    QStringList missing;
    for (const QString& word : words) {
        // A word counts as missing when either its lower- or its upper-case form has no entry.
        if (!help->FindWord(word.toLower()) || !help->FindWord(word.toUpper()))
            missing.append(word);
    }
    QCOMPARE(missing, QStringList());
}

// From the contents, following every link, each leads to a topic that can be shown; the
// reference's main topics are all reached that way.
void TestX86Help::everyLinkLeadsToTopic()
{
    const std::unique_ptr<WinHelpFile> help = ReadReference();
    QVERIFY(help);
    static const QRegularExpression link(QStringLiteral("href=\"([^\"]*)\""));
    // Breadth-first walk from the contents topic; seen keeps each topic from being queued twice,
    // so cycles of links end.
    QSet<qint32> seen{help->ContentsTopic()};
    QQueue<qint32> pending{{help->ContentsTopic()}};
    while (!pending.isEmpty()) {
        const WinHelpFile::Page page = help->TopicPage(pending.dequeue());
        QVERIFY(!page.Title.isEmpty());
        for (const QRegularExpressionMatch& match : link.globalMatch(page.Html)) {
            // A link that names no topic fails the test with the link's text.
            const std::optional<qint32> topic = WinHelpFile::TopicOfLink(QUrl(match.captured(1)));
            QVERIFY2(topic, qPrintable(match.captured(1)));
            if (!seen.contains(*topic)) {
                seen.insert(*topic);
                pending.enqueue(*topic);
            }
        }
    }
    // These contexts must be among the topics reached from the contents.
    for (const char* context : {"MOV", "Jcc", "FLD", "MOVAPS", "DB", ".model", "%define", "INT21", "INT10",
                                "INT16", "LINUX", "AVX512", "GAS", "FLAGS"})
        QVERIFY2(seen.contains(*help->FindContext(context)), context);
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
    Application::SetHelpFile(BuiltReference());
    // The contents come first, so an unknown word leaves them on display behind the note.
    QVERIFY(Application::HelpCommand(HELP_CONTENTS, QString()));
    QVERIFY(Application::HelpCommand(HELP_COMMAND, JumpID(word)));
    THelpViewer* viewer = HelpViewer();
    if (title.isEmpty()) {
        QVERIFY(viewer->Message->isVisible());
        QCOMPARE(viewer->Message->text(), QString("The topic \"%1\" was not found in this help file.").arg(word));
        // The text of the contents topic starts with the reference's title.
        QVERIFY(viewer->Browser->toPlainText().startsWith("x86 Reference"));
    } else {
        QVERIFY(!viewer->Message->isVisible());
        // The title after the section number that the help compiler puts before it.
        QVERIFY2(viewer->CurrentTopic().endsWith(": " + title), qPrintable(viewer->CurrentTopic()));
        // The topic's title must also appear in the displayed text.
        QVERIFY(viewer->Browser->toPlainText().contains(title));
    }
}

QTEST_MAIN(TestX86Help)
#include "tst_x86help.moc"
