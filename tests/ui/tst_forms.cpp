/*
 * Tests three parts of the forms code. MergeMenus merges a frame's menus with an MDI child's menus
 * by group index. TActivationWatcher reports the frame's activation before the click that caused
 * it, when the focus comes back from another declared form. Dispatch and the error classes are
 * checked by the messages they produce, which CatchErrorBox collects. Menus are built from plain
 * group lists and compared by title, and the window tests wait for the window system before each
 * step.
 */
#include "Errors.h"
#include "Forms.h"
#include "TestSupport.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

// Menu merging, the activation of a form, and the error box dispatcher.
class TestForms : public QObject {
    Q_OBJECT

private slots:
    void mergesByGroupIndex_data();
    void mergesByGroupIndex();
    void activationRunsBeforeTheClick();
    void onlyTheProgramsFormsCount_data();
    void onlyTheProgramsFormsCount();
    void dispatcherShowsTheErrorBox();
};

void TestForms::mergesByGroupIndex_data()
{
    QTest::addColumn<QList<int>>("frameGroups");
    QTest::addColumn<QList<int>>("childGroups");
    // Menus are named by who owns them: F<n> the frame's n-th, C<n> the child's n-th.
    QTest::addColumn<QStringList>("merged");
    QTest::newRow("no child") << QList<int>{0, 9, 9} << QList<int>{} << QStringList{"F0", "F1", "F2"};
    QTest::newRow("editor") << QList<int>{0, 9, 9} << QList<int>{0, 1, 1}
                            << QStringList{"C0", "C1", "C2", "F1", "F2"};
    QTest::newRow("child replaces both of a group") << QList<int>{0, 9, 9} << QList<int>{9}
                                                    << QStringList{"F0", "C0"};
    // Read together, the rows give the merge order: menus sorted by group index, so the child's C1
    // (group 1) comes before its C0 (group 5), and each frame menu whose group the child also has
    // is dropped for the child's. That is F0 in the editor row, and F1 and F2 in the replaces row.
    QTest::newRow("child sorted in") << QList<int>{0, 9} << QList<int>{5, 1} << QStringList{"F0", "C1", "C0", "F1"};
}

void TestForms::mergesByGroupIndex()
{
    QFETCH(QList<int>, frameGroups);
    QFETCH(QList<int>, childGroups);
    QFETCH(QStringList, merged);
    QList<QMenu*> owned;
    // TMainMenu holds its menus by pointer, so they are collected in owned and deleted only after
    // the merged titles have been read.
    const auto build = [&owned](const QList<int>& groups, const QString& owner) {
        TMainMenu bar;
        for (int i = 0; i < groups.size(); ++i) {
            owned.append(new QMenu(owner + QString::number(i)));
            bar.append({owned.last(), groups[i]});
        }
        return bar;
    };
    const TMainMenu frame = build(frameGroups, QStringLiteral("F"));
    const TMainMenu child = build(childGroups, QStringLiteral("C"));
    QStringList titles;
    for (QMenu* menu : MergeMenus(frame, child))
        titles << menu->title();
    qDeleteAll(owned);
    QCOMPARE(titles, merged);
}

void TestForms::activationRunsBeforeTheClick()
{
    QWidget frame;
    DeclareForm(&frame);
    auto* button = new QPushButton(QStringLiteral("Go"), &frame);
    auto* area = new QMdiArea(&frame);
    area->move(0, 40);
    auto* childEdit = new QLineEdit;
    DeclareForm(area->addSubWindow(childEdit));
    QStringList events;
    TActivationWatcher watcher(&frame, [&events]() { events << QStringLiteral("activate"); });
    QObject::connect(button, &QPushButton::clicked, [&events]() { events << QStringLiteral("click"); });
    frame.show();
    frame.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&frame));

    childEdit->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), childEdit);
    // Showing the frame and moving the focus have already logged events; clearing the list leaves
    // only those of the click to compare.
    events.clear();
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(events, (QStringList{"activate", "click"}));

    // The focus is now in the frame, so the second click brings no new activation.
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(events, (QStringList{"activate", "click", "click"}));
}

void TestForms::onlyTheProgramsFormsCount_data()
{
    QTest::addColumn<bool>("otherIsForm");
    QTest::addColumn<QStringList>("events");
    QTest::newRow("a dialog of the program") << true << QStringList{"activate", "click"};
    QTest::newRow("any other window") << false << QStringList{"click"};
}

// The focus goes from the frame to another window and back, then a button of the frame is
// clicked: only a window that is a form of the program makes that an activation.
void TestForms::onlyTheProgramsFormsCount()
{
    QFETCH(bool, otherIsForm);
    QFETCH(QStringList, events);
    QWidget frame;
    DeclareForm(&frame);
    auto* button = new QPushButton(QStringLiteral("Go"), &frame);
    QStringList seen;
    TActivationWatcher watcher(&frame, [&seen]() { seen << QStringLiteral("activate"); });
    QObject::connect(button, &QPushButton::clicked, [&seen]() { seen << QStringLiteral("click"); });
    frame.show();
    frame.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&frame));
    QTRY_COMPARE(QApplication::focusWidget(), button);

    QWidget other;
    // Left undeclared, the other window hands the focus back without an activation, as the second
    // row expects.
    if (otherIsForm)
        DeclareForm(&other);
    auto* edit = new QLineEdit(&other);
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QTRY_COMPARE(QApplication::focusWidget(), edit);
    other.close();

    seen.clear();
    frame.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&frame));
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(seen, events);
}

void TestForms::dispatcherShowsTheErrorBox()
{
    QString message;
    CatchErrorBox(&message);
    // Dispatch runs the callable, and the EFOpenError it throws ends up in message, which
    // CatchErrorBox registered, as the error box text.
    Dispatch([]() { throw EFOpenError(QStringLiteral("/tmp/x.asm")); });
    QCOMPARE(message, QStringLiteral("Cannot open file /tmp/x.asm"));
    // The other error classes are checked directly through Message, without going through a
    // dispatcher.
    QCOMPARE(EFCreateError(QStringLiteral("a")).Message(), QStringLiteral("Cannot create file a"));
    QCOMPARE(ERangeError().Message(), QStringLiteral("Range check error"));
    QCOMPARE(EOutOfResources().Message(), QStringLiteral("Not enough timers available"));
}

QTEST_MAIN(TestForms)
#include "tst_forms.moc"
