// The editor window as the workbench makes it: its look, its menus merged into the workbench's,
// its context menu and dialogs, the keys of its commands and the font stored in the settings.

#include "EditorSuite.h"
#include "MDIEdit.h"
#include "MDIFrame.h"
#include "TestSupport.h"
#include "TextArea.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QFontDatabase>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QtTest>

// Checks an editor window opened in the workbench frame: its starting state, the three menus it
// hands to the frame and how they merge into the frame's bar, its context menu and save dialog,
// its shortcuts, the stored font and colour, and the dialogs its commands open. Each slot works on
// the suite's frame_ and its helpers, opening editors with NewWindow. Modal dialogs and message
// boxes are answered through handlers set up before the action that raises them. Each data-driven
// slot pairs with a _data method whose columns Qt Test hands over by name, so a column added or
// renamed there must be fetched under the same name and type.
class TestEditorWindow : public TEditorSuite {
    Q_OBJECT

private slots:
    void newWindowAsDesigned();
    void menuItems_data();
    void menuItems();
    void contextMenu();
    void saveDialogAsDesigned();
    void menusMergeWhileAnEditorIsActive();
    void shortcutsActOnce();
    void editorFileMenuLeadsToWorkbenchCommands();
    void storedFontApplied_data();
    void storedFontApplied();
    void fontColourOutOfRangeShowsNoWindow_data();
    void fontColourOutOfRangeShowsNoWindow();

    void dialogsLiveOnlyWhileInUse_data();
    void dialogsLiveOnlyWhileInUse();
};

void TestEditorWindow::newWindowAsDesigned()
{
    TEditForm* editor = NewWindow();
    QVERIFY(editor);
    QCOMPARE(frame_->MDIChildCount(), 1);
    QCOMPARE(editor->windowTitle(), QStringLiteral("Untitled"));
    QVERIFY(editor->FileName.isEmpty());
    QVERIFY(editor->Memo1->toPlainText().isEmpty());
    QVERIFY(!editor->Memo1->isModified());
    QCOMPARE(editor->widget(), editor->Memo1);
    QCOMPARE(editor->Memo1->frameShape(), QFrame::NoFrame);
    QCOMPARE(editor->Memo1->viewport()->cursor().shape(), Qt::IBeamCursor);
    QCOMPARE(editor->Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(editor->Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QVERIFY(!editor->Memo1->wordWrap());
    QVERIFY(editor->testAttribute(Qt::WA_DeleteOnClose));
    QVERIFY(editor->windowIcon().availableSizes().contains(QSize(32, 32)));
    QVERIFY(editor->Left1->isChecked());
    QVERIFY(!editor->WordWrap1->isChecked());

    // The frame must be the active window before keys are sent, or the focus checks and key clicks
    // would go to a window without focus.
    frame_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frame_.get()));
    QCOMPARE(QApplication::focusWidget(), editor->Memo1);
    QTest::keyClicks(editor->Memo1, "a");
    // Tab is typed into the text as a tab character instead of moving focus on, which the focus
    // check after the keys confirms.
    QTest::keyClick(editor->Memo1, Qt::Key_Tab);
    QTest::keyClicks(editor->Memo1, "b");
    QCOMPARE(editor->Memo1->toPlainText(), QStringLiteral("a\tb"));
    QCOMPARE(QApplication::focusWidget(), editor->Memo1);

    // A QPointer turns null once its window is deleted; with WA_DeleteOnClose, close deletes the
    // window later through the event loop, so QTRY_VERIFY waits. Any message box raised while
    // closing is answered No.
    QPointer<TEditForm> closed = editor;
    MessageBoxAnswers boxes({QMessageBox::No});
    editor->Close1->trigger();
    QTRY_VERIFY(closed.isNull());
    QCOMPARE(frame_->MDIChildCount(), 0);
}

