/*
 * Exercises the workbench's main MDI frame with QtTest. It checks the frame's default settings and
 * design layout, its menus, buttons, tab order and status lights, and how it copes with bad or
 * out-of-range settings files. It also checks that settings are reloaded when the frame is
 * activated from an editor, that placement and recent files are saved, and how windows are walked,
 * listed, tiled and cascaded. Before each test, init gives it a fresh IsolatedEnvironment and an
 * empty global Settings. CreateFrame builds the form and points the global FrameForm at it, and
 * cleanup passes both to CloseWorkbench. Calling Label1Click writes pending changes into the
 * settings file and clears SettingsChanged.
 */
#include "IniFile.h"
#include "MDIEdit.h"
#include "MDIFrame.h"
#include "TestSupport.h"
#include "TextArea.h"
#include "WorkbenchFixture.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <memory>

// Each private slot is one test, and QTest runs init before it and cleanup after it. A slot ending
// in _data supplies the rows for the test of the same name, which reads them with QFETCH.
class TestFrame : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void startsWithDefaultsAndDesignState();
    void menus_data();
    void menus();
    void buttons_data();
    void buttons();
    void lightsAndStatusBar();
    void rangeErrorKeepsDesignSize();
    void badSettingsFiles_data();
    void badSettingsFiles();
    void buttonPressedFromAnotherFormReloadsSettingsFirst();
    void storedPlacementApplied_data();
    void storedPlacementApplied();
    void resizeMarksPlacementForSaving();
    void resizeThenClickPutsTheStoredSizeBack();
    void longStatusTextsKeepTheWindowSize();
    void windowMenuListsAndActivatesEditors();
    void keysWalkAndCloseWindows();
    void recentFilesInTheFileMenus();
    void recentFileNamesLongerThanTheSettingsKeep();
    void tiling_data();
    void tiling();
    void cascadeAndArrangeIcons();

private:
    // Supplies the settings file path and the Work() paths used for source files, and is replaced
    // for every test.
    std::unique_ptr<IsolatedEnvironment> env_;
    // Owns the form under test, while the global FrameForm holds the same pointer without owning
    // it.
    std::unique_ptr<TFrameForm> frame_;
    void CreateFrame();
    // Shows the workbench with an editor window that has the focus.
    TEditForm* FocusEditor();
};

void TestFrame::init()
{
    env_ = std::make_unique<IsolatedEnvironment>();
    // Without this, values loaded or changed by an earlier test would carry into the next one,
    // because Settings is a global.
    Settings = TSettings();
}

void TestFrame::cleanup()
{
    // Runs after every test, even one that failed part way, so the environment and frame never
    // outlive their test.
    CloseWorkbench(env_, frame_);
}

void TestFrame::CreateFrame()
{
    // The new form is built before the assignment destroys any earlier one, so during construction
    // FrameForm still points at the old form. Tests that call CreateFrame twice depend on this
    // order.
    frame_ = std::make_unique<TFrameForm>();
    FrameForm = frame_.get();
}

TEditForm* TestFrame::FocusEditor()
{
    frame_->show();
    frame_->NewChild();
    TEditForm* editor = frame_->ActiveMDIChild();
    frame_->activateWindow();
    // Returns null if the frame never becomes active or the editor's Memo1 never takes focus
    // within the wait, so a caller's QVERIFY fails rather than clicking into the wrong widget.
    if (!QTest::qWaitForWindowActive(frame_.get()) || !QTest::qWaitFor([editor]() { return editor->Memo1->hasFocus(); }))
        return nullptr;
    return editor;
}

