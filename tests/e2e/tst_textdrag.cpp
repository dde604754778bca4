// Dragging text within a text area on a real X display: the mouse is moved by xdotool, as a
// user's hand would, while the drag runs its own loop.

#include "KeyScript.h"
#include "TextArea.h"

#include <QDrag>
#include <QProcess>
#include <QtTest>

class TestTextDrag : public QObject {
    Q_OBJECT

private slots:
    void moveIsOneUndoStep_data();
    void moveIsOneUndoStep();
};

// dropAt is a caret position in "first second third". Forward: "first " (0 to 6) is dropped at 18,
// the end, giving "second thirdfirst ". Backward: "third" (13 to 18) is dropped at 6, before
// "second", giving "first thirdsecond ".
void TestTextDrag::moveIsOneUndoStep_data()
{
    QTest::addColumn<int>("dropAt");
    QTest::addColumn<QString>("moved");
    QTest::newRow("forward") << 18 << QStringLiteral("second thirdfirst ");
    QTest::newRow("backward") << 6 << QStringLiteral("first thirdsecond ");
}

void TestTextDrag::moveIsOneUndoStep()
{
    QFETCH(int, dropAt);
    QFETCH(QString, moved);
    const QString text = QStringLiteral("first second third");
    TTextArea area;
    area.resize(400, 120);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    area.setPlainText(text);
    const bool forward = dropAt > 6;
    const qsizetype start = forward ? 0 : 13;
    // The caret is put first at the drop, to read its screen point, then two characters into the
    // selection, to find a point to press on.
    area.setCaret(dropAt);
    const QPoint to = area.viewport()->mapToGlobal(area.caretRect().center());
    area.setCaret(start + 2);
    const QPoint from = area.viewport()->mapToGlobal(area.caretRect().center());
    area.setSelection(start, start + (forward ? 6 : 5));
    const QString xy = QStringLiteral("%1 %2");
    // Once the drag has begun, the mouse goes to the drop and lets go.
    QProcess drop;
    QTimer lead;
    // Every 10 ms the timer looks for a QDrag under the area; timers still fire inside the drag's
    // own loop. Only once the drag exists is the pointer moved onto the drop, in two steps, and
    // the button released.
    connect(&lead, &QTimer::timeout, this, [&]() {
        if (!area.findChild<QDrag*>())
            return;
        lead.stop();
        drop.start(QStringLiteral("xdotool"), QStringLiteral("mousemove %1 %2 mousemove %3 %4 mouseup 1")
                                                  .arg(to.x() + 1).arg(to.y()).arg(to.x()).arg(to.y())
                                                  .split(QLatin1Char(' ')));
    });
    lead.start(10);
    QProcess press;
    // After the press the pointer moves away in two steps with the button held, so the area sees
    // motion that can start a drag.
    press.start(QStringLiteral("xdotool"), QStringLiteral("mousemove %1 %2 mousedown 1 mousemove %3 %4 mousemove %5 %6")
                                               .arg(from.x()).arg(from.y()).arg(from.x() + 10).arg(from.y())
                                               .arg(from.x() + 30).arg(from.y() + 5)
                                               .split(QLatin1Char(' ')));
    QTRY_COMPARE_WITH_TIMEOUT(area.toPlainText(), moved, 30000);
    drop.waitForFinished();
    press.waitForFinished();
    // The keys are played only once the area is the active window again after the xdotool moves.
    area.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&area));
    // A single Ctrl+Z must restore the whole text, so the removal and the insertion of the move
    // have to form one undo step; a single Ctrl+Y must then redo both.
    PlayKeys(&area, "<Ctrl+Z>");
    QCOMPARE(area.toPlainText(), text);
    PlayKeys(&area, "<Ctrl+Y>");
    QCOMPARE(area.toPlainText(), moved);
}

QTEST_MAIN(TestTextDrag)
#include "tst_textdrag.moc"
