// Saves on faulty file systems (through the fault shim loaded with LD_PRELOAD) and saves over a
// file that another program changed.
#include "MDIEdit.h"
#include "MDIFrame.h"
#include "TestSupport.h"
#include "TextArea.h"
#include "WorkbenchFixture.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTimer>
#include <QtTest>

#include <cerrno>
#include <dlfcn.h>
#include <sys/fsuid.h>
#include <sys/stat.h>
#include <unistd.h>
#include <memory>
#include <optional>

using FileMap = QMap<QString, QByteArray>;

namespace {

using ArmFault = int (*)(const char* call, int nth, int error);

ArmFault FaultShim()
{
    return reinterpret_cast<ArmFault>(::dlsym(RTLD_DEFAULT, "norvel_fault_arm"));
}

// The descriptors this process holds.
int OpenDescriptors()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).size());
}

// While it lives, this thread reaches files as the user nobody, as another user's program would.
class ActingAsNobody {
public:
    ActingAsNobody()
    {
        ::setfsgid(Nobody);
        ::setfsuid(Nobody);
    }
    ~ActingAsNobody()
    {
        ::setfsuid(0);
        ::setfsgid(0);
    }
    static bool Works() { return ::geteuid() == 0; }
    static constexpr uid_t Nobody = 65534;
};

// Every entry of the folder, hidden ones too, with the contents of the files.
FileMap EntriesIn(const QString& folder)
{
    FileMap entries;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        entries[name] = QFileInfo(dir.filePath(name)).isDir() ? QByteArray("<folder>") : ReadFile(dir.filePath(name));
    return entries;
}

} // namespace

class TestSaving : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void failedSaveChangesNothing_data();
    void failedSaveChangesNothing();
    void fileChangedByAnotherProgram();
    void awkwardFoldersAndFileSystems_data();
    void awkwardFoldersAndFileSystems();

private:
    QString Work(const QString& name) const { return env_->Work(name); }
    TEditForm* Open(const QString& name);
    void Type(TEditForm* editor, const QString& text);

    std::unique_ptr<IsolatedEnvironment> env_;
    std::unique_ptr<TFrameForm> frame_;
};

void TestSaving::init()
{
    OpenWorkbench(env_, frame_);
    // The tick writes the settings file, with renames and flushes of its own.
    frame_->Timer1->stop();
    QVERIFY(ShowWorkbench(*frame_));
}

void TestSaving::cleanup()
{
    CloseWorkbench(env_, frame_);
}

TEditForm* TestSaving::Open(const QString& name)
{
    return frame_->OpenSourceFile(Work(name));
}

void TestSaving::Type(TEditForm* editor, const QString& text)
{
    editor->Memo1->moveCaret(TTextArea::TMove::End);
    QTest::keyClicks(editor->Memo1, text);
}

void TestSaving::failedSaveChangesNothing_data()
{
    QTest::addColumn<QString>("call"); // the call that fails, or the backup's state
    QTest::addColumn<int>("nth");
    QTest::addColumn<int>("error");
    QTest::addColumn<QString>("message"); // %1 the file, %2 its backup
    const QString cannotCreate = "Cannot create file %1";
    const QString backupRefused = "Cannot create file %1: its backup %2 cannot be replaced "
                                  "(it is read-only or not a file)";
    QTest::newRow("moving the previous backup aside") << "rename" << 1 << EXDEV << cannotCreate;
    QTest::newRow("moving the file to its backup name") << "rename" << 2 << EPERM << cannotCreate;
    QTest::newRow("putting the new file in place") << "rename" << 3 << EROFS << cannotCreate;
    QTest::newRow("the flush fails") << "fsync" << 1 << EIO << cannotCreate;
    QTest::newRow("a read-only backup") << "read-only backup" << 0 << 0 << backupRefused;
    QTest::newRow("a folder as backup") << "folder backup" << 0 << 0 << backupRefused;
}

// After any failure the file and its backup are as they were, nothing hidden is left beside
// them, no descriptor stays open, and the text stays in the window, still to be saved.
void TestSaving::failedSaveChangesNothing()
{
    QFETCH(QString, call);
    QFETCH(int, nth);
    QFETCH(int, error);
    QFETCH(QString, message);
    const ArmFault arm = FaultShim();
    if (!arm)
        QSKIP("the fault shim is not loaded (run through ctest, which preloads it)");
    QVERIFY(WriteFile(Work("hello.asm"), "old\r\n"));
    if (call == u"folder backup") {
        QVERIFY(QDir(env_->WorkDir()).mkpath("hello.BAK"));
        QVERIFY(WriteFile(Work("hello.BAK/inside"), "kept"));
    } else {
        QVERIFY(WriteFile(Work("hello.BAK"), "older\r\n"));
    }
    if (call == u"read-only backup")
        QVERIFY(QFile::setPermissions(Work("hello.BAK"), QFile::ReadOwner));
    TEditForm* editor = Open("hello.asm");
    QVERIFY(editor);
    Type(editor, "NEW");
    const FileMap before = EntriesIn(env_->WorkDir());
    int descriptors = 0;

    // The first error box may open files of the toolkit's own (fonts, caches) for good: the
    // descriptors are counted after it, and must stay as many over the attempts that follow.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (attempt == 1)
            descriptors = OpenDescriptors();
        MessageBoxAnswers boxes({QMessageBox::Ok});
        if (nth > 0)
            arm(call.toLatin1().constData(), nth, error);
        editor->Save1->trigger();
        arm("", 0, 0);
        const QString expected = QString(message).replace("%1", Work("hello.asm")).replace("%2", Work("hello.BAK"));
        QCOMPARE(boxes.Texts, QStringList{expected});
    }

    QCOMPARE(EntriesIn(env_->WorkDir()), before);
    QCOMPARE(OpenDescriptors(), descriptors);
    QVERIFY(editor->Memo1->isModified());
    QCOMPARE(editor->windowTitle(), Work("hello.asm") + " - modified");
    QCOMPARE(editor->Memo1->toPlainText(), QStringLiteral("old\nNEW"));
}

