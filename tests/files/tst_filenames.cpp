/*
 * Table-driven Qt tests for the FileNames helpers. Each *_data slot fills rows of inputs and
 * expected strings, and the matching slot fetches one row and compares the helper's result. Rows
 * run under Dos and Posix syntax, which shows which characters each syntax treats as separators
 * and how ExpandFileName and DisplayName resolve names. QtTest calls init before each row, giving
 * the row a fresh IsolatedEnvironment with a Work folder holding Hello.asm and a lib link into
 * Work/Inner, and calls cleanup after it. Posix rows write the work folder as %w, which Path
 * replaces both in the arguments and in the expected value.
 */
#include "FileNames.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <memory>

using namespace FileNames;

// Registers PathSyntax with QMetaType, which QTest::addColumn<PathSyntax> and QFETCH need in order
// to store the enum in a data row.
Q_DECLARE_METATYPE(PathSyntax)

class TestFileNames : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void changeFileExt_data();
    void changeFileExt();
    void extractParts_data();
    void extractParts();
    void expandDos_data();
    void expandDos();
    void expandPosix_data();
    void expandPosix();
    void lowerCase_data();
    void lowerCase();
    void displayName_data();
    void displayName();

private:
    // %w stands for the work folder, which holds Work/Hello.asm.
    QString Path(QString name) const { return name.replace(QLatin1String("%w"), env_->WorkDir()); }

    // Owns the environment for one row; cleanup resets it, so every row starts from a newly built
    // work folder.
    std::unique_ptr<IsolatedEnvironment> env_;
};

void TestFileNames::init()
{
    env_ = std::make_unique<IsolatedEnvironment>();
    // The Posix rows expect exactly this spelling on disk, Work and Hello.asm, so that names given
    // in other case can be corrected to it.
    QVERIFY(QDir(env_->WorkDir()).mkpath(QStringLiteral("Work")));
    QVERIFY(WriteFile(env_->Work(QStringLiteral("Work/Hello.asm")), "x"));
    // lib/.. leads to Work, not to the work folder.
    QVERIFY(QDir(env_->WorkDir()).mkpath(QStringLiteral("Work/Inner")));
    // The link target is relative and resolves against the link's own folder, so lib points at
    // WorkDir/Work/Inner. Rows with lib/.. then show whether .. is applied after following the
    // link or by dropping the lib part as text.
    QVERIFY(QFile::link(QStringLiteral("Work/Inner"), env_->Work(QStringLiteral("lib"))));
}

void TestFileNames::cleanup()
{
    env_.reset();
}

void TestFileNames::changeFileExt_data()
{
    QTest::addColumn<PathSyntax>("syntax");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("extension");
    QTest::addColumn<QString>("changed");

    const PathSyntax dos = PathSyntax::Dos;
    const PathSyntax posix = PathSyntax::Posix;
    QTest::newRow("dos: product") << dos << "c:\\work\\hello.asm" << ".obj" << "c:\\work\\hello.obj";
    // A trailing " - modified" counts as part of the extension, so it is replaced together with
    // .asm.
    QTest::newRow("dos: modified suffix goes with the extension")
        << dos << "c:\\work\\hello.asm - modified" << ".obj" << "c:\\work\\hello.obj";
    // An empty extension removes the old extension and the suffix, leaving the bare stem.
    QTest::newRow("dos: no extension") << dos << "c:\\work\\hello.asm - modified" << "" << "c:\\work\\hello";
    // The dot in my.dir lies before the last backslash, so it is no extension, and the new one is
    // appended.
    QTest::newRow("dos: dot in a folder only") << dos << "c:\\my.dir\\hello" << ".BAK" << "c:\\my.dir\\hello.BAK";
    QTest::newRow("dos: bare name") << dos << "readme" << ".BAK" << "readme.BAK";
    QTest::newRow("dos: behind the drive") << dos << "c:hello.asm" << ".exe" << "c:hello.exe";
    // Only the text from the last dot is replaced: hello.tar.gz becomes hello.tar.bak.
    QTest::newRow("dos: last dot only") << dos << "c:\\work\\hello.tar.gz" << ".bak" << "c:\\work\\hello.tar.bak";
    QTest::newRow("dos: untitled") << dos << "Untitled" << ".obj" << "Untitled.obj";
    // An empty name gives the extension alone.
    QTest::newRow("dos: empty name") << dos << "" << ".obj" << ".obj";
    QTest::newRow("posix: product") << posix << "/home/ann/Work/hello.asm" << ".obj" << "/home/ann/Work/hello.obj";
    QTest::newRow("posix: modified suffix goes with the extension")
        << posix << "/home/ann/Work/hello.asm - modified" << ".obj" << "/home/ann/Work/hello.obj";
    QTest::newRow("posix: no extension") << posix << "/home/ann/Work/hello.asm - modified" << ""
                                         << "/home/ann/Work/hello";
    QTest::newRow("posix: dot in a folder only") << posix << "/home/ann/my.dir/hello" << ".BAK"
                                                 << "/home/ann/my.dir/hello.BAK";
    QTest::newRow("posix: bare name") << posix << "readme" << ".BAK" << "readme.BAK";
    // Under Posix syntax a backslash is an ordinary character, so the whole string is one file
    // name whose last dot is in my.dir. Everything from that dot is replaced, giving c:\my.BAK.
    QTest::newRow("posix: backslash is no separator") << posix << "c:\\my.dir\\hello" << ".BAK" << "c:\\my.BAK";
    // The colon is no drive separator either: in a.b:c the extension is .b:c, and .obj replaces
    // all of it.
    QTest::newRow("posix: colon is no separator") << posix << "/home/ann/a.b:c" << ".obj" << "/home/ann/a.obj";
}

