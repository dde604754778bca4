#pragma once

#include "TextBuffer.h"

#include <QFont>
#include <QStringList>
#include <QTextLayout>

#include <map>
#include <memory>

// The laid-out lines of a text area. A line is laid out in segments of a few thousand
// characters, cut after a space where one lies near the cut, so that a line of any length costs
// only the segments that are shown. Without wrapping a line is one row and its segments stand
// side by side; where a segment starts is measured for the segments laid out and counted from
// the font's character width for the others. With wrapping every segment is wrapped at the
// given width into rows of its own.
//
// Layouts are kept until their line changes, the format changes, or Sweep() finds them unused
// since the previous Sweep().
class TLineLayouts {
public:
    static constexpr qsizetype SegmentLength = 4096;
    // How far before a cut a space is looked for.
    static constexpr qsizetype SpaceReach = 128;

    explicit TLineLayouts(const TTextBuffer& buffer) : buffer_(buffer) {}
    const TTextBuffer& Buffer() const { return buffer_; }

    // A wrap width of 0 or less lays every line out as one row.
    void SetFormat(const QFont& font, Qt::Alignment alignment, qreal wrapWidth);
    bool Wraps() const { return wrapWidth_ > 0; }
    int RowHeight() const { return rowHeight_; }
    // The width counted for a character not laid out.
    qreal CharWidth() const { return charWidth_; }
    // The widest line laid out so far, or counted from its characters.
    qreal WidestSeen() const { return widestSeen_; }

    // Text being composed by an input method, shown at Column of Line; an empty text shows none.
    void SetPreedit(qsizetype line, qsizetype column, const QString& text);

    void Clear();
    void ForgetLines(qsizetype first, qsizetype last);
    void ForgetFrom(qsizetype line);
    void Sweep();

    qsizetype SegmentCount(qsizetype line) const;
    // Columns within the line.
    qsizetype SegmentStart(qsizetype line, qsizetype segment) const;
    qsizetype SegmentEnd(qsizetype line, qsizetype segment) const;
    qsizetype SegmentOf(qsizetype line, qsizetype column) const;

    const QTextLayout& Layout(qsizetype line, qsizetype segment);
    int RowCount(qsizetype line, qsizetype segment);
    // Where a column stands in its segment's layout, past the composed text when after it.
    int LayoutIndex(qsizetype line, qsizetype segment, qsizetype column) const;
    qsizetype ColumnOf(qsizetype line, qsizetype segment, int index) const;

    // Without wrapping: where the segment starts from the start of its line, and the line's width.
    qreal SegmentX(qsizetype line, qsizetype segment);
    qreal LineWidth(qsizetype line);
    // Without wrapping: the segment shown at X from the start of the line.
    qsizetype SegmentAtX(qsizetype line, qreal x);

    // The line's rows as shown, laid out afresh and not kept.
    QStringList RowTexts(qsizetype line) const;

private:
    struct TEntry {
        std::unique_ptr<QTextLayout> Layout;
        qsizetype Characters = 0;
        qreal Width = 0;
        bool Used = true;
    };
    using TKey = std::pair<qsizetype, qsizetype>;

    std::unique_ptr<QTextLayout> Build(qsizetype line, qsizetype segment) const;
    bool HoldsPreedit(qsizetype line, qsizetype segment) const;
    // Measured minus counted widths of the kept segments of Line before Segment.
    qreal MeasuredExcess(qsizetype line, qsizetype segment) const;

    const TTextBuffer& buffer_;
    QFont font_;
    Qt::Alignment alignment_ = Qt::AlignLeft;
    qreal wrapWidth_ = 0;
    int rowHeight_ = 1;
    qreal charWidth_ = 1;
    qreal tabWidth_ = 8;
    qreal widestSeen_ = 0;
    qsizetype preeditLine_ = -1;
    qsizetype preeditColumn_ = 0;
    qsizetype preeditSegment_ = 0;
    QString preedit_;
    std::map<TKey, TEntry> entries_;
};
