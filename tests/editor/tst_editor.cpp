/*
 * Drives the workbench's editor windows through their menus, keys, file dialogs and message boxes,
 * then checks captions, modified flags, settings and the exact files left in the work folder.
 * Every test row gets a fresh IsolatedEnvironment, default Settings and a new TFrameForm in init,
 * and cleanup closes them again. Each dialog's handling is arranged before the click or trigger
 * that shows the dialog, because the checks right after the trigger already expect the dialog to
 * have been answered. Failing writes are produced by lowering the process file-size limit with
 * FileSizeLimit, or by pointing a file at /dev/full. FilesIn takes a snapshot of a folder as a
 * FileMap so it can be compared whole with the expected rows.
 */
#include "MDIEdit.h"
#include "MDIFrame.h"
#include "TestSupport.h"
#include "TextArea.h"
#include "WorkbenchFixture.h"

#include <QAction>
#include <QSet>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QFontDatabase>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QtTest>
#include <csignal>
#include <memory>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>

using FileMap = QMap<QString, QByteArray>;
// Registering the alias is what lets the data tables use FileMap as a QTest column and QFETCH it.
// Being a QMap, it keeps its names sorted, so two snapshots compare equal whatever order the files
// were written in.
Q_DECLARE_METATYPE(FileMap)

namespace {

// Types Name into the next file dialog and presses Return; reports the folder and the file
// name the dialog showed when it opened.
void ChooseInFileDialog(const QString& name, QString* shownFolder = nullptr, QString* shownName = nullptr)
{
    // The lambda copies the name and the two pointers, so the strings the pointers name must still
    // live when the dialog opens. The callers pass locals that outlive the trigger showing the
    // dialog.
    WhenModal<QFileDialog>([=](QFileDialog* dialog) {
        // The edit is looked up by its object name, which only Qt's own file dialog has;
        // saveDialogAsDesigned checks that the save dialog asks for that one rather than a native
        // dialog.
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (shownFolder)
            *shownFolder = dialog->directory().absolutePath();
        if (shownName)
            *shownName = edit->text();
        // The shown folder and name are read before typing, because typing replaces the edit's
        // text.
        TypeFileName(dialog, name);
    });
}

// Like ChooseInFileDialog, but the dialog is rejected, so the action that opened it sees a cancel.
// Folder and name are read first, while the dialog still shows them.
void CancelFileDialog(QString* shownFolder = nullptr, QString* shownName = nullptr)
{
    WhenModal<QFileDialog>([=](QFileDialog* dialog) {
        if (shownFolder)
            *shownFolder = dialog->directory().absolutePath();
        if (shownName)
            *shownName = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
        dialog->reject();
    });
}

// While it lives, this process writes files only up to Bytes long, as on a full disk.
class FileSizeLimit {
public:
    // Used as a scoped guard around one save: writes past the limit fail, and reads and later
    // writes are unaffected once the guard is gone.
    explicit FileSizeLimit(rlim_t bytes)
    {
        // Going over RLIMIT_FSIZE raises SIGXFSZ, and by default that ends the process. With the
        // signal ignored, the write call fails instead, and the editor can report the failure.
        std::signal(SIGXFSZ, SIG_IGN);
        // The current limits are kept whole so the destructor can put them back exactly.
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limit = old_;
        // Only the soft limit is lowered. The hard limit stays, so the destructor may raise the
        // soft limit back without privileges.
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &old_); }

private:
    // Zero-initialised so the destructor has a defined value even if getrlimit failed.
    rlimit old_{};
};

// Every file of the folder with its contents.
FileMap FilesIn(const QString& folder)
{
    // Names map to raw bytes, so line ends and encodings are compared byte for byte.
    FileMap files;
    // Hidden and System entries are listed too, so dot-named copies left beside a file show up and
    // fail the comparisons. Folders are left out, so "sub", "ro" or "real" never appear in a
    // snapshot.
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
        files[name] = ReadFile(QDir(folder).filePath(name));
    return files;
}

} // namespace

// Each private slot is one QTest case, and each _data slot feeds rows to the slot of the same
// name. init and cleanup run around every row, so no row sees files, settings or windows left by
// another.
class TestEditor : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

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

    void captionsFollowTheDocument();
    void undoKeepsTheDocumentModified();
    void untitledStaysUntitled();
    void openAloneShowsTheNamePart();
    void sameFileTwiceGivesIndependentWindows();
    void openMovesLastDirAndSaveAsDoesNot();
    void saveAsStartsInTheStoredFolder();
    void fileDialogSelectsTheNameItShows_data();
    void fileDialogSelectsTheNameItShows();
    void openFailuresShowNoWindow_data();
    void openFailuresShowNoWindow();

    void backups_data();
    void backups();
    void saveThatCannotCreateKeepsTheText_data();
    void saveThatCannotCreateKeepsTheText();
    void fullDiskIsReported();
    void failedWriteKeepsThePreviousContents_data();
    void failedWriteKeepsThePreviousContents();
    void interruptedSaveLeavesAWholeCopy_data();
    void interruptedSaveLeavesAWholeCopy();
    void savedFileKeepsItsMode_data();
    void savedFileKeepsItsMode();
    void saveThroughSymbolicLinkSavesItsTarget();
    void saveRoads_data();
    void saveRoads();
    void saveAsRefusesReadOnlyTargets_data();
    void saveAsRefusesReadOnlyTargets();
    void characterBeyondTheEightBitSetIsRefused();
    void separatorsAndNonCharactersRoundTrip_data();
    void separatorsAndNonCharactersRoundTrip();
    void saveAsMovesTheCurrentFolder();
    void dialogsLiveOnlyWhileInUse_data();
    void dialogsLiveOnlyWhileInUse();
    void fileDialogsShowWhatTheyShowedLast_data();
    void fileDialogsShowWhatTheyShowedLast();

    void encodingKeptOnSave_data();
    void encodingKeptOnSave();
    void shiftReturnBreaksTheLine();
    void tenMegabyteFileLoadsWhole();

    void closeQuestion_data();
    void closeQuestion();
    void unchangedWindowClosesWithoutQuestion();
    void untitledYesThenCancelKeepsTheWindow();
    void workbenchCloseAsksEveryWindowLastActiveFirst_data();
    void workbenchCloseAsksEveryWindowLastActiveFirst();

private:
    // The isolated work folder and settings file for the current row. Replaced in init, so paths
    // from Work are valid for that row only.
    std::unique_ptr<IsolatedEnvironment> env_;
    // Owns the workbench window. The global FrameForm points at the same object but does not own
    // it.
    std::unique_ptr<TFrameForm> frame_;

    void CreateFrame();
    void WriteSettings(const QByteArray& contents);
    // Every path the tests touch goes through here, so nothing is written outside the isolated
    // folder.
    QString Work(const QString& name) const { return env_->Work(name); }
    TEditForm* NewWindow();
    // Returns null when the open added no window, which the failure tests rely on.
    TEditForm* OpenThroughDialog(const QString& name);
    void Type(TEditForm* editor, const QString& text);
    void SaveAsThroughDialog(TEditForm* editor, const QString& name);
};

void TestEditor::initTestCase()
{
    // Closing the workbench in a test, through Exit1 or frame_->close(), must not end the
    // application's event loop while later tests still need it.
    QApplication::setQuitOnLastWindowClosed(false);
}

void TestEditor::init()
{
    // A fresh work folder for every row, so file snapshots start from exactly what the row writes.
    env_ = std::make_unique<IsolatedEnvironment>();
    // Resetting the global settings keeps LastDir and SettingsChanged from one row out of the
    // next; several rows assert both are untouched.
    Settings = TSettings();
    CreateFrame();
}

void TestEditor::cleanup()
{
    // Closes the frame and the environment together, in whatever state the test left them.
    CloseWorkbench(env_, frame_);
}

void TestEditor::CreateFrame()
{
    frame_ = std::make_unique<TFrameForm>();
    // Set before the frame is shown, so FrameForm names the current frame by the time it appears.
    FrameForm = frame_.get();
    // A failing QVERIFY here only returns from this helper; QTest still records the failure for
    // the row.
    QVERIFY(ShowWorkbench(*frame_));
}

void TestEditor::WriteSettings(const QByteArray& contents)
{
    // The settings file is written first and only then read again, since the frame read its
    // settings before this row's contents existed.
    QVERIFY(WriteFile(env_->SettingsFile(), contents));
    frame_->LoadSettings();
}

TEditForm* TestEditor::NewWindow()
{
    // The new window becomes the active child, so the active child right after the click is the
    // window just made.
    QTest::mouseClick(frame_->NewButton, Qt::LeftButton);
    return frame_->ActiveMDIChild();
}

TEditForm* TestEditor::OpenThroughDialog(const QString& name)
{
    // Counting children distinguishes a failed open from a success; ActiveMDIChild alone would
    // return an older window after a failure.
    const int before = frame_->MDIChildCount();
    ChooseInFileDialog(name);
    QTest::mouseClick(frame_->OpenButton, Qt::LeftButton);
    return frame_->MDIChildCount() > before ? frame_->ActiveMDIChild() : nullptr;
}

