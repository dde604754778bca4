/*
 * Keeps the debugger's marks in text areas: for each area, the ids of its breakpoint marks, plus
 * one mark for the line where the program stopped. Callers count lines from 1, while the area's
 * marks count from 0, so each call converts between the two.
 */
#include "DebugMarks.h"

#include "TextArea.h"

#include <algorithm>

const QColor TDebugMarks::BreakpointColor(0xFF, 0xA0, 0xA0);
const QColor TDebugMarks::CurrentLineColor(0x00, 0xFF, 0xFF);

bool TDebugMarks::Toggle(TTextArea* area, int line)
{
    // The destroyed connection is made once per area, at its first toggle, so that the area's ids
    // leave the hash when the area goes.
    if (!breakpoints_.contains(area))
        connect(area, &QObject::destroyed, this, [this, area]() { breakpoints_.remove(area); });
    QList<int>& ids = breakpoints_[area];
    for (int id : ids) {
        if (area->lineMarks().Line(id) == line - 1) {
            area->lineMarks().Remove(id);
            ids.removeAll(id);
            return false;
        }
    }
    ids.append(area->lineMarks().Add(line - 1, BreakpointColor));
    return true;
}

QList<int> TDebugMarks::Lines(TTextArea* area) const
{
    QList<int> lines;
    for (int id : breakpoints_.value(area)) {
        // A mark whose line is reported below 0 gives 0 here and is dropped. Two marks that edits
        // brought onto one line count once, and the lines are returned sorted.
        const int line = int(area->lineMarks().Line(id)) + 1;
        if (line > 0 && !lines.contains(line))
            lines.append(line);
    }
    std::sort(lines.begin(), lines.end());
    return lines;
}

void TDebugMarks::ShowCurrent(TTextArea* area, int line)
{
    // The earlier stopped-line mark is removed only when its area still exists; the QPointer
    // becomes null when the area is destroyed.
    if (currentArea_)
        currentArea_->lineMarks().Remove(currentMark_);
    currentArea_ = area;
    // With no area, no mark is kept and the id is 0.
    currentMark_ = area ? area->lineMarks().Add(line - 1, CurrentLineColor) : 0;
}
