/*
 * Table tests for the program lookup of ResolveCommandLine. Each row creates files in the isolated
 * work folder and sets PATH to a list of those folders. It resolves the name followed by one
 * argument and then checks the program path, the UnderDosBox flag and the arguments. When nothing
 * should be found, it checks the failure message instead.
 */
#include "CommandLine.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QtTest>
#include <memory>

// Which file a command line's program name finds: bare names through PATH as DOS found them,
// names with a folder from the current folder.
class TestProgramLookup : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void lookup_data();
    void lookup();

private:
    std::unique_ptr<IsolatedEnvironment> env_;
    // PATH as it was before the test, put back in cleanup so later rows and tests see it
    // unchanged.
    QByteArray oldPath_;
};

void TestProgramLookup::init()
{
    env_ = std::make_unique<IsolatedEnvironment>();
    oldPath_ = qgetenv("PATH");
}

void TestProgramLookup::cleanup()
{
    qputenv("PATH", oldPath_);
    env_.reset();
}

void TestProgramLookup::lookup_data()
{
    QTest::addColumn<QStringList>("files"); // in the work folder; a trailing "*" makes one executable
    QTest::addColumn<QString>("path");      // folders of the work folder, ":" between them
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("found"); // empty when nothing is found
    QTest::addColumn<bool>("dos");
    // Extensions and names are matched in any letter case.
    QTest::newRow("EXE in other case") << QStringList{"bin/TASM.EXE"} << "bin" << "Tasm" << "bin/TASM.EXE" << true;
    QTest::newRow("COM in other case") << QStringList{"bin/tasm.com"} << "bin" << "Tasm" << "bin/tasm.com" << true;
    QTest::newRow("BAT in other case") << QStringList{"bin/Tasm.bat"} << "bin" << "TASM" << "bin/Tasm.bat" << true;
    // When all three exist in one folder, COM wins, then EXE, then BAT.
    QTest::newRow("COM before EXE before BAT")
        << QStringList{"bin/TASM.EXE", "bin/tasm.com", "bin/Tasm.bat"} << "bin" << "Tasm" << "bin/tasm.com" << true;
    QTest::newRow("EXE before BAT")
        << QStringList{"bin/Tasm.bat", "bin/TASM.EXE"} << "bin" << "tasm" << "bin/TASM.EXE" << true;
    QTest::newRow("earlier folder first")
        << QStringList{"one/Tasm.bat", "two/TASM.COM"} << "one:two" << "Tasm" << "one/Tasm.bat" << true;
    // An executable with the exact name beats the DOS extensions and is not run under DOS.
    QTest::newRow("exact name before the extensions")
        << QStringList{"bin/tasm*", "bin/TASM.COM"} << "bin" << "tasm" << "bin/tasm" << false;
    // one/tasm is text without execute permission, so the search goes on into the second folder.
    QTest::newRow("text that cannot be executed is passed over")
        << QStringList{"one/tasm", "two/TASM.EXE"} << "one:two" << "tasm" << "two/TASM.EXE" << true;
    QTest::newRow("name with extension, other case")
        << QStringList{"bin/TASM.EXE"} << "bin" << "tasm.exe" << "bin/TASM.EXE" << true;
    // A name given with its extension finds only that file; .COM is not tried in its place.
    QTest::newRow("name with extension finds no other")
        << QStringList{"bin/TASM.COM"} << "bin" << "tasm.exe" << "" << false;
    QTest::newRow("Linux program in other case")
        << QStringList{"bin/MyTool*"} << "bin" << "mytool" << "bin/MyTool" << false;
    QTest::newRow("folder: case ignored") << QStringList{"Tools/TASM.EXE"} << "" << "./tools/tasm.exe"
                                          << "Tools/TASM.EXE" << true;
    // With a folder in the name, no extension is added, so TASM does not find TASM.EXE.
    QTest::newRow("folder: no extension added") << QStringList{"Tools/TASM.EXE"} << "" << "./Tools/TASM" << ""
                                                << false;
}

void TestProgramLookup::lookup()
{
    QFETCH(QStringList, files);
    QFETCH(QString, path);
    QFETCH(QString, name);
    QFETCH(QString, found);
    QFETCH(bool, dos);
    for (QString file : files) {
        const bool executable = file.endsWith(u'*');
        // Strips the "*" marker before the name is used.
        file.chop(executable ? 1 : 0);
        QVERIFY(QDir().mkpath(env_->Work(QFileInfo(file).path())));
        // .EXE files get the MZ bytes that begin a DOS executable, files marked executable get a
        // shell script, and others get plain text.
        const QByteArray content = file.endsWith(".EXE", Qt::CaseInsensitive) ? QByteArray("MZ\x10\0", 4)
                                 : executable                                  ? QByteArray("#!/bin/sh\necho ran\n")
                                                                               : QByteArray("echo ran\n");
        QVERIFY(WriteFile(env_->Work(file), content));
        if (executable)
            QFile::setPermissions(env_->Work(file), QFile::permissions(env_->Work(file)) | QFile::ExeOwner);
    }
    QStringList folders;
    // Empty parts are skipped, so an empty path leaves PATH empty and only names with a folder can
    // be found.
    for (const QString& folder : path.split(u':', Qt::SkipEmptyParts))
        folders.append(env_->Work(folder));
    qputenv("PATH", folders.join(u':').toLocal8Bit());

    // The trailing " x" checks that the argument is split off the program name.
    const TProgramCall call = ResolveCommandLine(name + " x");
    if (found.isEmpty()) {
        // No program is expected, so only the failure text is checked.
        QCOMPARE(call.Failure, QString("Cannot find the program %1.").arg(name));
        return;
    }
    QVERIFY2(call.Failure.isEmpty(), qPrintable(call.Failure));
    QCOMPARE(call.UnderDosBox, dos);
    QCOMPARE(call.Program, env_->Work(found));
    QCOMPARE(call.Arguments, QStringList{"x"});
}

QTEST_MAIN(TestProgramLookup)
#include "tst_programlookup.moc"
