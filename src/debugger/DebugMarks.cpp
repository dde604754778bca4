#include "DebugMarks.h"

#include "TextArea.h"

#include <algorithm>

const QColor TDebugMarks::BreakpointColor(0xFF, 0xA0, 0xA0);
const QColor TDebugMarks::CurrentLineColor(0x00, 0xFF, 0xFF);

bool TDebugMarks::Toggle(const QString& file, int line)
{
    QList<int>& lines = lines_[file];
    const bool set = !lines.contains(line);
    if (set) {
        lines.append(line);
        std::sort(lines.begin(), lines.end());
    } else {
        lines.removeAll(line);
    }
    if (lines.isEmpty())
        lines_.remove(file);
    MarkWindows(file);
    return set;
}

void TDebugMarks::ShowIn(TTextArea* area, const QString& file)
{
    if (!marked_.contains(area)) {
        connect(area, &QObject::destroyed, this, [this, area]() { marked_.remove(area); });
        connect(area, &TTextArea::textChanged, this, [this, area]() { Follow(area); });
    }
    TMarked& marked = marked_[area];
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
    MarkWindows(marked.File, area);
}

void TDebugMarks::ShowCurrent(TTextArea* area, int line)
{
    if (currentArea_)
        currentArea_->lineMarks().Remove(currentMark_);
    currentArea_ = area;
    currentLine_ = line;
    currentMark_ = area ? area->lineMarks().Add(line - 1, CurrentLineColor) : 0;
}
