/*
 * Tests the FileSystem calls that find a file under a name in any letter case, decide whether it
 * is an ordinary visible file, and delete, rename, read and write it. Each row starts from a fresh
 * IsolatedEnvironment. Make lays out the entries the row needs, and each call is checked both by
 * its result and by what is left on disk. Relative names resolve against the work folder. Read and
 * write failures surface as EPlatformError, and ErrorOf turns that error into its message for
 * comparison.
 */
#include "Errors.h"
#include "FileSystem.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <functional>
#include <memory>

using namespace FileSystem;

class TestFileSystem : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void fileExists_data();
    void fileExists();
    void exactMatchWins();
    void spellAsOnDisk_data();
    void spellAsOnDisk();
    void readOnlyFileIsRefused();
    void deleteFile_data();
    void deleteFile();
    void renameFile_data();
    void renameFile();
    void readWholeFile();
    void readWholeFileFailures_data();
    void readWholeFileFailures();
    void writeWholeFile();
    void writeWholeFileFailures_data();
    void writeWholeFileFailures();

private:
    // Makes each entry in the work folder: a name ending in "/" is a folder, any other a file
    // holding its own name.
    void Make(const QStringList& entries);
    // %w stands for the work folder.
    QString Path(QString name) const { return name.replace(QLatin1String("%w"), env_->WorkDir()); }

    std::unique_ptr<IsolatedEnvironment> env_;
};

void TestFileSystem::init()
{
    env_ = std::make_unique<IsolatedEnvironment>();
}

void TestFileSystem::cleanup()
{
    env_.reset();
}

void TestFileSystem::Make(const QStringList& entries)
{
    for (const QString& entry : entries) {
        if (entry.endsWith(QLatin1Char('/'))) {
            // mkpath creates every missing folder on the way, so nested entries such as Work/Sub/
            // need no earlier entry.
            QVERIFY(QDir(env_->WorkDir()).mkpath(entry));
        } else {
            // The file's folders are made first, so a name such as Work/Sub/hello.obj can be
            // written directly.
            QVERIFY(QDir(env_->WorkDir()).mkpath(QFileInfo(entry).path()));
            QVERIFY(WriteFile(env_->Work(entry), entry.toUtf8()));
        }
    }
}

// Runs the action and returns the message of the EPlatformError it throws, or an empty string if
// it returns normally. Any other exception propagates to QtTest, which fails the test.
static QString ErrorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const EPlatformError& error) {
        return error.Message();
    }
    return QString();
}

void TestFileSystem::fileExists_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("exists");

    const QStringList hello{QStringLiteral("hello.obj")};
    // Names match an ordinary file in any letter case, and relative names resolve against the work
    // folder.
    QTest::newRow("exact") << hello << "hello.obj" << true;
    QTest::newRow("upper case on disk") << QStringList{"HELLO.OBJ"} << "hello.obj" << true;
    QTest::newRow("mixed case asked") << hello << "Hello.Obj" << true;
    QTest::newRow("absolute") << hello << "%w/hello.obj" << true;
    QTest::newRow("folders in other case") << QStringList{"Work/Sub/hello.obj"} << "work/SUB/HELLO.obj" << true;
    QTest::newRow("absolute, folders in other case") << QStringList{"Work/hello.obj"} << "%w/WORK/hello.obj" << true;
    QTest::newRow("cleaned parts") << QStringList{"Work/hello.obj"} << "./work/../Work//hello.obj" << true;
    // A hidden folder on the way is allowed; only a hidden final file is refused, as the rows
    // below show.
    QTest::newRow("hidden folder, ordinary file") << QStringList{".dir/hello.obj"} << ".DIR/hello.obj" << true;
    QTest::newRow("missing") << hello << "hello.exe" << false;
    QTest::newRow("missing folder") << hello << "work/hello.obj" << false;
    // Only ordinary files count: a folder under the asked name does not exist as a file, whatever
    // its case.
    QTest::newRow("folder") << QStringList{"hello.obj/"} << "hello.obj" << false;
    QTest::newRow("folder in other case") << QStringList{"HELLO.OBJ/"} << "hello.obj" << false;
    QTest::newRow("hidden") << QStringList{".hello.obj"} << ".hello.obj" << false;
    QTest::newRow("hidden in other case") << QStringList{".HELLO.OBJ"} << ".hello.obj" << false;
    // "." names the work folder, which is no file.
    QTest::newRow("current folder") << hello << "." << false;
    // A file used as a folder in the middle of the path gives false rather than an error.
    QTest::newRow("file used as folder") << hello << "hello.obj/x" << false;
    QTest::newRow("empty name") << hello << "" << false;
    // A NUL inside the name, an overlong name and a single part of 300 characters all give false
    // instead of throwing.
    QTest::newRow("NUL character") << hello << QStringLiteral("hello.obj") + QChar(0) + "x" << false;
    QTest::newRow("name too long") << hello << QString(5000, QLatin1Char('a')) << false;
    QTest::newRow("part too long") << hello << "%w/" + QString(300, QLatin1Char('a')) + "/hello.obj" << false;
}