// Another program rewrites the file after it was opened. Save asks; No changes nothing; Yes
// saves, the other program's text becoming the backup; the next save asks no more.
void TestSaving::fileChangedByAnotherProgram()
{
    QVERIFY(WriteFile(Work("hello.asm"), "old\r\n"));
    TEditForm* editor = Open("hello.asm");
    QVERIFY(editor);
    Type(editor, "NEW");
    QVERIFY(WriteFile(Work("hello.asm"), "theirs\r\n"));
    const QString question = Work("hello.asm") + " has been changed by another program since it was opened. "
                                                 "Save and replace it?";
    {
        MessageBoxAnswers boxes({QMessageBox::No});
        editor->Save1->trigger();
        QCOMPARE(boxes.Texts, QStringList{question});
    }
    QCOMPARE(EntriesIn(env_->WorkDir()), (FileMap{{"hello.asm", "theirs\r\n"}}));
    QVERIFY(editor->Memo1->isModified());
    {
        MessageBoxAnswers boxes({QMessageBox::Yes});
        editor->Save1->trigger();
        QCOMPARE(boxes.Texts, QStringList{question});
    }
    QCOMPARE(EntriesIn(env_->WorkDir()), (FileMap{{"hello.asm", "old\r\nNEW"}, {"hello.BAK", "theirs\r\n"}}));
    QVERIFY(!editor->Memo1->isModified());
    {
        MessageBoxAnswers boxes({});
        Type(editor, "!");
        editor->Save1->trigger();
        QCOMPARE(boxes.Texts, QStringList());
    }
    QCOMPARE(EntriesIn(env_->WorkDir()), (FileMap{{"hello.asm", "old\r\nNEW!"}, {"hello.BAK", "old\r\nNEW"}}));
}

void TestSaving::awkwardFoldersAndFileSystems_data()
{
    QTest::addColumn<int>("folderMode");
    QTest::addColumn<int>("fileMode");
    QTest::addColumn<bool>("asAnotherUser"); // the save runs as another user than the files' owner
    QTest::addColumn<QString>("fault");      // a call the file system refuses
    QTest::addColumn<FileMap>("after");
    QTest::addColumn<QString>("message"); // %1 the file, %2 its folder
    const QByteArray saved = "old\r\nNEW";
    QTest::newRow("a writable file in another user's folder")
        << 0755 << 0666 << true << "" << FileMap{{"hello.asm", saved}} << "";
    QTest::newRow("a writable file in a sticky folder")
        << 01777 << 0666 << true << "" << FileMap{{"hello.asm", saved}, {"hello.BAK", "old\r\n"}} << "";
    QTest::newRow("neither the file nor its folder writable")
        << 0755 << 0644 << true << "" << FileMap{{"hello.asm", "old\r\n"}}
        << "Cannot create file %1: you may not write the file, and its folder %2 does not let you replace it";
    QTest::newRow("a file system without modes") << 0755 << 0644 << false << "fchmod"
                                                 << FileMap{{"hello.asm", saved}, {"hello.BAK", "old\r\n"}} << "";
}

// A file the user may write is saved whatever its folder allows, keeping its owner and mode;
// what cannot be saved says whether the file or its folder refuses.
void TestSaving::awkwardFoldersAndFileSystems()
{
    QFETCH(int, folderMode);
    QFETCH(int, fileMode);
    QFETCH(bool, asAnotherUser);
    QFETCH(QString, fault);
    QFETCH(FileMap, after);
    QFETCH(QString, message);
    if (asAnotherUser && !ActingAsNobody::Works())
        QSKIP("acting as another user needs the suite to run as root");
    const ArmFault arm = FaultShim();
    if (!fault.isEmpty() && !arm)
        QSKIP("the fault shim is not loaded (run through ctest, which preloads it)");
    const QString folder = Work("shared");
    QVERIFY(QDir(env_->WorkDir()).mkdir("shared"));
    QVERIFY(WriteFile(Work("shared/hello.asm"), "old\r\n"));
    QCOMPARE(::chmod(QFile::encodeName(env_->WorkDir()).constData(), 0755), 0);
    QCOMPARE(::chmod(QFile::encodeName(folder).constData(), mode_t(folderMode)), 0);
    QCOMPARE(::chmod(QFile::encodeName(Work("shared/hello.asm")).constData(), mode_t(fileMode)), 0);
    TEditForm* editor = Open("shared/hello.asm");
    QVERIFY(editor);
    Type(editor, "NEW");

    MessageBoxAnswers boxes({QMessageBox::Ok});
    {
        std::optional<ActingAsNobody> nobody;
        if (asAnotherUser)
            nobody.emplace();
        if (!fault.isEmpty())
            arm(fault.toLatin1().constData(), 1, EPERM);
        editor->Save1->trigger();
        if (arm)
            arm("", 0, 0);
    }
    const QString file = Work("shared/hello.asm");
    QCOMPARE(boxes.Texts, message.isEmpty() ? QStringList() : QStringList{message.arg(file, folder)});
    QCOMPARE(EntriesIn(folder), after);
    QCOMPARE(editor->Memo1->isModified(), !message.isEmpty());
    struct stat status {};
    QCOMPARE(::stat(QFile::encodeName(file).constData(), &status), 0);
    QCOMPARE(int(status.st_mode & 07777), fileMode);
    QCOMPARE(status.st_uid, ::geteuid());
}

QTEST_MAIN(TestSaving)
#include "tst_saving.moc"
