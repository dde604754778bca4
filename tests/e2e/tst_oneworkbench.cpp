#include "IniFile.h"
#include "XDriver.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstring>
#include <memory>

#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

// One workbench for each desktop: later starts of the real program hand their files to the one
// running, unless told to start another.
class TestOneWorkbench : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void laterStartsHandOverTheirFiles_data();
    void laterStartsHandOverTheirFiles();
    void newInstanceRunsBeside();
    void deadWorkbenchIsTakenOver();
    void twoStartsAtOnceEndAsOne();
    void strangersSocketAtTheDoorIsTakenOver();

private:
    // Starts the program in Folder (the work folder when empty) with Arguments.
    QProcess* Start(const QStringList& arguments, const QString& folder = QString());
    // Starts a workbench and waits for its window; returns it, or null when no window came.
    QProcess* StartWorkbench(const QStringList& arguments = {});
    // The files the settings file names as opened last, newest first.
    QStringList RecentFiles() const;
    int NorvelWindows() const;
    QString Work(const QString& name) const { return QDir(work_->path()).filePath(name); }

    std::unique_ptr<QTemporaryDir> config_;
    std::unique_ptr<QTemporaryDir> work_;
    // The runtime folder of the test's workbenches, apart from those of other tests.
    std::unique_ptr<QTemporaryDir> runtime_;
    std::vector<std::unique_ptr<QProcess>> started_;
};

void TestOneWorkbench::init()
{
    config_ = std::make_unique<QTemporaryDir>();
    work_ = std::make_unique<QTemporaryDir>();
    runtime_ = std::make_unique<QTemporaryDir>();
}

// Workbenches are ended as a crash would end them: the next test's first start takes over what
// they left.
void TestOneWorkbench::cleanup()
{
    for (const auto& process : started_) {
        process->kill();
        process->waitForFinished();
    }
    started_.clear();
    QTRY_COMPARE_WITH_TIMEOUT(NorvelWindows(), 0, 60000);
}

QProcess* TestOneWorkbench::Start(const QStringList& arguments, const QString& folder)
{
    auto process = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config_->path());
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime_->path());
    process->setProcessEnvironment(environment);
    process->setWorkingDirectory(folder.isEmpty() ? work_->path() : folder);
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->start(QStringLiteral(NORVEL_BINARY), arguments);
    started_.push_back(std::move(process));
    return started_.back()->waitForStarted() ? started_.back().get() : nullptr;
}

// A workbench that cannot reach the X server (Xvfb on a busy machine refuses a connection now
// and then) ends before its window shows; it is started again, as a user would.
QProcess* TestOneWorkbench::StartWorkbench(const QStringList& arguments)
{
    for (int attempt = 0; attempt < 3; ++attempt) {
        const int before = NorvelWindows();
        QProcess* workbench = Start(arguments);
        const bool settled = workbench && QTest::qWaitFor([&] {
            return NorvelWindows() > before || workbench->state() == QProcess::NotRunning;
        }, 120000);
        if (!settled)
            return nullptr;
        if (workbench->state() == QProcess::Running)
            return workbench;
        qWarning("the workbench ended with status %d before its window showed", workbench->exitCode());
    }
    return nullptr;
}

QStringList TestOneWorkbench::RecentFiles() const
{
    const TIniFile file(QDir(config_->path()).filePath(QStringLiteral("Norvel.ini")));
    QStringList names;
    for (const char* key : {"File1", "File2", "File3", "File4"})
        names << file.ReadString(QStringLiteral("Recent Files"), QString::fromLatin1(key), QString());
    names.removeAll(QString());
    return names;
}

int TestOneWorkbench::NorvelWindows() const
{
    const QString found = XDriver::Run({QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                        QStringLiteral("--name"), QStringLiteral("^Norvel$")});
    return int(found.split(u'\n', Qt::SkipEmptyParts).size());
}

void TestOneWorkbench::laterStartsHandOverTheirFiles_data()
{
    QTest::addColumn<QStringList>("first");     // the running workbench's files
    QTest::addColumn<QString>("folder");        // where the later start runs, in the work folder
    QTest::addColumn<QStringList>("arguments"); // of the later start
    QTest::addColumn<QStringList>("recent");    // then named by the settings file, in the work folder
    QTest::newRow("a file") << QStringList{} << "" << QStringList{"a.asm"} << QStringList{"a.asm"};
    QTest::newRow("a relative name from another folder")
        << QStringList{} << "sub" << QStringList{"b.asm"} << QStringList{"sub/b.asm"};
    QTest::newRow("blanks, % and letters beyond ASCII")
        << QStringList{} << "" << QStringList{"my file 100% \u00e9t\u00e9.asm"}
        << QStringList{"my file 100% \u00e9t\u00e9.asm"};
    QTest::newRow("an option-like name after --") << QStringList{} << "" << QStringList{"--", "-odd.asm"}
                                                  << QStringList{"-odd.asm"};
    QTest::newRow("a file already open comes forward")
        << QStringList{"a.asm", "sub/b.asm"} << "" << QStringList{"a.asm"} << QStringList{"a.asm", "sub/b.asm"};
}

