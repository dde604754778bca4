// Saving the editor's file: the backup it leaves, saves that fail on a missing folder, a full
// disk or a read-only target and keep both the text and what was on disk, a save killed
// midway, the file's mode and a symbolic link kept, and characters the file cannot hold.

#include "EditorSuite.h"
#include "MDIEdit.h"
#include "MDIFrame.h"
#include "TestSupport.h"
#include "TextArea.h"

#include <QAction>
#include <QFileDialog>
#include <QMenu>
#include <QMessageBox>
#include <QProcess>
#include <QtTest>
#include <csignal>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>

using FileMap = QMap<QString, QByteArray>;
// Lets QTest data columns carry FileMap; a QMap keeps its keys sorted, so comparing two maps
// checks names and contents whatever order the files were written or listed in.
Q_DECLARE_METATYPE(FileMap)

namespace {

// While it lives, this process writes files only up to Bytes long, as on a full disk.
class FileSizeLimit {
public:
    // Ignoring SIGXFSZ makes a write past the limit fail with an error instead of ending the test
    // process, so the editor meets a failing write as on a full disk.
    explicit FileSizeLimit(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        // Only the soft limit is lowered and the old values are kept, so the destructor can raise
        // it back without privilege when the object goes out of scope.
        getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limit = old_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &old_); }

private:
    rlimit old_{};
};

// Every file of the folder with its contents.
FileMap FilesIn(const QString& folder)
{
    FileMap files;
    // Hidden and system entries are listed too, so a leftover temporary copy under any name shows
    // up in a comparison; folders are not listed.
    for (const QString& name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System))
        files[name] = ReadFile(QDir(folder).filePath(name));
    return files;
}

} // namespace

// Each case writes its starting files into the suite's work folder, drives the editor through its
// actions and dialogs, and then compares the folder's files byte for byte.
class TestEditorSaving : public TEditorSuite {
    Q_OBJECT

private slots:
    void backups_data();
    void backups();
    void savedAsJoinsTheRecentFiles();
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
};

void TestEditorSaving::backups_data()
{
    QTest::addColumn<QString>("open");     // the file opened first; empty for New
    QTest::addColumn<QString>("saveAs");   // the name given to Save As; empty for Save
    QTest::addColumn<FileMap>("before");
    QTest::addColumn<FileMap>("after");
    // Typing NEW after opening gives oldNEW; the backup takes the previous contents, old, and
    // older is dropped.
    QTest::newRow("existing backup replaced by the previous file")
        << "hello.asm" << ""
        << FileMap{{"hello.asm", "old"}, {"hello.BAK", "older"}}
        << FileMap{{"hello.asm", "oldNEW"}, {"hello.BAK", "old"}};
    QTest::newRow("first save under a new name makes no backup")
        << "" << "new.asm" << FileMap{} << FileMap{{"new.asm", "NEW"}};
    // With no extension, the backup name is the whole name plus .BAK.
    QTest::newRow("name without extension")
        << "readme" << "" << FileMap{{"readme", "old"}}
        << FileMap{{"readme", "oldNEW"}, {"readme.BAK", "old"}};
    // The contents of other.asm go to other.BAK, while hello.asm is left untouched.
    QTest::newRow("Save As onto an existing file moves it to its backup")
        << "hello.asm" << "other.asm"
        << FileMap{{"hello.asm", "old"}, {"other.asm", "theirs"}}
        << FileMap{{"hello.asm", "old"}, {"other.asm", "oldNEW"}, {"other.BAK", "theirs"}};
    QTest::newRow("a .bak file is its own backup and is replaced whole")
        << "notes.bak" << "" << FileMap{{"notes.bak", "old"}} << FileMap{{"notes.bak", "oldNEW"}};
}

void TestEditorSaving::backups()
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
    // The answer list is empty: any box text collected during the save fails the check below.
    MessageBoxAnswers boxes({});
    if (saveAs.isEmpty())
        editor->Save1->trigger();
    else
        SaveAsThroughDialog(editor, Work(saveAs));
    QCOMPARE(FilesIn(env_->WorkDir()), after);
    QVERIFY2(boxes.Texts.isEmpty(), qPrintable(boxes.Texts.join('\n')));
    QVERIFY(!editor->Memo1->isModified());
    // Once saved, the title is the bare path, without the ' - modified' suffix shown while edits
    // are pending.
    QCOMPARE(editor->windowTitle(), Work(saveAs.isEmpty() ? open : saveAs));
}

