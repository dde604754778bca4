// The Edit menu's clipboard commands and Select All, from the menu, the context menu and their
// keys: what each does to the text and the clipboard, when its items are enabled, and that a
// paste takes only text.

#include "EditCommandsSuite.h"
#include "MDIEdit.h"
#include "MDIFrame.h"
#include "TestSupport.h"
#include "TextArea.h"

#include <QAction>
#include <QClipboard>
#include <QMimeData>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

namespace {

// A null string clears the clipboard so it holds no text at all; any other string, the empty one
// included, is set as text. Rows use QString() for no text and "" for empty text.
void SetClipboard(const QString& text)
{
    if (text.isNull())
        QApplication::clipboard()->clear();
    else
        QApplication::clipboard()->setText(text);
}

} // namespace

// OpenWindow, NewWindow, Select, Work, ActivateFrame and the two menu openers used below come from
// TEditCommandsSuite.
class TestEditClipboard : public TEditCommandsSuite {
    Q_OBJECT

private slots:
    void clipboardCommands_data();
    void clipboardCommands();
    void selectAllThenDeleteMarksTheWindowModified();
    void selectAllDoesNotScroll();
    void undoBackToTheSavedTextIsUnmodified_data();
    void undoBackToTheSavedTextIsUnmodified();
    void editItemsFollowSelectionAndClipboard_data();
    void editItemsFollowSelectionAndClipboard();
    void shortcutsActOnlyWhileTheirItemIsEnabled();
    void pasteTakesOnlyOfferedText_data();
    void pasteTakesOnlyOfferedText();
};

void TestEditClipboard::clipboardCommands_data()
{
    // The columns are the item to trigger, the selection's start and end, the clipboard before,
    // and the text and clipboard after.
    QTest::addColumn<EditItem>("item");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("clipboardAfter");

    // On the text "abcd"; a null clipboard holds no text.
    QTest::newRow("Cut") << &TEditForm::Cut1 << 1 << 3 << "old" << "ad" << "bc";
    // Start 3 and end 1 select "bc" backwards, and the cut is the same as for 1 to 3.
    QTest::newRow("Cut from the context menu") << &TEditForm::Cut2 << 3 << 1 << "old" << "ad" << "bc";
    // With an empty selection, Cut changes neither the text nor the clipboard.
    QTest::newRow("Cut, nothing selected") << &TEditForm::Cut1 << 2 << 2 << "old" << "abcd" << "old";
    QTest::newRow("Copy") << &TEditForm::Copy1 << 1 << 3 << "old" << "abcd" << "bc";
    QTest::newRow("Copy from the context menu") << &TEditForm::Copy2 << 0 << 4 << "" << "abcd" << "abcd";
    QTest::newRow("Paste over the selection") << &TEditForm::Paste1 << 1 << 3 << "XY" << "aXYd" << "XY";
    // At caret 2 the pasted "X\nY" goes between "ab" and "cd", line break included.
    QTest::newRow("Paste at the caret") << &TEditForm::Paste2 << 2 << 2 << "X\nY" << "abX\nYcd" << "X\nY";
    QTest::newRow("Paste, no text on the clipboard") << &TEditForm::Paste1 << 2 << 2 << QString() << "abcd" << QString();
    QTest::newRow("Delete") << &TEditForm::Delete1 << 1 << 3 << "old" << "ad" << "old";
    QTest::newRow("Delete, nothing selected") << &TEditForm::Delete1 << 2 << 2 << "old" << "abcd" << "old";
    // Select All changes neither the text nor the clipboard; the test then checks that all of
    // "abcd" is selected.
    QTest::newRow("Select All") << &TEditForm::SelectAll1 << 2 << 2 << "old" << "abcd" << "old";
}

void TestEditClipboard::clipboardCommands()
{
    QFETCH(EditItem, item);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QString, clipboard);
    QFETCH(QString, text);
    QFETCH(QString, clipboardAfter);
    // other is opened first with "bc" selected, and the checks at the end show that the command
    // left it alone.
    TEditForm* other = OpenWindow("other.asm", "abcd");
    Select(other->Memo1, 1, 3);
    TEditForm* editor = OpenWindow("hello.asm", "abcd");
    // The caption is taken before the command. A change in the text must add " - modified" to it,
    // and no change must leave it as it was.
    const QString caption = editor->windowTitle();
    Select(editor->Memo1, start, end);
    SetClipboard(clipboard);

    (editor->*item)->trigger();

    QCOMPARE(editor->Memo1->toPlainText(), text);
    QCOMPARE(QApplication::clipboard()->text(), clipboardAfter.isNull() ? QString() : clipboardAfter);
    const bool changed = text != "abcd";
    QCOMPARE(editor->Memo1->isModified(), changed);
    QCOMPARE(editor->windowTitle(), changed ? caption + " - modified" : caption);
    if (item == &TEditForm::SelectAll1)
        QCOMPARE(editor->Memo1->selectedText(), QStringLiteral("abcd"));
    // The command acts on its own window only.
    QCOMPARE(other->Memo1->toPlainText(), QStringLiteral("abcd"));
    QCOMPARE(other->Memo1->selectedText(), QStringLiteral("bc"));
    QVERIFY(!other->Memo1->isModified());
}

