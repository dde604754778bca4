#pragma once

#include <QString>
#include <QStringView>

class QPlainTextEdit;
class QTextBlock;

// A console shows a line too long to lay out in rows of its own; the rows of one line are read
// together as that line.
namespace ConsoleRows {

// Ends a row that the next row continues, in the text handed to Append.
QString ContinuedBreak();

// Appends Text at the end of Output: each line end starts a new line, each ContinuedBreak a
// row that continues the line before it.
void Append(QPlainTextEdit* output, QStringView text);

bool IsContinued(const QTextBlock& row);
// The first and the last row of the line that Row belongs to.
QTextBlock FirstRow(QTextBlock row);
QTextBlock LastRow(QTextBlock row);
// The text of the whole line that starts at First.
QString LineText(QTextBlock first);

} // namespace ConsoleRows
