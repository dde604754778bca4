/*
 * Lists the shown consoles in a menu and brings one up, either the one chosen or the latest; it
 * also walks the latest tool console's source lines. Each of these asks TConsoleWindow which
 * consoles are shown and which was started last.
 */
#include "ConsoleMenu.h"

#include "ConsoleWindow.h"

#include <QMenu>
#include <QPointer>
#include <algorithm>

namespace {

void ShowConsole(TConsoleWindow* console)
{
    console->ShowNormally();
    console->activateWindow();
}

} // namespace

namespace ConsoleMenu {

void AddConsoleItems(QMenu* menu, int firstNumber)
{
    QList<TConsoleWindow*> consoles = TConsoleWindow::Shown();
    // The items are ordered by title in locale order, so their numbers follow that order: with
    // firstNumber 3, the first title gets "&3".
    std::sort(consoles.begin(), consoles.end(), [](const TConsoleWindow* a, const TConsoleWindow* b) {
        return a->windowTitle().localeAwareCompare(b->windowTitle()) < 0;
    });
    if (!consoles.isEmpty())
        menu->addSeparator();
    int number = firstNumber;
    for (TConsoleWindow* console : consoles) {
        QAction* item = menu->addAction(QStringLiteral("&%1 %2").arg(number++).arg(console->windowTitle()));
        // Console is the connection's context, so the connection goes away when that console is
        // deleted.
        QObject::connect(item, &QAction::triggered, console, [console]() { ShowConsole(console); });
    }
}

void ShowLatestConsole()
{
    if (TConsoleWindow* console = TConsoleWindow::Latest())
        ShowConsole(console);
}

bool ChooseNextError(bool forward)
{
    TConsoleWindow* console = TConsoleWindow::LatestTool();
    // This gives false when no tool console is shown.
    return console && console->ChooseNextSourceLine(forward);
}

} // namespace ConsoleMenu