void TestFrame::startsWithDefaultsAndDesignState()
{
    CreateFrame();
    QCOMPARE(Settings.AssemblerCmd, QStringLiteral("Tasm"));
    QCOMPARE(Settings.LinkerCmd, QStringLiteral("TLink"));
    QCOMPARE(Settings.MakeCmd, QStringLiteral("Make.PIF"));
    QVERIFY(Settings.GenList && Settings.GenXRef && Settings.MinAsm && Settings.MinLink && Settings.MinMake);
    QVERIFY(!Settings.DelObj);
    QVERIFY(Settings.DelLst && Settings.DelXRef && Settings.DelMap && Settings.DelExe);
    QVERIFY(Settings.LastDir.isEmpty() && Settings.FontName.isEmpty());
    QVERIFY(Settings.AsmHelpFile.isEmpty() && Settings.X86HelpFile.isEmpty());
    QCOMPARE(Settings.FontSize, qint16(10));
    QCOMPARE(Settings.FontColor, 0);
    QCOMPARE(Settings.FrameLeft, qint16(0));
    QCOMPARE(Settings.FrameTop, qint16(0));
    QCOMPARE(Settings.FrameWidth, qint16(640));
    QCOMPARE(Settings.FrameHeight, qint16(480));
    // Creating the frame alone writes no settings file.
    QVERIFY(!QFile::exists(env_->SettingsFile()));

    QCOMPARE(frame_->windowTitle(), QStringLiteral("Norvel"));
    // frameGeometry includes the window decorations, so the checked 640 by 480 is the whole window
    // and matches FrameWidth and FrameHeight.
    QCOMPARE(frame_->frameGeometry().size(), QSize(640, 480));
    QVERIFY(!frame_->windowIcon().isNull());
    QCOMPARE(frame_->Timer1->interval(), 500);
    QVERIFY(frame_->Timer1->isActive());
    QVERIFY(ShowWorkbench(*frame_));
    frame_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frame_.get()));
    // The first widget to get focus is NewButton, not a menu or panel.
    QCOMPARE(QApplication::focusWidget(), frame_->NewButton);
}

void TestFrame::menus_data()
{
    QTest::addColumn<QString>("menu");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QStringList>("shortcuts");
    // Empty strings stand for separators, whose actions have empty text and no shortcut.
    QTest::newRow("File") << "&File" << QStringList{"&New", "New from Te&mplate...", "&Open...", "", "E&xit"}
                          << QStringList{"Ctrl+N", "", "Ctrl+O", "", ""};
    QTest::newRow("Window") << "&Window"
                            << QStringList{"Tile Vert", "&Tile Horiz", "&Cascade", "&Arrange Icons", "", "Ne&xt Window",
                                           "Pre&vious Window", "C&lose Window", "", "&Next Error", "&Previous Error"}
                            << QStringList{"", "", "", "", "", "Ctrl+F6", "Ctrl+Shift+F6", "Ctrl+F4", "", "F8",
                                           "Shift+F8"};
    QTest::newRow("Help") << "Help" << QStringList{"Norvel Help", "Asm Help", "X86 Help", "", "About"}
                          << QStringList{"", "", "", "", ""};
}

void TestFrame::menus()
{
    QFETCH(QString, menu);
    QFETCH(QStringList, captions);
    QFETCH(QStringList, shortcuts);
    CreateFrame();
    QStringList bar;
    QMenu* found = nullptr;
    for (QAction* top : frame_->menuBar()->actions()) {
        bar << top->text();
        if (top->text() == menu)
            found = top->menu();
    }
    // The menu bar's order is checked in every row, not only in the row that looks at a given
    // menu.
    QCOMPARE(bar, (QStringList{"&File", "&Debug", "&Window", "Help"}));
    QVERIFY(found);
    QStringList shownCaptions;
    QStringList shownShortcuts;
    for (QAction* item : found->actions()) {
        shownCaptions << item->text();
        // toString gives the portable form, such as "Ctrl+Shift+F6", and an empty string when
        // there is no shortcut.
        shownShortcuts << item->shortcut().toString();
        QVERIFY(item->isEnabled());
        QVERIFY(!item->isChecked());
    }
    QCOMPARE(shownCaptions, captions);
    QCOMPARE(shownShortcuts, shortcuts);
}

void TestFrame::buttons_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("top");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<int>("tabPosition");
    // top is the button's y inside Panel5. tabPosition is how many steps along the focus chain
    // from NewButton come before the walk skips forward to the next button.
    QTest::newRow("New") << "New" << 0 << true << 0;
    QTest::newRow("Open") << "Open" << 20 << true << 10;
    QTest::newRow("Asm") << "Asm" << 45 << false << 1;
    QTest::newRow("Link") << "Link" << 65 << false << 2;
    QTest::newRow("Make") << "Make" << 85 << false << 3;
    QTest::newRow("Run") << "Run" << 105 << false << 4;
    QTest::newRow("UnMake") << "UnMake" << 125 << true << 5;
    QTest::newRow("List File") << "List File" << 150 << false << 7;
    QTest::newRow("Map File") << "Map File" << 170 << false << 9;
    QTest::newRow("Configure") << "Configure" << 195 << true << 6;
    QTest::newRow("About") << "About" << 215 << true << 8;
}

