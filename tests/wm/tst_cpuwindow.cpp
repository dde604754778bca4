#include "CpuPanes.h"
#include "CpuWindow.h"
#include "DebugCommands.h"
#include "DebugDriver.h"
#include "GdbSession.h"
#include "MDIEdit.h"
#include "MDIFrame.h"

#include <QMdiArea>
#include <QScreen>
#include <QtTest>

// The CPU window at its opening size, on a 1024x768 screen with a window manager: every general
// register, the instruction pointer and all nine flags in view without scrolling.
class TestCpuWindow : public QObject {
    Q_OBJECT

private slots:
    void everythingInViewAtOpeningSize();
};

namespace {

// Whether the item's cell is wholly on the screen: inside its table's viewport, the MDI area's
// viewport and the screen.
bool InView(const QTableWidget* table, const QTableWidgetItem* item, const QMdiArea* area)
{
    const QRect cell = table->visualItemRect(item);
    const QRect onScreen(table->viewport()->mapToGlobal(cell.topLeft()), cell.size());
    const QRect areaOnScreen(area->viewport()->mapToGlobal(QPoint(0, 0)), area->viewport()->size());
    return table->viewport()->rect().contains(cell) && areaOnScreen.contains(onScreen)
        && table->screen()->availableGeometry().contains(onScreen);
}

// Whether the screenshot shows text (dark pixels) where the cell is.
bool ShowsText(const QImage& shot, const QTableWidget* table, const QTableWidgetItem* item)
{
    const QRect cell = table->visualItemRect(item);
    const QRect onScreen(table->viewport()->mapToGlobal(cell.topLeft()), cell.size());
    for (int y = onScreen.top(); y <= onScreen.bottom(); ++y) {
        for (int x = onScreen.left(); x <= onScreen.right(); ++x) {
            if (shot.valid(x, y) && qGray(shot.pixel(x, y)) < 96)
                return true;
        }
    }
    return false;
}

} // namespace

void TestCpuWindow::everythingInViewAtOpeningSize()
{
    QCOMPARE(QGuiApplication::primaryScreen()->size(), QSize(1024, 768));
    TDebugDriver d;
    TEditForm* editor = d.OpenSample(QStringLiteral("steps32.asm"));
    QVERIFY(editor);
    QVERIFY2(d.RunToBreakpoint(editor, 5), qPrintable(d.Status()));
    TCpuWindow* cpu = d.Frame()->Debug->CpuWindow();
    QVERIFY(cpu);
    QTRY_VERIFY(cpu->isVisible());
    const QMdiArea* area = d.Frame()->MDIArea;
    auto outOfView = [cpu, area]() {
        QStringList missing;
        QTableWidget* registers = cpu->RegistersPane->Table;
        for (const char* name : {"EAX", "EBX", "ECX", "EDX", "ESI", "EDI", "EBP", "ESP", "EIP", "EFLAGS"}) {
            const QList<QTableWidgetItem*> found = registers->findItems(QString::fromLatin1(name), Qt::MatchExactly);
            if (found.isEmpty() || !InView(registers, registers->item(found.first()->row(), 1), area))
                missing += QString::fromLatin1(name);
        }
        for (int row = 0; row < cpu->FlagsPane->rowCount(); ++row) {
            if (!InView(cpu->FlagsPane, cpu->FlagsPane->item(row, 1), area))
                missing += cpu->FlagsPane->item(row, 0)->text();
        }
        return missing;
    };
    // The workbench grows to hold the window; the window manager takes its time.
    QTest::qWaitFor([&]() { return outOfView().isEmpty(); }, 5000);
    QCOMPARE(cpu->FlagsPane->rowCount(), 9);
    // The screenshot shows what a learner sees: the last register and flag drawn on the screen.
    QTableWidget* registers = cpu->RegistersPane->Table;
    const QList<QTableWidgetItem*> eflags = registers->findItems(QStringLiteral("EFLAGS"), Qt::MatchExactly);
    QVERIFY(!eflags.isEmpty());
    QImage shot;
    const bool drawn = QTest::qWaitFor([&]() {
        shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        return ShowsText(shot, registers, registers->item(eflags.first()->row(), 1))
            && ShowsText(shot, cpu->FlagsPane, cpu->FlagsPane->item(8, 0));
    }, 5000);
    shot.save(QCoreApplication::applicationDirPath() + QStringLiteral("/cpuwindow.png"));
    QVERIFY(drawn);
    QVERIFY2(outOfView().isEmpty(), qPrintable(QStringLiteral("out of view: ") + outOfView().join(u' ')));
}

QTEST_MAIN(TestCpuWindow)
#include "tst_cpuwindow.moc"
