// The Character menu: alignment, word wrap and the font dialog, with the font and colour it
// stores for the next windows, and the colour values as the settings file writes them.

#include "EditCommands.h"
#include "EditCommandsSuite.h"
#include "FontDialog.h"
#include "MDIEdit.h"
#include "MDIFrame.h"
#include "SettingsStore.h"
#include "TestSupport.h"
#include "TextArea.h"

#include <QAction>
#include <QComboBox>
#include <QFontDialog>
#include <QtTest>

namespace {

// The sections and keys of a settings file in their order, as "[Section]" and "Key=Value".
QStringList EntriesOf(const QString& file)
{
    // Lines are split at '\n' and trimmed, which also drops a '\r' from CRLF ends; blank lines are
    // left out.
    QStringList entries;
    for (const QByteArray& line : ReadFile(file).split('\n')) {
        if (!line.trimmed().isEmpty())
            entries << QString::fromUtf8(line.trimmed());
    }
    return entries;
}

} // namespace

// NewWindow, env_ and frame_, used below, come from the base suite TEditCommandsSuite.
class TestCharacterMenu : public TEditCommandsSuite {
    Q_OBJECT

private slots:
    void colorValues_data();
    void colorValues();

    void newWindowViewState();
    void alignment_data();
    void alignment();
    void wordWrapIsForDisplayOnly();

    void fontChosenIsShownAndPartlyStored();
    void fontDialogCancelledChangesNothing();
};

void TestCharacterMenu::colorValues_data()
{
    QTest::addColumn<qint32>("value");
    QTest::addColumn<QColor>("color");
    QTest::newRow("black") << 0 << QColor(0, 0, 0);
    QTest::newRow("red in the lowest byte") << 0x0000FF << QColor(255, 0, 0);
    QTest::newRow("green next") << 0x00FF00 << QColor(0, 255, 0);
    QTest::newRow("blue third") << 0xFF0000 << QColor(0, 0, 255);
    QTest::newRow("mixed") << 0x336699 << QColor(0x99, 0x66, 0x33);
}

// ColorOf and ColorValue must undo each other on every row. In 0x336699 the lowest byte, 0x99, is
// red, 0x66 is green and 0x33 is blue.
void TestCharacterMenu::colorValues()
{
    QFETCH(qint32, value);
    QFETCH(QColor, color);
    QCOMPARE(ColorOf(value), color);
    QCOMPARE(ColorValue(color), value);
}