void TestFrame::buttons()
{
    QFETCH(QString, caption);
    QFETCH(int, top);
    QFETCH(bool, enabled);
    QFETCH(int, tabPosition);
    CreateFrame();
    QPushButton* button = nullptr;
    for (QPushButton* candidate : frame_->Panel5->findChildren<QPushButton*>()) {
        if (candidate->text() == caption)
            button = candidate;
    }
    QVERIFY(button);
    QCOMPARE(button->geometry(), QRect(0, top, 70, 20));
    QCOMPARE(button->isEnabled(), enabled);
    QCOMPARE(button->font().pixelSize(), 13);
    QCOMPARE(frame_->Panel5->width(), 73);

    // Starting at NewButton and taking tabPosition steps puts the walker at or before the wanted
    // button. For example, New has tabPosition 0, so the walker stays on NewButton. Non-button
    // widgets in the chain are skipped.
    QWidget* walker = frame_->NewButton;
    for (int i = 0; i < tabPosition; ++i)
        walker = walker->nextInFocusChain();
    while (!qobject_cast<QPushButton*>(walker))
        walker = walker->nextInFocusChain();
    QCOMPARE(walker, button);
}

void TestFrame::lightsAndStatusBar()
{
    CreateFrame();
    const QList<QLabel*> lights = {frame_->LiteObj, frame_->LiteExe, frame_->LiteLst,
                                   frame_->LiteXRF, frame_->LiteMap, frame_->LiteMake};
    const QStringList captions = {"Obj", "Exe", "Lst", "XRF", "Map", "Make"};
    for (int i = 0; i < lights.size(); ++i) {
        QCOMPARE(lights[i]->text(), captions[i]);
        // Lights are stacked 16 pixels apart from y 8. For example, Exe at index 1 sits at y 24
        // and Make at index 5 sits at y 88.
        QCOMPARE(lights[i]->geometry(), QRect(8, 8 + 16 * i, 55, 16));
        // Every light starts red.
        QCOMPARE(lights[i]->palette().color(QPalette::Window), QColor(255, 0, 0));
        QVERIFY(lights[i]->font().bold());
    }
    QCOMPARE(frame_->Panel6->geometry(), QRect(1, 288, 71, 109));
    QCOMPARE(frame_->Label1->text(), QStringLiteral("Label1"));
    QCOMPARE(frame_->Label2->text(), QStringLiteral("Label2"));
    QCOMPARE(frame_->Label3->text(), QStringLiteral("   "));
    QVERIFY(ShowWorkbench(*frame_));
    QCOMPARE(frame_->Panel1->height(), 20);
    QCOMPARE(frame_->Panel2->width(), 90);
    QCOMPARE(frame_->Panel3->width(), 275);
    // The status panels run from right to left: Panel2, then Panel3, then Panel4.
    QVERIFY(frame_->Panel2->x() > frame_->Panel3->x());
    QVERIFY(frame_->Panel3->x() > frame_->Panel4->x());
}

void TestFrame::rangeErrorKeepsDesignSize()
{
    // Width 70000 does not fit the qint16 FrameWidth, whose maximum is 32767.
    QVERIFY(WriteFile(env_->SettingsFile(),
                      "[Command Lines]\r\nAssembler=MyAsm\r\n[Position]\r\nLeft=5\r\nTop=6\r\nWidth=70000\r\n"
                      "Height=300\r\n"));
    QString message;
    CatchErrorBox(&message);
    CreateFrame();
    // The bad Width reports "Range check error". The assembler and Top read from the file are
    // kept, FrameWidth ends as 0, and the window keeps its 640 by 480 design size.
    QCOMPARE(message, QStringLiteral("Range check error"));
    QCOMPARE(Settings.AssemblerCmd, QStringLiteral("MyAsm"));
    QCOMPARE(Settings.FrameTop, qint16(6));
    QCOMPARE(Settings.FrameWidth, qint16(0));
    QCOMPARE(frame_->frameGeometry().size(), QSize(640, 480));
}

