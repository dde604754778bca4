// The editor window and its file: what Open, Save and Save As show in the window's caption, the
// folders and names the file dialogs start with, files that cannot be opened, and a file's
// characters and line ends written back as they came.

#include "EditorSuite.h"
#include "MDIEdit.h"
#include "MDIFrame.h"
#include "SettingsStore.h"
#include "TestSupport.h"
#include "TextArea.h"

#include <QAction>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

// Opens, edits and saves files through the workbench's real file dialogs and message boxes, and
// checks the window caption, its modified mark, the stored last folder and the files on disk.
// Helpers answer each dialog before the action that raises it is triggered. Later tests check
// where the Open and Save As dialogs start and what they show again after a cancel. The last tests
// check bytes and line ends written back after an edit, and a file of over ten megabytes loading
// in full.
class TestEditorFiles : public TEditorSuite {
    Q_OBJECT

private slots:
    void captionsFollowTheDocument();
    void undoBackToTheOpenedTextIsUnmodified();
    void untitledStaysUntitled();
    void openAloneShowsTheNamePart();
    void sameFileTwiceGivesIndependentWindows();
    void openMovesLastDirAndSaveAsDoesNot();
    void saveAsStartsInTheStoredFolder();
    void fileDialogSelectsTheNameItShows_data();
    void fileDialogSelectsTheNameItShows();
    void openFailuresShowNoWindow_data();
    void openFailuresShowNoWindow();

    void saveAsMovesTheCurrentFolder();
    void fileDialogsShowWhatTheyShowedLast_data();
    void fileDialogsShowWhatTheyShowedLast();

    void encodingKeptOnSave_data();
    void encodingKeptOnSave();
    void shiftReturnBreaksTheLine();
    void tenMegabyteFileLoadsWhole();
};

void TestEditorFiles::captionsFollowTheDocument()
{
    QDir(env_->WorkDir()).mkdir("Src");
    const QString path = Work("Src/Hello.ASM");
    QVERIFY(WriteFile(path, "mov ax,1\r\n"));
    TEditForm* editor = OpenThroughDialog(Work("Src/Hello.ASM"));
    QVERIFY(editor);
    // The path as spelled on disk: lowering it would name another file here.
    QCOMPARE(editor->windowTitle(), path);
    QCOMPARE(editor->Memo1->position(), 0);
    QVERIFY(!editor->Memo1->isModified());

    Type(editor, "x");
    // Any edit adds " - modified" to the caption, and a successful Save removes it.
    QCOMPARE(editor->windowTitle(), path + " - modified");
    editor->Save1->trigger();
    QCOMPARE(editor->windowTitle(), path);
    QVERIFY(!editor->Memo1->isModified());
    QCOMPARE(ReadFile(path), QByteArray("mov ax,1\r\nx"));
    Type(editor, "y");
    QCOMPARE(editor->windowTitle(), path + " - modified");

    // Save As moves both the caption and FileName to the new path and writes the text there,
    // including the unsaved "y".
    SaveAsThroughDialog(editor, Work("Other.asm"));
    QCOMPARE(editor->windowTitle(), Work("Other.asm"));
    QCOMPARE(editor->FileName, Work("Other.asm"));
    QCOMPARE(ReadFile(Work("Other.asm")), QByteArray("mov ax,1\r\nxy"));

    Type(editor, "z");
    // A cancelled Save As leaves the old name and keeps the modified mark.
    CancelFileDialog();
    editor->SaveAs1->trigger();
    QCOMPARE(editor->windowTitle(), Work("Other.asm") + " - modified");
    QCOMPARE(editor->FileName, Work("Other.asm"));
}

