#pragma once

#include "AsmColouring.h"
#include "TextPainter.h"

#include <QObject>

#include <map>
#include <vector>

class TTextArea;

// The colours of an assembly source in a text area, made line by line as the area paints
// them. A line's block-comment state is found by colouring the lines above it from the
// nearest line whose state is known, or from at most a few hundred lines above (a block
// comment longer than that, begun further up, shows as text until it is scrolled through).
// A long line is coloured only around the stretch painted, from the nearest place in it whose
// state is kept, so that what a paint costs does not grow with the line's length. An edit
// within a line keeps the states of the lines below while the line's end state is unchanged,
// and the places of a long line beyond the edit when the colouring, gone through the edit,
// reaches one of them as it reached it before.
class TAsmTextColours : public QObject {
    Q_OBJECT

public:
    explicit TAsmTextColours(TTextArea* area);

    // The colours of at least the stretch From..To of a line.
    QList<TTextColour> Colours(qsizetype line, qsizetype from, qsizetype to);
    // The colour of a kind of stretch, the same on every background.
    static QColor ColourOf(TAsmColour kind);

private:
    TAsmBlockState StateAt(qsizetype line);
    TAsmBlockState EndOf(qsizetype line);
    // Keeps End as the state at the start of the line after Line.
    void Settle(qsizetype line, TAsmBlockState end);
    TAsmLineColours ColourLong(qsizetype line, qsizetype from, qsizetype to);
    TAsmLineColours ColourFrom(qsizetype line, const TAsmResume& start, qsizetype end, qsizetype to,
                               TAsmStretchWork& work);
    static void KeepPoints(QList<TAsmResume>& points, const QList<TAsmResume>& found, qsizetype offset);
    static QList<TTextColour> ColoursOf(const QList<TAsmSpan>& spans, qsizetype from, qsizetype to);
    // After an edit that replaced Removed characters at Position by Inserted ones.
    void Edited(qsizetype position, qsizetype removed, qsizetype inserted);
    // Whether the places beyond an edit within a long line still hold, found by colouring
    // through the edit; the places the edit may have changed go.
    bool KeepPointsThrough(qsizetype line, qsizetype offset, qsizetype removed, qsizetype inserted);
    // The line's end state may have changed: the states below it hold only while it has not.
    void Doubt(qsizetype line);
    // What was known of the lines below Line.
    void ForgetBelow(qsizetype line);
    void ForgetAll();

    const TTextArea* area_;
    // The state at the start of lines coloured since the text last changed.
    std::map<qsizetype, TAsmBlockState> starts_;
    // Places in long lines to colour on from, by line, in order.
    std::map<qsizetype, QList<TAsmResume>> points_;
    // The colours of the stretches of long lines last painted, the latest last.
    struct TColouredStretch {
        qsizetype Line = 0;
        qsizetype From = 0;
        qsizetype To = 0;
        QList<TTextColour> Colours;
    };
    std::vector<TColouredStretch> stretches_;
    // The line whose end state has not been found since it was edited, or -1: the states kept
    // below it were found with its end state before the edit.
    qsizetype doubted_ = -1;
    qsizetype lineCount_ = 1;
    bool edited_ = false;
};
