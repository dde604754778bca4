/*
 * Keeps one sorted table of breakpoint lines per file and draws it as line marks in each text area
 * of that file, through areasOf_. An edit in one area reads its marks' positions back into the
 * table and redraws the file's other areas. The stopped-line mark is held apart and emits
 * CurrentLineMoved when an edit shifts it. Tables count lines from 1; the areas' marks count from
 * 0.
 */
#include "DebugMarks.h"

#include "TextArea.h"

#include <algorithm>

const QColor TDebugMarks::BreakpointColor(0xFF, 0xA0, 0xA0);
const QColor TDebugMarks::CurrentLineColor(0x00, 0xFF, 0xFF);

bool TDebugMarks::Toggle(const QString& file, int line)
{
    // operator[] inserts an empty list for a new file; the removal below drops it again, so the
    // table holds only files with breakpoints.
    QList<int>& lines = lines_[file];
    const bool set = !lines.contains(line);
    if (set) {
        lines.append(line);
        // Kept sorted so that Follow's sorted list compares equal when no edit moved anything.
        std::sort(lines.begin(), lines.end());
    } else {
        lines.removeAll(line);
    }
    if (lines.isEmpty())
        lines_.remove(file);
    MarkWindows(file);
    return set;
}

// The area's edits are followed from now on.
void TDebugMarks::Watch(TTextArea* area)
{
    if (marked_.contains(area))
        return;
    connect(area, &QObject::destroyed, this, [this, area]() { marked_.remove(area); });
    connect(area, &TTextArea::textChanged, this, [this, area]() { Follow(area); });
    marked_.insert(area, {});
}

void TDebugMarks::ShowIn(TTextArea* area, const QString& file)
{
    Watch(area);
    TMarked& marked = marked_[area];
    // The area's old marks go first, so showing the file again never doubles them.
    for (int id : std::as_const(marked.Ids))
        area->lineMarks().Remove(id);
    marked = {file, {}};
    for (int line : lines_.value(file))
        marked.Ids.append(area->lineMarks().Add(line - 1, BreakpointColor));
    if (area == currentArea_) // the stopped line stays drawn over its breakpoint
        ShowCurrent(area, currentLine_);
}

void TDebugMarks::Attach(TTextArea* area, const QString& file)
{
    if (marked_.value(area).File != file)
        ShowIn(area, file);
}

void TDebugMarks::MarkWindows(const QString& file, TTextArea* except)
{
    for (TTextArea* area : areasOf_(file)) {
        if (area != except)
            ShowIn(area, file);
    }
}

// An edit moved the area's marks (or joined two marked lines into one): the file's table
// takes their lines, and the file's other windows show them.
void TDebugMarks::Follow(TTextArea* area)
{
    if (area == currentArea_)
        FollowCurrent();
    const TMarked& marked = marked_.value(area);
    if (marked.Ids.isEmpty())
        return;
    QList<int> lines;
    for (int id : marked.Ids) {
        const int line = int(area->lineMarks().Line(id)) + 1;
        if (line > 0 && !lines.contains(line))
            lines.append(line);
    }
    std::sort(lines.begin(), lines.end());
    if (lines == lines_.value(marked.File))
        return;
    lines_[marked.File] = lines;
    // The edited area is skipped, since its own marks already stand where the table now says.
    MarkWindows(marked.File, area);
}

void TDebugMarks::ShowCurrent(TTextArea* area, int line)
{
    if (currentArea_)
        currentArea_->lineMarks().Remove(currentMark_);
    currentArea_ = area;
    currentLine_ = line;
    currentMark_ = 0;
    if (!area)
        return;
    Watch(area);
    currentMark_ = area->lineMarks().Add(line - 1, CurrentLineColor);
}

int TDebugMarks::CurrentLine() const
{
    return currentArea_ ? currentLine_ : 0;
}

void TDebugMarks::FollowCurrent()
{
    // Follow calls this only for currentArea_, so it is not null here.
    const int line = int(currentArea_->lineMarks().Line(currentMark_)) + 1;
    if (line <= 0 || line == currentLine_)
        return;
    currentLine_ = line;
    emit CurrentLineMoved(line);
}
