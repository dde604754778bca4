#pragma once

#include "AsmColouring.h"
#include "TextPainter.h"

#include <QObject>

#include <map>

class TTextArea;

// The colours of an assembly source in a text area, made line by line as the area paints
// them. A line's block-comment state is found by colouring the lines above it from the
// nearest line whose state is known, or from at most a few hundred lines above (a block
// comment longer than that, begun further up, shows as text until it is scrolled through).
// A long line is coloured only around the stretch painted, from the nearest place in it whose
// state is kept, so that what a paint costs does not grow with the line's length.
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
    TAsmLineColours ColourLong(qsizetype line, qsizetype from, qsizetype to);
    void KeepPoints(QList<TAsmResume>& points, const QList<TAsmResume>& found, qsizetype offset);
    // After an edit from Position on: what it may have changed is found again.
    void Forget(qsizetype position);

    const TTextArea* area_;
    // The state at the start of lines coloured since the text last changed.
    std::map<qsizetype, TAsmBlockState> starts_;
    // Places in long lines to colour on from, by line, in order.
    std::map<qsizetype, QList<TAsmResume>> points_;
    bool edited_ = false;
};