void TestFileSystem::fileExists()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, name);
    QFETCH(bool, exists);
    Make(entries);
    QCOMPARE(FileExists(Path(name)), exists);
}

void TestFileSystem::exactMatchWins()
{
    Make({"hello.obj", "HELLO.OBJ"});
    // When two names differ only in case, the exact spelling wins.
    QCOMPARE(FindOnDisk("hello.obj"), QStringLiteral("hello.obj"));
    QCOMPARE(FindOnDisk("HELLO.OBJ"), QStringLiteral("HELLO.OBJ"));
    // Every file made by Make holds its own name, so these bytes prove that the exact-case file
    // was opened.
    QCOMPARE(ReadWholeFile("HELLO.OBJ"), QByteArray("HELLO.OBJ"));
    QVERIFY(DeleteFile("HELLO.OBJ"));
    // Once the exact file is gone, the search falls back to the one left in other case.
    QCOMPARE(FindOnDisk("HELLO.OBJ"), QStringLiteral("hello.obj"));
}

void TestFileSystem::spellAsOnDisk_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("spelled");
    QTest::addColumn<QString>("found");

    // SpellAsOnDisk corrects each existing part to its case on disk and keeps the rest as given.
    // FindOnDisk returns that spelling only when the whole name exists, and an empty string
    // otherwise.
    QTest::newRow("whole name") << "work/HELLO.ASM" << "Work/Hello.asm" << "Work/Hello.asm";
    QTest::newRow("absolute") << "%w/WORK/hello.asm" << "%w/Work/Hello.asm" << "%w/Work/Hello.asm";
    QTest::newRow("new file in existing folder") << "WORK/new.asm" << "Work/new.asm" << "";
    // After a missing part, later parts keep the given case even though Hello.asm exists
    // elsewhere.
    QTest::newRow("parts after a missing one as given")
        << "work/Missing/hello.asm" << "Work/Missing/hello.asm" << "";
    // A folder is found by FindOnDisk, unlike FileExists, which accepts only ordinary files.
    QTest::newRow("folder") << "WORK" << "Work" << "Work";
    QTest::newRow("empty") << "" << "" << "";
}

void TestFileSystem::spellAsOnDisk()
{
    QFETCH(QString, name);
    QFETCH(QString, spelled);
    QFETCH(QString, found);
    Make({"Work/Hello.asm"});
    QCOMPARE(SpellAsOnDisk(Path(name)), Path(spelled));
    QCOMPARE(FindOnDisk(Path(name)), Path(found));
}