void TestEditor::Type(TEditForm* editor, const QString& text)
{
    // The caret goes to the end first, so typed text is always appended after what the window
    // already holds.
    editor->Memo1->moveCaret(TTextArea::TMove::End);
    // Each '\n' becomes one Return key between pieces. For example, "mov ax,1\nret" is typed as
    // "mov ax,1", Return, "ret", and no Return is pressed after the last piece.
    const QStringList lines = text.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            QTest::keyClick(editor->Memo1, Qt::Key_Return);
        QTest::keyClicks(editor->Memo1, lines[i]);
    }
}

void TestEditor::SaveAsThroughDialog(TEditForm* editor, const QString& name)
{
    // The dialog answer must be arranged before the trigger, since SaveAs1 shows the dialog at
    // once.
    ChooseInFileDialog(name);
    editor->SaveAs1->trigger();
}

void TestEditor::newWindowAsDesigned()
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

    // The frame must be the active window for key clicks to reach the editor and for focus to be
    // checked.
    frame_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frame_.get()));
    QCOMPARE(QApplication::focusWidget(), editor->Memo1);
    QTest::keyClicks(editor->Memo1, "a");
    // Tab must insert a tab character and keep the focus in the text area, rather than moving
    // focus on to the next widget.
    QTest::keyClick(editor->Memo1, Qt::Key_Tab);
    QTest::keyClicks(editor->Memo1, "b");
    QCOMPARE(editor->Memo1->toPlainText(), QStringLiteral("a\tb"));
    QCOMPARE(QApplication::focusWidget(), editor->Memo1);

    // The QPointer turns null once WA_DeleteOnClose deletes the window. QTRY waits for that
    // because the deletion is deferred to the event loop.
    QPointer<TEditForm> closed = editor;
    // Answers No to any question, so the close never waits on a box.
    MessageBoxAnswers boxes({QMessageBox::No});
    editor->Close1->trigger();
    QTRY_VERIFY(closed.isNull());
    QCOMPARE(frame_->MDIChildCount(), 0);
}

void TestEditor::menuItems_data()
{
    // One row per top menu: its index in MainMenu1, its title, its merge group and its items. An
    // empty caption stands for a separator.
    QTest::addColumn<int>("menu");
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("groupIndex");
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<QStringList>("shortcuts");
    // File is in group 0, and Edit and Character are in group 1; menusMergeWhileAnEditorIsActive
    // shows where these groups end up in the frame's bar.
    QTest::newRow("File") << 0 << "&File" << 0
                          << QStringList{"&New", "&Open", "&Close", "", "&Save", "Save &As...", "", "&Print",
                                         "Prin&t Setup...", "", "E&xit"}
                          << QStringList{"Ctrl+N", "Ctrl+O", "", "", "Ctrl+S", "", "", "Ctrl+P", "", "", ""};
    // Behind the last separator of Edit and Character, the additions for learners; last in
    // Edit, the line ends the file is saved with.
    QTest::newRow("Edit") << 1 << "&Edit" << 1
                          << QStringList{"Cu&t", "&Copy", "&Paste", "De&lete", "", "Select &All", "", "&Find...",
                                         "Find &Next", "Find Pre&vious", "&Replace...", "&Go to Line...",
                                         "Line &Ends"}
                          << QStringList{"Ctrl+X", "Ctrl+C", "Ctrl+V", "Del", "", "", "", "Ctrl+F", "F3",
                                         "Shift+F3", "Ctrl+H", "Ctrl+G", ""};
    // Character items carry no shortcuts, so every entry of its list is empty.
    QTest::newRow("Character") << 2 << "&Character" << 1
                               << QStringList{"&Left", "&Right", "&Center", "", "&WordWrap", "", "&Font...", "",
                                              "Line &Numbers", "C&olours"}
                               << QStringList{"", "", "", "", "", "", "", "", "", ""};
}

void TestEditor::menuItems()
{
    QFETCH(int, menu);
    QFETCH(QString, title);
    QFETCH(int, groupIndex);
    QFETCH(QStringList, captions);
    QFETCH(QStringList, shortcuts);
    TEditForm* editor = NewWindow();
    // Exactly three menus are expected, so a new menu added to the form fails here until the table
    // is extended.
    QCOMPARE(editor->MainMenu1.size(), 3);
    const TMenuEntry entry = editor->MainMenu1[menu];
    QCOMPARE(entry.Menu->title(), title);
    QCOMPARE(entry.GroupIndex, groupIndex);
    QStringList shownCaptions;
    QStringList shownShortcuts;
    for (QAction* item : entry.Menu->actions()) {
        // Separators are recorded as empty text, so they line up with the "" entries of the table.
        shownCaptions << (item->isSeparator() ? QString() : item->text());
        shownShortcuts << item->shortcut().toString();
        // Every item must be enabled even in an empty, untitled window.
        QVERIFY(item->isEnabled());
    }
    QCOMPARE(shownCaptions, captions);
    QCOMPARE(shownShortcuts, shortcuts);
    QStringList mnemonics;
    // Takes the letter after the first '&' of each caption, lower-cased, so "Find Pre&vious" gives
    // "v". Separators carry no '&' and are skipped.
    for (const QString& caption : captions)
        if (caption.contains(u'&'))
            mnemonics << caption.section(u'&', 1).left(1).toLower();
    // The set is as large as the list only when no access letter repeats within the menu.
    QCOMPARE(QSet<QString>(mnemonics.begin(), mnemonics.end()).size(), mnemonics.size());

    // The unnamed separators stand as null.
    const QList<QList<QAction*>> named = {
        {editor->New1, editor->Open1, editor->Close1, editor->N1, editor->Save1, editor->SaveAs1, editor->N2,
         editor->Print1, editor->PrintSetup1, editor->N3, editor->Exit1},
        {editor->Cut1, editor->Copy1, editor->Paste1, editor->Delete1, nullptr, editor->SelectAll1, nullptr,
         editor->Find1, editor->FindNext1, editor->FindPrevious1, editor->Replace1, editor->GoToLine1,
         editor->LineEnds1->menuAction()},
        {editor->Left1, editor->Right1, editor->Center1, nullptr, editor->WordWrap1, nullptr, editor->Font1, nullptr,
         editor->LineNumbers1, editor->Colours1}};
    // The menu in the entry must be the form's own named menu for that index.
    QCOMPARE(entry.Menu, (QList<QMenu*>{editor->File1, editor->Edit1, editor->Character1}[menu]));
    const QList<QAction*> items = entry.Menu->actions();
    // Only the named slots are compared. A null slot is an unnamed separator, and its position is
    // already checked through the captions.
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (named[menu][i])
            QCOMPARE(items[i], named[menu][i]);
    }
}