void TestFileNames::changeFileExt()
{
    QFETCH(PathSyntax, syntax);
    QFETCH(QString, name);
    QFETCH(QString, extension);
    QFETCH(QString, changed);
    QCOMPARE(ChangeFileExt(name, extension, syntax), changed);
}

void TestFileNames::extractParts_data()
{
    QTest::addColumn<PathSyntax>("syntax");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QString>("extension");

    const PathSyntax dos = PathSyntax::Dos;
    const PathSyntax posix = PathSyntax::Posix;
    // The path keeps its trailing separator, so path plus file name gives the input back. The
    // extension runs from the file name's last dot and is empty when there is no dot.
    QTest::newRow("dos: full name") << dos << "c:\\work\\hello.asm" << "c:\\work\\" << "hello.asm" << ".asm";
    // Under Dos syntax the drive colon also ends the path.
    QTest::newRow("dos: drive only") << dos << "c:hello.asm" << "c:" << "hello.asm" << ".asm";
    QTest::newRow("dos: dot in a folder only") << dos << "c:\\my.dir\\hello" << "c:\\my.dir\\" << "hello" << "";
    // The " - modified" suffix stays in both the file name and the extension.
    QTest::newRow("dos: modified") << dos << "c:\\work\\hello.asm - modified" << "c:\\work\\"
                                   << "hello.asm - modified" << ".asm - modified";
    QTest::newRow("dos: bare name") << dos << "readme" << "" << "readme" << "";
    // A name ending in a separator has an empty file name and an empty extension.
    QTest::newRow("dos: folder") << dos << "c:\\work\\" << "c:\\work\\" << "" << "";
    QTest::newRow("dos: empty") << dos << "" << "" << "" << "";
    QTest::newRow("posix: full name") << posix << "/home/ann/Work/hello.asm" << "/home/ann/Work/" << "hello.asm"
                                      << ".asm";
    QTest::newRow("posix: dot in a folder only") << posix << "/home/ann/my.dir/hello" << "/home/ann/my.dir/"
                                                 << "hello" << "";
    QTest::newRow("posix: modified") << posix << "/home/ann/Work/hello.asm - modified" << "/home/ann/Work/"
                                     << "hello.asm - modified" << ".asm - modified";
    QTest::newRow("posix: bare name") << posix << "hello.asm" << "" << "hello.asm" << ".asm";
    // Posix treats the backslashes as plain characters, so the whole Dos name is a file name with
    // no path.
    QTest::newRow("posix: dos name") << posix << "c:\\work\\hello.asm" << "" << "c:\\work\\hello.asm" << ".asm";
    QTest::newRow("posix: folder") << posix << "/home/ann/" << "/home/ann/" << "" << "";
}

void TestFileNames::extractParts()
{
    QFETCH(PathSyntax, syntax);
    QFETCH(QString, name);
    QFETCH(QString, path);
    QFETCH(QString, fileName);
    QFETCH(QString, extension);
    // All three extractors are checked against the same row, so their parts must fit together.
    QCOMPARE(ExtractFilePath(name, syntax), path);
    QCOMPARE(ExtractFileName(name, syntax), fileName);
    QCOMPARE(ExtractFileExt(name, syntax), extension);
}