void TestOneWorkbench::laterStartsHandOverTheirFiles()
{
    QFETCH(QStringList, first);
    QFETCH(QString, folder);
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, recent);
    QVERIFY(QDir(work_->path()).mkdir(QStringLiteral("sub")));
    for (const QString& name : {"a.asm", "sub/b.asm", "my file 100% \u00e9t\u00e9.asm", "-odd.asm"})
        QVERIFY(QFile(Work(name)).open(QIODevice::WriteOnly));
    QVERIFY(StartWorkbench(first));
    if (!first.isEmpty())
        QTRY_COMPARE_WITH_TIMEOUT(RecentFiles().size(), first.size(), 60000);

    QProcess* later = Start(arguments, Work(folder));
    QVERIFY(later);
    QVERIFY(later->waitForFinished(60000));
    QCOMPARE(later->exitStatus(), QProcess::NormalExit);
    QCOMPARE(later->exitCode(), 0);
    for (QString& name : recent)
        name = Work(name);
    QTRY_COMPARE_WITH_TIMEOUT(RecentFiles(), recent, 60000);
    QCOMPARE(NorvelWindows(), 1);
}

void TestOneWorkbench::newInstanceRunsBeside()
{
    QVERIFY(StartWorkbench());
    for (const QString& option : {"-n", "--new-instance"}) {
        QProcess* another = StartWorkbench({option});
        QVERIFY2(another, qPrintable(option));
        QCOMPARE(another->state(), QProcess::Running);
    }
    QCOMPARE(NorvelWindows(), 3);
}

void TestOneWorkbench::deadWorkbenchIsTakenOver()
{
    QProcess* dead = StartWorkbench();
    QVERIFY(dead);
    ::kill(pid_t(dead->processId()), SIGKILL);
    QVERIFY(dead->waitForFinished());
    QTRY_COMPARE_WITH_TIMEOUT(NorvelWindows(), 0, 60000);

    QVERIFY(QFile(Work("a.asm")).open(QIODevice::WriteOnly));
    QProcess* successor = StartWorkbench({"a.asm"});
    QVERIFY(successor);
    QTRY_COMPARE_WITH_TIMEOUT(RecentFiles(), QStringList{Work("a.asm")}, 60000);
    QProcess* later = Start({});
    QVERIFY(later && later->waitForFinished(60000));
    QCOMPARE(later->exitCode(), 0);
    QCOMPARE(successor->state(), QProcess::Running);
}

void TestOneWorkbench::twoStartsAtOnceEndAsOne()
{
    QVERIFY(QFile(Work("x.asm")).open(QIODevice::WriteOnly));
    QVERIFY(QFile(Work("y.asm")).open(QIODevice::WriteOnly));
    QProcess* one = Start({"x.asm"});
    QProcess* other = Start({"y.asm"});
    QVERIFY(one && other);
    QTRY_VERIFY_WITH_TIMEOUT(one->state() == QProcess::NotRunning || other->state() == QProcess::NotRunning, 60000);
    QProcess* ended = one->state() == QProcess::NotRunning ? one : other;
    QCOMPARE(ended->exitCode(), 0);
    QTRY_COMPARE_WITH_TIMEOUT(RecentFiles().size(), 2, 60000);
    QCOMPARE(NorvelWindows(), 1);
    QCOMPARE((one == ended ? other : one)->state(), QProcess::Running);
}

namespace {

// Listens at Path as the user "nobody", in a child process, answering every visitor as a
// workbench would; returns the child once it listens, or 0.
pid_t PlantStrangersDoor(const QString& path)
{
    const int door = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.toLocal8Bit().constData(), sizeof address.sun_path - 1);
    int ready[2];
    if (door < 0 || ::bind(door, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::pipe(ready) != 0)
        return 0;
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setuid(65534) != 0 || ::listen(door, 8) != 0)
            ::_exit(1);
        (void)!::write(ready[1], "1", 1);
        for (;;) {
            const int visitor = ::accept(door, nullptr, nullptr);
            char message[4096];
            (void)!::read(visitor, message, sizeof message);
            (void)!::write(visitor, "1", 1);
            ::close(visitor);
        }
    }
    ::close(door);
    ::close(ready[1]);
    char answer = 0;
    const bool listening = child > 0 && ::read(ready[0], &answer, 1) == 1;
    ::close(ready[0]);
    return listening ? child : 0;
}

} // namespace

// A socket of another user at the door's path gets no file names: the start takes the door over.
void TestOneWorkbench::strangersSocketAtTheDoorIsTakenOver()
{
    if (::getuid() != 0)
        QSKIP("only the superuser can listen as another user here");
    QProcess* first = StartWorkbench();
    QVERIFY(first);
    const QStringList sockets = QDir(runtime_->path()).entryList({QStringLiteral("norvel-*")}, QDir::System);
    QCOMPARE(sockets.size(), 1);
    const QString door = QDir(runtime_->path()).filePath(sockets.first());
    first->kill();
    QVERIFY(first->waitForFinished());
    QTRY_COMPARE_WITH_TIMEOUT(NorvelWindows(), 0, 60000);
    QVERIFY(QFile::remove(door));
    const pid_t stranger = PlantStrangersDoor(door);
    QVERIFY(stranger > 0);

    QVERIFY(QFile(Work("a.asm")).open(QIODevice::WriteOnly));
    QProcess* start = StartWorkbench({"a.asm"});
    ::kill(stranger, SIGKILL);
    ::waitpid(stranger, nullptr, 0);
    QVERIFY(start);
    QTRY_COMPARE_WITH_TIMEOUT(RecentFiles(), QStringList{Work("a.asm")}, 60000);
}

QTEST_GUILESS_MAIN(TestOneWorkbench)
#include "tst_oneworkbench.moc"
