/*
 * Keeps every console line as one or more text blocks. A block that continues the line before it
 * carries a block property, not a visible mark. Append turns each ContinuedBreak in incoming text
 * into such a block, and FirstRow, LastRow and LineText follow these properties to read a split
 * line as one.
 */
#include "ConsoleRows.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>

namespace {

// A noncharacter: no program's output holds it.
constexpr QChar ContinuedMark(0xFDD0);
constexpr int ContinuedProperty = QTextFormat::UserProperty + 1;

QTextBlockFormat RowFormat(bool continued)
{
    QTextBlockFormat format;
    if (continued)
        format.setProperty(ContinuedProperty, true);
    return format;
}

} // namespace

namespace ConsoleRows {

QString ContinuedBreak()
{
    return QString(ContinuedMark) + u'\n';
}

void Append(QPlainTextEdit* output, QStringView text)
{
    QTextCursor cursor(output->document());
    cursor.movePosition(QTextCursor::End);
    // One change for the whole text, so that it is read once.
    cursor.beginEditBlock();
    while (!text.isEmpty()) {
        const qsizetype lineEnd = text.indexOf(u'\n');
        if (lineEnd < 0) {
            cursor.insertText(text.toString());
            break;
        }
        // The mark is dropped, and only the block started after it is flagged. For example, "ab",
        // the mark and "\n" insert "ab" and then a new block flagged as continued.
        const bool continued = lineEnd > 0 && text[lineEnd - 1] == ContinuedMark;
        cursor.insertText(text.first(continued ? lineEnd - 1 : lineEnd).toString());
        cursor.insertBlock(RowFormat(continued));
        text = text.sliced(lineEnd + 1);
    }
    cursor.endEditBlock();
}

bool IsContinued(const QTextBlock& row)
{
    return row.blockFormat().hasProperty(ContinuedProperty);
}

QTextBlock FirstRow(QTextBlock row)
{
    // This stops at the document's first block even if that block is flagged.
    while (IsContinued(row) && row.previous().isValid())
        row = row.previous();
    return row;
}

QTextBlock LastRow(QTextBlock row)
{
    while (IsContinued(row.next()))
        row = row.next();
    return row;
}

QString LineText(QTextBlock first)
{
    QString text = first.text();
    for (QTextBlock row = first.next(); IsContinued(row); row = row.next())
        text += row.text();
    return text;
}

} // namespace ConsoleRows