void TestFrame::badSettingsFiles_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<bool>("folder");
    // 4096 bytes that are not valid settings text.
    QByteArray binary;
    for (int i = 0; i < 4096; ++i)
        binary.append(char(i * 7));
    // The settings path is made a directory, so it exists but cannot be read as a file.
    QTest::newRow("folder") << QByteArray() << true;
    QTest::newRow("binary") << binary << false;
    // A Width line followed by 10 MiB of 'x' with no line end.
    QTest::newRow("10 MB") << ("[Position]\r\nWidth=500\r\n" + QByteArray(10 * 1024 * 1024, 'x')) << false;
    // A Width value of 100000 digits, followed by a Height line that is still well formed.
    QTest::newRow("long line") << ("[Position]\r\nWidth=" + QByteArray(100000, '7') + "\r\nHeight=400\r\n") << false;
}

void TestFrame::badSettingsFiles()
{
    QFETCH(QByteArray, contents);
    QFETCH(bool, folder);
    if (folder)
        QVERIFY(QDir().mkpath(env_->SettingsFile()));
    else
        QVERIFY(WriteFile(env_->SettingsFile(), contents));
    CreateFrame();
    // Every row has to end with a frame of positive size, and none can change the default
    // assembler.
    QVERIFY(frame_->width() > 0 && frame_->height() > 0);
    QCOMPARE(Settings.AssemblerCmd, QStringLiteral("Tasm"));
}

// Clicking a frame button while an editor has focus first re-reads the settings file, so the
// button's handler already sees the changed Assembler value.
void TestFrame::buttonPressedFromAnotherFormReloadsSettingsFirst()
{
    CreateFrame();
    QVERIFY(FocusEditor());

    QVERIFY(WriteFile(env_->SettingsFile(), "[Command Lines]\r\nAssembler=Changed\r\n"));
    QString seenByHandler;
    // This lambda is connected after the form's own clicked handlers, so Qt calls it after them.
    // It records what the handler saw.
    connect(frame_->UnMakeButton, &QPushButton::clicked, this,
            [&seenByHandler]() { seenByHandler = Settings.AssemblerCmd; });
    QTest::mouseClick(frame_->UnMakeButton, Qt::LeftButton);
    QCOMPARE(seenByHandler, QStringLiteral("Changed"));

    // A second click from within the workbench is no activation: the store keeps its values.
    QVERIFY(WriteFile(env_->SettingsFile(), "[Command Lines]\r\nAssembler=Again\r\n"));
    QTest::mouseClick(frame_->UnMakeButton, Qt::LeftButton);
    QCOMPARE(seenByHandler, QStringLiteral("Changed"));
}

void TestFrame::storedPlacementApplied_data()
{
    QTest::addColumn<bool>("atActivation");
    QTest::newRow("at creation") << false;
    QTest::newRow("at activation") << true;
}

void TestFrame::storedPlacementApplied()
{
    QFETCH(bool, atActivation);
    // Lines end in a bare LF here, while the other tests use CRLF.
    const QByteArray placement = "[Position]\nLeft=50\nTop=40\nWidth=700\nHeight=500\n";
    if (!atActivation)
        QVERIFY(WriteFile(env_->SettingsFile(), placement));
    CreateFrame();
    // Stopping the tick keeps it from writing the current placement into the settings file while
    // the test runs.
    frame_->Timer1->stop();
    QVERIFY(FocusEditor());
    if (atActivation) {
        // Until the file is re-read on activation, the window keeps its design size.
        QCOMPARE(frame_->frameGeometry().size(), QSize(640, 480));
        QVERIFY(WriteFile(env_->SettingsFile(), placement));
        QTest::mouseClick(frame_->UnMakeButton, Qt::LeftButton);
    }
    // The stored Left, Top, Width and Height become the outer frame geometry exactly.
    QCOMPARE(frame_->frameGeometry(), QRect(50, 40, 700, 500));
}

void TestFrame::resizeMarksPlacementForSaving()
{
    CreateFrame();
    frame_->Timer1->stop();
    QVERIFY(ShowWorkbench(*frame_));
    // Cleared so that only the resize below can set it again.
    Settings.SettingsChanged = false;
    frame_->resize(700, 500);
    QVERIFY(Settings.SettingsChanged);
    frame_->Label1Click();
    const QByteArray file = ReadFile(env_->SettingsFile());
    // QVERIFY2 prints the file's contents if the check fails.
    QVERIFY2(file.contains("Width=" + QByteArray::number(frame_->frameGeometry().width())), file);
    QVERIFY2(file.contains("Height=" + QByteArray::number(frame_->frameGeometry().height())), file);
    QVERIFY(!Settings.SettingsChanged);
}

