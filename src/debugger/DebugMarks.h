#pragma once

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <functional>

class TTextArea;

// The debugger's marks in the editor windows. Breakpoints belong to a file: one table of lines
// for each file name, shown by every window of that file; an edit in one window moves its
// marks, and the table and the file's other windows follow. The line the program stopped at is
// marked too, and moves with the edits as the breakpoints do.
class TDebugMarks : public QObject {
    Q_OBJECT

public:
    // The text areas of the windows that show a file (its name as the table spells it).
    using TAreasOf = std::function<QList<TTextArea*>(const QString& file)>;

    TDebugMarks(QObject* parent, TAreasOf areasOf) : QObject(parent), areasOf_(std::move(areasOf)) {}

    static const QColor BreakpointColor;
    static const QColor CurrentLineColor;

    // Sets or clears the breakpoint on Line (from 1) of File; returns whether one is set now.
    bool Toggle(const QString& file, int line);
    // The lines (from 1) with a breakpoint, where the edits have moved them, in order.
    QList<int> Lines(const QString& file) const { return lines_.value(file); }
    const QMap<QString, QList<int>>& Table() const { return lines_; }
    // Shows File's breakpoints in Area, a window of that file, unless it shows them already.
    void Attach(TTextArea* area, const QString& file);
    // Marks the line the program stopped at; a null area clears the mark.
    void ShowCurrent(TTextArea* area, int line);
    // The line (from 1) the stopped line's mark stands on now; 0 without the mark.
    int CurrentLine() const;

signals:
    // An edit moved the stopped line's mark to Line (from 1).
    void CurrentLineMoved(int line);

private:
    void Watch(TTextArea* area);
    void ShowIn(TTextArea* area, const QString& file);
    void MarkWindows(const QString& file, TTextArea* except = nullptr);
    void Follow(TTextArea* area);
    void FollowCurrent();

    struct TMarked {
        QString File;
        QList<int> Ids;
    };

    TAreasOf areasOf_;
    QMap<QString, QList<int>> lines_;
    QHash<TTextArea*, TMarked> marked_;
    QPointer<TTextArea> currentArea_;
    int currentMark_ = 0;
    int currentLine_ = 0;
};