// A file made with New and named with Save As is offered again in the File menu, as an opened one is.
void TestEditorSaving::savedAsJoinsTheRecentFiles()
{
    TEditForm* editor = NewWindow();
    Type(editor, "nop");
    SaveAsThroughDialog(editor, Work("made.asm"));
    QCOMPARE(editor->FileName, Work("made.asm"));
    // Emitting aboutToShow runs whatever the frame connects to it, as opening the menu would, so
    // the recent entries are listed without the menu being shown.
    emit frame_->File1->aboutToShow();
    QStringList captions;
    for (QAction* item : frame_->File1->actions())
        captions << item->text();
    // The first recent entry is captioned with &1 and the full path.
    QVERIFY2(captions.contains("&1 " + Work("made.asm")), qPrintable(captions.join(u'|')));
}

void TestEditorSaving::saveThatCannotCreateKeepsTheText_data()
{
    QTest::addColumn<bool>("folderInstead");
    QTest::newRow("folder gone") << false;
    QTest::newRow("name now a folder") << true;
}

void TestEditorSaving::saveThatCannotCreateKeepsTheText()
{
    QFETCH(bool, folderInstead);
    QDir(env_->WorkDir()).mkdir("sub");
    const QString path = Work("sub/hello.asm");
    QVERIFY(WriteFile(path, "old"));
    // A QPointer turns null if the window is deleted, which is how the checks after the close
    // question see that the window survived.
    QPointer<TEditForm> editor = OpenThroughDialog(path);
    QVERIFY(editor);
    QDir sub(Work("sub"));
    if (folderInstead) {
        // Deleting the file and making a folder of the same name leaves a path that exists but
        // cannot be written as a file.
        QVERIFY(sub.remove("hello.asm") && sub.mkdir("hello.asm"));
    } else {
        QVERIFY(sub.removeRecursively());
    }
    Type(editor, "NEW");

    QString message;
    CatchErrorBox(&message);
    editor->Save1->trigger();
    QCOMPARE(message, "Cannot create file " + path);
    // The text and the modified flag survive the failure, so nothing typed is lost.
    QCOMPARE(editor->Memo1->toPlainText(), QStringLiteral("oldNEW"));
    QVERIFY(editor->Memo1->isModified());
    QCOMPARE(editor->windowTitle(), path + " - modified");

    // Yes to the close question runs the save again; its failure keeps the window open.
    MessageBoxAnswers boxes({QMessageBox::Yes, QMessageBox::Ok});
    editor->Close1->trigger();
    QCOMPARE(boxes.Texts,
             (QStringList{"Save Changes to '" + path + " - modified'?", "Cannot create file " + path}));
    // Gives any deferred close or deletion a chance to run before the window's survival is
    // checked.
    QTest::qWait(50);
    QVERIFY(editor);
    QCOMPARE(frame_->MDIChildCount(), 1);
    QVERIFY(editor->Memo1->isModified());
}

void TestEditorSaving::fullDiskIsReported()
{
    const QString path = Work("full.asm");
    QVERIFY(WriteFile(path, "old"));
    TEditForm* editor = OpenThroughDialog(path);
    QVERIFY(editor);
    // /dev/full can be opened, but every write to it fails for lack of space; the link takes the
    // place of the opened file.
    QVERIFY(QFile::remove(path) && QFile::link("/dev/full", path));
    Type(editor, "NEW");
    QString message;
    CatchErrorBox(&message);
    editor->Save1->trigger();
    QCOMPARE(message, "Cannot create file " + path);
    QVERIFY(editor->Memo1->isModified());
}

