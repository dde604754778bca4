#include "DebugCommands.h"
#include "MDIEdit.h"
#include "MDIFrame.h"
#include "TestSupport.h"
#include "WinHelpFile.h"
#include "WorkbenchFixture.h"

#include <QAction>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextDocument>
#include <QtTest>

#include <memory>

namespace {

// A caption as the help names it: without its mnemonic's & and without the "..." of an item
// that asks for more.
QString Named(QString caption)
{
    caption.replace(QStringLiteral("&&"), QStringLiteral("\x01")).remove(u'&').replace(u'\x01', u'&');
    if (caption.endsWith(QStringLiteral("...")))
        caption.chop(3);
    return caption.trimmed();
}

// Every item of Menu and of its submenus, each named "Menu | Item".
QStringList MenuItems(const QMenu* menu, const QString& path)
{
    QStringList items;
    for (const QAction* item : menu->actions()) {
        if (item->isSeparator() || item->text().isEmpty())
            continue;
        const QString name = path.isEmpty() ? Named(item->text()) : path + QStringLiteral(" | ") + Named(item->text());
        items.append(name);
        if (item->menu())
            items += MenuItems(item->menu(), name);
    }
    return items;
}

QString PlainText(const QString& html)
{
    QTextDocument page;
    page.setHtml(html);
    return page.toPlainText();
}

} // namespace

// Norvel's own help as the program ships it, read through the program's WinHelp reader: every
// menu item, button and Debug key of the workbench and its editor windows is found through the
// help's keyword index, and no topic tells of a feature that is still to come.
class TestHelpCoverage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase() { CloseWorkbench(env_, frame_); }

    void everyControlHasKeyword_data();
    void everyControlHasKeyword();
    void noTopicTellsOfMissingFeature();

private:
    std::unique_ptr<IsolatedEnvironment> env_;
    std::unique_ptr<TFrameForm> frame_;
    std::unique_ptr<WinHelpFile> help_;
};

void TestHelpCoverage::initTestCase()
{
    QFile file(QStringLiteral(NORVEL_OWN_HELP));
    QVERIFY2(file.open(QIODevice::ReadOnly), NORVEL_OWN_HELP);
    help_ = std::make_unique<WinHelpFile>(file.readAll());
    OpenWorkbench(env_, frame_);
    QVERIFY(ShowWorkbench(*frame_));
    QVERIFY(NewEditorWindow(*frame_, QString()));
}

void TestHelpCoverage::everyControlHasKeyword_data()
{
    QTest::addColumn<QStringList>("controls"); // each "where | caption"; the caption is looked up
    const TFrameForm& frame = *frame_;
    const TEditForm& editor = *frame.ActiveMDIChild();

    QStringList menus;
    for (const QMenu* menu : {frame.File1, frame.Debug->Debug1, frame.Window1, frame.Help1})
        menus += MenuItems(menu, Named(menu->title()));
    QTest::newRow("workbench's menus") << menus;

    QStringList editorMenus;
    for (const QMenu* menu : {editor.File1, editor.Edit1, editor.Character1})
        editorMenus += MenuItems(menu, Named(menu->title()));
    QTest::newRow("editor window's menus") << editorMenus;
    QTest::newRow("context menu") << MenuItems(editor.MemoPopUp, QStringLiteral("context menu"));

    QStringList buttons;
    for (const QPushButton* button : frame.findChildren<QPushButton*>())
        buttons.append(QStringLiteral("button | ") + Named(button->text()));
    QTest::newRow("buttons") << buttons;

    QStringList keys;
    for (const QAction* item : frame.Debug->Debug1->actions()) {
        if (!item->shortcut().isEmpty())
            keys.append(QStringLiteral("Debug key | ") + item->shortcut().toString(QKeySequence::PortableText));
    }
    QTest::newRow("Debug keys") << keys;
}

// The caption is a keyword, and the topic it leads to names it.
void TestHelpCoverage::everyControlHasKeyword()
{
    QFETCH(QStringList, controls);
    QVERIFY(!controls.isEmpty());
    QStringList keywords = help_->Keywords();
    for (QString& keyword : keywords)
        keyword = keyword.toLower();
    QStringList missing;
    for (const QString& control : controls) {
        const QString caption = control.section(QStringLiteral(" | "), -1);
        const std::optional<qint32> topic = help_->FindWord(caption);
        if (!keywords.contains(caption.toLower()) || !topic)
            missing.append(control + QStringLiteral(": no keyword"));
        else if (!PlainText(help_->TopicPage(*topic).Html).contains(caption, Qt::CaseInsensitive))
            missing.append(control + QStringLiteral(": leads to \"") + help_->TopicPage(*topic).Title
                           + QStringLiteral("\", which does not name it"));
    }
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("\n") + missing.join(u'\n')));
}

// A sentence saying that something "cannot" be done "yet", or is "not available", tells of a
// program older than this one.
void TestHelpCoverage::noTopicTellsOfMissingFeature()
{
    static const QRegularExpression sentence(QStringLiteral("[^.!?:;]*[.!?:;]?"));
    static const QRegularExpression missingFeature(QStringLiteral("\\bcannot\\b.*\\byet\\b|\\bnot available\\b"),
                                                   QRegularExpression::CaseInsensitiveOption);
    const QList<qint32> topics = help_->TopicOrder();
    QVERIFY(topics.size() > 40);
    QStringList found;
    for (const qint32 topic : topics) {
        const WinHelpFile::Page page = help_->TopicPage(topic);
        const QString text = PlainText(page.Html).simplified();
        for (const QRegularExpressionMatch& match : sentence.globalMatch(text)) {
            if (missingFeature.match(match.captured()).hasMatch())
                found.append(page.Title + QStringLiteral(": ") + match.captured().trimmed());
        }
    }
    QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("\n") + found.join(u'\n')));
}

QTEST_MAIN(TestHelpCoverage)
#include "tst_helpcoverage.moc"