// Each row gives the menu's index in MainMenu1, its title, its GroupIndex, then one caption and
// one shortcut text per action, an empty string marking a separator in both lists.
void TestEditorWindow::menuItems_data()
{
    QTest::addColumn<int>("menu");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("groupIndex");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QStringList>("shortcuts");
    QTest::newRow("File") << 0 << "&File" << 0
                          << QStringList{"&New", "New from Te&mplate...", "&Open", "&Close", "", "&Save",
                                         "Save &As...", "", "&Print", "Prin&t Setup...", "", "E&xit"}
                          << QStringList{"Ctrl+N", "", "Ctrl+O", "", "", "Ctrl+S", "", "", "Ctrl+P", "", "", ""};
    // Behind the last separator of Edit and Character, the additions for learners; last in
    // Edit, the line ends the file is saved with.
    QTest::newRow("Edit") << 1 << "&Edit" << 1
                          << QStringList{"Cu&t", "&Copy", "&Paste", "De&lete", "", "Select &All", "", "&Undo",
                                         "Re&do", "", "&Find...", "Find &Next", "Find Pre&vious", "&Replace...",
                                         "&Go to Line...", "Line &Ends"}
                          << QStringList{"Ctrl+X", "Ctrl+C", "Ctrl+V", "Del", "", "", "", "Ctrl+Z", "Ctrl+Y", "",
                                         "Ctrl+F", "F3", "Shift+F3", "Ctrl+H", "Ctrl+G", ""};
    // Character carries no shortcuts, so every entry of its second list is empty; both lists still
    // keep one entry per action, separators included.
    QTest::newRow("Character") << 2 << "&Character" << 1
                               << QStringList{"&Left", "&Right", "&Center", "", "&WordWrap", "", "&Font...", "",
                                              "Line &Numbers", "C&olours"}
                               << QStringList{"", "", "", "", "", "", "", "", "", ""};
}

void TestEditorWindow::menuItems()
{
    QFETCH(int, menu);
    QFETCH(QString, title);
    QFETCH(int, groupIndex);
    QFETCH(QStringList, captions);
    QFETCH(QStringList, shortcuts);
    TEditForm* editor = NewWindow();
    // MainMenu1 holds exactly three entries, so the row's index addresses it directly.
    QCOMPARE(editor->MainMenu1.size(), 3);
    const TMenuEntry entry = editor->MainMenu1[menu];
    QCOMPARE(entry.Menu->title(), title);
    QCOMPARE(entry.GroupIndex, groupIndex);
    QStringList shownCaptions;
    QStringList shownShortcuts;
    // A separator yields a null caption and an empty shortcut string, lining up with the empty
    // entries of the row; every action, separators too, must be enabled.
    for (QAction* item : entry.Menu->actions()) {
        shownCaptions << (item->isSeparator() ? QString() : item->text());
        shownShortcuts << item->shortcut().toString();
        QVERIFY(item->isEnabled());
    }
    QCOMPARE(shownCaptions, captions);
    QCOMPARE(shownShortcuts, shortcuts);
    // Each mnemonic is the letter after the first ampersand, lowercased: '&New' gives 'n', 'Save
    // &As...' gives 'a'. The set must be as large as the list, so no two items of one menu share a
    // key.
    QStringList mnemonics;
    for (const QString& caption : captions)
        if (caption.contains(u'&'))
            mnemonics << caption.section(u'&', 1).left(1).toLower();
    QCOMPARE(QSet<QString>(mnemonics.begin(), mnemonics.end()).size(), mnemonics.size());

    // The unnamed separators stand as null.
    const QList<QList<QAction*>> named = {
        {editor->New1, editor->NewFromTemplate1, editor->Open1, editor->Close1, editor->N1, editor->Save1, editor->SaveAs1, editor->N2,
         editor->Print1, editor->PrintSetup1, editor->N3, editor->Exit1},
        {editor->Cut1, editor->Copy1, editor->Paste1, editor->Delete1, nullptr, editor->SelectAll1, nullptr,
         editor->Undo1, editor->Redo1, nullptr, editor->Find1, editor->FindNext1, editor->FindPrevious1, editor->Replace1, editor->GoToLine1,
         editor->LineEnds1->menuAction()},
        {editor->Left1, editor->Right1, editor->Center1, nullptr, editor->WordWrap1, nullptr, editor->Font1, nullptr,
         editor->LineNumbers1, editor->Colours1}};
    // The entry must be the very menu the editor exposes as File1, Edit1 or Character1, picked by
    // the same index.
    QCOMPARE(entry.Menu, (QList<QMenu*>{editor->File1, editor->Edit1, editor->Character1}[menu]));
    const QList<QAction*> items = entry.Menu->actions();
    // The count of shown actions already matched the row, so the index stays inside named; null
    // slots are skipped and only named members are compared by identity.
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (named[menu][i])
            QCOMPARE(items[i], named[menu][i]);
    }
}