void TestEditorSaving::failedWriteKeepsThePreviousContents_data()
{
    QTest::addColumn<QString>("open");
    QTest::addColumn<QString>("readOnly");
    QTest::addColumn<FileMap>("before");
    QTest::addColumn<FileMap>("kept");
    QTest::addColumn<QStringList>("listing");
    QTest::newRow("no backup yet: none is made")
        << "hello.asm" << "" << FileMap{{"hello.asm", "old"}} << FileMap{{"hello.asm", "old"}}
        << QStringList{"hello.asm"};
    QTest::newRow("file and backup stay as they were")
        << "hello.asm" << "" << FileMap{{"hello.asm", "old"}, {"hello.BAK", "older"}}
        << FileMap{{"hello.asm", "old"}, {"hello.BAK", "older"}} << QStringList{"hello.BAK", "hello.asm"};
    QTest::newRow("read-only backup: the file keeps its contents")
        << "hello.asm" << "hello.BAK" << FileMap{{"hello.asm", "old"}, {"hello.BAK", "older"}}
        << FileMap{{"hello.asm", "old"}, {"hello.BAK", "older"}} << QStringList{"hello.BAK", "hello.asm"};
    QTest::newRow("a .bak file keeps its contents")
        << "notes.bak" << "" << FileMap{{"notes.bak", "old"}} << FileMap{{"notes.bak", "old"}}
        << QStringList{"notes.bak"};
}

void TestEditorSaving::failedWriteKeepsThePreviousContents()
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
    // 100000 characters push the text past the 65536-byte limit set below, so every save fails
    // partway through writing.
    editor->Memo1->insertPlainText(QString(100000, 'x'));

    // The user tries again after the first failure; that changes nothing either.
    for (int attempt = 0; attempt < 2; ++attempt) {
        QString message;
        {
            // The limit holds only inside this block, so it is lifted before the checks and cannot
            // disturb the folder reading after the loop.
            FileSizeLimit limit(65536);
            CatchErrorBox(&message);
            editor->Save1->trigger();
        }
        QCOMPARE(message, "Cannot create file " + Work(open));
        QVERIFY(editor->Memo1->isModified());
    }
    const FileMap files = FilesIn(env_->WorkDir());
    // keys() come sorted by code unit, so 'hello.BAK' lists before 'hello.asm' because 'B' sorts
    // before 'a'; the listing must match exactly, so no temporary copy or new backup may remain.
    QCOMPARE(files.keys(), listing);
    for (auto file = kept.cbegin(); file != kept.cend(); ++file)
        QCOMPARE(files[file.key()], file.value());
}

void TestEditorSaving::saveRoads_data()
{
    QTest::addColumn<QString>("open");      // the file opened first; empty for New
    QTest::addColumn<QString>("saveAs");    // the name typed into Save As; empty for none
    QTest::addColumn<bool>("fullDisk");     // whether the disk is full during the Save As
    QTest::addColumn<FileMap>("before");
    QTest::addColumn<FileMap>("after");     // after "NEW" typed, the Save As, "!" typed and Save
    QTest::addColumn<QStringList>("messages"); // %1 the work folder
    QTest::addColumn<QString>("name");      // the window's file at the end
    // 70000 bytes exceed the 65536-byte limit that the full-disk row sets, so that Save As cannot
    // finish.
    const QByteArray large(70000, 'x');
    // The names differ only in case, so on a case-sensitive file system the existing files stay;
    // the later Save makes hello.BAK from the NEW just saved under the new name.
    QTest::newRow("Save As a name that differs only in case makes a new file")
        << "" << "hello.asm" << false << FileMap{{"HELLO.ASM", "theirs"}, {"HELLO.BAK", "older"}}
        << FileMap{{"HELLO.ASM", "theirs"}, {"HELLO.BAK", "older"}, {"hello.asm", "NEW!"}, {"hello.BAK", "NEW"}}
        << QStringList() << "hello.asm";
    QTest::newRow("Save As exactly an existing file's name replaces it")
        << "" << "hello.asm" << false << FileMap{{"hello.asm", "theirs"}}
        << FileMap{{"hello.asm", "NEW!"}, {"hello.BAK", "NEW"}} << QStringList() << "hello.asm";
    // After the failed Save As the window still names hello.asm, so the later Save writes large
    // plus NEW! there and backs up the large original.
    QTest::newRow("a failed Save As leaves the window's file as it was")
        << "hello.asm" << "other.asm" << true << FileMap{{"hello.asm", large}}
        << FileMap{{"hello.asm", large + "NEW!"}, {"hello.BAK", large}}
        << QStringList{"Cannot create file %1/other.asm"} << "hello.asm";
    // 251 ASCII letters plus .asm make 255 bytes, and the .BAK backup name is just as long.
    const QString longName = QString(251, u'a') + ".asm";
    const QString longBackup = QString(251, u'a') + ".BAK";
    QTest::newRow("a name of 255 bytes")
        << longName << "" << false << FileMap{{longName, "old"}}
        << FileMap{{longName, "oldNEW!"}, {longBackup, "old"}} << QStringList() << longName;
    // With no extension the backup name would be 259 bytes, so the save goes on without making
    // one.
    const QString longBare = QString(255, u'b');
    QTest::newRow("a name of 255 bytes without extension, whose backup name cannot be")
        << longBare << "" << false << FileMap{{longBare, "old"}} << FileMap{{longBare, "oldNEW!"}} << QStringList()
        << longBare;
}