// Ctrl+Z back to the text as opened leaves the window unmodified: closing it asks nothing. An
// edit after that marks it again, and saving clears the mark.
void TestEditorFiles::undoBackToTheOpenedTextIsUnmodified()
{
    const QString path = Work("hello.asm");
    QVERIFY(WriteFile(path, "nop"));
    QPointer<TEditForm> editor = OpenThroughDialog(path);
    QVERIFY(editor);
    Type(editor, "x");
    QCOMPARE(editor->windowTitle(), path + " - modified");
    // A single Ctrl+Z takes back the typed "x", and the editor then counts the text as unmodified.
    QTest::keyClick(editor->Memo1, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(editor->Memo1->toPlainText(), QStringLiteral("nop"));
    QVERIFY(!editor->Memo1->isModified());
    QCOMPARE(editor->windowTitle(), path);

    Type(editor, "y");
    QVERIFY(editor->Memo1->isModified());
    // Cancel keeps the window, so the editor pointer is still valid for the Save below.
    MessageBoxAnswers boxes({QMessageBox::Cancel});
    editor->Close1->trigger();
    QCOMPARE(boxes.Texts, QStringList{"Save Changes to '" + path + " - modified'?"});
    QVERIFY(editor);
    editor->Save1->trigger();
    QVERIFY(!editor->Memo1->isModified());
    QCOMPARE(editor->windowTitle(), path);
}

void TestEditorFiles::untitledStaysUntitled()
{
    TEditForm* editor = NewWindow();
    Type(editor, "mov ax,1\nret");
    QVERIFY(editor->Memo1->isModified());
    QCOMPARE(editor->windowTitle(), QStringLiteral("Untitled"));
    CancelFileDialog();
    // Save on an untitled window goes through a file dialog, so once it is cancelled the window
    // stays untitled and modified.
    editor->Save1->trigger();
    QCOMPARE(editor->windowTitle(), QStringLiteral("Untitled"));
    QVERIFY(editor->Memo1->isModified());

    SaveAsThroughDialog(editor, Work("first.asm"));
    QCOMPARE(editor->windowTitle(), Work("first.asm"));
    // The "\n" typed between the lines is written as "\r\n".
    QCOMPARE(ReadFile(Work("first.asm")), QByteArray("mov ax,1\r\nret"));
    // A first save of a new file leaves no .BAK copy next to it.
    QVERIFY(!QFile::exists(Work("first.BAK")));
}

void TestEditorFiles::openAloneShowsTheNamePart()
{
    QDir(env_->WorkDir()).mkdir("sub");
    QVERIFY(WriteFile(Work("sub/HELLO.ASM"), "nop"));
    // This window is built and opened directly with a relative path, not through the frame's Open
    // dialog. The caption then shows only the name part, while FileName keeps the path as given.
    auto* viewer = new TEditForm(frame_.get());
    viewer->Open("sub/HELLO.ASM");
    QCOMPARE(viewer->windowTitle(), QStringLiteral("HELLO.ASM"));
    QCOMPARE(viewer->FileName, QStringLiteral("sub/HELLO.ASM"));
    QCOMPARE(viewer->Memo1->toPlainText(), QStringLiteral("nop"));
    QVERIFY(!viewer->Memo1->isModified());
    // The design font stays: the viewers do not apply the stored one.
    QCOMPARE(viewer->Memo1->font().pixelSize(), 17);
}

void TestEditorFiles::sameFileTwiceGivesIndependentWindows()
{
    QVERIFY(WriteFile(Work("hello.asm"), "nop"));
    TEditForm* first = OpenThroughDialog(Work("hello.asm"));
    TEditForm* second = OpenThroughDialog(Work("hello.asm"));
    // Two opens of the same path give two windows, and an edit in one does not mark the other.
    QVERIFY(first && second && first != second);
    QCOMPARE(first->windowTitle(), second->windowTitle());
    Type(second, "x");
    QVERIFY(second->Memo1->isModified());
    QVERIFY(!first->Memo1->isModified());
    QCOMPARE(first->windowTitle(), Work("hello.asm"));
}

void TestEditorFiles::openMovesLastDirAndSaveAsDoesNot()
{
    QDir(env_->WorkDir()).mkdir("a");
    QVERIFY(WriteFile(Work("a/hello.asm"), "nop"));
    TEditForm* editor = OpenThroughDialog(Work("a/hello.asm"));
    QVERIFY(editor);
    // A successful Open stores the file's folder, with a trailing slash, as LastDir and flags the
    // settings as changed.
    QCOMPARE(Settings.LastDir, Work("a/"));
    QVERIFY(Settings.SettingsChanged);

    // The flag is cleared so that the check at the end can tell whether Save As sets it again.
    Settings.SettingsChanged = false;
    QDir(env_->WorkDir()).mkdir("b");
    SaveAsThroughDialog(editor, Work("b/copy.asm"));
    QCOMPARE(ReadFile(Work("b/copy.asm")), QByteArray("nop"));
    QCOMPARE(Settings.LastDir, Work("a/"));
    QVERIFY(!Settings.SettingsChanged);
}

void TestEditorFiles::saveAsStartsInTheStoredFolder()
{
    QDir(env_->WorkDir()).mkdir("stored");
    QDir(env_->WorkDir()).mkdir("other");
    // The stored folder and LastDir point to different places, so the folder the dialog shows
    // tells which one Save As uses.
    WriteSettings("[Directories]\nDir=" + Work("stored").toUtf8() + "\n");
    Settings.LastDir = Work("other/");
    TEditForm* editor = NewWindow();
    Type(editor, "x");

    QString shownFolder;
    // It starts non-empty, so the empty result below shows that the dialog really cleared the name
    // for an untitled window.
    QString shownName = "unset";
    MessageBoxAnswers questions({QMessageBox::Yes});
    CancelFileDialog(&shownFolder, &shownName);
    editor->Close1->trigger();
    QCOMPARE(questions.Texts, QStringList{"Save Changes to 'Untitled'?"});
    QCOMPARE(shownFolder, Work("stored"));
    QCOMPARE(shownName, QString());
}

void TestEditorFiles::fileDialogSelectsTheNameItShows_data()
{
    QTest::addColumn<bool>("saveAs");
    QTest::newRow("Open, showing the last name") << false;
    QTest::newRow("Save As, showing the file's name") << true;
}

void TestEditorFiles::fileDialogSelectsTheNameItShows()
{
    QFETCH(bool, saveAs);
    QVERIFY(WriteFile(Work("hello.asm"), "hello"));
    QVERIFY(WriteFile(Work("other.asm"), "other"));
    TEditForm* editor = OpenThroughDialog(Work("hello.asm"));
    QVERIFY(editor);
    QString shown;
    WhenModal<QFileDialog>([&shown](QFileDialog* dialog) {
        // The name already in the dialog's line edit is read before the new name is typed over it.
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
        QCOMPARE(ReadFile(Work("other.asm")), QByteArray("hello"));
    } else {
        // The chosen file opens in a second window while hello.asm stays open.
        QCOMPARE(frame_->MDIChildCount(), 2);
        QCOMPARE(frame_->ActiveMDIChild()->Memo1->toPlainText(), QStringLiteral("other"));
    }
}

void TestEditorFiles::openFailuresShowNoWindow_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("message");
    QTest::newRow("missing file") << "missing.asm" << "Cannot open file %1";
    QTest::newRow("NUL byte") << "image.bin" << "Cannot open file %1: it holds a NUL byte, so it is not a text file";
}

void TestEditorFiles::openFailuresShowNoWindow()
{
    QFETCH(QString, name);
    QFETCH(QString, message);
    // The explicit length keeps the bytes after the first NUL, which a plain literal would cut
    // off. Both rows write this file; the first row names one that does not exist.
    QVERIFY(WriteFile(Work("image.bin"), QByteArray("MZ\0\0", 4)));
    QString shown;
    ChooseInFileDialog(Work(name));
    CatchErrorBox(&shown);
    QTest::mouseClick(frame_->OpenButton, Qt::LeftButton);
    // %1 is filled with the full path of the file that was chosen.
    QCOMPARE(shown, message.arg(Work(name)));
    QCOMPARE(frame_->MDIChildCount(), 0);
    QVERIFY(frame_->MDIArea->findChildren<TEditForm*>().isEmpty());
    // A failed Open leaves LastDir and the changed flag untouched, unlike the successful Open
    // checked earlier.
    QVERIFY(Settings.LastDir.isEmpty());
    QVERIFY(!Settings.SettingsChanged);
}

void TestEditorFiles::saveAsMovesTheCurrentFolder()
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
    // Entering the folder in the Save As dialog also changes the process's current folder.
    QCOMPARE(QDir::currentPath(), Work("out"));

    // The next Save As starts there.
    TEditForm* second = NewWindow();
    Type(second, "y");
    // The bare name is written into out/, the folder the previous dialog left current.
    SaveAsThroughDialog(second, QStringLiteral("next.asm"));
    QCOMPARE(ReadFile(Work("out/next.asm")), QByteArray("y"));
}

