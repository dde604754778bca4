/*
 * Keeps coloured line marks by id, each anchored by a text mark at its line's start. It calls the
 * changed callback after each add, and after each remove that found its id.
 */
#include "TextLineMarks.h"

TTextLineMarks::TTextLineMarks(TTextBuffer& buffer, std::function<void()> changed)
    : buffer_(buffer), changed_(std::move(changed))
{
}

int TTextLineMarks::Add(qsizetype line, const QColor& color)
{
    // Out-of-range lines are clamped to the first or last line.
    const qsizetype kept = std::clamp<qsizetype>(line, 0, buffer_.LineCount() - 1);
    // Leaning forward, a line break typed at the line's start carries the mark down with the line.
    auto start = std::make_unique<TTextMark>(buffer_, true);
    *start = buffer_.LineStart(kept);
    const int id = nextId_++;
    marks_.emplace(id, TLineMark{std::move(start), color});
    changed_();
    return id;
}

void TTextLineMarks::Remove(int id)
{
    if (marks_.erase(id) > 0)
        changed_();
}

qsizetype TTextLineMarks::Line(int id) const
{
    const auto found = marks_.find(id);
    return found == marks_.end() ? -1 : buffer_.LineOf(*found->second.Start);
}

QColor TTextLineMarks::ColorOf(qsizetype line) const
{
    QColor color;
    for (const auto& [id, mark] : marks_) {
        // Marks are walked in id order and later ones overwrite earlier ones, so the mark added
        // last wins.
        if (buffer_.LineOf(*mark.Start) == line)
            color = mark.Color;
    }
    return color;
}
