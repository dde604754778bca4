#include "CpuPanes.h"
#include "CpuWindow.h"
#include "DebugCommands.h"
#include "DebugDriver.h"
#include "GdbSession.h"
#include "MDIEdit.h"
#include "MDIFrame.h"

#include <QFontDatabase>
#include <QMdiArea>
#include <QScreen>
#include <QtTest>

// The CPU window at its opening size, on a 1024x768 screen with a window manager: every general
// register, the instruction pointer and all nine flags in view without scrolling, for a Linux
// program and for a DOS program (with its segment registers).
class TestCpuWindow : public QObject {
    Q_OBJECT

private slots:
    void everythingInViewAtOpeningSize_data();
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

void TestCpuWindow::everythingInViewAtOpeningSize_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("dosProgram"); // empty for a Linux program
    QTest::addColumn<int>("line");
    QTest::addColumn<QStringList>("names");
    QTest::newRow("Linux, 32 bits") << "steps32.asm" << "" << 5
                                    << QStringList{"EAX", "EBX", "ECX", "EDX", "ESI", "EDI", "EBP", "ESP", "EIP", "EFLAGS"};
    QTest::newRow("DOS, 16 bits") << "stepping.asm" << "STEPPING.COM" << 6
                                  << QStringList{"AX", "BX", "CX", "DX", "SI", "DI", "BP", "SP", "CS", "DS", "ES", "SS", "IP", "FLAGS"};
}

void TestCpuWindow::everythingInViewAtOpeningSize()
{
    QFETCH(QString, source);
    QFETCH(QString, dosProgram);
    QFETCH(int, line);
    QFETCH(QStringList, names);
    QCOMPARE(QGuiApplication::primaryScreen()->size(), QSize(1024, 768));
    qInfo("fixed font: %s", qPrintable(QFontInfo(QFontDatabase::systemFont(QFontDatabase::FixedFont)).family()));
    TDebugDriver d;
    TEditForm* editor = dosProgram.isEmpty() ? d.OpenSample(source) : d.OpenDosProgram(source, dosProgram);
    QVERIFY(editor);
    QVERIFY2(d.RunToBreakpoint(editor, line), qPrintable(d.Status()));
    TCpuWindow* cpu = d.Frame()->Debug->CpuWindow();
    QVERIFY(cpu);
    QTRY_VERIFY(cpu->isVisible());
    const QMdiArea* area = d.Frame()->MDIArea;
    auto outOfView = [cpu, area, names]() {
        QStringList missing;
        QTableWidget* registers = cpu->RegistersPane->Table;
        for (const QString& name : names) {
            const QList<QTableWidgetItem*> found = registers->findItems(name, Qt::MatchExactly);
            if (found.isEmpty() || !InView(registers, registers->item(found.first()->row(), 1), area))
                missing += name;
        }
        for (int row = 0; row < cpu->FlagsPane->rowCount(); ++row) {
            if (!InView(cpu->FlagsPane, cpu->FlagsPane->item(row, 1), area))
                missing += cpu->FlagsPane->item(row, 0)->text();
        }
        return missing;
    };
    // The workbench grows to hold the window; the window manager takes its time.
    (void)QTest::qWaitFor([&]() { return outOfView().isEmpty(); }, 5000);
    QCOMPARE(cpu->FlagsPane->rowCount(), 9);
    // The screenshot shows what a learner sees: the last register and flag drawn on the screen.
    QTableWidget* registers = cpu->RegistersPane->Table;
    const QList<QTableWidgetItem*> eflags = registers->findItems(names.last(), Qt::MatchExactly);
    QVERIFY(!eflags.isEmpty());
    QImage shot;
    const bool drawn = QTest::qWaitFor([&]() {
        shot = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
        return ShowsText(shot, registers, registers->item(eflags.first()->row(), 1))
            && ShowsText(shot, cpu->FlagsPane, cpu->FlagsPane->item(8, 0));
    }, 5000);
    shot.save(QCoreApplication::applicationDirPath() + (dosProgram.isEmpty() ? QStringLiteral("/cpuwindow.png")
                                                                             : QStringLiteral("/cpuwindow-dos.png")));
    QVERIFY(drawn);
    QVERIFY2(outOfView().isEmpty(), qPrintable(QStringLiteral("out of view: ") + outOfView().join(u' ')));
}

QTEST_MAIN(TestCpuWindow)
#include "tst_cpuwindow.moc"
