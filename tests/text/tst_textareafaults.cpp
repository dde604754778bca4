// Edits that once crashed the text area, split a character or lost a step: each is driven as a
// user would, and the text, the caret and the undo steps are read back.

#include "KeyScript.h"
#include "TextArea.h"

#include <QClipboard>
#include <QInputMethodEvent>
#include <QScrollBar>
#include <QtTest>

#include <memory>

namespace {

const QString Emoji = QString::fromUtf8("\xF0\x9F\x98\x80");

// Whether every character written as two code units is whole in Text and Position is not
// inside one.
bool Whole(const QString& text, qsizetype position)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).isHighSurrogate() && (i + 1 == text.size() || !text.at(i + 1).isLowSurrogate()))
            return false;
        if (text.at(i).isLowSurrogate() && (i == 0 || !text.at(i - 1).isHighSurrogate()))
            return false;
    }
    return !(position > 0 && position < text.size() && text.at(position).isLowSurrogate());
}

} // namespace

class TestTextAreaFaults : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void wrappedSelectAllAtTheEndThenType_data();
    void wrappedSelectAllAtTheEndThenType();
    void charactersStayWhole_data();
    void charactersStayWhole();
    void separatorsAreOrdinaryCharacters_data();
    void separatorsAreOrdinaryCharacters();
    void reconversionCountsFromTheSurroundingText();
    void compositionIsCommittedFirst_data();
    void compositionIsCommittedFirst();
    void endOfALineWiderThanAScrollBar();

private:
    QPoint PointOf(qsizetype position);

    std::unique_ptr<TTextArea> area;
};

