/*
 * Each row builds a layout with Make and, if settled, dates every folder an hour back with Settle.
 * It then asks the index once, so that anything the index keeps is built before the change,
 * applies the changes with Apply, and asks again. The second answer is compared with the expected
 * one.
 */
#include "FolderIndex.h"
#include "TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QtTest>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>

// Look-ups through the index while the folder changes between them: every change must show at
// the next look-up, with the kernel's change notices and without them (the folder's status
// alone), in a folder that has just changed and in one that has been still for a while.
class TestFolderIndex : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void nextLookUpSeesTheChange_data();
    void nextLookUpSeesTheChange();
    void foldersInOtherCase();

private:
    QString Work(const QString& name) const { return env_->Work(name); }
    void Make(const QStringList& entries);
    void Apply(const QStringList& changes);
    // Dates the last change of every folder an hour back, as for a folder nobody has touched.
    void Settle();

    std::unique_ptr<IsolatedEnvironment> env_;
};

void TestFolderIndex::init()
{
    env_ = std::make_unique<IsolatedEnvironment>();
}

void TestFolderIndex::cleanup()
{
    QDirIterator folders(env_->WorkDir(), QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    // Some rows leave a folder at mode 311. Every folder below is given 0700 back first, so that
    // destroying the environment can list and remove it.
    while (folders.hasNext())
        ::chmod(QFile::encodeName(folders.next()).constData(), 0700);
    env_.reset();
}

// "name" makes a file, "name/" a folder.
void TestFolderIndex::Make(const QStringList& entries)
{
    for (const QString& entry : entries) {
        if (entry.endsWith(u'/'))
            QVERIFY(QDir(env_->WorkDir()).mkpath(entry));
        else
            QVERIFY(QDir(env_->WorkDir()).mkpath(QFileInfo(entry).path()) && WriteFile(Work(entry), "x"));
    }
}

void TestFolderIndex::Apply(const QStringList& changes)
{
    for (const QString& change : changes) {
        // Each change is a verb followed by space-separated arguments, so names used in changes
        // cannot contain spaces.
        const QStringList words = change.split(u' ');
        const QString& verb = words[0];
        if (verb == u"touch")
            QVERIFY(WriteFile(Work(words[1]), "x"));
        else if (verb == u"rm")
            QVERIFY(QFile::remove(Work(words[1])));
        else if (verb == u"mv")
            QVERIFY(::rename(QFile::encodeName(Work(words[1])).constData(), QFile::encodeName(Work(words[2])).constData()) == 0);
        else if (verb == u"mkdir")
            QVERIFY(QDir(env_->WorkDir()).mkdir(words[1]));
        else if (verb == u"rmtree")
            QVERIFY(QDir(Work(words[1])).removeRecursively());
        else if (verb == u"chmod")
            QVERIFY(::chmod(QFile::encodeName(Work(words[2])).constData(), mode_t(words[1].toUInt(nullptr, 8))) == 0);
        else
            QFAIL(qPrintable("unknown change " + change));
    }
}

void TestFolderIndex::Settle()
{
    const timespec anHourAgo[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
    QStringList folders{env_->WorkDir()};
    QDirIterator below(env_->WorkDir(), QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (below.hasNext())
        folders << below.next();
    // Access and modification times are both set an hour back, for the work folder itself and for
    // every folder below it.
    for (const QString& folder : folders)
        QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(folder).constData(), anHourAgo, 0) == 0);
}

void TestFolderIndex::nextLookUpSeesTheChange_data()
{
    QTest::addColumn<bool>("notices");
    QTest::addColumn<bool>("settled");
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QStringList>("changes");
    QTest::addColumn<QString>("asked");
    QTest::addColumn<bool>("exists");
    struct Row {
        const char* Name;
        QStringList Before;
        QStringList Changes;
        const char* Asked;
        bool Exists;
    };
    const Row rows[] = {
        {"created", {}, {"touch hello.obj"}, "hello.obj", true},
        {"created in other case", {}, {"touch HELLO.OBJ"}, "hello.obj", true},
        {"deleted", {"hello.obj"}, {"rm hello.obj"}, "hello.obj", false},
        {"deleted, other case", {"HELLO.OBJ"}, {"rm HELLO.OBJ"}, "hello.obj", false},
        {"renamed away", {"HELLO.OBJ"}, {"mv HELLO.OBJ hello.old"}, "hello.obj", false},
        {"renamed into place in other case", {"hello.new"}, {"mv hello.new Hello.Obj"}, "hello.obj", true},
        {"case-only rename", {"HELLO.OBJ"}, {"mv HELLO.OBJ Hello.obj"}, "hello.obj", true},
        {"case-only rename of the exact name", {"hello.obj"}, {"mv hello.obj HELLO.OBJ"}, "hello.obj", true},
        {"created and deleted between look-ups", {}, {"touch HELLO.OBJ", "rm HELLO.OBJ"}, "hello.obj", false},
        {"deleted and made again in other case", {"HELLO.OBJ"}, {"rm HELLO.OBJ", "touch Hello.Obj"}, "hello.obj", true},
        {"file replaced by a folder", {"HELLO.OBJ"}, {"rm HELLO.OBJ", "mkdir Hello.obj"}, "hello.obj", false},
        {"folder replaced by an empty one", {"sub/HELLO.OBJ"}, {"mv sub old", "mkdir sub"}, "sub/hello.obj", false},
        {"folder replaced by one holding the file", {"sub/"}, {"mv sub old", "mkdir sub", "touch sub/HELLO.OBJ"},
         "sub/hello.obj", true},
        {"folder removed", {"sub/HELLO.OBJ"}, {"rmtree sub"}, "sub/hello.obj", false},
        {"folder made again after removal", {"sub/HELLO.OBJ"}, {"rmtree sub", "mkdir sub", "touch sub/Hello.obj"},
         "sub/hello.obj", true},
        {"folder renamed in case", {"sub/HELLO.OBJ"}, {"mv sub SUB"}, "sub/hello.obj", true},
        {"unreadable folder, exact name", {"sub/hello.obj"}, {"chmod 311 sub"}, "sub/hello.obj", true},
        {"unreadable folder, other case", {"sub/HELLO.OBJ"}, {"chmod 311 sub"}, "sub/hello.obj", false},
        {"readable again", {"sub/HELLO.OBJ"}, {"chmod 311 sub", "chmod 755 sub"}, "sub/hello.obj", true},
    };
    // Every row runs four times, once for each pairing of notices and settled, and the row name
    // carries both.
    for (const bool notices : {true, false}) {
        for (const bool settled : {true, false}) {
            for (const Row& row : rows) {
                QTest::addRow("%s, %s, %s", row.Name, notices ? "with notices" : "without notices",
                              settled ? "still folder" : "folder just changed")
                    << notices << settled << row.Before << row.Changes << QString::fromLatin1(row.Asked) << row.Exists;
            }
        }
    }
}

void TestFolderIndex::nextLookUpSeesTheChange()
{
    QFETCH(bool, notices);
    QFETCH(bool, settled);
    QFETCH(QStringList, before);
    QFETCH(QStringList, changes);
    QFETCH(QString, asked);
    QFETCH(bool, exists);
    Make(before);
    if (settled)
        Settle();
    // Used or Unused decides whether the index relies on the kernel's change notices or only on
    // the folder's status.
    TFolderIndex index(notices ? TFolderIndex::TNotices::Used : TFolderIndex::TNotices::Unused);
    // The same file is asked by absolute and by relative name, and both answers must agree.
    const QStringList names{Work(asked), asked};
    // This first look-up's result is ignored; it only builds the index's view of the disk before
    // the changes.
    index.ExistingFiles(names);
    Apply(changes);
    // A folder left at 311 stays unreadable unless a later 755 undoes it.
    const bool unreadable = changes.join(u' ').contains(QStringLiteral("chmod 311"))
        && !changes.join(u' ').contains(QStringLiteral("chmod 755"));
    // When the folder is readable anyway, a row expecting the file to be missing cannot hold, so
    // it is skipped rather than failed.
    if (unreadable && !exists && ::access(QFile::encodeName(Work(QStringLiteral("sub"))).constData(), R_OK) == 0)
        QSKIP("folder permissions do not bind this user");

    // ExistingFiles returns the subset of the given names that are existing ordinary files.
    const QSet<QString> found = index.ExistingFiles(names);
    QCOMPARE(found.contains(Work(asked)), exists);
    QCOMPARE(found.contains(asked), exists);
}

void TestFolderIndex::foldersInOtherCase()
{
    Make({"Work/Sub/HELLO.OBJ", "Work/Sub/make.pif", ".hidden.obj", "dir.obj/"});
    TFolderIndex index;
    // The names include a hidden file, a folder, a missing folder and an empty string. Only the
    // first two name ordinary visible files.
    const QStringList names{Work("work/SUB/hello.obj"), Work("WORK/sub/Make.PIF"), Work("work/sub/hello.exe"),
                            Work(".HIDDEN.OBJ"), Work("DIR.OBJ"), Work("nowhere/hello.obj"), QString()};
    // The result holds the names as asked, not as spelled on disk.
    QCOMPARE(index.ExistingFiles(names), (QSet<QString>{names[0], names[1]}));
    // The same index must drop names[0] and report names[2] once HELLO.OBJ is renamed to
    // hello.exe.
    Apply({"mv Work/Sub/HELLO.OBJ Work/Sub/hello.exe"});
    QCOMPARE(index.ExistingFiles(names), (QSet<QString>{names[1], names[2]}));
}

QTEST_MAIN(TestFolderIndex)
#include "tst_folderindex.moc"