void TestEditorFiles::fileDialogsShowWhatTheyShowedLast_data()
{
    QTest::addColumn<bool>("save");
    QTest::newRow("Open") << false;
    QTest::newRow("Save As") << true;
}

// The user goes into a folder, picks a filter, types a name and cancels; the next use shows
// them again.
void TestEditorFiles::fileDialogsShowWhatTheyShowedLast()
{
    QFETCH(bool, save);
    QDir(env_->WorkDir()).mkdir("sub");
    TEditForm* editor = NewWindow();
    // Both rows run the same steps, through Save As or through Open.
    QAction* item = save ? editor->SaveAs1 : editor->Open1;
    WhenModal<QFileDialog>([](QFileDialog* dialog) {
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        edit->setText(QStringLiteral("sub"));
        // Return on a folder name enters that folder and does not accept the dialog.
        QTest::keyClick(edit, Qt::Key_Return);
        dialog->selectNameFilter(QStringLiteral("All Files (*)"));
        edit->setText(QStringLiteral("draft.asm"));
        dialog->reject();
    });
    item->trigger();

    QString folder;
    QString name;
    QString filter;
    WhenModal<QFileDialog>([&](QFileDialog* dialog) {
        folder = dialog->directory().absolutePath();
        name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
        filter = dialog->selectedNameFilter();
        dialog->reject();
    });
    // The same action raises the dialog again, and this callback records the folder, name and
    // filter it starts with.
    item->trigger();
    QCOMPARE(folder, Work("sub"));
    QCOMPARE(name, QStringLiteral("draft.asm"));
    QCOMPARE(filter, QStringLiteral("All Files (*)"));
    // Neither cancelled dialog opened a window, so only the new untitled window is counted.
    QCOMPARE(frame_->MDIChildCount(), 1);
}