void TestTextAreaFaults::init()
{
    area = std::make_unique<TTextArea>();
    QFont font(QStringLiteral("monospace"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(14);
    area->setFont(font);
    area->resize(300, 200);
    area->show();
    area->activateWindow();
    area->setFocus();
    QVERIFY(QTest::qWaitForWindowActive(area.get()));
    QTRY_VERIFY(area->hasFocus());
}

void TestTextAreaFaults::cleanup()
{
    area.reset();
}

QPoint TestTextAreaFaults::PointOf(qsizetype position)
{
    area->setCaret(position);
    return area->caretRect().center();
}

void TestTextAreaFaults::wrappedSelectAllAtTheEndThenType_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("many lines") << QStringLiteral("mov ax, 1\n").repeated(200);
    QTest::newRow("one long wrapped line") << QStringLiteral("db 1, 2, 3 ").repeated(500) + "\n\n";
    QTest::newRow("last line wrapped") << QStringLiteral("a\n") + QStringLiteral("word ").repeated(300);
}

// The view's top row stood on a line that the replacement took away.
void TestTextAreaFaults::wrappedSelectAllAtTheEndThenType()
{
    QFETCH(QString, text);
    area->setWordWrap(true);
    area->setPlainText(text);
    PlayKeys(area.get(), "<Ctrl+End><Ctrl+A>x");
    QCOMPARE(area->toPlainText(), QStringLiteral("x"));
    QVERIFY(!area->grab().isNull());
    PlayKeys(area.get(), "<Ctrl+Z>");
    QCOMPARE(area->toPlainText(), text);
    PlayKeys(area.get(), "<Ctrl+End><Ctrl+Y>");
    QCOMPARE(area->toPlainText(), QStringLiteral("x"));
    QVERIFY(area->viewport()->rect().contains(area->caretRect()));
}

void TestTextAreaFaults::charactersStayWhole_data()
{
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<QString>("keys");
    QTest::newRow("End on every wrapped row") << true << "<End><Down><End><Down><End><Down><End>x";
    QTest::newRow("Home on every wrapped row") << true << "<Ctrl+End><Home><Up><Home><Up><Home>x";
    QTest::newRow("Shift+End and typing") << true << "<Down><Shift+End>x<End>y";
    QTest::newRow("Backspace after characters") << false << "<End><Backspace><Backspace><Backspace>";
    QTest::newRow("Delete before characters") << false << "<Delete><Delete><Delete><Delete>";
    QTest::newRow("Left and Right") << false << "<Right><Right><Right>x<Left><Left>y";
}

// A line of characters written as two code units each, wrapped at odd places.
void TestTextAreaFaults::charactersStayWhole()
{
    QFETCH(bool, wrap);
    QFETCH(QString, keys);
    area->setWordWrap(wrap);
    area->setPlainText(Emoji.repeated(120) + "\n" + (Emoji + "a").repeated(50));
    for (qsizetype i = 0; i < keys.size();) {
        const qsizetype end = keys.at(i) == QLatin1Char('<') ? keys.indexOf(QLatin1Char('>'), i) + 1 : i + 1;
        PlayKeys(area.get(), keys.mid(i, end - i));
        QVERIFY2(Whole(area->toPlainText(), area->position()),
                 qPrintable(QStringLiteral("after %1 the caret is at %2").arg(keys.left(end)).arg(area->position())));
        i = end;
    }
}

void TestTextAreaFaults::separatorsAreOrdinaryCharacters_data()
{
    QTest::addColumn<QChar>("separator");
    QTest::newRow("line separator") << QChar(0x2028);
    QTest::newRow("paragraph separator") << QChar(0x2029);
    QTest::newRow("first frame character") << QChar(0xFDD0);
    QTest::newRow("second frame character") << QChar(0xFDD1);
}

// They are pasted, typed and shown on the row they stand in, and never become line breaks.
void TestTextAreaFaults::separatorsAreOrdinaryCharacters()
{
    QFETCH(QChar, separator);
    area->setWordWrap(true);
    QGuiApplication::clipboard()->setText(QStringLiteral("ab") + separator + "cd");
    PlayKeys(area.get(), "<Ctrl+V>");
    PlayKeys(area.get(), QString(separator) + "e");
    const QString expected = QStringLiteral("ab") + separator + "cd" + separator + "e";
    QCOMPARE(area->toPlainText(), expected);
    QCOMPARE(area->buffer().LineCount(), 1);
    QCOMPARE(area->displayedLines().size(), 1);
    const int rowTop = PointOf(0).y();
    QCOMPARE(PointOf(3).y(), rowTop);
    QCOMPARE(PointOf(expected.size()).y(), rowTop);
    QVERIFY(PointOf(expected.size()).x() > PointOf(3).x());
}

void TestTextAreaFaults::reconversionCountsFromTheSurroundingText()
{
    area->setPlainText(QStringLiteral("mov ax, 1\nkanji here"));
    area->setCaret(10 + 5);
    const QString surrounding = AskInputMethod(area.get(), Qt::ImSurroundingText).toString();
    const int caret = AskInputMethod(area.get(), Qt::ImCursorPosition).toInt();
    QCOMPARE(surrounding.mid(caret), QStringLiteral("kanji here").mid(5));
    const int start = caret - 5;
    QInputMethodEvent select(QString(), {{QInputMethodEvent::Selection, start, 5, {}}});
    QCoreApplication::sendEvent(area.get(), &select);
    QCOMPARE(area->selectedText(), QStringLiteral("kanji"));
    QInputMethodEvent commit;
    commit.setCommitString(QString::fromUtf8("\xE6\xBC\xA2\xE5\xAD\x97"));
    QCoreApplication::sendEvent(area.get(), &commit);
    QCOMPARE(area->toPlainText(), QString::fromUtf8("mov ax, 1\n\xE6\xBC\xA2\xE5\xAD\x97 here"));
    PlayKeys(area.get(), "<Ctrl+Z>");
    QCOMPARE(area->toPlainText(), QStringLiteral("mov ax, 1\nkanji here"));
}

void TestTextAreaFaults::compositionIsCommittedFirst_data()
{
    QTest::addColumn<QString>("action");
    QTest::newRow("a click") << "click";
    QTest::newRow("a key that moves") << "key";
    QTest::newRow("the focus going") << "focus";
}

// What was composed is taken in where it was composed, and nothing is drawn of it after.
void TestTextAreaFaults::compositionIsCommittedFirst()
{
    QFETCH(QString, action);
    area->setPlainText(QStringLiteral("mov ax\nret"));
    const QPoint start = PointOf(0);
    area->setCaret(6);
    QInputMethodEvent compose(QStringLiteral("ka"), {});
    QCoreApplication::sendEvent(area.get(), &compose);
    QCOMPARE(area->toPlainText(), QStringLiteral("mov ax\nret"));
    if (action == "click") {
        QTest::mouseClick(area->viewport(), Qt::LeftButton, {}, start);
    } else if (action == "key") {
        PlayKeys(area.get(), "<Ctrl+Home>");
    } else {
        QWidget other;
        other.show();
        other.activateWindow();
        other.setFocus();
        QTRY_VERIFY(!area->hasFocus());
    }
    QCOMPARE(area->toPlainText(), QStringLiteral("mov axka\nret"));
    if (action != "focus") {
        QCOMPARE(area->position(), 0);
        QCOMPARE(area->caretRect().center(), start);
    }
    QVERIFY(area->isModified());
}

// A line wider than a scroll bar can count is still scrolled to its end and back.
void TestTextAreaFaults::endOfALineWiderThanAScrollBar()
{
    QFont font = area->font();
    font.setPixelSize(6000);
    area->setFont(font);
    // Room for a few rows of the font in use, whatever its line height.
    area->resize(600, 3 * QFontMetrics(font).height());
    const qsizetype length = 800000;
    area->setPlainText(QStringLiteral("x").repeated(length - 1) + "y\nz");
    QVERIFY(length * QFontMetricsF(font).horizontalAdvance('x') > double(INT_MAX));
    PlayKeys(area.get(), "<End>");
    QCOMPARE(area->position(), length);
    QVERIFY(area->viewport()->rect().contains(area->caretRect()));
    // A step of the bar is hundreds of pixels here: the end of the line is within its last one,
    // whatever the font's advances round to.
    QScrollBar* bar = area->horizontalScrollBar();
    QVERIFY2(bar->maximum() - bar->value() <= 1, qPrintable(QStringLiteral("%1 of %2").arg(bar->value()).arg(bar->maximum())));
    bar->setValue(0);
    bar->setValue(bar->maximum());
    QVERIFY(area->viewport()->rect().contains(area->caretRect()));
    PlayKeys(area.get(), "<Home>");
    QCOMPARE(bar->value(), 0);
    QVERIFY(area->viewport()->rect().contains(area->caretRect()));
}

QTEST_MAIN(TestTextAreaFaults)
#include "tst_textareafaults.moc"