// A resize not yet written by the tick is undone by an activation, which puts back the size
// stored in the file.
void TestFrame::resizeThenClickPutsTheStoredSizeBack()
{
    CreateFrame();
    frame_->Timer1->stop();
    QVERIFY(FocusEditor());
    frame_->resize(800, 600);
    QTest::mouseClick(frame_->UnMakeButton, Qt::LeftButton);
    // Nothing has written a settings file here, so the reload on activation puts back the 640 by
    // 480 design size.
    QCOMPARE(frame_->frameGeometry().size(), QSize(640, 480));
}

void TestFrame::longStatusTextsKeepTheWindowSize()
{
    CreateFrame();
    QVERIFY(ShowWorkbench(*frame_));
    const QString longText(400, u'x');
    frame_->Label2->setText(longText);
    frame_->Label3->setText(longText);
    frame_->ShowNote(longText);
    // Lets pending layout events run before the size is measured.
    QTest::qWait(50);
    QCOMPARE(frame_->frameGeometry().size(), QSize(640, 480));
}

void TestFrame::windowMenuListsAndActivatesEditors()
{
    CreateFrame();
    QVERIFY(ShowWorkbench(*frame_));
    frame_->NewChild();
    TEditForm* first = frame_->ActiveMDIChild();
    frame_->NewChild();
    // The title is set after the second NewChild, so first is no longer the active child.
    first->setWindowTitle(QStringLiteral("/work/one.asm"));

    // Opening the menu twice checks that the window list is rebuilt each time, not appended a
    // second time.
    for (int opening = 0; opening < 2; ++opening) {
        emit frame_->Window1->aboutToShow();
        QStringList captions;
        for (QAction* item : frame_->Window1->actions())
            captions << item->text();
        // The window list follows a separator after "&Previous Error" and is numbered in creation
        // order. Here that gives "&1 /work/one.asm" and then "&2 Untitled".
        QCOMPARE(captions.mid(captions.indexOf("&Previous Error")), (QStringList{"&Previous Error", "", "&1 /work/one.asm", "&2 Untitled"}));
    }
    QVERIFY(frame_->ActiveMDIChild() != first);
    // The second-to-last item is "&1 /work/one.asm", and triggering it makes first the active
    // child.
    frame_->Window1->actions().at(frame_->Window1->actions().size() - 2)->trigger();
    QCOMPARE(frame_->ActiveMDIChild(), first);
}

// Ctrl+F6 and Ctrl+Shift+F6 go round the windows, Ctrl+F4 closes the active one, typed where
// the typing goes.
void TestFrame::keysWalkAndCloseWindows()
{
    CreateFrame();
    QVERIFY(ShowWorkbench(*frame_));
    QList<TEditForm*> editors;
    for (int i = 0; i < 3; ++i) {
        frame_->NewChild();
        editors << frame_->ActiveMDIChild();
    }
    frame_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frame_.get()));
    // Sends the key to whichever widget has focus, the way typing does.
    const auto press = [](QKeyCombination key) {
        QTest::keyClick(QApplication::focusWidget(), key.key(), key.keyboardModifiers());
    };
    // The third editor is active after creation, and Ctrl+F6 wraps round from it to editors[0].
    press(Qt::CTRL | Qt::Key_F6);
    QCOMPARE(frame_->ActiveMDIChild(), editors[0]);
    press(Qt::CTRL | Qt::Key_F6);
    QCOMPARE(frame_->ActiveMDIChild(), editors[1]);
    press(Qt::CTRL | Qt::SHIFT | Qt::Key_F6);
    QCOMPARE(frame_->ActiveMDIChild(), editors[0]);
    QCOMPARE(QApplication::focusWidget(), editors[0]->Memo1);

    // A window with changes asks first; Cancel keeps it.
    QTest::keyClicks(editors[0]->Memo1, "x");
    // Answers the next message box with Cancel and records its text in Texts.
    MessageBoxAnswers answers({QMessageBox::Cancel});
    press(Qt::CTRL | Qt::Key_F4);
    QCOMPARE(answers.Texts, QStringList{"Save Changes to 'Untitled'?"});
    QCOMPARE(frame_->MDIChildCount(), 3);
    // With the change cleared, the next Ctrl+F4 closes the window without asking.
    editors[0]->Memo1->setModified(false);
    frame_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frame_.get()));
    // Focus comes back to the memo only after events are processed, hence the retrying compare.
    QTRY_COMPARE(QApplication::focusWidget(), editors[0]->Memo1);
    press(Qt::CTRL | Qt::Key_F4);
    // The close may complete during later event processing, hence the retrying compare.
    QTRY_COMPARE(frame_->MDIChildCount(), 2);
    QVERIFY(!frame_->MDIArea->subWindowList().contains(editors[0]));
}