void TestCharacterMenu::newWindowViewState()
{
    // The text is one 500-character line. A new window shows it unwrapped and left-aligned, with
    // both scroll bars always present.
    TEditForm* editor = NewWindow(QString("word ").repeated(100));
    QVERIFY(editor->Left1->isChecked());
    QVERIFY(!editor->Right1->isChecked());
    QVERIFY(!editor->Center1->isChecked());
    QVERIFY(!editor->WordWrap1->isChecked());
    QVERIFY(!editor->Memo1->wordWrap());
    QCOMPARE(editor->Memo1->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(editor->Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(editor->Memo1->alignment(), Qt::AlignLeft);
}

void TestCharacterMenu::alignment_data()
{
    // Each row lists the items triggered in order and the one that must end up checked. "Left
    // twice" shows that choosing the checked item again keeps it checked and the others unchecked.
    QTest::addColumn<QList<EditItem>>("clicks");
    QTest::addColumn<EditItem>("checked");
    QTest::newRow("Right") << QList<EditItem>{&TEditForm::Right1} << &TEditForm::Right1;
    QTest::newRow("Center") << QList<EditItem>{&TEditForm::Center1} << &TEditForm::Center1;
    QTest::newRow("Right, then Left") << QList<EditItem>{&TEditForm::Right1, &TEditForm::Left1} << &TEditForm::Left1;
    QTest::newRow("Left twice") << QList<EditItem>{&TEditForm::Left1, &TEditForm::Left1} << &TEditForm::Left1;
}

void TestCharacterMenu::alignment()
{
    QFETCH(QList<EditItem>, clicks);
    QFETCH(EditItem, checked);
    TEditForm* editor = NewWindow("a\nlonger line\nmid\n");
    // A fixed window width keeps right and centred lines well away from the left margin.
    editor->resize(500, 300);
    for (EditItem click : clicks)
        (editor->*click)->trigger();

    for (EditItem item : {&TEditForm::Left1, &TEditForm::Right1, &TEditForm::Center1})
        QCOMPARE((editor->*item)->isChecked(), item == checked);
    // Every line of the text follows: its left edge, right edge or middle lies where the others' do.
    // A line's edges are where the caret stands at its start and at its end.
    QList<qreal> edges;
    TTextArea* memo = editor->Memo1;
    // The text ends with '\n', so the buffer has an empty fourth line whose start and end
    // coincide; that gives four edges below.
    for (qsizetype line = 0; line < memo->buffer().LineCount(); ++line) {
        memo->setCaret(memo->buffer().LineStart(line));
        const qreal left = memo->caretRect().left();
        memo->setCaret(memo->buffer().LineStart(line) + memo->buffer().LineLength(line));
        const qreal right = memo->caretRect().left();
        // Left keeps the line's start x, Right its end x, and Center the midpoint: a line running
        // from x 200 to 300 gives 250.
        edges << (checked == &TEditForm::Left1 ? left : checked == &TEditForm::Right1 ? right : (left + right) / 2);
    }
    const qreal width = editor->Memo1->viewport()->width();
    QCOMPARE(edges.size(), 4);
    for (qreal edge : edges)
        QVERIFY2(qAbs(edge - edges.first()) < 1, qPrintable(QString::number(edge)));
    // A right edge must lie in the right half of the viewport, and a centred one within a quarter
    // width of its middle. For a 400-pixel viewport that means between 100 and 300.
    if (checked == &TEditForm::Right1)
        QVERIFY(edges.first() > width / 2);
    if (checked == &TEditForm::Center1)
        QVERIFY(qAbs(edges.first() - width / 2) < width / 4);
}

void TestCharacterMenu::wordWrapIsForDisplayOnly()
{
    const QString text = QString("word ").repeated(100) + "\nend";
    TEditForm* editor = NewWindow(text);
    editor->resize(400, 300);
    TTextArea* memo = editor->Memo1;
    // displayedLines counts lines as shown: unwrapped, the long line and "end" make two.
    QCOMPARE(memo->displayedLines().size(), 2);

    editor->WordWrap1->trigger();
    QVERIFY(editor->WordWrap1->isChecked());
    QVERIFY(memo->wordWrap());
    // Wrapping removes the horizontal scroll bar; the vertical one stays.
    QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QVERIFY(memo->displayedLines().size() > 3);
    // Wrapping leaves the text and the modified flag untouched; the second trigger restores the
    // unwrapped display.
    QCOMPARE(memo->toPlainText(), text);
    QVERIFY(!memo->isModified());

    editor->WordWrap1->trigger();
    QVERIFY(!editor->WordWrap1->isChecked());
    QVERIFY(!memo->wordWrap());
    QCOMPARE(memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    QCOMPARE(memo->displayedLines().size(), 2);
}

void TestCharacterMenu::fontChosenIsShownAndPartlyStored()
{
    // other is made before the dialog opens, and its font must stay as it was, because the choice
    // applies to one window.
    TEditForm* other = NewWindow();
    TEditForm* editor = NewWindow();
    editor->Memo1->setFont(QFont(QStringLiteral("DejaVu Sans Mono"), 10));
    QPalette red = editor->Memo1->palette();
    red.setColor(QPalette::Text, Qt::red);
    editor->Memo1->setPalette(red);
    const QFont otherFont = other->Memo1->font();
    QFont chosen(QStringLiteral("DejaVu Serif"), 14);
    chosen.setBold(true);
    chosen.setUnderline(true);
    QFont shownAtStart;
    QColor colorAtStart;
    // The handler is armed before Font1 is triggered, since the trigger returns only after the
    // modal dialog has closed.
    WhenModal<TFontDialog>([&](TFontDialog* dialog) {
        shownAtStart = dialog->currentFont();
        colorAtStart = dialog->SelectedColor();
        dialog->setCurrentFont(chosen);
        // Navy is picked by its name in the dialog's colour box; it is the QColor(0, 0, 128)
        // checked below.
        dialog->ColorBox->setCurrentIndex(dialog->ColorBox->findText(QStringLiteral("Navy")));
        dialog->accept();
    });
    editor->Font1->trigger();

    QCOMPARE(shownAtStart.family(), QStringLiteral("DejaVu Sans Mono"));
    QCOMPARE(shownAtStart.pointSize(), 10);
    QCOMPARE(colorAtStart, QColor(Qt::red));
    QCOMPARE(editor->Memo1->palette().color(QPalette::Text), QColor(0, 0, 128));
    const QFont shown = editor->Memo1->font();
    QCOMPARE(shown.family(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(shown.pointSize(), 14);
    QVERIFY(shown.bold());
    QVERIFY(shown.underline());
    QCOMPARE(other->Memo1->font(), otherFont);
    // Only the name, size and colour reach the file; bold and underline do not. Color=8388608 is
    // 128 << 16: blue 128 in the third byte, with red and green at 0.
    QCOMPARE(EntriesOf(env_->SettingsFile()),
             (QStringList{"[Font]", "Color=8388608", "Name=DejaVu Serif", "Size=14"}));
    // The store follows the file only at its next load.
    QCOMPARE(Settings.FontName, QString());

    // Once the settings are reloaded, the next new window takes the stored name, size and colour,
    // and is neither bold nor underlined.
    frame_->LoadSettings();
    TEditForm* next = NewWindow();
    QCOMPARE(next->Memo1->font().family(), QStringLiteral("DejaVu Serif"));
    QCOMPARE(next->Memo1->font().pointSize(), 14);
    QVERIFY(!next->Memo1->font().bold());
    QVERIFY(!next->Memo1->font().underline());
    QCOMPARE(next->Memo1->palette().color(QPalette::Text), QColor(0, 0, 128));
}

void TestCharacterMenu::fontDialogCancelledChangesNothing()
{
    TEditForm* editor = NewWindow();
    const QFont before = editor->Memo1->font();
    WhenModal<QFontDialog>([](QFontDialog* dialog) {
        dialog->setCurrentFont(QFont(QStringLiteral("DejaVu Serif"), 20));
        dialog->reject();
    });
    editor->Font1->trigger();
    // Rejecting the dialog after changing its font leaves the window's font as it was and writes
    // no settings file.
    QCOMPARE(editor->Memo1->font(), before);
    QVERIFY(!QFile::exists(env_->SettingsFile()));
}

QTEST_MAIN(TestCharacterMenu)
#include "tst_charactermenu.moc"