void TestEditorSaving::saveRoads()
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
        // The limit exists only while the Save As runs, so the later Save writes freely.
        std::optional<FileSizeLimit> limit;
        if (fullDisk)
            limit.emplace(65536);
        SaveAsThroughDialog(editor, Work(saveAs));
    }
    Type(editor, "!");
    editor->Save1->trigger();
    // replaceInStrings changes messages in place, putting the work folder's path where %1 stands.
    QCOMPARE(boxes.Texts, messages.replaceInStrings("%1", env_->WorkDir()));
    QCOMPARE(FilesIn(env_->WorkDir()), after);
    QVERIFY(!editor->Memo1->isModified());
    QCOMPARE(editor->windowTitle(), Work(name));
}

void TestEditorSaving::saveAsRefusesReadOnlyTargets_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("warning");
    // %1 is filled with the full path of the name typed.
    QTest::newRow("read-only file") << "locked.asm" << "%1\nThis file is read-only.\nUse a different file name.";
    QTest::newRow("write-protected folder")
        << "ro/new.asm" << "%1\nThe folder is write-protected.\nSave the file in another folder.";
}

// The rule is the owner's write bit, so it holds under root too, where the system stops nothing.
void TestEditorSaving::saveAsRefusesReadOnlyTargets()
{
    QFETCH(QString, name);
    QFETCH(QString, warning);
    QVERIFY(WriteFile(Work("locked.asm"), "theirs"));
    QFile::setPermissions(Work("locked.asm"), QFile::ReadOwner);
    QVERIFY(QDir(env_->WorkDir()).mkdir("ro"));
    // The folder keeps read and search bits for everyone but has no write bit.
    QFile::setPermissions(Work("ro"), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                                          | QFile::ReadOther | QFile::ExeOther);
    TEditForm* editor = NewWindow();
    Type(editor, "NEW");
    QString shown;
    // The box watcher is set up before the name is typed, so when the warning appears it records
    // the text, cancels the file dialog and closes itself, and Save As ends with nothing saved.
    WhenModal<QFileDialog>([&shown, name](QFileDialog* dialog) {
        WhenModal<QMessageBox>([&shown](QMessageBox* box) {
            shown = box->text();
            CancelFileDialog();
            box->accept();
        });
        TypeFileName(dialog, name);
    });
    editor->SaveAs1->trigger();
    // Owner write goes back on before any QCOMPARE, since a failing comparison returns at once and
    // would otherwise leave the folder write-protected.
    QFile::setPermissions(Work("ro"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QCOMPARE(shown, warning.arg(Work(name)));
    QCOMPARE(ReadFile(Work("locked.asm")), QByteArray("theirs"));
    QVERIFY(QDir(Work("ro")).isEmpty());
    QVERIFY(editor->FileName.isEmpty());
    QVERIFY(editor->Memo1->isModified());
    QVERIFY(!QFile::exists(Work("locked.BAK")));
}

void TestEditorSaving::characterBeyondTheEightBitSetIsRefused()
{
    const QString path = Work("latin.asm");
    QVERIFY(WriteFile(path, "caf\xE9\r\n"));
    TEditForm* editor = OpenThroughDialog(path);
    QVERIFY(editor);
    editor->Memo1->moveCaret(TTextArea::TMove::End);
    // A character made of three UTF-8 bytes, which the refusal checked below says the saved file
    // cannot hold.
    editor->Memo1->insertPlainText(QString::fromUtf8("\xE2\x82\xAC"));
    QString message;
    CatchErrorBox(&message);
    editor->Save1->trigger();
    QVERIFY2(message.startsWith("Cannot save file " + path + ": line 2 holds the character"), qPrintable(message));
    // The refused save leaves the file as it was, with no backup or temporary copy beside it.
    QCOMPARE(FilesIn(env_->WorkDir()), (FileMap{{"latin.asm", "caf\xE9\r\n"}}));
    QVERIFY(editor->Memo1->isModified());
    QCOMPARE(editor->windowTitle(), path + " - modified");
}

void TestEditorSaving::interruptedSaveLeavesAWholeCopy_data()
{
    QTest::addColumn<int>("savesBefore");    // saves the helper has reported before the kill point
    QTest::addColumn<int>("percentWritten"); // how far the copy beside the file has grown; -1: no wait
    QTest::newRow("first save, just begun") << 0 << 1;
    QTest::newRow("first save, halfway") << 0 << 50;
    QTest::newRow("first save, written whole") << 0 << 100;
    QTest::newRow("third save, halfway") << 2 << 50;
    QTest::newRow("right after a save") << 1 << -1;
}

// A helper process saves a large file again and again, one character more each time, and is
// killed at a chosen point: some whole version must survive under the file's name or its
// backup name, and whatever the file's name holds is whole.
void TestEditorSaving::interruptedSaveLeavesAWholeCopy()
{
    QFETCH(int, savesBefore);
    QFETCH(int, percentWritten);
    const QString path = Work("big.asm");
    // Each line is 35 bytes, so the original is 8750000 bytes; at 50 percent, the copy beside it
    // must reach 4375000 bytes.
    const QByteArray original = QByteArray("    mov ax, bx ; a line of source\r\n").repeated(250000);
    QVERIFY(WriteFile(path, original));
    // Whole means the original followed by nothing but 'x' characters, so any truncated or mixed
    // contents fail.
    const auto isWhole = [&original](const QByteArray& contents) {
        const QByteArray added = contents.mid(original.size());
        return contents.startsWith(original) && added == QByteArray(added.size(), 'x');
    };
    // Size of the largest hidden file matching the pattern, or -1 when there is none.
    const auto asideSize = [this]() {
        qint64 size = -1;
        for (const QFileInfo& file : QDir(env_->WorkDir()).entryInfoList({".norvel-*"}, QDir::Files | QDir::Hidden))
            size = std::max(size, file.size());
        return size;
    };

    QProcess helper;
    // SAVE_LOOP_BINARY is a path fixed at build time.
    helper.start(QStringLiteral(SAVE_LOOP_BINARY), {path});
    QVERIFY(helper.waitForStarted());
    QByteArray reports;
    // Output is appended on every poll and the 'saved' reports counted; with savesBefore at 0, the
    // check passes at once.
    QTRY_VERIFY_WITH_TIMEOUT((reports += helper.readAllStandardOutput()).count("saved") >= savesBefore, 120000);
    // The copy beside the file lives only while a save runs: once seen grown far enough, that is
    // the moment to kill, whatever the file system holds when the check is made again.
    bool grown = false;
    // At 1 percent the copy must reach 87500 bytes.
    const auto hasGrown = [&]() { return grown = grown || asideSize() >= original.size() * percentWritten / 100; };
    // -1 skips the wait, so the kill lands just after the reported saves.
    if (percentWritten >= 0)
        QTRY_VERIFY_WITH_TIMEOUT(hasGrown(), 120000);
    helper.kill();
    QVERIFY(helper.waitForFinished());

    const QByteArray backup = ReadFile(Work("big.BAK"));
    if (QFile::exists(path))
        QVERIFY(isWhole(ReadFile(path)));
    QVERIFY(isWhole(ReadFile(path)) || isWhole(backup));
}

void TestEditorSaving::savedFileKeepsItsMode_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("private file") << 0600;
    QTest::newRow("script") << 0755;
    QTest::newRow("shared with the group") << 0664;
    QTest::newRow("group may only read") << 0640;
}

void TestEditorSaving::savedFileKeepsItsMode()
{
    QFETCH(int, mode);
    const QString path = Work("hello.asm");
    QVERIFY(WriteFile(path, "old"));
    // chmod sets the exact bits of each row, 0755 included, before the file is opened.
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
    TEditForm* editor = OpenThroughDialog(path);
    QVERIFY(editor);
    Type(editor, "NEW");
    editor->Save1->trigger();
    struct stat status {};
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &status), 0);
    // 07777 keeps the permission, setuid, setgid and sticky bits and drops the file-type bits of
    // st_mode.
    QCOMPARE(int(status.st_mode & 07777), mode);
    QCOMPARE(FilesIn(env_->WorkDir()), (FileMap{{"hello.asm", "oldNEW"}, {"hello.BAK", "old"}}));
}