namespace {

// The captions of Menu's items as it opens.
QStringList CaptionsOf(QMenu* menu)
{
    // Emitting aboutToShow runs the handlers that rebuild the item list, the same as opening the
    // menu, without showing it.
    emit menu->aboutToShow();
    QStringList captions;
    for (QAction* item : menu->actions())
        captions << item->text();
    return captions;
}

} // namespace

// The last four files opened are at the end of both File menus, newest first, and stay in the
// settings file for the next start.
void TestFrame::recentFilesInTheFileMenus()
{
    CreateFrame();
    QVERIFY(ShowWorkbench(*frame_));
    QCOMPARE(CaptionsOf(frame_->File1), (QStringList{"&New", "New from Te&mplate...", "&Open...", "", "E&xit"}));
    // Five names for a list of four, so the oldest, a.asm, drops out. The name "c&d.asm" tests how
    // an ampersand is handled.
    const QStringList names{"a.asm", "b.asm", "c&d.asm", "e.asm", "f.asm"};
    for (const QString& name : names) {
        QVERIFY(WriteFile(env_->Work(name), "nop\r\n"));
        frame_->OpenSourceFile(env_->Work(name));
    }
    // Reopening b.asm moves it to the front without duplicating it. The list f, e, c&d, b becomes
    // b, f, e, c&d.
    frame_->OpenSourceFile(env_->Work("b.asm"));
    const QStringList recent{"&1 " + env_->Work("b.asm"), "&2 " + env_->Work("f.asm"), "&3 " + env_->Work("e.asm"),
                             "&4 " + env_->Work("c&&d.asm")};
    QCOMPARE(CaptionsOf(frame_->File1),
             (QStringList{"&New", "New from Te&mplate...", "&Open...", ""} + recent + QStringList{"", "E&xit"}));
    TEditForm* editor = frame_->ActiveMDIChild();
    const QStringList editorItems = CaptionsOf(editor->File1);
    // The editor's own File menu ends with the same four files, a separator and Exit.
    QCOMPARE(editorItems.mid(editorItems.size() - 6), (recent + QStringList{"", "E&xit"}));

    // Written at the tick, read by the next workbench.
    frame_->Label1Click();
    // The name is stored in the settings file with a single ampersand.
    QCOMPARE(TIniFile(env_->SettingsFile()).ReadString("Recent Files", "File4", ""), env_->Work("c&d.asm"));
    CreateFrame();
    QVERIFY(ShowWorkbench(*frame_));
    // The four recent items come after New, New from Template, Open and the separator.
    QCOMPARE(CaptionsOf(frame_->File1).mid(4, 4), recent);

    // Choosing one opens it; one that is gone is reported as Open reports it.
    const QList<QAction*> items = frame_->File1->actions();
    // Index 7 is "&4 c&&d.asm". Opening that file moves it to the front, which makes the list c&d,
    // b, f, e.
    items[7]->trigger();
    QCOMPARE(frame_->ActiveMDIChild()->FileName, env_->Work("c&d.asm"));
    QVERIFY(QFile::remove(env_->Work("e.asm")));
    QString error;
    CatchErrorBox(&error);
    // Rebuilds the list so that index 7 is now "&4 e.asm", the file just removed.
    CaptionsOf(frame_->File1);
    frame_->File1->actions()[7]->trigger();
    // The report may arrive after further event processing, so the retry waits for the path to
    // appear in the message.
    QTRY_VERIFY(error.contains(env_->Work("e.asm")));
}

