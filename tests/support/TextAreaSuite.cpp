/*
 * Sets up and removes the widget that each test of a TTextAreaSuite uses, and gives tests text
 * builders and position helpers. init runs before each test function and cleanup after it, so area
 * exists only in between.
 */
#include "TextAreaSuite.h"

#include "TextArea.h"

#include <QTest>

TTextAreaSuite::TTextAreaSuite() = default;
TTextAreaSuite::~TTextAreaSuite() = default;

void TTextAreaSuite::init()
{
    area = std::make_unique<TTextArea>();
    area->setFrameShape(QFrame::NoFrame);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont font(QStringLiteral("monospace"));
    font.setStyleHint(QFont::TypeWriter);
    font.setPixelSize(14);
    area->setFont(font);
    area->resize(420, 300);
    area->show();
    area->activateWindow();
    area->setFocus();
    QVERIFY(QTest::qWaitForWindowActive(area.get()));
    // The focus may arrive after activation, so it is waited for separately.
    QTRY_VERIFY(area->hasFocus());
}

void TTextAreaSuite::cleanup()
{
    area.reset();
}

QString TTextAreaSuite::Listing(int lines)
{
    QString text;
    for (int i = 0; i < lines; ++i)
        text += QStringLiteral("label%1:\tmov ax, %1 ; set up\n").arg(i);
    return text;
}

QString TTextAreaSuite::LongLine(qsizetype length)
{
    // Repeats the 14-character pattern enough times, then cuts it to Length; for example, 20 takes
    // two copies cut to 20.
    return QStringLiteral("db 0x41, 0x42 ").repeated(length / 14 + 1).left(length);
}

// Moves the caret to Position only to read its rectangle, then restores the earlier anchor and
// caret, so the selection is kept.
QPoint TTextAreaSuite::PointOf(qsizetype position)
{
    const qsizetype anchor = area->anchor();
    const qsizetype caret = area->position();
    area->setCaret(position);
    const QPoint point = area->caretRect().center();
    area->setSelection(anchor, caret);
    return point;
}

QString TTextAreaSuite::LineOfCaret() const
{
    const TTextBuffer& buffer = area->buffer();
    return buffer.LineText(buffer.LineOf(area->position()));
}
