#include "DosMachine.h"
#include "DosMachineRun.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <fcntl.h>
#include <future>
#include <unistd.h>

namespace {

const QString Program = QStringLiteral("TEST.COM");

// Frees a run held in the host's open() or read() of a FIFO: opening the FIFO for reading and
// writing at once lets a waiting open() through, and closing it again ends a waiting read.
void FreeFifos(const QTemporaryDir& folder, const TFiles& files)
{
    for (const auto& [name, content] : files.asKeyValueRange()) {
        const QByteArray path = QFile::encodeName(folder.filePath(name));
        if (const int fd = content == FifoMark ? ::open(path.constData(), O_RDWR | O_NONBLOCK) : -1; fd >= 0)
            ::close(fd);
    }
}

// The folders 12345678\12345678\... eight deep, under Top.
TFiles DeepFolders(const QString& top)
{
    TFiles folders;
    QString path = top;
    for (int depth = 0; depth < 8; ++depth, path += QStringLiteral("/12345678"))
        folders[path] = FolderMark;
    return folders;
}

} // namespace

// The DOS machine's file services as a program meets them: what DOS keeps, refuses, and never
// waits on. Each row runs a small DOS program and compares what it reports and what its folder
// holds as soon as it has ended, the machine still there.
class TestDosFiles : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void fileServices_data();
    void fileServices();
};

void TestDosFiles::initTestCase()
{
    if (QStandardPaths::findExecutable("nasm").isEmpty())
        QSKIP("nasm is not installed (package nasm)");
}

void TestDosFiles::fileServices_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<TFiles>("files");
    QTest::addColumn<QStringList>("readOnly");
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("output");
    QTest::addColumn<TDosStopReason>("reason");
    QTest::addColumn<TFiles>("written");
    QTest::addColumn<QByteArray>("screen");

    const auto ended = TDosStopReason::Ended;
    QTest::newRow("open for writing keeps the file")
        << "append.asm" << QStringList() << TFiles{{"LOG.TXT", "first line\r\n"}} << QStringList() << QByteArray()
        << QByteArray("- - - - ") << ended << TFiles{{"LOG.TXT", "First line\r\nsecond line\r\n"}} << QByteArray();
    const TFiles readOnly{{"RO.TXT", "keep"}, {"OTHER.TXT", "other"}};
    QTest::newRow("read-only on the host") << "rdonly.asm" << QStringList() << readOnly << QStringList{"RO.TXT"} << QByteArray()
                                           << QByteArray("r - r 5 5 5 5 5 - keep") << ended << readOnly << QByteArray();
    const TFiles deviceFolder{{"SUB", FolderMark}, {"FILE.TXT", "file"}};
    QTest::newRow("device names") << "devices.asm" << QStringList() << deviceFolder << QStringList() << QByteArray("typed\r")
                                  << QByteArray("- - - 0 - 5 - 6 - 5 5 - 5 5 - typed\r\n- 7 2 5 ") << ended << deviceFolder
                                  << QByteArray();
    QTest::newRow("CON writes the screen") << "console.asm" << QStringList() << TFiles() << QStringList() << QByteArray()
                                           << QByteArray("- - - - - - - - - - ") << ended << TFiles()
                                           << QByteArray("Written to a device");
    const TFiles leftOpen{{"END.TXT", "twelve bytes"}};
    const std::pair<const char*, TDosStopReason> endings[] = {
        {"", ended}, {"BY_INT20", ended}, {"BY_AH00", ended},
        {"BY_UNSUPPORTED", TDosStopReason::Unsupported}, {"BY_DIVIDE", TDosStopReason::Fault}};
    for (const auto& [ending, reason] : endings) {
        const QStringList options = *ending ? QStringList{QStringLiteral("-D") + ending} : QStringList();
        QTest::addRow("file left open, ended %s", *ending ? ending : "by AH=4Ch")
            << "leftopen.asm" << options << TFiles() << QStringList() << QByteArray() << QByteArray() << reason << leftOpen
            << QByteArray();
    }
    const TFiles fifo{{"PIPE", FifoMark}};
    QTest::newRow("FIFO no one writes") << "fifo.asm" << QStringList() << fifo << QStringList() << QByteArray()
                                        << QByteArray("2 2 2 5 2 2 2 ") << ended << fifo << QByteArray();
    const QByteArray deepest = QByteArray("12345678") + QByteArray("\\12345678").repeated(6);
    QTest::newRow("current folder") << "folders.asm" << QStringList() << DeepFolders("12345678") << QStringList()
                                    << QByteArray() << "- - - - - - - 3 - " + deepest + " 5 5 5 5 - " << ended
                                    << DeepFolders("RENAMED") << QByteArray();
}

void TestDosFiles::fileServices()
{
    QFETCH(QString, source);
    QFETCH(QStringList, options);
    QFETCH(TFiles, files);
    QFETCH(QStringList, readOnly);
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, output);
    QFETCH(TDosStopReason, reason);
    QFETCH(TFiles, written);
    QFETCH(QByteArray, screen);

    QTemporaryDir folder;
    QVERIFY2(PrepareFolder(folder, source, Program, files, options).isEmpty(), qPrintable(source));
    for (const QString& name : readOnly)
        QVERIFY(QFile::setPermissions(folder.filePath(name), QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    TDosMachine machine;
    std::future<TMachineRun> running =
        std::async(std::launch::async, [&] { return RunOnMachine(machine, folder.filePath(Program), input); });
    // A program of a few instructions ends at once; one that has not ended after a minute is
    // held by the host.
    if (running.wait_for(std::chrono::minutes(1)) != std::future_status::ready) {
        FreeFifos(folder, files);
        QFAIL("The program did not end: a file service waits on the host");
    }
    const TMachineRun run = running.get();
    QCOMPARE(run.Stop.Reason, reason);
    QCOMPARE(run.Output, output);
    QCOMPARE(FolderFiles(folder.path(), Program), written);
    QVERIFY(machine.ReadMemory(0xB8000, 80 * 25 * 2).contains(TextCells(screen, 0x07)));
}

QTEST_GUILESS_MAIN(TestDosFiles)
#include "tst_dosfiles.moc"