// The settings file gives back 255 characters of a value: a longer name is not listed, so that no
// item names a file that does not exist.
void TestFrame::recentFileNamesLongerThanTheSettingsKeep()
{
    CreateFrame();
    QVERIFY(ShowWorkbench(*frame_));
    QVERIFY(WriteFile(env_->Work("short.asm"), "nop\r\n"));
    frame_->OpenSourceFile(env_->Work("short.asm"));
    QString folder = env_->Work("");
    // Adds 41 characters per step until the folder is at least 260 characters long, so the full
    // name is longer than the 255 a value can hold.
    while (folder.size() < 260)
        folder += QString(40, QLatin1Char('d')) + QLatin1Char('/');
    QVERIFY(QDir().mkpath(folder));
    const QString longName = folder + QStringLiteral("long.asm");
    QVERIFY(WriteFile(longName, "nop\r\n"));
    frame_->OpenSourceFile(longName);
    QCOMPARE(frame_->ActiveMDIChild()->FileName, longName);
    auto listsOnlyTheShortName = [this]() {
        const QStringList captions = CaptionsOf(frame_->File1);
        // The short name stays the only recent entry, as "&1 ", and the long name is not listed at
        // all.
        return captions.contains("&1 " + env_->Work("short.asm")) && !captions.contains("&2 " + env_->Work("short.asm"))
            && captions.filter(QStringLiteral("long.asm")).isEmpty();
    };
    QVERIFY(listsOnlyTheShortName());

    // Saves, then checks that a fresh frame reads back the same list.
    frame_->Label1Click();
    CreateFrame();
    QVERIFY(ShowWorkbench(*frame_));
    QVERIFY(listsOnlyTheShortName());
}

void TestFrame::tiling_data()
{
    QTest::addColumn<bool>("verticalLast");
    QTest::newRow("tile vert after tile horiz") << true;
    QTest::newRow("tile horiz after tile vert") << false;
}

void TestFrame::tiling()
{
    QFETCH(bool, verticalLast);
    CreateFrame();
    QVERIFY(ShowWorkbench(*frame_));
    for (int i = 0; i < 2; ++i)
        frame_->MDIArea->addSubWindow(new QWidget)->show();
    (verticalLast ? frame_->TileHoriz : frame_->TileVert)->trigger();
    (verticalLast ? frame_->TileVert : frame_->TileHoriz)->trigger();

    const QList<QMdiSubWindow*> windows = frame_->MDIArea->subWindowList();
    const QRect client = frame_->MDIArea->viewport()->rect();
    const QRect first = windows[0]->geometry();
    const QRect second = windows[1]->geometry();
    // Tile Vert puts the windows side by side at full height. Tile Horiz stacks them at full
    // width.
    if (verticalLast) {
        QCOMPARE(first.top(), second.top());
        QCOMPARE(first.height(), client.height());
        QVERIFY(first.left() != second.left());
    } else {
        QCOMPARE(first.left(), second.left());
        QCOMPARE(first.width(), client.width());
        QVERIFY(first.top() != second.top());
    }
}

void TestFrame::cascadeAndArrangeIcons()
{
    CreateFrame();
    QVERIFY(ShowWorkbench(*frame_));
    for (int i = 0; i < 3; ++i)
        frame_->MDIArea->addSubWindow(new QWidget)->show();
    const QList<QMdiSubWindow*> windows = frame_->MDIArea->subWindowList();

    frame_->Cascade1->trigger();
    QVERIFY(windows[1]->x() > windows[0]->x() && windows[1]->y() > windows[0]->y());
    QVERIFY(windows[2]->x() > windows[1]->x() && windows[2]->y() > windows[1]->y());

    // Minimized windows are scattered first so that Arrange Icons has to move them.
    windows[0]->showMinimized();
    windows[2]->showMinimized();
    windows[0]->move(100, 20);
    windows[2]->move(30, 60);
    frame_->ArrangeIcons1->trigger();
    // QRect's bottom() is inclusive, so adding 1 gives the edge line that the icons must sit on.
    const int bottom = frame_->MDIArea->viewport()->rect().bottom() + 1;
    QCOMPARE(windows[0]->geometry().bottom() + 1, bottom);
    QCOMPARE(windows[2]->geometry().bottom() + 1, bottom);
    QVERIFY(!windows[0]->geometry().intersects(windows[2]->geometry()));
    // Arranging icons leaves the non-minimized window as it was.
    QVERIFY(!windows[1]->isMinimized());
}

// Creates the application and runs every slot. The moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_MAIN(TestFrame)
#include "tst_frame.moc"
