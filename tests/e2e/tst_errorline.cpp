#include "XDriver.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

// The real workbench, under a window manager, with a stand-in assembler that finds an error:
// the console it starts minimised comes up, and a double click on the error shows the line.
class TestErrorLine : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void doubleClickOnErrorShowsTheSourceLine();

private:
    void WriteFile(const QString& name, const QByteArray& content, bool executable = false);
    QString CopySelection(const QString& window);
    static bool WindowManagerRuns();
    void DoubleClick(const QString& window, const QPoint& point);
    int LightsTop();
    void ClickButton(int lightsTop, int top);

    QTemporaryDir config_;
    QTemporaryDir work_;
    QProcess windowManager_;
    QProcess norvel_;
    QString window_;
};

void TestErrorLine::WriteFile(const QString& name, const QByteArray& content, bool executable)
{
    QFile file(work_.filePath(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    if (executable)
        file.setPermissions(file.permissions() | QFile::ExeOwner);
}

void TestErrorLine::initTestCase()
{
    // A minimised window stays out of sight only where a window manager keeps it so.
    windowManager_.start(QStringLiteral("openbox"), {});
    QVERIFY2(windowManager_.waitForStarted(), "openbox is needed to minimise windows");
    QTRY_VERIFY_WITH_TIMEOUT(WindowManagerRuns(), 10000);
    WriteFile(QStringLiteral("hello.asm"), "org 100h\r\nmov ah, 9\r\nmov dx msg\r\nint 21h\r\nret\r\n");
    // Several copies of the error line fill the top of the console, where the test clicks.
    WriteFile(QStringLiteral("asm.sh"),
              "#!/bin/sh\nfor i in 1 2 3 4 5 6; do echo \"$1:3: error: comma, colon or end of line expected\"; "
              "done\nexit 1\n",
              true);
    QFile ini(config_.filePath(QStringLiteral("Norvel.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[Command Lines]\nAssembler=" + work_.filePath(QStringLiteral("asm.sh")).toUtf8()
              + "\n[Position]\nLeft=0\nTop=0\n");
    ini.close();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config_.path());
    norvel_.setProcessEnvironment(environment);
    norvel_.setWorkingDirectory(work_.path());
    norvel_.start(QStringLiteral(NORVEL_BINARY), {});
    QVERIFY(norvel_.waitForStarted());
    window_ = XDriver::WaitForWindow(QStringLiteral("^Norvel$"));
    QVERIFY(!window_.isEmpty());
}

void TestErrorLine::cleanupTestCase()
{
    norvel_.kill();
    norvel_.waitForFinished();
    windowManager_.kill();
    windowManager_.waitForFinished();
}

// A window manager announces itself on the root window once it manages windows.
bool TestErrorLine::WindowManagerRuns()
{
    QProcess xprop;
    xprop.start(QStringLiteral("xprop"), {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")});
    xprop.waitForFinished();
    return xprop.readAllStandardOutput().contains("window id");
}

// Where the first light starts on the screen, or -1 before the first tick has lit it.
int TestErrorLine::LightsTop()
{
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(window_.toULongLong()).toImage();
    for (int y = 0; y < shot.height(); ++y) {
        const QRgb colour = shot.pixel(12, y) & 0xFFFFFF;
        if (colour == 0xFF0000 || colour == 0x00FF00)
            return y;
    }
    return -1;
}

// Clicks the panel's button at Top, the lights lying 296 pixels below the panel's top.
void TestErrorLine::ClickButton(int lightsTop, int top)
{
    XDriver::Click(window_, QPoint(35, lightsTop - 296 + top + 10));
}

void TestErrorLine::DoubleClick(const QString& window, const QPoint& point)
{
    XDriver::Run({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(point.x()),
                  QString::number(point.y())});
    XDriver::Run({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
                  QStringLiteral("80"), QStringLiteral("1")});
}

QString TestErrorLine::CopySelection(const QString& window)
{
    QApplication::clipboard()->clear();
    XDriver::Keys(window, {QStringLiteral("ctrl+c")});
    QTest::qWait(300);
    return QApplication::clipboard()->text();
}

void TestErrorLine::doubleClickOnErrorShowsTheSourceLine()
{
    int lights = -1;
    QTRY_VERIFY_WITH_TIMEOUT((lights = LightsTop()) > 0, 10000);

    XDriver::Keys(window_, {QStringLiteral("ctrl+o")});
    const QString dialog = XDriver::WaitForWindow(QStringLiteral("^Open$"));
    QVERIFY(!dialog.isEmpty());
    XDriver::Type(dialog, work_.filePath(QStringLiteral("hello.asm")));
    XDriver::Keys(dialog, {QStringLiteral("Return")});
    // The dialog's completion list can outlive it and take the next click: spend that click on
    // the status bar.
    XDriver::Click(window_, QPoint(100, 470));
    // Asm is enabled by the next tick; until then a click does nothing.
    QString console;
    for (int tries = 0; tries < 15 && console.isEmpty(); ++tries) {
        ClickButton(lights, 45);
        console = XDriver::WaitForWindow(QStringLiteral("asm\\.sh.*\\[exit 1\\]$"), 1000);
    }
    QVERIFY2(!console.isEmpty(), "the failed assembler's console did not come up");

    // The console may still be moving into place when its title first shows: a double click that
    // lands elsewhere is given again, as a user would. Each try takes real time, so the wait is
    // bounded by the clock rather than by a count of tries.
    QElapsedTimer waited;
    waited.start();
    // The jump leaves the caret at the start of the line, nothing selected: Shift+End selects
    // the line.
    QString selected;
    do {
        // The workbench came up over the console at the last try; the console is brought back up.
        XDriver::Run({QStringLiteral("windowraise"), console});
        DoubleClick(console, QPoint(60, 40));
        XDriver::Keys(window_, {QStringLiteral("shift+End")});
        selected = CopySelection(window_);
    } while (selected != u"mov dx msg" && waited.elapsed() < 20000);
    QCOMPARE(selected, QStringLiteral("mov dx msg"));
}

QTEST_MAIN(TestErrorLine)
#include "tst_errorline.moc"