// The link stays a link; the file it names takes the text, with its backup beside it.
void TestEditorSaving::saveThroughSymbolicLinkSavesItsTarget()
{
    QDir(env_->WorkDir()).mkdir("real");
    QVERIFY(WriteFile(Work("real/prog.asm"), "old"));
    QVERIFY(QFile::link(Work("real/prog.asm"), Work("link.asm")));
    TEditForm* editor = OpenThroughDialog(Work("link.asm"));
    QVERIFY(editor);
    // There are two saves: the second backs up the text of the first, so prog.BAK holds old1.
    for (const QByteArray typed : {"1", "2"}) {
        Type(editor, typed);
        editor->Save1->trigger();
        QVERIFY(!editor->Memo1->isModified());
    }
    // The link still names the same target, so the save did not replace it with a plain file.
    QCOMPARE(QFileInfo(Work("link.asm")).symLinkTarget(), Work("real/prog.asm"));
    QCOMPARE(FilesIn(Work("real")), (FileMap{{"prog.asm", "old12"}, {"prog.BAK", "old1"}}));
    QVERIFY(!QFileInfo::exists(Work("link.BAK")));
    QCOMPARE(editor->windowTitle(), Work("link.asm"));
}

void TestEditorSaving::separatorsAndNonCharactersRoundTrip_data()
{
    QTest::addColumn<QByteArray>("character");
    QTest::newRow("line separator") << QByteArray("\xE2\x80\xA8");
    QTest::newRow("paragraph separator") << QByteArray("\xE2\x80\xA9");
    QTest::newRow("first non-character of the block") << QByteArray("\xEF\xB7\x90");
    QTest::newRow("second non-character of the block") << QByteArray("\xEF\xB7\x91");
}