void TestEditClipboard::selectAllThenDeleteMarksTheWindowModified()
{
    // The file has CRLF line ends; selecting all and deleting leaves an empty text that is marked
    // modified.
    TEditForm* editor = OpenWindow("hello.asm", "mov ax, 1\r\nint 21h\r\n");
    QVERIFY(!editor->windowTitle().endsWith(" - modified"));
    editor->SelectAll1->trigger();
    editor->Delete1->trigger();
    QCOMPARE(editor->Memo1->toPlainText(), QString());
    QCOMPARE(editor->windowTitle(), Work("hello.asm") + " - modified");
}

void TestEditClipboard::undoBackToTheSavedTextIsUnmodified_data()
{
    QTest::addColumn<bool>("fromContextMenu");
    QTest::newRow("Edit menu") << false;
    QTest::newRow("context menu") << true;
}

// Undo and Redo are in the Edit menu and the context menu, enabled when there is something to
// undo or redo; undoing back to the text as saved leaves the window unmodified, so that closing
// it asks nothing.
void TestEditClipboard::undoBackToTheSavedTextIsUnmodified()
{
    QFETCH(bool, fromContextMenu);
    TEditForm* editor = OpenWindow("hello.asm", "mov ax, 1\r\n");
    const QString title = Work("hello.asm");
    // Opens the Edit menu or the context menu first, since the items take their enabled state when
    // a menu opens. It triggers the item only when it is enabled and returns whether it was.
    auto choose = [&](QAction* editItem, QAction* popUpItem) {
        if (fromContextMenu)
            OpenContextMenu(editor);
        else
            OpenEditMenu(editor);
        QAction* item = fromContextMenu ? popUpItem : editItem;
        const bool enabled = item->isEnabled();
        if (enabled)
            item->trigger();
        return enabled;
    };
    // Nothing has been typed yet, so Undo is off.
    QVERIFY(!choose(editor->Undo1, editor->Undo2));
    // Typed at the caret before "mov", giving "xymov ax, 1\n".
    QTest::keyClicks(editor->Memo1, "xy");
    QCOMPARE(editor->windowTitle(), title + " - modified");
    QVERIFY(choose(editor->Undo1, editor->Undo2));
    // One Undo removes both typed letters, and the CRLF file shows with '\n' alone.
    QCOMPARE(editor->Memo1->toPlainText(), "mov ax, 1\n");
    QVERIFY(!editor->Memo1->isModified());
    QCOMPARE(editor->windowTitle(), title);
    QVERIFY(choose(editor->Redo1, editor->Redo2));
    QCOMPARE(editor->windowTitle(), title + " - modified");

    // Saved in the middle of typing: undoing what was typed after the save comes back to it.
    editor->Save1->trigger();
    // The save clears the modified mark, and the text with "xy" becomes the one that later undos
    // compare with.
    QCOMPARE(editor->windowTitle(), title);
    QTest::keyClicks(editor->Memo1, "z");
    QVERIFY(editor->Memo1->isModified());
    QVERIFY(choose(editor->Undo1, editor->Undo2));
    // Undoing "z" returns to the saved "xymov ax, 1\n", so the text is unmodified; the next Undo
    // goes past the save and makes it modified again.
    QCOMPARE(editor->Memo1->toPlainText(), "xymov ax, 1\n");
    QVERIFY(!editor->Memo1->isModified());
    QVERIFY(choose(editor->Undo1, editor->Undo2));
    QVERIFY(editor->Memo1->isModified());
}

void TestEditClipboard::selectAllDoesNotScroll()
{
    QStringList lines;
    for (int i = 1; i <= 300; ++i)
        lines << QStringLiteral("line %1").arg(i);
    TEditForm* editor = NewWindow(lines.join('\n'));
    editor->Memo1->setCaret(editor->Memo1->buffer().LineStart(150));
    editor->Memo1->ensureCaretVisible();
    const int shown = editor->Memo1->verticalScrollBar()->value();
    QVERIFY(shown > 0);

    editor->SelectAll1->trigger();
    QCOMPARE(editor->Memo1->selectedText().size(), lines.join('\n').size());
    // Select All selects every character yet keeps the scroll position.
    QCOMPARE(editor->Memo1->verticalScrollBar()->value(), shown);
}

