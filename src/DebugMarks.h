#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

class TTextArea;

// The debugger's marks in the editor windows: breakpoints on their lines, kept per window and
// moved with its edits, and the line the program stopped at.
class TDebugMarks : public QObject {
    Q_OBJECT

public:
    explicit TDebugMarks(QObject* parent) : QObject(parent) {}

    static const QColor BreakpointColor;
    static const QColor CurrentLineColor;

    // Sets or clears the breakpoint on Line (from 1); returns whether one is set now.
    bool Toggle(TTextArea* area, int line);
    // The lines (from 1) with a breakpoint, where the edits have moved them, in order.
    QList<int> Lines(TTextArea* area) const;
    // Marks the line the program stopped at; a null area clears the mark.
    void ShowCurrent(TTextArea* area, int line);

private:
    QHash<TTextArea*, QList<int>> breakpoints_; // mark ids
    QPointer<TTextArea> currentArea_;
    int currentMark_ = 0;
};