void TestFileSystem::readOnlyFileIsRefused()
{
    Make({"hello.asm", "other.asm"});
    // The file is left with read permissions only.
    QVERIFY(QFile::setPermissions(env_->Work("hello.asm"), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));

    QVERIFY(IsReadOnly("HELLO.ASM"));
    QVERIFY(!IsReadOnly("other.asm"));
    // A missing file is not reported as read-only.
    QVERIFY(!IsReadOnly("missing.asm"));
    // Deleting or renaming a read-only file is refused and reported as false.
    QVERIFY(!DeleteFile("hello.asm"));
    QVERIFY(!RenameFile("hello.asm", "hello.bak"));
    // Writing throws, and the message keeps the name as passed, not as spelled on disk.
    QCOMPARE(ErrorOf([] { WriteWholeFile("Hello.asm", "new text"); }), QStringLiteral("Cannot create file Hello.asm"));
    // The unchanged bytes and the absence of hello.bak show that the refused calls left the disk
    // as it was.
    QCOMPARE(ReadFile(env_->Work("hello.asm")), QByteArray("hello.asm"));
    QVERIFY(!QFile::exists(env_->Work("hello.bak")));
}

void TestFileSystem::deleteFile_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<QString>("remaining");

    // remaining lists the work folder's entries, hidden ones included, joined by commas.
    QTest::newRow("exact") << QStringList{"hello.bak"} << "hello.bak" << true << "";
    QTest::newRow("other case") << QStringList{"hello.bak"} << "%w/HELLO.BAK" << true << "";
    QTest::newRow("missing") << QStringList{} << "hello.bak" << false << "";
    // Folders and hidden files are not deleted, and an empty name deletes nothing.
    QTest::newRow("folder") << QStringList{"hello.bak/"} << "hello.bak" << false << "hello.bak";
    QTest::newRow("hidden") << QStringList{".hello.bak"} << ".hello.bak" << false << ".hello.bak";
    QTest::newRow("empty name") << QStringList{"hello.bak"} << "" << false << "hello.bak";
}

void TestFileSystem::deleteFile()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, name);
    QFETCH(bool, deleted);
    QFETCH(QString, remaining);
    Make(entries);
    QCOMPARE(DeleteFile(Path(name)), deleted);
    QCOMPARE(QDir(env_->WorkDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).join(','),
             remaining);
}

void TestFileSystem::renameFile_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("renamed");
    QTest::addColumn<QString>("remaining");

    QTest::newRow("backup") << QStringList{"hello.asm"} << "hello.asm" << "hello.BAK" << true << "hello.BAK";
    QTest::newRow("source in other case") << QStringList{"HELLO.ASM"} << "hello.asm" << "hello.BAK" << true
                                          << "hello.BAK";
    // The target's folders also match in any case: WORK resolves to the existing Work, and the
    // file lands in it.
    QTest::newRow("into folder in other case") << QStringList{"hello.asm", "Work/"} << "hello.asm"
                                               << "WORK/hello.asm" << true << "Work,Work/hello.asm";
    // An existing target, in any case, blocks the rename instead of being replaced.
    QTest::newRow("target exists") << QStringList{"hello.asm", "hello.bak"} << "hello.asm" << "hello.bak" << false
                                   << "hello.asm,hello.bak";
    QTest::newRow("target exists in other case")
        << QStringList{"hello.asm", "hello.bak"} << "hello.asm" << "HELLO.BAK" << false << "hello.asm,hello.bak";
    QTest::newRow("missing") << QStringList{} << "hello.asm" << "hello.bak" << false << "";
    QTest::newRow("hidden") << QStringList{".hello.asm"} << ".hello.asm" << "hello.asm" << false << ".hello.asm";
    QTest::newRow("folder") << QStringList{"hello.asm/"} << "hello.asm" << "hello.bak" << false << "hello.asm";
    // A missing target folder is not created.
    QTest::newRow("missing target folder") << QStringList{"hello.asm"} << "hello.asm" << "nowhere/hello.asm" << false
                                           << "hello.asm";
    QTest::newRow("empty target") << QStringList{"hello.asm"} << "hello.asm" << "" << false << "hello.asm";
}