void TestEditClipboard::editItemsFollowSelectionAndClipboard_data()
{
    // Each row sets whether "mov" is selected, whether the clipboard holds text, and which menu is
    // opened.
    QTest::addColumn<bool>("selected");
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<bool>("contextMenu");
    QTest::newRow("Edit menu: nothing selected, text on the clipboard") << false << "text" << false;
    QTest::newRow("Edit menu: a selection, empty clipboard") << true << QString() << false;
    QTest::newRow("Edit menu: a selection, text on the clipboard") << true << "text" << false;
    QTest::newRow("Edit menu: nothing selected, empty clipboard") << false << QString() << false;
    QTest::newRow("context menu: nothing selected, text on the clipboard") << false << "text" << true;
    QTest::newRow("context menu: a selection, empty clipboard") << true << QString() << true;
}

void TestEditClipboard::editItemsFollowSelectionAndClipboard()
{
    QFETCH(bool, selected);
    QFETCH(QString, clipboard);
    QFETCH(bool, contextMenu);
    TEditForm* editor = NewWindow("mov ax, 1");
    // Cut, Copy and Delete follow the selection, the Paste items follow whether the clipboard
    // holds text, and the rest stay enabled.
    const QList<QAction*> selectionItems = {editor->Cut1, editor->Copy1, editor->Delete1, editor->Cut2, editor->Copy2};
    const QList<QAction*> pasteItems = {editor->Paste1, editor->Paste2};
    const QList<QAction*> alwaysEnabled = {editor->SelectAll1, editor->Left1, editor->Right1, editor->Center1,
                                           editor->WordWrap1, editor->Font1, editor->AsmTopicSearch1,
                                           editor->X86TopicSearch1};
    // A window whose menus have never been opened has every item enabled.
    for (QAction* item : selectionItems + pasteItems + alwaysEnabled)
        QVERIFY(item->isEnabled());

    Select(editor->Memo1, 0, selected ? 3 : 0);
    SetClipboard(clipboard);
    if (contextMenu)
        OpenContextMenu(editor);
    else
        OpenEditMenu(editor);
    for (QAction* item : selectionItems)
        QCOMPARE(item->isEnabled(), selected);
    for (QAction* item : pasteItems)
        QCOMPARE(item->isEnabled(), !clipboard.isNull());
    for (QAction* item : alwaysEnabled)
        QVERIFY(item->isEnabled());

    // Between two openings the items keep their state.
    Select(editor->Memo1, 0, selected ? 0 : 3);
    // Both the selection and the clipboard are now the opposite of what the menu saw, so items
    // that re-read them would fail the checks below.
    SetClipboard(clipboard.isNull() ? "text" : QString());
    for (QAction* item : selectionItems)
        QCOMPARE(item->isEnabled(), selected);
    for (QAction* item : pasteItems)
        QCOMPARE(item->isEnabled(), !clipboard.isNull());
}

// The five ways of asking for a paste. It is declared as a metatype so it can be a data column.
enum class PasteRoad { EditMenu, ContextMenu, CtrlV, ShiftInsert, MiddleClick };
Q_DECLARE_METATYPE(PasteRoad)
void TestEditClipboard::pasteTakesOnlyOfferedText_data()
{
    QTest::addColumn<PasteRoad>("road");
    QTest::addColumn<QString>("offer"); // "nothing": an owner offering no format at all
    QTest::addColumn<QString>("text");  // on the text "abcd", caret after "ab"

    // Each road gets three rows: an owner offering no format, one offering only HTML, and one
    // offering text. Only the text row turns "abcd" into "abXYcd".
    const QList<std::pair<const char*, PasteRoad>> roads = {
        {"Edit menu", PasteRoad::EditMenu},  {"context menu", PasteRoad::ContextMenu},
        {"Ctrl+V", PasteRoad::CtrlV},        {"Shift+Insert", PasteRoad::ShiftInsert},
        {"middle click", PasteRoad::MiddleClick}};
    for (const auto& [name, road] : roads) {
        QTest::addRow("%s, an owner offering nothing", name) << road << "nothing" << "abcd";
        QTest::addRow("%s, only HTML", name) << road << "html" << "abcd";
        QTest::addRow("%s, text", name) << road << "text" << "abXYcd";
    }
}

