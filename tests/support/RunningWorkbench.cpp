/*
 * Drives the norvel binary as a separate process through XDriver. Start launches it and waits for
 * its window. Lights reads the panel's lights off a screenshot and also records the menu bar
 * height that ClickButton adds, so Lights must have succeeded before any button is clicked. A
 * console's text is fetched through the clipboard.
 */
#include "RunningWorkbench.h"

#include "XDriver.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QtTest>

TRunningWorkbench::~TRunningWorkbench()
{
    // The process is killed whether or not it has already ended, and is then waited for.
    norvel_.kill();
    norvel_.waitForFinished();
}

bool TRunningWorkbench::Start(const QString& configFolder, const QString& workFolder, const QStringList& environment)
{
    QProcessEnvironment variables = QProcessEnvironment::systemEnvironment();
    variables.insert(QStringLiteral("XDG_CONFIG_HOME"), configFolder);
    for (const QString& pair : environment)
        variables.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
    norvel_.setProcessEnvironment(variables);
    norvel_.setWorkingDirectory(workFolder);
    norvel_.start(QStringLiteral(NORVEL_BINARY), {});
    if (!norvel_.waitForStarted())
        return false;
    window_ = XDriver::WaitForWindow(QStringLiteral("^Norvel$"));
    // Start succeeds only once the lights can be read within ten seconds, which also sets
    // menuBarHeight_.
    return !window_.isEmpty() && QTest::qWaitFor([this] { return !Lights().isEmpty(); }, 10000);
}

// Also finds where the button panel starts below the menu bar.
QString TRunningWorkbench::Lights()
{
    const QImage shot = QGuiApplication::primaryScreen()->grabWindow(window_.toULongLong()).toImage();
    const auto colourAt = [&shot](int y) { return shot.pixel(12, y) & 0xFFFFFF; };
    int top = 0;
    // Scans the pixel column at x = 12 downwards to the first pure red or pure green pixel, which
    // is taken as the top of the lights.
    while (top < shot.height() && colourAt(top) != 0xFF0000 && colourAt(top) != 0x00FF00)
        ++top;
    if (top == shot.height())
        return QString();
    // Example: a first light pixel at y = 316 gives 20, and the six lights are then sampled at y =
    // 324, 340, 356, 372, 388 and 404; any other colour reads as '?'.
    menuBarHeight_ = top - 296;
    QString lights;
    for (int light = 0; light < 6; ++light) {
        const QRgb colour = colourAt(top + 16 * light + 8);
        lights += colour == 0x00FF00 ? u'G' : colour == 0xFF0000 ? u'R' : u'?';
    }
    return lights;
}

void TRunningWorkbench::ClickButton(int top)
{
    // Example: with a menu bar height of 20, Asm (45) clicks at (35, 75).
    XDriver::Click(window_, QPoint(35, menuBarHeight_ + top + 10));
}

void TRunningWorkbench::OpenFile(const QString& path)
{
    ClickButton(Open);
    const QString dialog = XDriver::WaitForWindow(QStringLiteral("^Open$"));
    XDriver::Type(dialog, path);
    XDriver::Keys(dialog, {QStringLiteral("Return")});
    // The pause gives the dialog time to go before the status bar is clicked.
    QTest::qWait(700);
    // Without a window manager the dialog's completion list can outlive it and take the next
    // click: spend that click on the status bar.
    XDriver::Click(window_, QPoint(100, 470));
}

// Without a window manager a minimised console still shows: it is moved off the workbench.
QString TRunningWorkbench::WaitForConsole(const QString& pattern)
{
    const QString console = XDriver::WaitForWindow(pattern);
    // xdotool's windowmove places the console at x 700, y 0.
    XDriver::Run({QStringLiteral("windowmove"), console, QStringLiteral("700"), QStringLiteral("0")});
    return console;
}

QString TRunningWorkbench::ConsoleText(const QString& console)
{
    // Shift+Tab moves the focus inside the console before its text is selected and copied.
    XDriver::Keys(console, {QStringLiteral("shift+Tab")});
    return CopyFocusedText(console);
}

QString TRunningWorkbench::CopyFocusedText(const QString& window)
{
    // The clipboard is cleared first so that old text is not taken for the copy; if no text
    // arrives within two seconds the result is empty.
    QApplication::clipboard()->clear();
    XDriver::Keys(window, {QStringLiteral("ctrl+a"), QStringLiteral("ctrl+c")});
    if (!QTest::qWaitFor([] { return !QApplication::clipboard()->text().isEmpty(); }, 2000))
        return QString();
    return QApplication::clipboard()->text();
}
