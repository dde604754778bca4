#include "XDriver.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QtTest>

// The real workbench with stand-in tools: open a source, assemble, link, run, view the listing
// and clean up, watching the lights change on the screen.
class TestTypicalRoad : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void assembleLinkRunListAndUnMake();

private:
    QString Lights();
    void ClickButton(int top);
    void MoveAside(const QString& console);
    QString CopyFocusedText(const QString& window);
    void WriteTool(const QString& name, const QByteArray& body);

    QTemporaryDir config_;
    QTemporaryDir work_;
    QProcess norvel_;
    QString window_;
    int menuBarHeight_ = -1;
};

void TestTypicalRoad::WriteTool(const QString& name, const QByteArray& body)
{
    QFile tool(work_.filePath(name));
    QVERIFY(tool.open(QIODevice::WriteOnly));
    tool.write("#!/bin/sh\n" + body);
    tool.close();
    tool.setPermissions(tool.permissions() | QFile::ExeOwner);
}

void TestTypicalRoad::initTestCase()
{
    // The assembler writes the object, listing and cross-reference files; the linker writes the
    // program (which prints a line) and the map.
    WriteTool(QStringLiteral("asm.sh"), "b=\"${1%.*}\"\necho obj > \"$b.obj\"\n"
                                        "printf 'LISTING OF %s\\n' \"$1\" > \"$b.lst\"\necho xrf > \"$b.xrf\"\n");
    WriteTool(QStringLiteral("link.sh"), "printf '#!/bin/sh\\necho Hello from the program\\n' > \"$1.exe\"\n"
                                         "chmod +x \"$1.exe\"\necho map > \"$1.map\"\n");
    QFile source(work_.filePath(QStringLiteral("hello.asm")));
    QVERIFY(source.open(QIODevice::WriteOnly));
    source.write("mov ax, 4c00h\r\nint 21h\r\n");
    source.close();
    QFile ini(config_.filePath(QStringLiteral("Norvel.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[Command Lines]\nAssembler=" + work_.filePath(QStringLiteral("asm.sh")).toUtf8()
              + "\nLinker=" + work_.filePath(QStringLiteral("link.sh")).toUtf8()
              + "\n[Selects]\nDelObj=1\n[Position]\nLeft=0\nTop=0\n");
    ini.close();

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config_.path());
    norvel_.setProcessEnvironment(environment);
    norvel_.setWorkingDirectory(work_.path());
    norvel_.start(QStringLiteral(NORVEL_BINARY), {});
    QVERIFY(norvel_.waitForStarted());
    window_ = XDriver::WaitForWindow(QStringLiteral("^Norvel$"));
    QVERIFY(!window_.isEmpty());
    QTRY_COMPARE_WITH_TIMEOUT(Lights(), QStringLiteral("RRRRRR"), 10000);
}

void TestTypicalRoad::cleanupTestCase()
{
    norvel_.kill();
    norvel_.waitForFinished();
}

// The six lights, top to bottom, as R (red) or G (lime), read off the screen; it also finds
// where the button panel starts below the menu bar.
QString TestTypicalRoad::Lights()
{
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(window_.toULongLong()).toImage();
    const auto colourAt = [&shot](int y) { return shot.pixel(12, y) & 0xFFFFFF; };
    int top = 0;
    while (top < shot.height() && colourAt(top) != 0xFF0000 && colourAt(top) != 0x00FF00)
        ++top;
    if (top == shot.height())
        return QString();
    menuBarHeight_ = top - 296;
    QString lights;
    for (int light = 0; light < 6; ++light) {
        const QRgb colour = colourAt(top + 16 * light + 8);
        lights += colour == 0x00FF00 ? u'G' : colour == 0xFF0000 ? u'R' : u'?';
    }
    return lights;
}

void TestTypicalRoad::ClickButton(int top)
{
    XDriver::Click(window_, QPoint(35, menuBarHeight_ + top + 10));
}

// Without a window manager a minimised console still shows: move it off the workbench.
void TestTypicalRoad::MoveAside(const QString& console)
{
    XDriver::Run({QStringLiteral("windowmove"), console, QStringLiteral("700"), QStringLiteral("0")});
}

QString TestTypicalRoad::CopyFocusedText(const QString& window)
{
    QApplication::clipboard()->clear();
    XDriver::Keys(window, {QStringLiteral("ctrl+a"), QStringLiteral("ctrl+c")});
    QTest::qWait(300);
    return QApplication::clipboard()->text();
}

void TestTypicalRoad::assembleLinkRunListAndUnMake()
{
    QVERIFY(menuBarHeight_ > 0);
    ClickButton(20); // Open
    const QString dialog = XDriver::WaitForWindow(QStringLiteral("^Open$"));
    QVERIFY(!dialog.isEmpty());
    XDriver::Type(dialog, work_.filePath(QStringLiteral("hello.asm")));
    XDriver::Keys(dialog, {QStringLiteral("Return")});
    QTest::qWait(700);
    // Without a window manager the dialog's completion list can outlive it and take the next
    // click: spend that click on the status bar.
    XDriver::Click(window_, QPoint(100, 470));

    ClickButton(45); // Asm
    MoveAside(XDriver::WaitForWindow(QStringLiteral("asm\\.sh")));
    QTRY_COMPARE_WITH_TIMEOUT(Lights(), QStringLiteral("GRGGRR"), 10000);
    ClickButton(65); // Link
    MoveAside(XDriver::WaitForWindow(QStringLiteral("link\\.sh")));
    QTRY_COMPARE_WITH_TIMEOUT(Lights(), QStringLiteral("GGGGGR"), 10000);

    ClickButton(105); // Run
    const QString console = XDriver::WaitForWindow(QStringLiteral("hello\\.exe"));
    QVERIFY(!console.isEmpty());
    MoveAside(console);
    QTest::qWait(500);
    XDriver::Keys(console, {QStringLiteral("shift+Tab")});
    QTRY_VERIFY_WITH_TIMEOUT(CopyFocusedText(console).contains(QStringLiteral("Hello from the program")), 10000);

    ClickButton(150); // List File
    QTest::qWait(500);
    QTRY_VERIFY_WITH_TIMEOUT(CopyFocusedText(window_).contains(QStringLiteral("LISTING OF")), 10000);

    ClickButton(125); // UnMake
    QTRY_COMPARE_WITH_TIMEOUT(Lights(), QStringLiteral("RRRRRR"), 10000);
}

QTEST_MAIN(TestTypicalRoad)
#include "tst_typicalroad.moc"