// The menus are opened while the clipboard holds text, and the offer changes before the item is
// chosen, as when another program takes the clipboard over meanwhile.
void TestEditClipboard::pasteTakesOnlyOfferedText()
{
    QFETCH(PasteRoad, road);
    QFETCH(QString, offer);
    QFETCH(QString, text);
    TEditForm* editor = NewWindow("abcd");
    TTextArea* memo = editor->Memo1;
    ActivateFrame();
    Select(memo, 2, 2);
    // The clipboard holds text when a menu opens, so the Paste items are enabled before the offer
    // changes.
    SetClipboard("earlier");
    if (road == PasteRoad::EditMenu)
        OpenEditMenu(editor);
    if (road == PasteRoad::ContextMenu)
        OpenContextMenu(editor);
    ActivateFrame();
    // The new offer goes to both the clipboard and the selection clipboard, each in its own
    // QMimeData, because the clipboard takes ownership of the object it is given.
    for (const QClipboard::Mode mode : {QClipboard::Clipboard, QClipboard::Selection}) {
        auto* offered = new QMimeData;
        // For "nothing" the QMimeData stays empty, with no format at all.
        if (offer == u"html")
            offered->setHtml(QStringLiteral("<b>XY</b>"));
        else if (offer == u"text")
            offered->setText(QStringLiteral("XY"));
        QApplication::clipboard()->setMimeData(offered, mode);
    }

    switch (road) {
    case PasteRoad::EditMenu:
        editor->Paste1->trigger();
        break;
    case PasteRoad::ContextMenu:
        editor->Paste2->trigger();
        break;
    case PasteRoad::CtrlV:
        QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
        break;
    case PasteRoad::ShiftInsert:
        QTest::keyClick(memo, Qt::Key_Insert, Qt::ShiftModifier);
        break;
    case PasteRoad::MiddleClick:
        // The click lands at the caret's centre, after "ab".
        QTest::mouseClick(memo->viewport(), Qt::MiddleButton, {}, memo->caretRect().center());
        // Only a desktop with a selection clipboard pastes on a middle click.
        if (!QApplication::clipboard()->supportsSelection())
            text = "abcd";
        break;
    }
    QCOMPARE(memo->toPlainText(), text);
}

void TestEditClipboard::shortcutsActOnlyWhileTheirItemIsEnabled()
{
    TEditForm* editor = NewWindow("abcdef");
    TTextArea* memo = editor->Memo1;
    // The spies count the triggers of Delete1 and Copy1, which tells the commands apart from the
    // text area's own handling of the same keys.
    QSignalSpy deletes(editor->Delete1, &QAction::triggered);
    QSignalSpy copies(editor->Copy1, &QAction::triggered);
    ActivateFrame();
    // The key clicks below go to memo, so memo must hold the focus.
    QCOMPARE(QApplication::focusWidget(), memo);

    // Never opened: Del and Ctrl+C run their commands, once.
    Select(memo, 1, 3);
    QTest::keyClick(memo, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(copies.count(), 1);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("bc"));
    QTest::keyClick(memo, Qt::Key_Delete);
    QCOMPARE(deletes.count(), 1);
    QCOMPARE(memo->toPlainText(), QStringLiteral("adef"));
    // With nothing selected the command changes nothing.
    QTest::keyClick(memo, Qt::Key_Delete);
    // Del with nothing selected still runs Delete1, now for the second time.
    QCOMPARE(deletes.count(), 2);
    QCOMPARE(memo->toPlainText(), QStringLiteral("adef"));

    // Opened with nothing selected: Del deletes the character after the caret as an ordinary key.
    OpenEditMenu(editor);
    // Delete1 and Copy1 are off after this opening, so below their counts stay at 2 and 1 while
    // the keys act on the text area alone.
    QVERIFY(!editor->Delete1->isEnabled());
    ActivateFrame();
    Select(memo, 1, 1);
    QTest::keyClick(memo, Qt::Key_Delete);
    QCOMPARE(memo->toPlainText(), QStringLiteral("aef"));
    QCOMPARE(deletes.count(), 2);
    QTest::keyClick(memo, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(copies.count(), 1);

    // Opened with a selection: the commands take the keys again.
    Select(memo, 0, 2);
    // In "aef", positions 0 to 2 are "ae". Opening the menu with them selected turns the items on
    // again, so Ctrl+C copies "ae" and Del leaves "f".
    OpenEditMenu(editor);
    ActivateFrame();
    QTest::keyClick(memo, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(copies.count(), 2);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("ae"));
    QTest::keyClick(memo, Qt::Key_Delete);
    QCOMPARE(deletes.count(), 3);
    QCOMPARE(memo->toPlainText(), QStringLiteral("f"));
}

QTEST_MAIN(TestEditClipboard)
#include "tst_editclipboard.moc"