void TestFileNames::expandDos_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("currentDir");
    QTest::addColumn<QString>("expanded");

    // Dos rows depend on text alone, since none of these names exists in the work folder. A
    // relative name is joined to currentDir, . and .. parts are resolved, and the result is
    // upper-cased.
    QTest::newRow("full name") << "c:\\work\\hello.asm" << "d:\\" << "C:\\WORK\\HELLO.ASM";
    QTest::newRow("relative") << "hello.asm" << "c:\\work\\" << "C:\\WORK\\HELLO.ASM";
    // A current folder given without its trailing backslash still gets a separator before the
    // name.
    QTest::newRow("current folder without backslash") << "hello.asm" << "c:\\work" << "C:\\WORK\\HELLO.ASM";
    QTest::newRow("from the root") << "\\tasm\\bin\\tasm.exe" << "c:\\work\\" << "C:\\TASM\\BIN\\TASM.EXE";
    QTest::newRow("same drive, relative") << "c:hello.asm" << "c:\\work\\" << "C:\\WORK\\HELLO.ASM";
    // A drive other than the current folder's drive falls back to that drive's root, so
    // d:hello.asm becomes D:\HELLO.ASM.
    QTest::newRow("other drive, relative") << "d:hello.asm" << "c:\\work\\" << "D:\\HELLO.ASM";
    QTest::newRow("dot parts") << "..\\src\\.\\main.asm" << "c:\\work\\" << "C:\\SRC\\MAIN.ASM";
    // .. stops at the root: three levels up from c:\work still give C:\.
    QTest::newRow("above the root") << "..\\..\\..\\x.asm" << "c:\\work\\" << "C:\\X.ASM";
    // Each part is cut to eight characters and its extension to three, so longfilename.assembler
    // becomes LONGFILE.ASS.
    QTest::newRow("cut to 8.3") << "c:\\projects\\longfilename.assembler" << "" << "C:\\PROJECTS\\LONGFILE.ASS";
    QTest::newRow("dot in a folder") << "c:\\my.dir\\hello" << "" << "C:\\MY.DIR\\HELLO";
    QTest::newRow("folder keeps its backslash") << "c:\\work\\" << "" << "C:\\WORK\\";
    QTest::newRow("root") << "c:\\" << "" << "C:\\";
    QTest::newRow("untitled") << "Untitled" << "c:\\work\\" << "C:\\WORK\\UNTITLED";
    // Upper-casing also covers letters outside A to Z, here ä to Ä.
    QTest::newRow("other letters") << "äbc.asm" << "c:\\work\\" << "C:\\WORK\\ÄBC.ASM";
    // With no current folder, a relative name is placed in C:\.
    QTest::newRow("no current folder") << "hello.asm" << "" << "C:\\HELLO.ASM";
    QTest::newRow("empty") << "" << "c:\\work\\" << "";
}

void TestFileNames::expandDos()
{
    QFETCH(QString, name);
    QFETCH(QString, currentDir);
    QFETCH(QString, expanded);
    QCOMPARE(ExpandFileName(name, PathSyntax::Dos, currentDir), expanded);
}

