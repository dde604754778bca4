/*
 * Checks ProgramFiles::FindDataFile against a temporary prefix whose bin folder is given as the
 * program folder, filling in the files each row lists and comparing the returned path. The rows
 * cover a file beside the program, one in the installed data folder, both at once, a name in
 * another letter case, a folder with the data file's name, and a file in a place that is not
 * searched. An empty QString is expected when no file is found.
 */
#include "ProgramFiles.h"
#include "TestSupport.h"

#include <QDir>
#include <QtTest>

// A program folder <prefix>/bin, as in an installation, where the build folder's copy would lie
// beside the program and the installed one in <prefix>/share/norvel.
class TestProgramFiles : public QObject {
    Q_OBJECT

private slots:
    void findsTheDataFile_data();
    void findsTheDataFile();
};

void TestProgramFiles::findsTheDataFile_data()
{
    QTest::addColumn<QStringList>("present");
    QTest::addColumn<QString>("found");
    QTest::newRow("beside the program") << QStringList{"bin/Norvel.hlp"} << "bin/Norvel.hlp";
    QTest::newRow("installed") << QStringList{"share/norvel/Norvel.hlp"} << "share/norvel/Norvel.hlp";
    QTest::newRow("beside the program wins") << QStringList{"share/norvel/Norvel.hlp", "bin/Norvel.hlp"}
                                             << "bin/Norvel.hlp";
    QTest::newRow("other letter case") << QStringList{"share/norvel/NORVEL.HLP"} << "share/norvel/Norvel.hlp";
    QTest::newRow("a folder of that name is no file") << QStringList{"bin/Norvel.hlp/"} << "";
    QTest::newRow("nowhere") << QStringList{"share/Norvel.hlp"} << "";
}

void TestProgramFiles::findsTheDataFile()
{
    QFETCH(QStringList, present);
    QFETCH(QString, found);
    QTemporaryDir prefix;
    QDir root(prefix.path());
    QVERIFY(root.mkpath(QStringLiteral("bin")));
    for (const QString& name : present) {
        // For a name ending in /, the path of its QFileInfo is the name itself, so that folder is
        // made and no file is written into it.
        QVERIFY(root.mkpath(QFileInfo(root.filePath(name)).path()));
        if (!name.endsWith(u'/'))
            QVERIFY(WriteFile(root.filePath(name), "help"));
    }
    const QString result = ProgramFiles::FindDataFile(QStringLiteral("Norvel.hlp"), root.filePath(QStringLiteral("bin")));
    QCOMPARE(result, found.isEmpty() ? QString() : root.filePath(found));
}

QTEST_GUILESS_MAIN(TestProgramFiles)
#include "tst_programfiles.moc"