void TestEditor::contextMenu()
{
    TEditForm* editor = NewWindow();
    QStringList captions;
    for (QAction* item : editor->MemoPopUp->actions()) {
        captions << item->text();
        // Popup items carry no shortcuts; the Cut, Copy and Paste keys already belong to the Edit
        // menu items.
        QVERIFY(item->shortcut().isEmpty());
    }
    QCOMPARE(captions, (QStringList{"Cut", "Copy", "Paste", "Asm Topic Search", "X86 Topic Search"}));
    QCOMPARE(editor->MemoPopUp->actions(), (QList<QAction*>{editor->Cut2, editor->Copy2, editor->Paste2,
                                                            editor->AsmTopicSearch1, editor->X86TopicSearch1}));

    // The event goes to the viewport, where a scroll area receives its mouse events, with the same
    // point given in local and global coordinates.
    QContextMenuEvent rightClick(QContextMenuEvent::Mouse, QPoint(5, 5), editor->Memo1->viewport()->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(editor->Memo1->viewport(), &rightClick);
    // QTRY because the popup may show only after the event has been handled.
    QTRY_VERIFY(editor->MemoPopUp->isVisible());
    // Hidden again so the open popup does not outlast the test into cleanup.
    editor->MemoPopUp->hide();
}

void TestEditor::saveDialogAsDesigned()
{
    TEditForm* editor = NewWindow();
    QFileDialog* dialog = editor->SaveFileDialog;
    QVERIFY(dialog->testOption(QFileDialog::DontUseNativeDialog));
    // Qt's own overwrite question is turned off; the backups rows show Save As onto an existing
    // file replacing it after a backup, with no box.
    QVERIFY(dialog->testOption(QFileDialog::DontConfirmOverwrite));
    QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
    // No default suffix, so a typed name such as "readme" is used exactly as typed.
    QVERIFY(dialog->defaultSuffix().isEmpty());
    QCOMPARE(dialog->nameFilters(), (QStringList{"Asm Files (*.asm)", "Make Files (*.mak)", "List Files (*.lst)",
                                                 "Map Files (*.map)", "All Files (*)"}));
    QCOMPARE(dialog->selectedNameFilter(), QStringLiteral("Asm Files (*.asm)"));
}

void TestEditor::menusMergeWhileAnEditorIsActive()
{
    auto bar = [this]() {
        QStringList titles;
        for (QAction* top : frame_->menuBar()->actions())
            titles << top->text();
        return titles;
    };
    // Without an editor, the bar holds only the frame's own menus.
    QCOMPARE(bar(), (QStringList{"&File", "&Debug", "&Window", "Help"}));
    TEditForm* editor = NewWindow();
    // While an editor is active, its File replaces the frame's File, and its Edit and Character
    // come before Debug.
    QCOMPARE(bar(), (QStringList{"&File", "&Edit", "&Character", "&Debug", "&Window", "Help"}));
    QCOMPARE(frame_->menuBar()->actions().first()->menu(), editor->File1);
    editor->Close1->trigger();
    // QTRY in both places because the closed window goes away only when its deletion runs.
    QTRY_COMPARE(frame_->MDIChildCount(), 0);
    QTRY_COMPARE(bar(), (QStringList{"&File", "&Debug", "&Window", "Help"}));
    QCOMPARE(frame_->menuBar()->actions().first()->menu(), frame_->File1);
}

void TestEditor::shortcutsActOnce()
{
    frame_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(frame_.get()));
    // Ctrl+N is sent once to the frame and once to the editor. Each press must add exactly one
    // window, so a shortcut handled by both frame and editor would be caught by the count.
    QTest::keyClick(frame_.get(), Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(frame_->MDIChildCount(), 1);
    TEditForm* editor = frame_->ActiveMDIChild();
    QCOMPARE(QApplication::focusWidget(), editor->Memo1);
    QTest::keyClick(editor->Memo1, Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(frame_->MDIChildCount(), 2);

    // Ctrl+S of the active editor opens one Save As dialog for its untitled text.
    editor = frame_->ActiveMDIChild();
    // Counts the file dialogs shown and rejects each one. A Save that also fell through to a
    // second handler would show two.
    int dialogs = 0;
    WhenModal<QFileDialog>([&dialogs](QFileDialog* dialog) {
        ++dialogs;
        dialog->reject();
    });
    QTest::keyClick(editor->Memo1, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(dialogs, 1);
    // The cancelled dialog must neither add nor close a window.
    QCOMPARE(frame_->MDIChildCount(), 2);
}

void TestEditor::editorFileMenuLeadsToWorkbenchCommands()
{
    QVERIFY(WriteFile(Work("hello.asm"), "nop"));
    TEditForm* editor = NewWindow();
    // New1 on the editor's own menu must reach the workbench's New, giving a second window.
    editor->New1->trigger();
    QCOMPARE(frame_->MDIChildCount(), 2);

    ChooseInFileDialog(Work("hello.asm"));
    frame_->ActiveMDIChild()->Open1->trigger();
    QCOMPARE(frame_->MDIChildCount(), 3);
    QCOMPARE(frame_->ActiveMDIChild()->Memo1->toPlainText(), QStringLiteral("nop"));

    frame_->ActiveMDIChild()->Exit1->trigger();
    // Exit1 from an editor ends the workbench: the frame is no longer visible.
    QVERIFY(!frame_->isVisible());
}

void TestEditor::storedFontApplied_data()
{
    // Each row holds the [Font] section written to the settings, then the face, point size and
    // text colour the new window must show.
    QTest::addColumn<QByteArray>("font");
    QTest::addColumn<QString>("family");
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<QColor>("color");
    // 255 must give red and 16711680 must give blue, so the stored value keeps red in its low byte
    // and blue in its third.
    QTest::newRow("face, size and blue") << QByteArray("Name=DejaVu Serif\nSize=14\nColor=16711680\n")
                                         << "DejaVu Serif" << 14 << QColor(0, 0, 255);
    QTest::newRow("no face keeps the design face") << QByteArray("Size=9\nColor=255\n") << QString() << 9
                                                   << QColor(255, 0, 0);
    // A missing Size gives 10 points. Color=-9 must give the palette's text colour rather than a
    // colour built from the number.
    QTest::newRow("desktop window text") << QByteArray("Color=-9\n") << QString() << 10
                                         << QApplication::palette().color(QPalette::Text);
    // 50331647 is the highest value still accepted; fontColourOutOfRangeShowsNoWindow shows
    // 50331648 refused.
    QTest::newRow("highest colour value") << QByteArray("Color=50331647\n") << QString() << 10
                                          << QColor(255, 255, 255);
}

void TestEditor::storedFontApplied()
{
    QFETCH(QByteArray, font);
    QFETCH(QString, family);
    QFETCH(int, pointSize);
    QFETCH(QColor, color);
    WriteSettings("[Font]\n" + font);
    TEditForm* editor = NewWindow();
    QVERIFY(editor);
    const QFont shown = editor->Memo1->font();
    // An empty family in the row means the design face, which must be the system's fixed-width
    // font.
    QCOMPARE(shown.family(), family.isEmpty() ? QFontDatabase::systemFont(QFontDatabase::FixedFont).family() : family);
    QCOMPARE(shown.pointSize(), pointSize);
    QCOMPARE(editor->Memo1->palette().color(QPalette::Text), color);
}

void TestEditor::fontColourOutOfRangeShowsNoWindow_data()
{
    QTest::addColumn<QByteArray>("color");
    QTest::addColumn<bool>("open");
    // -22 and 50331648 lie outside what storedFontApplied accepts (-9 and 50331647), and each is
    // tried on both the New and the Open paths.
    QTest::newRow("-22, New") << QByteArray("-22") << false;
    QTest::newRow("$3000000, New") << QByteArray("50331648") << false;
    QTest::newRow("-22, Open") << QByteArray("-22") << true;
    QTest::newRow("$3000000, Open") << QByteArray("50331648") << true;
}

void TestEditor::fontColourOutOfRangeShowsNoWindow()
{
    QFETCH(QByteArray, color);
    QFETCH(bool, open);
    QVERIFY(WriteFile(Work("hello.asm"), "nop"));
    WriteSettings("[Font]\nColor=" + color + "\n");
    QString message;
    if (open) {
        ChooseInFileDialog(Work("hello.asm"));
        // The error box is caught after the file dialog is arranged, so the Open gets its file
        // name before the colour is refused.
        CatchErrorBox(&message);
        QTest::mouseClick(frame_->OpenButton, Qt::LeftButton);
    } else {
        CatchErrorBox(&message);
        QTest::mouseClick(frame_->NewButton, Qt::LeftButton);
    }
    // The refusal comes as an error box, and no window is left behind, not even a hidden one among
    // the MDI area's children.
    QCOMPARE(message, QStringLiteral("Range check error"));
    QCOMPARE(frame_->MDIChildCount(), 0);
    QVERIFY(frame_->MDIArea->findChildren<TEditForm*>().isEmpty());
    // A refused open must not move LastDir or mark the settings changed, unlike the successful
    // open in openMovesLastDirAndSaveAsDoesNot.
    QVERIFY(Settings.LastDir.isEmpty());
    QVERIFY(!Settings.SettingsChanged);
}

void TestEditor::captionsFollowTheDocument()
{
    QDir(env_->WorkDir()).mkdir("Src");
    const QString path = Work("Src/Hello.ASM");
    QVERIFY(WriteFile(path, "mov ax,1\r\n"));
    TEditForm* editor = OpenThroughDialog(Work("Src/Hello.ASM"));
    QVERIFY(editor);
    // The path as spelled on disk: lowering it would name another file here.
    QCOMPARE(editor->windowTitle(), path);
    // A newly opened file puts the caret at the start and is not marked modified.
    QCOMPARE(editor->Memo1->position(), 0);
    QVERIFY(!editor->Memo1->isModified());

    Type(editor, "x");
    // The first change adds " - modified" to the caption, and a save takes it off again.
    QCOMPARE(editor->windowTitle(), path + " - modified");
    editor->Save1->trigger();
    QCOMPARE(editor->windowTitle(), path);
    QVERIFY(!editor->Memo1->isModified());
    // "x" is appended after the file's "\r\n", so the saved bytes keep the existing line end, with
    // the new text on the second line.
    QCOMPARE(ReadFile(path), QByteArray("mov ax,1\r\nx"));
    Type(editor, "y");
    QCOMPARE(editor->windowTitle(), path + " - modified");

    // Save As switches the window to the new name, and the caption and FileName follow it.
    SaveAsThroughDialog(editor, Work("Other.asm"));
    QCOMPARE(editor->windowTitle(), Work("Other.asm"));
    QCOMPARE(editor->FileName, Work("Other.asm"));
    QCOMPARE(ReadFile(Work("Other.asm")), QByteArray("mov ax,1\r\nxy"));

    Type(editor, "z");
    // A cancelled Save As leaves the name, the caption and the modified state as they were.
    CancelFileDialog();
    editor->SaveAs1->trigger();
    QCOMPARE(editor->windowTitle(), Work("Other.asm") + " - modified");
    QCOMPARE(editor->FileName, Work("Other.asm"));
}

void TestEditor::undoKeepsTheDocumentModified()
{
    const QString path = Work("hello.asm");
    QVERIFY(WriteFile(path, "nop"));
    QPointer<TEditForm> editor = OpenThroughDialog(path);
    QVERIFY(editor);
    Type(editor, "x");
    // Ctrl+Z takes back the typed "x", and the text equals the file again, yet the window must
    // stay modified.
    QTest::keyClick(editor->Memo1, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(editor->Memo1->toPlainText(), QStringLiteral("nop"));
    QVERIFY(editor->Memo1->isModified());
    QCOMPARE(editor->windowTitle(), path + " - modified");

    // Cancel keeps the window, so Save1 can still be used below.
    MessageBoxAnswers boxes({QMessageBox::Cancel});
    editor->Close1->trigger();
    // The question quotes the caption, suffix included.
    QCOMPARE(boxes.Texts, QStringList{"Save Changes to '" + path + " - modified'?"});
    QVERIFY(editor);

    // Saving clears the flag again.
    editor->Save1->trigger();
    QVERIFY(!editor->Memo1->isModified());
    QCOMPARE(editor->windowTitle(), path);
}

// Save on a window with no name must go through Save As. When that is cancelled, the window stays
// Untitled and modified.
void TestEditor::untitledStaysUntitled()
{
    TEditForm* editor = NewWindow();
    Type(editor, "mov ax,1\nret");
    QVERIFY(editor->Memo1->isModified());
    QCOMPARE(editor->windowTitle(), QStringLiteral("Untitled"));
    CancelFileDialog();
    editor->Save1->trigger();
    QCOMPARE(editor->windowTitle(), QStringLiteral("Untitled"));
    QVERIFY(editor->Memo1->isModified());

    SaveAsThroughDialog(editor, Work("first.asm"));
    QCOMPARE(editor->windowTitle(), Work("first.asm"));
    // Two typed lines are joined by "\r\n", with none after the last line, because Type presses
    // Return only between the pieces.
    QCOMPARE(ReadFile(Work("first.asm")), QByteArray("mov ax,1\r\nret"));
    // The first save to a new name leaves no backup.
    QVERIFY(!QFile::exists(Work("first.BAK")));
}

void TestEditor::openAloneShowsTheNamePart()
{
    QDir(env_->WorkDir()).mkdir("sub");
    QVERIFY(WriteFile(Work("sub/HELLO.ASM"), "nop"));
    // Built directly rather than through the frame, as a viewer is; Open then titles it with the
    // name part only.
    auto* viewer = new TEditForm(frame_.get());
    // The relative path is read from the current folder, so the file is found only while that
    // folder is the work folder.
    viewer->Open("sub/HELLO.ASM");
    QCOMPARE(viewer->windowTitle(), QStringLiteral("HELLO.ASM"));
    // FileName keeps the path as it was given, relative, even though the caption drops the folder.
    QCOMPARE(viewer->FileName, QStringLiteral("sub/HELLO.ASM"));
    QCOMPARE(viewer->Memo1->toPlainText(), QStringLiteral("nop"));
    QVERIFY(!viewer->Memo1->isModified());
    // The design font stays: the viewers do not apply the stored one.
    QCOMPARE(viewer->Memo1->font().pixelSize(), 17);
}

void TestEditor::sameFileTwiceGivesIndependentWindows()
{
    QVERIFY(WriteFile(Work("hello.asm"), "nop"));
    TEditForm* first = OpenThroughDialog(Work("hello.asm"));
    TEditForm* second = OpenThroughDialog(Work("hello.asm"));
    // Opening a file already open gives a second, separate window, not the first one brought
    // forward.
    QVERIFY(first && second && first != second);
    QCOMPARE(first->windowTitle(), second->windowTitle());
    Type(second, "x");
    QVERIFY(second->Memo1->isModified());
    // Typing in one window leaves the other window's text flag and caption as they were.
    QVERIFY(!first->Memo1->isModified());
    QCOMPARE(first->windowTitle(), Work("hello.asm"));
}

void TestEditor::openMovesLastDirAndSaveAsDoesNot()
{
    QDir(env_->WorkDir()).mkdir("a");
    QVERIFY(WriteFile(Work("a/hello.asm"), "nop"));
    TEditForm* editor = OpenThroughDialog(Work("a/hello.asm"));
    QVERIFY(editor);
    // A successful Open stores the file's folder with a trailing slash and marks the settings
    // changed.
    QCOMPARE(Settings.LastDir, Work("a/"));
    QVERIFY(Settings.SettingsChanged);

    // The flag is cleared, so the checks below see only what Save As does.
    Settings.SettingsChanged = false;
    QDir(env_->WorkDir()).mkdir("b");
    SaveAsThroughDialog(editor, Work("b/copy.asm"));
    QCOMPARE(ReadFile(Work("b/copy.asm")), QByteArray("nop"));
    // Save As into another folder moves neither LastDir nor the changed flag.
    QCOMPARE(Settings.LastDir, Work("a/"));
    QVERIFY(!Settings.SettingsChanged);
}

void TestEditor::saveAsStartsInTheStoredFolder()
{
    QDir(env_->WorkDir()).mkdir("stored");
    QDir(env_->WorkDir()).mkdir("other");
    // The stored Dir differs from the LastDir set below, so the shown folder tells which one the
    // Save As dialog uses.
    WriteSettings("[Directories]\nDir=" + Work("stored").toUtf8() + "\n");
    Settings.LastDir = Work("other/");
    TEditForm* editor = NewWindow();
    Type(editor, "x");

    QString shownFolder;
    // Starts as "unset" so an empty result proves the dialog really showed an empty name.
    QString shownName = "unset";
    MessageBoxAnswers questions({QMessageBox::Yes});
    CancelFileDialog(&shownFolder, &shownName);
    // Yes to the close question of an untitled window leads to the Save As dialog, which is then
    // cancelled.
    editor->Close1->trigger();
    QCOMPARE(questions.Texts, QStringList{"Save Changes to 'Untitled'?"});
    // Save As starts in the stored Dir rather than in LastDir.
    QCOMPARE(shownFolder, Work("stored"));
    QCOMPARE(shownName, QString());
}

void TestEditor::fileDialogSelectsTheNameItShows_data()
{
    // Open must show the name of the last file opened, and Save As the window's own name; either
    // way, typing replaces that name.
    QTest::addColumn<bool>("saveAs");
    QTest::newRow("Open, showing the last name") << false;
    QTest::newRow("Save As, showing the file's name") << true;
}

void TestEditor::fileDialogSelectsTheNameItShows()
{
    QFETCH(bool, saveAs);
    QVERIFY(WriteFile(Work("hello.asm"), "hello"));
    QVERIFY(WriteFile(Work("other.asm"), "other"));
    TEditForm* editor = OpenThroughDialog(Work("hello.asm"));
    QVERIFY(editor);
    QString shown;
    WhenModal<QFileDialog>([&shown](QFileDialog* dialog) {
        shown = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
        TypeFileName(dialog, QStringLiteral("other.asm"));
    });
    if (saveAs)
        editor->SaveAs1->trigger();
    else
        QTest::mouseClick(frame_->OpenButton, Qt::LeftButton);
    // Typed over the name shown, not after it.
    QVERIFY(!shown.isEmpty());
    if (saveAs) {
        QCOMPARE(editor->FileName, Work("other.asm"));
        // Save As writes the window's text, "hello", under the new name.
        QCOMPARE(ReadFile(Work("other.asm")), QByteArray("hello"));
    } else {
        QCOMPARE(frame_->MDIChildCount(), 2);
        QCOMPARE(frame_->ActiveMDIChild()->Memo1->toPlainText(), QStringLiteral("other"));
    }
}

void TestEditor::openFailuresShowNoWindow_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    // %1 is filled with the full path that was chosen.
    QTest::newRow("missing file") << "missing.asm" << "Cannot open file %1";
    QTest::newRow("NUL byte") << "image.bin" << "Cannot open file %1: it holds a NUL byte, so it is not a text file";
}

void TestEditor::openFailuresShowNoWindow()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    // The NUL-byte file is written in every row but is opened only in the row that names it.
    QVERIFY(WriteFile(Work("image.bin"), QByteArray("MZ\0\0", 4)));
    QString shown;
    ChooseInFileDialog(Work(name));
    CatchErrorBox(&shown);
    QTest::mouseClick(frame_->OpenButton, Qt::LeftButton);
    QCOMPARE(shown, message.arg(Work(name)));
    QCOMPARE(frame_->MDIChildCount(), 0);
    // A failed open leaves no window, not even one hidden in the MDI area, and leaves the settings
    // as they were.
    QVERIFY(frame_->MDIArea->findChildren<TEditForm*>().isEmpty());
    QVERIFY(Settings.LastDir.isEmpty());
    QVERIFY(!Settings.SettingsChanged);
}

void TestEditor::backups_data()
{
    // Each row: the file opened (or none), the Save As name (or none), the work folder before, and
    // the work folder after typing "NEW" and saving.
    QTest::addColumn<QString>("open");     // the file opened first; empty for New
    QTest::addColumn<QString>("saveAs");   // the name given to Save As; empty for Save
    QTest::addColumn<FileMap>("before");
    QTest::addColumn<FileMap>("after");
    // The backup name replaces the extension with .BAK: the old backup "older" gives way to the
    // previous contents, "old", and the file becomes "oldNEW".
    QTest::newRow("existing backup replaced by the previous file")
        << "hello.asm" << ""
        << FileMap{{"hello.asm", "old"}, {"hello.BAK", "older"}}
        << FileMap{{"hello.asm", "oldNEW"}, {"hello.BAK", "old"}};
    QTest::newRow("first save under a new name makes no backup")
        << "" << "new.asm" << FileMap{} << FileMap{{"new.asm", "NEW"}};
    // A name without extension gets .BAK appended, so readme is backed up as readme.BAK.
    QTest::newRow("name without extension")
        << "readme" << "" << FileMap{{"readme", "old"}}
        << FileMap{{"readme", "oldNEW"}, {"readme.BAK", "old"}};
    // Save As onto an existing file moves that file's contents, "theirs", to its backup, and the
    // file first opened stays untouched.
    QTest::newRow("Save As onto an existing file moves it to its backup")
        << "hello.asm" << "other.asm"
        << FileMap{{"hello.asm", "old"}, {"other.asm", "theirs"}}
        << FileMap{{"hello.asm", "old"}, {"other.asm", "oldNEW"}, {"other.BAK", "theirs"}};
    // A name ending in .bak would be its own backup, so no backup is made and the file is
    // rewritten whole.
    QTest::newRow("a .bak file is its own backup and is replaced whole")
        << "notes.bak" << "" << FileMap{{"notes.bak", "old"}} << FileMap{{"notes.bak", "oldNEW"}};
}

void TestEditor::backups()
{
    QFETCH(QString, open);
    QFETCH(QString, saveAs);
    QFETCH(FileMap, before);
    QFETCH(FileMap, after);
    for (auto file = before.cbegin(); file != before.cend(); ++file)
        QVERIFY(WriteFile(Work(file.key()), file.value()));
    TEditForm* editor = open.isEmpty() ? NewWindow() : OpenThroughDialog(Work(open));
    QVERIFY(editor);
    Type(editor, "NEW");
    // No answers are given; the text of any box that appears is recorded, so QVERIFY2 can print
    // it.
    MessageBoxAnswers boxes({});
    if (saveAs.isEmpty())
        editor->Save1->trigger();
    else
        SaveAsThroughDialog(editor, Work(saveAs));
    // The whole folder is compared, so any extra file, such as a leftover copy or an unexpected
    // backup, fails the row.
    QCOMPARE(FilesIn(env_->WorkDir()), after);
    QVERIFY2(boxes.Texts.isEmpty(), qPrintable(boxes.Texts.join('\n')));
    QVERIFY(!editor->Memo1->isModified());
    // The caption ends on the name last saved to.
    QCOMPARE(editor->windowTitle(), Work(saveAs.isEmpty() ? open : saveAs));
}

void TestEditor::saveThatCannotCreateKeepsTheText_data()
{
    // The file's place is taken away after the open in two ways: the folder is removed, or the
    // file is replaced by a folder of the same name.
    QTest::addColumn<bool>("folderInstead");
    QTest::newRow("folder gone") << false;
    QTest::newRow("name now a folder") << true;
}

void TestEditor::saveThatCannotCreateKeepsTheText()
{
    QFETCH(bool, folderInstead);
    QDir(env_->WorkDir()).mkdir("sub");
    const QString path = Work("sub/hello.asm");
    QVERIFY(WriteFile(path, "old"));
    QPointer<TEditForm> editor = OpenThroughDialog(path);
    QVERIFY(editor);
    QDir sub(Work("sub"));
    if (folderInstead) {
        QVERIFY(sub.remove("hello.asm") && sub.mkdir("hello.asm"));
    } else {
        QVERIFY(sub.removeRecursively());
    }
    Type(editor, "NEW");

    QString message;
    CatchErrorBox(&message);
    editor->Save1->trigger();
    // Either way the save reports that it cannot create the file, and the window keeps the text,
    // the flag and the caption.
    QCOMPARE(message, "Cannot create file " + path);
    QCOMPARE(editor->Memo1->toPlainText(), QStringLiteral("oldNEW"));
    QVERIFY(editor->Memo1->isModified());
    QCOMPARE(editor->windowTitle(), path + " - modified");

    // Yes to the close question runs the save again; its failure keeps the window open.
    MessageBoxAnswers boxes({QMessageBox::Yes, QMessageBox::Ok});
    editor->Close1->trigger();
    QCOMPARE(boxes.Texts,
             (QStringList{"Save Changes to '" + path + " - modified'?", "Cannot create file " + path}));
    // Leaves time for a deferred deletion, so a window that wrongly closed would already be gone
    // when checked.
    QTest::qWait(50);
    QVERIFY(editor);
    QCOMPARE(frame_->MDIChildCount(), 1);
    QVERIFY(editor->Memo1->isModified());
}

void TestEditor::fullDiskIsReported()
{
    const QString path = Work("full.asm");
    QVERIFY(WriteFile(path, "old"));
    TEditForm* editor = OpenThroughDialog(path);
    QVERIFY(editor);
    // The file is replaced by a link to /dev/full, where every write fails with "no space left";
    // the save still reports it as a create failure.
    QVERIFY(QFile::remove(path) && QFile::link("/dev/full", path));
    Type(editor, "NEW");
    QString message;
    CatchErrorBox(&message);
    editor->Save1->trigger();
    QCOMPARE(message, "Cannot create file " + path);
    QVERIFY(editor->Memo1->isModified());
}

void TestEditor::failedWriteKeepsThePreviousContents_data()
{
    QTest::addColumn<QString>("open");
    // A file made read-only just before the save, or empty for none; the listing is the sorted
    // names expected in the folder afterwards.
    QTest::addColumn<QString>("readOnly");
    QTest::addColumn<FileMap>("before");
    QTest::addColumn<FileMap>("kept");
    QTest::addColumn<QStringList>("listing");
    QTest::newRow("no backup yet: none is made")
        << "hello.asm" << "" << FileMap{{"hello.asm", "old"}} << FileMap{{"hello.asm", "old"}}
        << QStringList{"hello.asm"};
    // Both files keep their contents after the failed save, and no copy is left beside them.
    QTest::newRow("file and backup stay as they were")
        << "hello.asm" << "" << FileMap{{"hello.asm", "old"}, {"hello.BAK", "older"}}
        << FileMap{{"hello.asm", "old"}, {"hello.BAK", "older"}} << QStringList{"hello.BAK", "hello.asm"};
    // The backup cannot be replaced, and the file itself must still keep "old".
    QTest::newRow("read-only backup: the file keeps its contents")
        << "hello.asm" << "hello.BAK" << FileMap{{"hello.asm", "old"}, {"hello.BAK", "older"}}
        << FileMap{{"hello.asm", "old"}, {"hello.BAK", "older"}} << QStringList{"hello.BAK", "hello.asm"};
    // With no backup possible, a failed rewrite of the .bak file must still leave "old".
    QTest::newRow("a .bak file keeps its contents")
        << "notes.bak" << "" << FileMap{{"notes.bak", "old"}} << FileMap{{"notes.bak", "old"}}
        << QStringList{"notes.bak"};
}

void TestEditor::failedWriteKeepsThePreviousContents()
{
    QFETCH(QString, open);
    QFETCH(QString, readOnly);
    QFETCH(FileMap, before);
    QFETCH(FileMap, kept);
    QFETCH(QStringList, listing);
    for (auto file = before.cbegin(); file != before.cend(); ++file)
        QVERIFY(WriteFile(Work(file.key()), file.value()));
    TEditForm* editor = OpenThroughDialog(Work(open));
    QVERIFY(editor);
    if (!readOnly.isEmpty())
        QFile::setPermissions(Work(readOnly), QFile::ReadOwner);
    editor->Memo1->moveCaret(TTextArea::TMove::End);
    // 100000 characters push the file past the 65536-byte limit below; one insert is much faster
    // than typing them.
    editor->Memo1->insertPlainText(QString(100000, 'x'));

    // The user tries again after the first failure; that changes nothing either.
    for (int attempt = 0; attempt < 2; ++attempt) {
        QString message;
        {
            FileSizeLimit limit(65536);
            CatchErrorBox(&message);
            editor->Save1->trigger();
        }
        QCOMPARE(message, "Cannot create file " + Work(open));
        QVERIFY(editor->Memo1->isModified());
    }
    const FileMap files = FilesIn(env_->WorkDir());
    // The listing is sorted by name, so "hello.BAK" comes before "hello.asm" ('B' sorts before
    // 'a'), and any extra file fails the comparison.
    QCOMPARE(files.keys(), listing);
    for (auto file = kept.cbegin(); file != kept.cend(); ++file)
        QCOMPARE(files[file.key()], file.value());
}

void TestEditor::saveRoads_data()
{
    QTest::addColumn<QString>("open");      // the file opened first; empty for New
    QTest::addColumn<QString>("saveAs");    // the name typed into Save As; empty for none
    QTest::addColumn<bool>("fullDisk");     // whether the disk is full during the Save As
    QTest::addColumn<FileMap>("before");
    QTest::addColumn<FileMap>("after");     // after "NEW" typed, the Save As, "!" typed and Save
    QTest::addColumn<QStringList>("messages"); // %1 the work folder
    QTest::addColumn<QString>("name");      // the window's file at the end
    // 70000 bytes are larger than the 65536-byte limit, so the full-disk Save As must fail.
    const QByteArray large(70000, 'x');
    // On a case-sensitive folder, hello.asm is a new file beside HELLO.ASM. Save As writes "NEW"
    // with no backup; the later Save writes "NEW!" and backs up "NEW".
    QTest::newRow("Save As a name that differs only in case makes a new file")
        << "" << "hello.asm" << false << FileMap{{"HELLO.ASM", "theirs"}, {"HELLO.BAK", "older"}}
        << FileMap{{"HELLO.ASM", "theirs"}, {"HELLO.BAK", "older"}, {"hello.asm", "NEW!"}, {"hello.BAK", "NEW"}}
        << QStringList() << "hello.asm";
    // Save As first backs up "theirs", then the later Save replaces that backup with "NEW", so
    // "theirs" ends up gone.
    QTest::newRow("Save As exactly an existing file's name replaces it")
        << "" << "hello.asm" << false << FileMap{{"hello.asm", "theirs"}}
        << FileMap{{"hello.asm", "NEW!"}, {"hello.BAK", "NEW"}} << QStringList() << "hello.asm";
    // The failed Save As leaves no other.asm and keeps the window on hello.asm; the later Save
    // then writes large+"NEW!" and backs up large.
    QTest::newRow("a failed Save As leaves the window's file as it was")
        << "hello.asm" << "other.asm" << true << FileMap{{"hello.asm", large}}
        << FileMap{{"hello.asm", large + "NEW!"}, {"hello.BAK", large}}
        << QStringList{"Cannot create file %1/other.asm"} << "hello.asm";
    // 251 characters plus ".asm" make 255 bytes, and the backup name is just as long.
    const QString longName = QString(251, u'a') + ".asm";
    const QString longBackup = QString(251, u'a') + ".BAK";
    QTest::newRow("a name of 255 bytes")
        << longName << "" << false << FileMap{{longName, "old"}}
        << FileMap{{longName, "oldNEW!"}, {longBackup, "old"}} << QStringList() << longName;
    // Appending ".BAK" to 255 bytes would make 259, so the save goes on without a backup and shows
    // no error.
    const QString longBare = QString(255, u'b');
    QTest::newRow("a name of 255 bytes without extension, whose backup name cannot be")
        << longBare << "" << false << FileMap{{longBare, "old"}} << FileMap{{longBare, "oldNEW!"}} << QStringList()
        << longBare;
}

void TestEditor::saveRoads()
{
    QFETCH(QString, open);
    QFETCH(QString, saveAs);
    QFETCH(bool, fullDisk);
    QFETCH(FileMap, before);
    QFETCH(FileMap, after);
    QFETCH(QStringList, messages);
    QFETCH(QString, name);
    for (auto file = before.cbegin(); file != before.cend(); ++file)
        QVERIFY(WriteFile(Work(file.key()), file.value()));
    TEditForm* editor = open.isEmpty() ? NewWindow() : OpenThroughDialog(Work(open));
    QVERIFY(editor);
    Type(editor, "NEW");
    MessageBoxAnswers boxes({QMessageBox::Ok});
    if (!saveAs.isEmpty()) {
        // The limit lives only through the Save As; the later Save runs without it.
        std::optional<FileSizeLimit> limit;
        if (fullDisk)
            limit.emplace(65536);
        SaveAsThroughDialog(editor, Work(saveAs));
    }
    Type(editor, "!");
    editor->Save1->trigger();
    // replaceInStrings changes the list in place before the comparison, filling in the work
    // folder.
    QCOMPARE(boxes.Texts, messages.replaceInStrings("%1", env_->WorkDir()));
    QCOMPARE(FilesIn(env_->WorkDir()), after);
    QVERIFY(!editor->Memo1->isModified());
    QCOMPARE(editor->windowTitle(), Work(name));
}

void TestEditor::saveAsRefusesReadOnlyTargets_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("warning");
    QTest::newRow("read-only file") << "locked.asm" << "%1\nThis file is read-only.\nUse a different file name.";
    QTest::newRow("write-protected folder")
        << "ro/new.asm" << "%1\nThe folder is write-protected.\nSave the file in another folder.";
}

// The rule is the owner's write bit, so it holds under root too, where the system stops nothing.
void TestEditor::saveAsRefusesReadOnlyTargets()
{
    QFETCH(QString, name);
    QFETCH(QString, warning);
    QVERIFY(WriteFile(Work("locked.asm"), "theirs"));
    QFile::setPermissions(Work("locked.asm"), QFile::ReadOwner);
    QVERIFY(QDir(env_->WorkDir()).mkdir("ro"));
    // Read and execute for everyone, with no write bit for anyone, so nothing may be created
    // inside.
    QFile::setPermissions(Work("ro"), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                                          | QFile::ReadOther | QFile::ExeOther);
    TEditForm* editor = NewWindow();
    Type(editor, "NEW");
    QString shown;
    // Inside the file dialog, the warning box is arranged before the name is typed. The box is
    // read, the Save As is set to end in a cancel, and the warning is accepted.
    WhenModal<QFileDialog>([&shown, name](QFileDialog* dialog) {
        WhenModal<QMessageBox>([&shown](QMessageBox* box) {
            shown = box->text();
            CancelFileDialog();
            box->accept();
        });
        TypeFileName(dialog, name);
    });
    editor->SaveAs1->trigger();
    // Write permission comes back before the checks, because a failed QCOMPARE returns at once and
    // cleanup must still be able to remove the folder.
    QFile::setPermissions(Work("ro"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(shown, warning.arg(Work(name)));
    QCOMPARE(ReadFile(Work("locked.asm")), QByteArray("theirs"));
    QVERIFY(QDir(Work("ro")).isEmpty());
    QVERIFY(editor->FileName.isEmpty());
    QVERIFY(editor->Memo1->isModified());
    // Refusing the target also means no backup was made of it.
    QVERIFY(!QFile::exists(Work("locked.BAK")));
}

void TestEditor::characterBeyondTheEightBitSetIsRefused()
{
    const QString path = Work("latin.asm");
    QVERIFY(WriteFile(path, "caf\xE9\r\n"));
    TEditForm* editor = OpenThroughDialog(path);
    QVERIFY(editor);
    editor->Memo1->moveCaret(TTextArea::TMove::End);
    editor->Memo1->insertPlainText(QString::fromUtf8("\xE2\x82\xAC"));
    QString message;
    CatchErrorBox(&message);
    editor->Save1->trigger();
    QVERIFY2(message.startsWith("Cannot save file " + path + ": line 2 holds the character"), qPrintable(message));
    // The refused save leaves the file byte for byte and makes no backup.
    QCOMPARE(FilesIn(env_->WorkDir()), (FileMap{{"latin.asm", "caf\xE9\r\n"}}));
    QVERIFY(editor->Memo1->isModified());
    QCOMPARE(editor->windowTitle(), path + " - modified");
}

void TestEditor::saveAsMovesTheCurrentFolder()
{
    QDir(env_->WorkDir()).mkdir("out");
    TEditForm* editor = NewWindow();
    Type(editor, "x");
    // The user goes into the folder, then names the file.
    WhenModal<QFileDialog>([](QFileDialog* dialog) {
        TypeFileName(dialog, QStringLiteral("out"));
        TypeFileName(dialog, QStringLiteral("prog.asm"));
    });
    editor->SaveAs1->trigger();
    QCOMPARE(ReadFile(Work("out/prog.asm")), QByteArray("x"));
    // A save through the dialog moves the process's current folder to where the file went.
    QCOMPARE(QDir::currentPath(), Work("out"));

    // The next Save As starts there.
    TEditForm* second = NewWindow();
    Type(second, "y");
    // The relative name is saved in the new current folder.
    SaveAsThroughDialog(second, QStringLiteral("next.asm"));
    QCOMPARE(ReadFile(Work("out/next.asm")), QByteArray("y"));
}

void TestEditor::dialogsLiveOnlyWhileInUse_data()
{
    QTest::addColumn<QString>("item");
    QTest::newRow("Open") << "Open";
    QTest::newRow("Save As") << "Save As";
    QTest::newRow("Font") << "Font";
    QTest::newRow("Print") << "Print";
    QTest::newRow("Print Setup") << "Print Setup";
}

void TestEditor::dialogsLiveOnlyWhileInUse()
{
    QFETCH(QString, item);
    TEditForm* editor = NewWindow();
    // No dialog exists before use; the same check after use shows none is kept afterwards.
    QVERIFY(frame_->findChildren<QDialog*>().isEmpty());
    const QMap<QString, QAction*> items = {{"Open", editor->Open1},   {"Save As", editor->SaveAs1},
                                           {"Font", editor->Font1},   {"Print", editor->Print1},
                                           {"Print Setup", editor->PrintSetup1}};
    bool shown = false;
    // Any kind of dialog is caught, whether file, font or print, and rejected.
    WhenModal<QDialog>([&shown](QDialog* dialog) {
        shown = true;
        dialog->reject();
    });
    items[item]->trigger();
    QVERIFY(shown);
    QVERIFY(frame_->findChildren<QDialog*>().isEmpty());
}

void TestEditor::fileDialogsShowWhatTheyShowedLast_data()
{
    QTest::addColumn<bool>("save");
    QTest::newRow("Open") << false;
    QTest::newRow("Save As") << true;
}

// The user goes into a folder, picks a filter, types a name and cancels; the next use shows
// them again.
void TestEditor::fileDialogsShowWhatTheyShowedLast()
{
    QFETCH(bool, save);
    QDir(env_->WorkDir()).mkdir("sub");
    TEditForm* editor = NewWindow();
    QAction* item = save ? editor->SaveAs1 : editor->Open1;
    // First use: enter "sub", pick the last filter, type a name, then cancel.
    WhenModal<QFileDialog>([](QFileDialog* dialog) {
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        edit->setText(QStringLiteral("sub"));
        QTest::keyClick(edit, Qt::Key_Return);
        dialog->selectNameFilter(QStringLiteral("All Files (*)"));
        edit->setText(QStringLiteral("draft.asm"));
        dialog->reject();
    });
    item->trigger();

    QString folder;
    QString name;
    QString filter;
    // Second use: the folder, the name and the filter must all be the ones left at the cancel.
    WhenModal<QFileDialog>([&](QFileDialog* dialog) {
        folder = dialog->directory().absolutePath();
        name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
        filter = dialog->selectedNameFilter();
        dialog->reject();
    });
    item->trigger();
    QCOMPARE(folder, Work("sub"));
    QCOMPARE(name, QStringLiteral("draft.asm"));
    QCOMPARE(filter, QStringLiteral("All Files (*)"));
    // Neither cancelled Open nor cancelled Save As adds a window.
    QCOMPARE(frame_->MDIChildCount(), 1);
}

void TestEditor::encodingKeptOnSave_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QByteArray>("saved");
    // Saved must equal the contents except in the mixed-line-end row: a file whose lines all end
    // in LF stays so, while a file with both CRLF and LF comes back with CRLF on every line.
    QTest::newRow("Latin-1 with a no-break space")
        << QByteArray("; Gr\xFC\xDF""e\xA0und \xE9t\xE9\ndb 'caf\xE9'") << QByteArray("; Gr\xFC\xDF""e\xA0und \xE9t\xE9\ndb 'caf\xE9'");
    QTest::newRow("CP437 box drawing")
        << QByteArray("\xC9\xCD\xBB\r\n\xBA\xB0\xBA\n\xC8\xCD\xBC\r\n") << QByteArray("\xC9\xCD\xBB\r\n\xBA\xB0\xBA\r\n\xC8\xCD\xBC\r\n");
    QTest::newRow("UTF-8") << QByteArray("; \xC3\xA9t\xC3\xA9 \xE2\x82\xAC\n") << QByteArray("; \xC3\xA9t\xC3\xA9 \xE2\x82\xAC\n");
    // The leading bytes of this row must be written back as well.
    QTest::newRow("UTF-8: line separator, no-break space, other non-characters, a mark")
        << QByteArray("\xEF\xBB\xBF" "a\xE2\x80\xA8" "b\xC2\xA0" "c\xEF\xB7\x92\xEF\xBF\xBF\xF0\x9F\x98\x80\r\n")
        << QByteArray("\xEF\xBB\xBF" "a\xE2\x80\xA8" "b\xC2\xA0" "c\xEF\xB7\x92\xEF\xBF\xBF\xF0\x9F\x98\x80\r\n");
}

void TestEditor::encodingKeptOnSave()
{
    QFETCH(QByteArray, contents);
    QFETCH(QByteArray, saved);
    QVERIFY(WriteFile(Work("text.asm"), contents));
    TEditForm* editor = OpenThroughDialog(Work("text.asm"));
    QVERIFY(editor);
    // Typing and then deleting a character marks the window modified without changing its text, so
    // the save writes the loaded text back.
    Type(editor, "x");
    QTest::keyClick(editor->Memo1, Qt::Key_Backspace);
    editor->Save1->trigger();
    QCOMPARE(ReadFile(Work("text.asm")), saved);
}

void TestEditor::shiftReturnBreaksTheLine()
{
    TEditForm* editor = NewWindow();
    Type(editor, "a");
    // Shift+Return must break the line just as Return does, and the break is saved as "\r\n".
    QTest::keyClick(editor->Memo1, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(editor->Memo1, "b");
    SaveAsThroughDialog(editor, Work("two.asm"));
    QCOMPARE(ReadFile(Work("two.asm")), QByteArray("a\r\nb"));
}

void TestEditor::tenMegabyteFileLoadsWhole()
{
    const QByteArray line = "        mov     ax, word ptr [bx+si+1234h]   ; a line of a long source\r\n";
    QByteArray contents;
    // Lines are added until the text reaches 10 MiB, then "end" follows without a line end.
    while (contents.size() < 10 * 1024 * 1024)
        contents += line;
    contents += "end";
    QVERIFY(WriteFile(Work("big.asm"), contents));
    TEditForm* editor = OpenThroughDialog(Work("big.asm"));
    QVERIFY(editor);
    const TTextBuffer& text = editor->Memo1->buffer();
    // Each '\n' starts a new line, and the unterminated "end" is the last one.
    QCOMPARE(text.LineCount(), contents.count('\n') + 1);
    QCOMPARE(text.LineText(text.LineCount() - 1), QStringLiteral("end"));
    editor->Save1->trigger();
    // Compared with == rather than QCOMPARE, so a failure does not print ten megabytes.
    QVERIFY(ReadFile(Work("big.asm")) == contents);
}

void TestEditor::closeQuestion_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QByteArray>("onDisk");
    // Yes saves "oldNEW" before closing; No closes with the file still "old"; Cancel keeps both
    // the window and the file.
    QTest::newRow("Yes saves and closes") << int(QMessageBox::Yes) << true << QByteArray("oldNEW");
    QTest::newRow("No closes, changes lost") << int(QMessageBox::No) << true << QByteArray("old");
    QTest::newRow("Cancel keeps the window") << int(QMessageBox::Cancel) << false << QByteArray("old");
}

void TestEditor::closeQuestion()
{
    QFETCH(int, answer);
    QFETCH(bool, closes);
    QFETCH(QByteArray, onDisk);
    const QString path = Work("hello.asm");
    QVERIFY(WriteFile(path, "old"));
    QPointer<TEditForm> editor = OpenThroughDialog(path);
    QVERIFY(editor);
    Type(editor, "NEW");
    QString title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;
    QString text;
    // The answer is copied into the handler and the rest captured by reference; the button clicked
    // is the one named by the row.
    WhenModal<QMessageBox>([&, answer](QMessageBox* box) {
        title = box->windowTitle();
        icon = box->icon();
        buttons = box->standardButtons();
        text = box->text();
        box->button(QMessageBox::StandardButton(answer))->click();
    });
    editor->Close1->trigger();
    QCOMPARE(title, QStringLiteral("Confirm"));
    QCOMPARE(icon, QMessageBox::Question);
    QCOMPARE(buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
    QCOMPARE(text, "Save Changes to '" + path + " - modified'?");
    // QTRY because a closing window is deleted later, through the event loop.
    QTRY_COMPARE(editor.isNull(), closes);
    QCOMPARE(frame_->MDIChildCount(), closes ? 0 : 1);
    QCOMPARE(ReadFile(path), onDisk);
    // Only a window that stayed open can be asked whether it is still modified.
    if (!closes)
        QVERIFY(editor->Memo1->isModified());
}

void TestEditor::unchangedWindowClosesWithoutQuestion()
{
    QVERIFY(WriteFile(Work("hello.asm"), "old"));
    QPointer<TEditForm> editor = OpenThroughDialog(Work("hello.asm"));
    MessageBoxAnswers boxes({});
    editor->Close1->trigger();
    // An unchanged window closes without any box.
    QTRY_VERIFY(editor.isNull());
    QVERIFY(boxes.Texts.isEmpty());
}

void TestEditor::untitledYesThenCancelKeepsTheWindow()
{
    QPointer<TEditForm> editor = NewWindow();
    Type(editor, "precious");
    MessageBoxAnswers boxes({QMessageBox::Yes});
    // Yes starts a Save As for the untitled text, and its cancel must keep the window open with
    // the text unsaved.
    CancelFileDialog();
    editor->Close1->trigger();
    QCOMPARE(boxes.Texts, QStringList{"Save Changes to 'Untitled'?"});
    // Leaves time for a deferred close, so a wrongly closed window would already be gone.
    QTest::qWait(50);
    QVERIFY(editor);
    QCOMPARE(editor->Memo1->toPlainText(), QStringLiteral("precious"));
    QVERIFY(editor->Memo1->isModified());
}

void TestEditor::workbenchCloseAsksEveryWindowLastActiveFirst_data()
{
    // The answers are given in order to the questions asked; the number asked equals the number of
    // answers.
    QTest::addColumn<QList<QMessageBox::StandardButton>>("answers");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QByteArray>("aOnDisk");
    QTest::newRow("first Cancel keeps everything")
        << QList<QMessageBox::StandardButton>{QMessageBox::Cancel} << false << QByteArray("a");
    // Yes saves a as "a1", and Cancel on the second question stops the close with both windows
    // kept.
    QTest::newRow("Yes, then Cancel: the first is saved, all stay")
        << QList<QMessageBox::StandardButton>{QMessageBox::Yes, QMessageBox::Cancel} << false << QByteArray("a1");
    QTest::newRow("No to both closes")
        << QList<QMessageBox::StandardButton>{QMessageBox::No, QMessageBox::No} << true << QByteArray("a");
}

void TestEditor::workbenchCloseAsksEveryWindowLastActiveFirst()
{
    QFETCH(QList<QMessageBox::StandardButton>, answers);
    QFETCH(bool, closes);
    QFETCH(QByteArray, aOnDisk);
    QVERIFY(WriteFile(Work("a.asm"), "a"));
    QVERIFY(WriteFile(Work("b.asm"), "b"));
    TEditForm* a = OpenThroughDialog(Work("a.asm"));
    TEditForm* b = OpenThroughDialog(Work("b.asm"));
    QVERIFY(a && b);
    Type(a, "1");
    Type(b, "2");
    // a is made active last, so the close must ask about a first and b second.
    frame_->MDIArea->setActiveSubWindow(a);

    MessageBoxAnswers questions(answers);
    QCOMPARE(frame_->close(), closes);
    QStringList expected = {"Save Changes to '" + Work("a.asm") + " - modified'?",
                            "Save Changes to '" + Work("b.asm") + " - modified'?"};
    // Only as many questions as answers: a Cancel on the first question means b is never asked.
    QCOMPARE(questions.Texts, expected.mid(0, answers.size()));
    QCOMPARE(frame_->isVisible(), !closes);
    // In every row the frame still reports both windows.
    QCOMPARE(frame_->MDIChildCount(), 2);
    QCOMPARE(ReadFile(Work("a.asm")), aOnDisk);
    // b is never saved: No does not write it, and Cancel stops before it.
    QCOMPARE(ReadFile(Work("b.asm")), QByteArray("b"));
}

void TestEditor::interruptedSaveLeavesAWholeCopy_data()
{
    // Each row is a kill point: how many saves were reported first, and how far the copy beside
    // the file must have grown.
    QTest::addColumn<int>("savesBefore");    // saves the helper has reported before the kill point
    QTest::addColumn<int>("percentWritten"); // how far the copy beside the file has grown; -1: no wait
    QTest::newRow("first save, just begun") << 0 << 1;
    QTest::newRow("first save, halfway") << 0 << 50;
    QTest::newRow("first save, written whole") << 0 << 100;
    QTest::newRow("third save, halfway") << 2 << 50;
    // -1 kills right after a reported save, without waiting for the next copy to grow.
    QTest::newRow("right after a save") << 1 << -1;
}

// A helper process saves a large file again and again, one character more each time, and is
// killed at a chosen point: some whole version must survive under the file's name or its
// backup name, and whatever the file's name holds is whole.
void TestEditor::interruptedSaveLeavesAWholeCopy()
{
    QFETCH(int, savesBefore);
    QFETCH(int, percentWritten);
    const QString path = Work("big.asm");
    // 35 bytes times 250000 gives 8750000 bytes, large enough for a save to be caught halfway.
    const QByteArray original = QByteArray("    mov ax, bx ; a line of source\r\n").repeated(250000);
    QVERIFY(WriteFile(path, original));
    // A whole version is the original followed only by 'x's. The original plus "xx" passes; a
    // truncated file fails startsWith.
    const auto isWhole = [&original](const QByteArray& contents) {
        const QByteArray added = contents.mid(original.size());
        return contents.startsWith(original) && added == QByteArray(added.size(), 'x');
    };
    // The size of the largest ".norvel-*" copy in the work folder, or -1 when there is none;
    // Hidden is needed because those names start with a dot.
    const auto asideSize = [this]() {
        qint64 size = -1;
        for (const QFileInfo& file : QDir(env_->WorkDir()).entryInfoList({".norvel-*"}, QDir::Files | QDir::Hidden))
            size = std::max(size, file.size());
        return size;
    };

    QProcess helper;
    // The helper is given the file's path as its only argument.
    helper.start(QStringLiteral(SAVE_LOOP_BINARY), {path});
    QVERIFY(helper.waitForStarted());
    QByteArray reports;
    // Each poll appends whatever the helper printed since the last one, then counts the "saved"
    // reports so far.
    QTRY_VERIFY_WITH_TIMEOUT((reports += helper.readAllStandardOutput()).count("saved") >= savesBefore, 120000);
    // The copy beside the file lives only while a save runs: once seen grown far enough, that is
    // the moment to kill, whatever the file system holds when the check is made again.
    bool grown = false;
    // Latched so a copy that has since vanished still counts. For 50, the threshold is 8750000 *
    // 50 / 100 = 4375000 bytes.
    const auto hasGrown = [&]() { return grown = grown || asideSize() >= original.size() * percentWritten / 100; };
    // With -1 the helper is killed right after the required number of reports.
    if (percentWritten >= 0)
        QTRY_VERIFY_WITH_TIMEOUT(hasGrown(), 120000);
    helper.kill();
    QVERIFY(helper.waitForFinished());

    const QByteArray backup = ReadFile(Work("big.BAK"));
    // Whatever the file's name holds must be whole, while a missing file may be covered by the
    // backup.
    if (QFile::exists(path))
        QVERIFY(isWhole(ReadFile(path)));
    QVERIFY(isWhole(ReadFile(path)) || isWhole(backup));
}

void TestEditor::savedFileKeepsItsMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("private file") << 0600;
    QTest::newRow("script") << 0755;
    QTest::newRow("shared with the group") << 0664;
    QTest::newRow("group may only read") << 0640;
}

void TestEditor::savedFileKeepsItsMode()
{
    QFETCH(int, mode);
    const QString path = Work("hello.asm");
    QVERIFY(WriteFile(path, "old"));
    // The mode is set with chmod, so exact bit patterns such as 0640 can be given.
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
    TEditForm* editor = OpenThroughDialog(path);
    QVERIFY(editor);
    Type(editor, "NEW");
    editor->Save1->trigger();
    struct stat status {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &status), 0);
    // Masking with 07777 keeps the permission bits and drops the file-type bits, so the saved file
    // must end with the mode it had before, not a fresh default.
    QCOMPARE(int(status.st_mode & 07777), mode);
    // A kept mode does not stop the usual backup.
    QCOMPARE(FilesIn(env_->WorkDir()), (FileMap{{"hello.asm", "oldNEW"}, {"hello.BAK", "old"}}));
}

// The link stays a link; the file it names takes the text, with its backup beside it.
void TestEditor::saveThroughSymbolicLinkSavesItsTarget()
{
    QDir(env_->WorkDir()).mkdir("real");
    QVERIFY(WriteFile(Work("real/prog.asm"), "old"));
    QVERIFY(QFile::link(Work("real/prog.asm"), Work("link.asm")));
    TEditForm* editor = OpenThroughDialog(Work("link.asm"));
    QVERIFY(editor);
    // The first save makes "old1" with backup "old"; the second makes "old12" and moves "old1" to
    // the backup.
    for (const QByteArray typed : {"1", "2"}) {
        Type(editor, typed);
        editor->Save1->trigger();
        QVERIFY(!editor->Memo1->isModified());
    }
    QCOMPARE(QFileInfo(Work("link.asm")).symLinkTarget(), Work("real/prog.asm"));
    // The backup sits beside the target in "real", not beside the link.
    QCOMPARE(FilesIn(Work("real")), (FileMap{{"prog.asm", "old12"}, {"prog.BAK", "old1"}}));
    QVERIFY(!QFileInfo::exists(Work("link.BAK")));
    // The caption keeps the name the file was opened by, the link's name.
    QCOMPARE(editor->windowTitle(), Work("link.asm"));
}

void TestEditor::separatorsAndNonCharactersRoundTrip_data()
{
    QTest::addColumn<QByteArray>("character");
    QTest::newRow("line separator") << QByteArray("\xE2\x80\xA8");
    QTest::newRow("paragraph separator") << QByteArray("\xE2\x80\xA9");
    QTest::newRow("first non-character of the block") << QByteArray("\xEF\xB7\x90");
    QTest::newRow("second non-character of the block") << QByteArray("\xEF\xB7\x91");
}

// The text area holds these as ordinary characters: the file opens and a save writes it back
// byte for byte.
void TestEditor::separatorsAndNonCharactersRoundTrip()
{
    QFETCH(QByteArray, character);
    const QString path = Work("marks.asm");
    // The character appears inside lines, once alone and once doubled, between "\r\n" line ends.
    const QByteArray contents = "one\r\ntwo " + character + " three " + character + character + "\r\nend";
    QVERIFY(WriteFile(path, contents));
    TEditForm* editor = OpenThroughDialog(path);
    QVERIFY(editor);
    // Three lines, so these characters do not split lines; only the "\r\n" breaks do.
    QCOMPARE(editor->Memo1->buffer().LineCount(), 3);
    // Typing and then deleting a character marks the window modified while keeping the text as
    // loaded.
    Type(editor, "!");
    QTest::keyClick(editor->Memo1, Qt::Key_Backspace);
    MessageBoxAnswers boxes({});
    editor->Save1->trigger();
    // No warning or error may appear for these characters.
    QVERIFY2(boxes.Texts.isEmpty(), qPrintable(boxes.Texts.join('\n')));
    QCOMPARE(ReadFile(path), contents);
}

// Creates the application and runs every slot of TestEditor in turn, with init and cleanup around
// each row.
QTEST_MAIN(TestEditor)
#include "tst_editor.moc"