void TestEditorFiles::encodingKeptOnSave_data()
{
    // Each row gives the bytes written before opening and the bytes expected on disk after one
    // save.
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QByteArray>("saved");
    QTest::newRow("Latin-1 with a no-break space")
        << QByteArray("; Gr\xFC\xDF""e\xA0und \xE9t\xE9\ndb 'caf\xE9'") << QByteArray("; Gr\xFC\xDF""e\xA0und \xE9t\xE9\ndb 'caf\xE9'");
    QTest::newRow("CP437 box drawing")
        << QByteArray("\xC9\xCD\xBB\r\n\xBA\xB0\xBA\n\xC8\xCD\xBC\r\n") << QByteArray("\xC9\xCD\xBB\r\n\xBA\xB0\xBA\r\n\xC8\xCD\xBC\r\n");
    QTest::newRow("UTF-8") << QByteArray("; \xC3\xA9t\xC3\xA9 \xE2\x82\xAC\n") << QByteArray("; \xC3\xA9t\xC3\xA9 \xE2\x82\xAC\n");
    QTest::newRow("UTF-8: line separator, no-break space, other non-characters, a mark")
        << QByteArray("\xEF\xBB\xBF" "a\xE2\x80\xA8" "b\xC2\xA0" "c\xEF\xB7\x92\xEF\xBF\xBF\xF0\x9F\x98\x80\r\n")
        << QByteArray("\xEF\xBB\xBF" "a\xE2\x80\xA8" "b\xC2\xA0" "c\xEF\xB7\x92\xEF\xBF\xBF\xF0\x9F\x98\x80\r\n");
}

void TestEditorFiles::encodingKeptOnSave()
{
    QFETCH(QByteArray, contents);
    QFETCH(QByteArray, saved);
    QVERIFY(WriteFile(Work("text.asm"), contents));
    TEditForm* editor = OpenThroughDialog(Work("text.asm"));
    QVERIFY(editor);
    // Typing and then erasing one character marks the window modified with its text unchanged, so
    // Save really writes the file.
    Type(editor, "x");
    QTest::keyClick(editor->Memo1, Qt::Key_Backspace);
    editor->Save1->trigger();
    QCOMPARE(ReadFile(Work("text.asm")), saved);
}

void TestEditorFiles::shiftReturnBreaksTheLine()
{
    TEditForm* editor = NewWindow();
    Type(editor, "a");
    // Shift+Return breaks the line, and the break is saved as "\r\n".
    QTest::keyClick(editor->Memo1, Qt::Key_Return, Qt::ShiftModifier);
    QTest::keyClicks(editor->Memo1, "b");
    SaveAsThroughDialog(editor, Work("two.asm"));
    QCOMPARE(ReadFile(Work("two.asm")), QByteArray("a\r\nb"));
}

void TestEditorFiles::tenMegabyteFileLoadsWhole()
{
    const QByteArray line = "        mov     ax, word ptr [bx+si+1234h]   ; a line of a long source\r\n";
    QByteArray contents;
    // Whole lines are appended until the size reaches at least 10 MiB, and "end" follows with no
    // line end.
    while (contents.size() < 10 * 1024 * 1024)
        contents += line;
    contents += "end";
    QVERIFY(WriteFile(Work("big.asm"), contents));
    TEditForm* editor = OpenThroughDialog(Work("big.asm"));
    QVERIFY(editor);
    const TTextBuffer& text = editor->Memo1->buffer();
    // Each '\n' starts a new line and "end" adds a last line of its own: "a\r\nend" has one '\n'
    // and two lines.
    QCOMPARE(text.LineCount(), contents.count('\n') + 1);
    QCOMPARE(text.LineText(text.LineCount() - 1), QStringLiteral("end"));
    editor->Save1->trigger();
    // After the save, the whole file must be the same bytes that were loaded.
    QVERIFY(ReadFile(Work("big.asm")) == contents);
}

QTEST_MAIN(TestEditorFiles)
#include "tst_editorfiles.moc"
