/*
 * Starts the real workbench with empty settings and work folders, checks that its window comes up
 * 640 by 480, then picks the letter x from the File menu and expects the process to end normally
 * with exit code 0.
 */
#include "XDriver.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// Starts the real workbench on an empty settings folder and closes it from its File menu.
class TestStartup : public QObject {
    Q_OBJECT

private slots:
    void opensNorvelAt640By480AndExits();
};

void TestStartup::opensNorvelAt640By480AndExits()
{
    QTemporaryDir config;
    QTemporaryDir work;
    QProcess norvel;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The settings are read from this empty folder, so nothing saved by an earlier run can change
    // the window.
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    norvel.setProcessEnvironment(environment);
    norvel.setWorkingDirectory(work.path());
    norvel.start(QStringLiteral(NORVEL_BINARY), {});
    QVERIFY(norvel.waitForStarted());

    const QString window = XDriver::WaitForWindow(QStringLiteral("^Norvel$"));
    QVERIFY2(!window.isEmpty(), "no window titled Norvel appeared");
    QCOMPARE(XDriver::Geometry(window).size(), QSize(640, 480));

    XDriver::Keys(window, {QStringLiteral("alt+f")});
    QTRY_VERIFY_WITH_TIMEOUT(XDriver::MenuShows(window), 120000);
    // The key goes to whatever has focus, which is why the menu must show first.
    XDriver::Run({QStringLiteral("key"), QStringLiteral("x")});
    QVERIFY(norvel.waitForFinished(120000));
    QCOMPARE(norvel.exitStatus(), QProcess::NormalExit);
    QCOMPARE(norvel.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestStartup)
#include "tst_startup.moc"