void TestEditorWindow::contextMenu()
{
    TEditForm* editor = NewWindow();
    QStringList captions;
    // The popup's captions carry no ampersands and none of its items has a shortcut, unlike the
    // Edit menu items for the same commands.
    for (QAction* item : editor->MemoPopUp->actions()) {
        captions << item->text();
        QVERIFY(item->shortcut().isEmpty());
    }
    QCOMPARE(captions, (QStringList{"Cut", "Copy", "Paste", "Asm Topic Search", "X86 Topic Search", "", "Undo", "Redo"}));
    const QList<QAction*> items = editor->MemoPopUp->actions();
    // Positions 0 to 4 and 6 to 7 are compared against the editor's members; position 5 is the
    // separator between the topic searches and Undo.
    QCOMPARE(items.mid(0, 5), (QList<QAction*>{editor->Cut2, editor->Copy2, editor->Paste2, editor->AsmTopicSearch1,
                                               editor->X86TopicSearch1}));
    QCOMPARE(items.mid(6), (QList<QAction*>{editor->Undo2, editor->Redo2}));

    // The mouse context-menu event goes straight to the viewport, which receives the text area's
    // mouse events; the popup is hidden afterwards so no popup is left open.
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(5, 5), editor->Memo1->viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(editor->Memo1->viewport(), &rightClick);
    QTRY_VERIFY(editor->MemoPopUp->isVisible());
    editor->MemoPopUp->hide();
}

void TestEditorWindow::saveDialogAsDesigned()
{
    TEditForm* editor = NewWindow();
    QFileDialog* dialog = editor->SaveFileDialog;
    // DontUseNativeDialog keeps the widget dialog whose settings are read back here, and choosing
    // an existing file raises no overwrite question.
    QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
    QVERIFY(dialog->testOption(QFileDialog::DontConfirmOverwrite));
    QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
    // No suffix is added to a typed name, and the first of the five filters, for asm files, starts
    // selected.
    QVERIFY(dialog->defaultSuffix().isEmpty());
    QCOMPARE(dialog->nameFilters(), (QStringList{"Asm Files (*.asm)", "Make Files (*.mak)", "List Files (*.lst)",
                                                 "Map Files (*.map)", "All Files (*)"}));
    QCOMPARE(dialog->selectedNameFilter(), QStringLiteral("Asm Files (*.asm)"));
}

void TestEditorWindow::menusMergeWhileAnEditorIsActive()
{
    // Collects the titles of the frame's top-level menus in bar order.
    auto bar = [this]() {
        QStringList titles;
        for (QAction* top : frame_->menuBar()->actions())
            titles << top->text();
        return titles;
    };
    QCOMPARE(bar(), (QStringList{"&File", "&Debug", "&Window", "Help"}));
    TEditForm* editor = NewWindow();
    // With an editor open, its Edit and Character menus sit between File and Debug, and the File
    // at the front is the editor's own File1 rather than the frame's.
    QCOMPARE(bar(), (QStringList{"&File", "&Edit", "&Character", "&Debug", "&Window", "Help"}));
    QCOMPARE(frame_->menuBar()->actions().first()->menu(), editor->File1);
    editor->Close1->trigger();
    QTRY_COMPARE(frame_->MDIChildCount(), 0);
    // The window leaves, and the bar goes back to the frame's own menus, only once the event loop
    // has run, so both checks wait.
    QTRY_COMPARE(bar(), (QStringList{"&File", "&Debug", "&Window", "Help"}));
    QCOMPARE(frame_->menuBar()->actions().first()->menu(), frame_->File1);
}