void TestFileNames::expandPosix_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("currentDir");
    QTest::addColumn<QString>("expanded");

    // Posix rows run against the real work folder: each existing part is spelled as on disk, and
    // the rest keeps the given spelling.
    QTest::newRow("as on disk") << "%w/Work/Hello.asm" << "" << "%w/Work/Hello.asm";
    QTest::newRow("other case") << "%w/work/HELLO.ASM" << "" << "%w/Work/Hello.asm";
    // An empty currentDir means the process's current folder, which these rows expect to be the
    // work folder.
    QTest::newRow("relative to the current folder") << "work/hello.asm" << "" << "%w/Work/Hello.asm";
    QTest::newRow("relative to a given folder") << "hello.asm" << "%w/WORK" << "%w/Work/Hello.asm";
    QTest::newRow("dot parts") << "./work/../work/./hello.asm" << "" << "%w/Work/Hello.asm";
    // lib leads to Work/Inner, so lib/.. is Work, where Hello.asm lies. Cutting lib/.. as text
    // would give the work folder itself.
    QTest::newRow(".. after a symbolic link") << "lib/../Hello.asm" << "" << "%w/Work/Hello.asm";
    QTest::newRow(".. after a link in other case") << "LIB/../hello.asm" << "" << "%w/Work/Hello.asm";
    // After the link is followed, New does not exist, so New/x.asm keeps its spelling.
    QTest::newRow(".. after a link, then a new file") << "%w/lib/../New/x.asm" << "" << "%w/Work/New/x.asm";
    // A missing folder followed by .. is simply dropped.
    QTest::newRow(".. after a missing folder") << "Missing/../work/hello.asm" << "" << "%w/Work/Hello.asm";
    QTest::newRow("doubled slash") << "%w//Work//Hello.asm" << "" << "%w/Work/Hello.asm";
    QTest::newRow("new file in existing folder") << "WORK/new.ASM" << "" << "%w/Work/new.ASM";
    // From the first missing part on, every part keeps its given case.
    QTest::newRow("missing folder keeps spelling") << "Missing/HELLO.ASM" << "" << "%w/Missing/HELLO.ASM";
    // No file is named "hello.asm - modified", so the file part keeps its case while the folder
    // part is corrected.
    QTest::newRow("modified suffix") << "work/hello.asm - modified" << "" << "%w/Work/hello.asm - modified";
    QTest::newRow("folder keeps its slash") << "work/" << "" << "%w/Work/";
    QTest::newRow("root") << "/" << "" << "/";
    // .. at the root stays at /.
    QTest::newRow("above the root") << "/../.." << "" << "/";
    // "." expands to the work folder without a trailing slash.
    QTest::newRow("current folder") << "." << "" << "%w";
    QTest::newRow("empty") << "" << "" << "";
}

void TestFileNames::expandPosix()
{
    QFETCH(QString, name);
    QFETCH(QString, currentDir);
    QFETCH(QString, expanded);
    // Path is applied to the name, the folder and the expected value, so %w becomes the real work
    // folder in all three.
    QCOMPARE(ExpandFileName(Path(name), PathSyntax::Posix, Path(currentDir)), Path(expanded));
}

void TestFileNames::lowerCase_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("lowered");

    // LowerCase lowers only A to Z. Ä stays, and the characters next to the letter ranges (@ [ `
    // {) are left unchanged.
    QTest::newRow("A to Z") << "C:\\WORK\\HELLO.ASM" << "c:\\work\\hello.asm";
    QTest::newRow("other letters stay") << "ÄBC" << "Äbc";
    QTest::newRow("digits and signs") << "@[Z]`az{" << "@[z]`az{";
    QTest::newRow("empty") << "" << "";
}

void TestFileNames::lowerCase()
{
    QFETCH(QString, text);
    QFETCH(QString, lowered);
    QCOMPARE(LowerCase(text), lowered);
}

void TestFileNames::displayName_data()
{
    QTest::addColumn<PathSyntax>("syntax");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("currentDir");
    QTest::addColumn<QString>("display");

    // A Dos display name is the Dos expansion passed through LowerCase.
    QTest::newRow("dos: relative") << PathSyntax::Dos << "hello.asm" << "c:\\work\\" << "c:\\work\\hello.asm";
    QTest::newRow("dos: upper case") << PathSyntax::Dos << "C:\\Work\\HELLO.ASM" << "" << "c:\\work\\hello.asm";
    // Because LowerCase touches only A to Z, the Ä produced by the expansion stays upper case.
    QTest::newRow("dos: other letters keep the upper case of the expansion")
        << PathSyntax::Dos << "äbc.asm" << "c:\\work\\" << "c:\\work\\Äbc.asm";
    // A Posix display name is the expansion itself, spelled as on disk rather than lowered.
    QTest::newRow("posix: spelled as on disk, not lowered")
        << PathSyntax::Posix << "WORK/hello.asm" << "" << "%w/Work/Hello.asm";
    QTest::newRow("posix: new file keeps its case") << PathSyntax::Posix << "work/NEW.ASM" << "" << "%w/Work/NEW.ASM";
}

void TestFileNames::displayName()
{
    QFETCH(PathSyntax, syntax);
    QFETCH(QString, name);
    QFETCH(QString, currentDir);
    QFETCH(QString, display);
    // currentDir is passed without Path, because Dos rows hold no %w and the Posix rows leave it
    // empty.
    QCOMPARE(DisplayName(Path(name), syntax, currentDir), Path(display));
    // For Posix rows, the one-argument form must give the same display as an explicit Posix syntax
    // with the current folder.
    if (syntax == PathSyntax::Posix)
        QCOMPARE(DisplayName(Path(name)), Path(display));
}

// Builds a main that runs the tests under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestFileNames)
#include "tst_filenames.moc"
