/*
 * Wraps the xdotool command-line program so that end-to-end tests can find, measure, click and
 * type into the X windows of another process. Every action goes through Run, which starts xdotool,
 * waits for it and turns a timeout or a nonzero exit into an empty string, so callers see failure
 * only as empty output. The window ids that WaitForWindow returns are the strings the other
 * functions hand back to xdotool. Keys and Type first focus the window with --sync, so the input
 * goes to that window.
 */
#include "XDriver.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

namespace XDriver {

QString Run(const QStringList& arguments)
{
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), arguments);
    // A run that is still going after 10 seconds, or that exits with a nonzero code, counts as
    // failed, and its output is dropped.
    if (!xdotool.waitForFinished(10000) || xdotool.exitCode() != 0)
        return QString();
    return QString::fromLocal8Bit(xdotool.readAllStandardOutput()).trimmed();
}

QString WaitForWindow(const QString& pattern, int timeoutMs)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < timeoutMs) {
        const QString found = Run({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                   pattern});
        if (!found.isEmpty())
            return found.split(u'\n').constFirst();
        // Polls every 100 ms until the deadline.
        QThread::msleep(100);
    }
    return QString();
}

QRect Geometry(const QString& window)
{
    const QString shell = Run({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), window});
    QRect geometry;
    // Matches each NAME=number line of the --shell output and ignores names other than the four
    // below. An empty output leaves the default null QRect.
    static const QRegularExpression line(QStringLiteral("^(\\w+)=(-?\\d+)$"), QRegularExpression::MultilineOption);
    for (auto match = line.globalMatch(shell); match.hasNext();) {
        const auto m = match.next();
        const int value = m.captured(2).toInt();
        // moveLeft and moveTop keep the size, and setWidth and setHeight keep the top-left corner,
        // so the lines may come in any order.
        if (m.captured(1) == u"X")
            geometry.moveLeft(value);
        else if (m.captured(1) == u"Y")
            geometry.moveTop(value);
        else if (m.captured(1) == u"WIDTH")
            geometry.setWidth(value);
        else if (m.captured(1) == u"HEIGHT")
            geometry.setHeight(value);
    }
    return geometry;
}

void Click(const QString& window, const QPoint& point)
{
    Run({QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(point.x()),
         QString::number(point.y())});
    // The click goes to wherever the pointer now is, which the mousemove above has placed relative
    // to the window.
    Run({QStringLiteral("click"), QStringLiteral("1")});
}

void Keys(const QString& window, const QStringList& keys)
{
    Run({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    Run(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("50")} + keys);
}

void Type(const QString& window, const QString& text)
{
    Run({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    Run({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"), text});
}

bool MenuShows(const QString& window)
{
    QStringList windows = Run({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--class"),
                               QStringLiteral("^norvel$")})
                              .split(u'\n', Qt::SkipEmptyParts);
    // With the main window removed, any other visible window of the program counts as an open
    // menu.
    windows.removeAll(window);
    return !windows.isEmpty();
}

} // namespace XDriver