void TestEditorWindow::shortcutsActOnce()
{
    frame_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frame_.get()));
    // Ctrl+N sent to the frame opens one editor; sent again to the editor's text area, where the
    // editor's New also carries Ctrl+N, it must add only one more window, giving two, not three.
    QTest::keyClick(frame_.get(), Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(frame_->MDIChildCount(), 1);
    TEditForm* editor = frame_->ActiveMDIChild();
    QCOMPARE(QApplication::focusWidget(), editor->Memo1);
    QTest::keyClick(editor->Memo1, Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(frame_->MDIChildCount(), 2);

    // Ctrl+S of the active editor opens one Save As dialog for its untitled text.
    editor = frame_->ActiveMDIChild();
    // The handler counts each file dialog and rejects it, so a Save As raised twice would show in
    // the count; rejecting leaves both windows open.
    int dialogs = 0;
    WhenModal<QFileDialog>([&dialogs](QFileDialog* dialog) {
        ++dialogs;
        dialog->reject();
    });
    QTest::keyClick(editor->Memo1, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(dialogs, 1);
    QCOMPARE(frame_->MDIChildCount(), 2);
}

void TestEditorWindow::editorFileMenuLeadsToWorkbenchCommands()
{
    QVERIFY(WriteFile(Work("hello.asm"), "nop"));
    TEditForm* editor = NewWindow();
    // The editor's New leads to the workbench command: a second window opens beside the first.
    editor->New1->trigger();
    QCOMPARE(frame_->MDIChildCount(), 2);

    // The file dialog's answer is set before Open fires, and the window it opens must show the
    // file's contents.
    ChooseInFileDialog(Work("hello.asm"));
    frame_->ActiveMDIChild()->Open1->trigger();
    QCOMPARE(frame_->MDIChildCount(), 3);
    QCOMPARE(frame_->ActiveMDIChild()->Memo1->toPlainText(), QStringLiteral("nop"));

    // Exit in an editor's menu hides the whole frame, not only the editor.
    frame_->ActiveMDIChild()->Exit1->trigger();
    QVERIFY(!frame_->isVisible());
}

void TestEditorWindow::storedFontApplied_data()
{
    // font holds the lines written under [Font] in the settings; an empty family means the window
    // keeps the system fixed-pitch face it starts with.
    QTest::addColumn<QByteArray>("font");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<QColor>("color");
    // The expected colours read Color with red in its lowest byte: 255 gives red and 16711680
    // gives blue. A row that leaves out Size keeps the point size at 10.
    QTest::newRow("face, size and blue") << QByteArray("Name=DejaVu Serif\nSize=14\nColor=16711680\n")
                                         << "DejaVu Serif" << 14 << QColor(0, 0, 255);
    QTest::newRow("no face keeps the design face") << QByteArray("Size=9\nColor=255\n") << QString() << 9
                                                   << QColor(255, 0, 0);
    // Color=-9 must give the application palette's text colour, and 50331647, the highest value
    // these rows accept, gives white.
    QTest::newRow("desktop window text") << QByteArray("Color=-9\n") << QString() << 10
                                         << QApplication::palette().color(QPalette::Text);
    QTest::newRow("highest colour value") << QByteArray("Color=50331647\n") << QString() << 10
                                          << QColor(255, 255, 255);
}

void TestEditorWindow::storedFontApplied()
{
    QFETCH(QByteArray, font);
    QFETCH(QString, family);
    QFETCH(int, pointSize);
    QFETCH(QColor, color);
    // The settings are written before NewWindow, so the window shows the stored font from its
    // start.
    WriteSettings("[Font]\n" + font);
    TEditForm* editor = NewWindow();
    QVERIFY(editor);
    const QFont shown = editor->Memo1->font();
    // An empty family in the row stands for the system fixed-pitch family.
    QCOMPARE(shown.family(), family.isEmpty() ? QFontDatabase::systemFont(QFontDatabase::FixedFont).family() : family);
    QCOMPARE(shown.pointSize(), pointSize);
    QCOMPARE(editor->Memo1->palette().color(QPalette::Text), color);
}

void TestEditorWindow::fontColourOutOfRangeShowsNoWindow_data()
{
    QTest::addColumn<QByteArray>("color");
    QTest::addColumn<bool>("open");
    // Both bad values are tried on a new window and on an opened file; 50331648 is one above the
    // highest colour the font rows accept.
    QTest::newRow("-22, New") << QByteArray("-22") << false;
    QTest::newRow("$3000000, New") << QByteArray("50331648") << false;
    QTest::newRow("-22, Open") << QByteArray("-22") << true;
    QTest::newRow("$3000000, Open") << QByteArray("50331648") << true;
}

void TestEditorWindow::fontColourOutOfRangeShowsNoWindow()
{
    QFETCH(QByteArray, color);
    QFETCH(bool, open);
    QVERIFY(WriteFile(Work("hello.asm"), "nop"));
    WriteSettings("[Font]\nColor=" + color + "\n");
    QString message;
    // The file dialog's answer and the error-box catcher are set before the toolbar button is
    // clicked.
    if (open) {
        ChooseInFileDialog(Work("hello.asm"));
        CatchErrorBox(&message);
        QTest::mouseClick(frame_->OpenButton, Qt::LeftButton);
    } else {
        CatchErrorBox(&message);
        QTest::mouseClick(frame_->NewButton, Qt::LeftButton);
    }
    // Either way the colour yields the one error message, no editor is left in the MDI area, not
    // even hidden, and neither the last directory nor the changed-settings flag is touched, though
    // a file was chosen.
    QCOMPARE(message, QStringLiteral("Range check error"));
    QCOMPARE(frame_->MDIChildCount(), 0);
    QVERIFY(frame_->MDIArea->findChildren<TEditForm*>().isEmpty());
    QVERIFY(Settings.LastDir.isEmpty());
    QVERIFY(!Settings.SettingsChanged);
}

void TestEditorWindow::dialogsLiveOnlyWhileInUse_data()
{
    // Each row's text is a key into the action map built in the test.
    QTest::addColumn<QString>("item");
    QTest::newRow("Open") << "Open";
    QTest::newRow("Save As") << "Save As";
    QTest::newRow("Font") << "Font";
    QTest::newRow("Print") << "Print";
    QTest::newRow("Print Setup") << "Print Setup";
}

void TestEditorWindow::dialogsLiveOnlyWhileInUse()
{
    QFETCH(QString, item);
    TEditForm* editor = NewWindow();
    // No dialog is a child of the frame before the command runs, and none may remain after it:
    // each dialog lives only while it is shown.
    QVERIFY(frame_->findChildren<QDialog*>().isEmpty());
    const QMap<QString, QAction*> items = {{"Open", editor->Open1},   {"Save As", editor->SaveAs1},
                                           {"Font", editor->Font1},   {"Print", editor->Print1},
                                           {"Print Setup", editor->PrintSetup1}};
    bool shown = false;
    // The handler matches any QDialog, so file, font and print dialogs are all answered by
    // rejecting.
    WhenModal<QDialog>([&shown](QDialog* dialog) {
        shown = true;
        dialog->reject();
    });
    // The row text must match a map key exactly, since a const QMap's operator[] returns a null
    // action for a missing key.
    items[item]->trigger();
    QVERIFY(shown);
    QVERIFY(frame_->findChildren<QDialog*>().isEmpty());
}

// QTEST_MAIN supplies main with the application object the widgets need; the moc include is
// required because this .cpp declares a Q_OBJECT class.
QTEST_MAIN(TestEditorWindow)
#include "tst_editorwindow.moc"