// The text area holds these as ordinary characters: the file opens and a save writes it back
// byte for byte.
void TestEditorSaving::separatorsAndNonCharactersRoundTrip()
{
    QFETCH(QByteArray, character);
    const QString path = Work("marks.asm");
    // CRLF line ends, no final line end, and the character once and then twice in a row.
    const QByteArray contents = "one\r\ntwo " + character + " three " + character + character + "\r\nend";
    QVERIFY(WriteFile(path, contents));
    TEditForm* editor = OpenThroughDialog(path);
    QVERIFY(editor);
    // Three lines mean the characters did not split lines in the buffer.
    QCOMPARE(editor->Memo1->buffer().LineCount(), 3);
    // Typing and deleting one character gives the save an edit to write, while the text ends up as
    // it was loaded.
    Type(editor, "!");
    QTest::keyClick(editor->Memo1, Qt::Key_Backspace);
    MessageBoxAnswers boxes({});
    editor->Save1->trigger();
    QVERIFY2(boxes.Texts.isEmpty(), qPrintable(boxes.Texts.join('\n')));
    // The comparison is byte for byte, so the CRLFs and the missing final line end must come back
    // unchanged too.
    QCOMPARE(ReadFile(path), contents);
}

QTEST_MAIN(TestEditorSaving)
#include "tst_editorsaving.moc"
