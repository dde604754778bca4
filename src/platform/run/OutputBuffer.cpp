/*
 * Holds a program's output until the window takes it, bounded in line count and line length. Add
 * splits incoming text at line ends and at the length limit, counting each line end in
 * pendingLines_. Once more than twice maxLines_ lines wait, DropOldest keeps only the newest
 * maxLines_, and Take hands out the oldest lines.
 */
#include "OutputBuffer.h"

TOutputBuffer::TOutputBuffer(qsizetype maxLines, qsizetype maxLineLength, const QString& rowBreak)
    : maxLines_(maxLines), maxLineLength_(maxLineLength), rowBreak_(rowBreak)
{
}

void TOutputBuffer::Add(QStringView text)
{
    while (!text.isEmpty()) {
        const qsizetype lineEnd = text.indexOf(u'\n');
        const qsizetype room = maxLineLength_ - lineLength_;
        // A line end within the room left closes the line: with 80 as the limit and 70 written, a
        // line end 10 characters on still fits.
        if (lineEnd >= 0 && lineEnd <= room) {
            pending_ += text.first(lineEnd + 1);
            text = text.sliced(lineEnd + 1);
        } else if (text.size() <= room) {
            pending_ += text;
            lineLength_ += text.size();
            break;
        } else {
            // Too long a piece is cut at the room left and ended by rowBreak_, which counts as one
            // line end.
            pending_ += text.first(room);
            pending_ += rowBreak_;
            text = text.sliced(room);
        }
        lineLength_ = 0;
        ++pendingLines_;
    }
    // Cutting at twice the bound keeps the cost of cutting in proportion to the text added.
    if (pendingLines_ > 2 * maxLines_)
        DropOldest();
}

void TOutputBuffer::DropOldest()
{
    const qsizetype drop = pendingLines_ - maxLines_;
    qsizetype cut = 0;
    for (qsizetype i = 0; i < drop; ++i)
        cut = pending_.indexOf(u'\n', cut) + 1;
    pending_.remove(0, cut);
    pendingLines_ -= drop;
    dropped_ += drop;
}

QString TOutputBuffer::Take(qsizetype maxLines)
{
    // When every waiting line fits, the unfinished last line goes out too.
    if (pendingLines_ <= maxLines) {
        pendingLines_ = 0;
        return std::exchange(pending_, QString());
    }
    qsizetype cut = 0;
    for (qsizetype i = 0; i < maxLines; ++i)
        cut = pending_.indexOf(u'\n', cut) + 1;
    const QString taken = pending_.left(cut);
    pending_.remove(0, cut);
    pendingLines_ -= maxLines;
    return taken;
}
