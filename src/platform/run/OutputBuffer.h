#pragma once

#include <QString>
#include <QStringView>
#include <utility>

// A started program's output on its way to the window: it keeps only the newest lines, so that
// no flood can exhaust memory, breaks lines too long to show into pieces (each piece but the
// last ended by RowBreak, which ends with a line end), and counts the lines it drops.
class TOutputBuffer {
public:
    TOutputBuffer(qsizetype maxLines, qsizetype maxLineLength, const QString& rowBreak = QStringLiteral("\n"));

    void Add(QStringView text);
    // The oldest text waiting to be shown, at most MaxLines lines of it, taken out of the buffer.
    QString Take(qsizetype maxLines);
    bool IsEmpty() const { return pending_.isEmpty(); }
    // Whether the text added so far, shown or not, ends with a line end (or is none).
    bool AtLineStart() const { return lineLength_ == 0; }
    // Lines dropped so far because newer ones came before they could be shown.
    qint64 Dropped() const { return dropped_; }

private:
    void DropOldest();

    qsizetype maxLines_;
    qsizetype maxLineLength_;
    QString rowBreak_;
    QString pending_;
    qsizetype pendingLines_ = 0; // line ends in pending_
    qsizetype lineLength_ = 0;   // of the line being added to, shown or not
    qint64 dropped_ = 0;
};
