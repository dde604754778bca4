// The text area under the mouse: clicks and drags that put the caret and select, double clicks
// on words, text dropped in, and the context menu, its own or the window's.

#include "KeyScript.h"
#include "TextArea.h"
#include "TextAreaSuite.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QtTest>

// Each slot drives the area's viewport with mouse, drag and context-menu events. It reads the
// caret back through position, anchor and selectedText. The tests click at PointOf(position) and
// expect the caret to land on that same position.
class TestTextAreaMouse : public TTextAreaSuite {
    Q_OBJECT

private slots:
    void mouseClickPutsCaret();
    void mouseDragSelects();
    void shiftClickExtends();
    void doubleClickSelectsWord_data();
    void doubleClickSelectsWord();
    void dropInsertsText();

    void standardContextMenu();
    void customContextMenu();
};

void TestTextAreaMouse::mouseClickPutsCaret()
{
    area->setPlainText(QStringLiteral("mov ax, 1\n\tint 21h\nret"));
    // In "mov ax, 1\n\tint 21h\nret" these positions are the start, inside "ax", the tab that
    // opens the second line (10), just after "int" (14) and the end of the text (22). The caret is
    // reset to 0 before each click.
    for (qsizetype position : {qsizetype(0), qsizetype(5), qsizetype(10), qsizetype(14), qsizetype(22)}) {
        const QPoint point = PointOf(position);
        area->setCaret(0);
        QTest::mouseClick(area->viewport(), Qt::LeftButton, {}, point);
        QCOMPARE(area->position(), position);
        QVERIFY(!area->hasSelection());
    }
}

// In "mov ax, 1\nint 21h\nret", position 4 is the "a" of "ax" and 13 is just after "int". The drag
// therefore crosses the line break and selects the 9 characters "ax, 1\nint".
void TestTextAreaMouse::mouseDragSelects()
{
    area->setPlainText(QStringLiteral("mov ax, 1\nint 21h\nret"));
    const QPoint from = PointOf(4);
    const QPoint to = PointOf(13);
    QTest::mousePress(area->viewport(), Qt::LeftButton, {}, from);
    // The move halfway lets the area see a drag in progress before it reaches the end point.
    QTest::mouseMove(area->viewport(), (from + to) / 2);
    QTest::mouseMove(area->viewport(), to);
    QTest::mouseRelease(area->viewport(), Qt::LeftButton, {}, to);
    QCOMPARE(area->anchor(), 4);
    QCOMPARE(area->position(), 13);
    QCOMPARE(area->selectedText(), QStringLiteral("ax, 1\nint"));
}

void TestTextAreaMouse::shiftClickExtends()
{
    area->setPlainText(QStringLiteral("mov ax, 1\nint 21h"));
    QTest::mouseClick(area->viewport(), Qt::LeftButton, {}, PointOf(2));
    // The shift-click keeps the anchor at 2 from the first click and moves only the position, to
    // 13.
    QTest::mouseClick(area->viewport(), Qt::LeftButton, Qt::ShiftModifier, PointOf(13));
    QCOMPARE(area->selectedText(), QStringLiteral("v ax, 1\nint"));
}

// The indices are into "mov label_1, 21h\nret". Index 5 lies in label_1, so underscore and digit
// count as word characters. Index 11 is the lone comma, 14 lies in "21h", and 16 is the line
// break, where the word before it is taken.
void TestTextAreaMouse::doubleClickSelectsWord_data()
{
    QTest::addColumn<qsizetype>("at");
    QTest::addColumn<QString>("word");
    QTest::newRow("within a word") << qsizetype(5) << "label_1";
    QTest::newRow("a run of marks") << qsizetype(11) << ",";
    QTest::newRow("digits") << qsizetype(14) << "21h";
    QTest::newRow("at the end of the line") << qsizetype(16) << "21h";
}

void TestTextAreaMouse::doubleClickSelectsWord()
{
    QFETCH(qsizetype, at);
    QFETCH(QString, word);
    area->setPlainText(QStringLiteral("mov label_1, 21h\nret"));
    QTest::mouseDClick(area->viewport(), Qt::LeftButton, {}, PointOf(at));
    QCOMPARE(area->selectedText(), word);
}

// Position 10 is the start of "ret", so "nop\n" dropped there becomes a line of its own.
void TestTextAreaMouse::dropInsertsText()
{
    area->setPlainText(QStringLiteral("mov ax, 1\nret"));
    const QPoint point = PointOf(10);
    QMimeData data;
    data.setText(QStringLiteral("nop\n"));
    // Enter, move and drop are sent in that order, as a real drag would deliver them. The enter
    // event has to be accepted before the later ones mean anything.
    QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(area->viewport(), &enter);
    QVERIFY(enter.isAccepted());
    QDragMoveEvent move(point, Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(area->viewport(), &move);
    QDropEvent drop(point, Qt::CopyAction, &data, Qt::LeftButton, {});
    QCoreApplication::sendEvent(area->viewport(), &drop);
    QVERIFY(drop.isAccepted());
    QCOMPARE(area->toPlainText(), QStringLiteral("mov ax, 1\nnop\nret"));

    // The payload carries only image data and no text, so the area refuses to take it in.
    QMimeData picture;
    picture.setData(QStringLiteral("image/png"), QByteArray("\x89PNG"));
    QDragEnterEvent refused(point, Qt::CopyAction, &picture, Qt::LeftButton, {});
    QCoreApplication::sendEvent(area->viewport(), &refused);
    QVERIFY(!refused.isAccepted());
}

// Shift+End selects all of "mov ax". The empty clipboard leaves Paste disabled, and no edit has
// been made, so Undo and Redo stay disabled too.
void TestTextAreaMouse::standardContextMenu()
{
    area->setPlainText(QStringLiteral("mov ax"));
    PlayKeys(area.get(), "<Shift+End>");
    QGuiApplication::clipboard()->setMimeData(new QMimeData);
    QStringList enabled;
    // The check after sendEvent needs the menu to be shown and closed within that call. The zero
    // timer then fires from the menu's own event loop, and closing the menu returns control.
    QTimer::singleShot(0, this, [&enabled]() {
        QTRY_VERIFY(qobject_cast<QMenu*>(QApplication::activePopupWidget()));
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        for (QAction* item : menu->actions()) {
            if (item->isEnabled() && !item->isSeparator())
                enabled << item->text().remove('&');
        }
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10), area->viewport()->mapToGlobal(QPoint(10, 10)));
    QCoreApplication::sendEvent(area->viewport(), &event);
    QCOMPARE(enabled, (QStringList{"Cut", "Copy", "Delete", "Select All"}));
}

// Under the custom policy no menu is shown. Exactly one customContextMenuRequested is emitted, and
// it carries the event's viewport point unchanged.
void TestTextAreaMouse::customContextMenu()
{
    area->setContextMenuPolicy(Qt::CustomContextMenu);
    QSignalSpy requested(area.get(), &QWidget::customContextMenuRequested);
    const QPoint at(30, 20);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, area->viewport()->mapToGlobal(at));
    QCoreApplication::sendEvent(area->viewport(), &event);
    QCOMPARE(requested.count(), 1);
    QCOMPARE(requested.last().at(0).toPoint(), at);
}

QTEST_MAIN(TestTextAreaMouse)
#include "tst_textareamouse.moc"