void TestFileSystem::renameFile()
{
    QFETCH(QStringList, entries);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, renamed);
    QFETCH(QString, remaining);
    Make(entries);
    QCOMPARE(RenameFile(from, to), renamed);
    QStringList found;
    // The work folder is walked recursively, so a file moved into a subfolder is listed by its
    // relative path. The list is sorted before it is compared with remaining.
    QDirIterator it(env_->WorkDir(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        found << QDir(env_->WorkDir()).relativeFilePath(it.next());
    found.sort();
    QCOMPARE(found.join(','), remaining);
    if (renamed) {
        // In every row that renames, the moved file sorts last and must still hold the source's
        // content, which is the name of the first entry.
        QCOMPARE(ReadFile(env_->Work(found.last())), entries.first().toUtf8());
    } else {
        // On failure every entry is unchanged: files still hold their own name, and folders are
        // expected to read as empty.
        for (const QString& entry : entries)
            QCOMPARE(ReadFile(env_->Work(entry)), entry.endsWith('/') ? QByteArray() : entry.toUtf8());
    }
}

void TestFileSystem::readWholeFile()
{
    // The explicit length of 16 keeps the bytes after the NUL. The CR LF, the NUL and the 0xFF
    // byte must all come back exactly as written.
    const QByteArray bytes("line 1\r\nline\0 2\xff", 16);
    QVERIFY(WriteFile(env_->Work("Hello.asm"), bytes));
    // The name is given in other case than on disk.
    QCOMPARE(ReadWholeFile("hello.ASM"), bytes);
    QVERIFY(WriteFile(env_->Work(".hidden"), bytes));
    // Unlike FileExists, reading opens a hidden file when it is named directly.
    QCOMPARE(ReadWholeFile(".hidden"), bytes);
    QVERIFY(WriteFile(env_->Work("empty"), QByteArray()));
    // An empty file reads as empty bytes without an error.
    QCOMPARE(ReadWholeFile("empty"), QByteArray());
}

void TestFileSystem::readWholeFileFailures_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("missing") << "missing.asm";
    QTest::newRow("folder") << "folder";
    QTest::newRow("empty name") << "";
}

void TestFileSystem::readWholeFileFailures()
{
    QFETCH(QString, name);
    Make({"folder/"});
    // Every failure throws "Cannot open file " followed by the name as given, even when that name
    // is empty.
    QCOMPARE(ErrorOf([&] { ReadWholeFile(name); }), QStringLiteral("Cannot open file ") + name);
}

void TestFileSystem::writeWholeFile()
{
    WriteWholeFile("new.asm", "text");
    QCOMPARE(ReadFile(env_->Work("new.asm")), QByteArray("text"));

    Make({"Work/HELLO.ASM"});
    // Writing through an other-case name overwrites the existing HELLO.ASM instead of creating a
    // second file. The shorter content shows that the old bytes are truncated.
    WriteWholeFile("work/hello.asm", "short");
    QCOMPARE(QDir(env_->Work("Work")).entryList(QDir::Files), QStringList{"HELLO.ASM"});
    QCOMPARE(ReadFile(env_->Work("Work/HELLO.ASM")), QByteArray("short"));

    // Empty data still creates a zero-length file, here through the folder name WORK, which
    // resolves to Work.
    WriteWholeFile("WORK/empty.asm", QByteArray());
    QVERIFY(QFile::exists(env_->Work("Work/empty.asm")));
    QCOMPARE(QFileInfo(env_->Work("Work/empty.asm")).size(), 0);
}

void TestFileSystem::writeWholeFileFailures_data()
{
    QTest::addColumn<QString>("name");
    // /dev/full opens but rejects every write for lack of space, so the failure appears only while
    // writing. It must still be reported as "Cannot create file".
    QTest::newRow("device without space") << "/dev/full";
    QTest::newRow("missing folder") << "nowhere/hello.asm";
    QTest::newRow("folder") << "folder";
    QTest::newRow("empty name") << "";
}

void TestFileSystem::writeWholeFileFailures()
{
    QFETCH(QString, name);
    Make({"folder/"});
    QCOMPARE(ErrorOf([&] { WriteWholeFile(name, QByteArray(100000, 'x')); }), QStringLiteral("Cannot create file ") + name);
}

QTEST_GUILESS_MAIN(TestFileSystem)
#include "tst_filesystem.moc"
