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
class TAsmTextColours : public QObject {
    Q_OBJECT

public:
    explicit TAsmTextColours(TTextArea* area);

    QList<TTextColour> Colours(qsizetype line);
    // The colour of a kind of stretch, the same on every background.
    static QColor ColourOf(TAsmColour kind);

private:
    TAsmBlockState StateAt(qsizetype line);

    const TTextArea* area_;
    // The state at the start of lines coloured since the text last changed.
    std::map<qsizetype, TAsmBlockState> starts_;
};
