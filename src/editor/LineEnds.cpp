/*
 * Turns a count of line ends into the file's style and whether it is mixed, and names that result
 * for the status bar.
 */
#include "LineEnds.h"

void TLineEndCount::CrBecameCrLf()
{
    --counts_[int(TLineEnd::Cr)];
    ++counts_[int(TLineEnd::CrLf)];
}

TLineEnds TLineEndCount::Result() const
{
    TLineEnds result;
    int styles = 0;
    for (const TLineEnd style : {TLineEnd::CrLf, TLineEnd::Lf, TLineEnd::Cr}) {
        if (counts_[int(style)] > 0)
            ++styles;
        // Only a strictly larger count takes over, so a tie keeps CR LF, which is checked first
        // and is also the default: 2 CR LF and 2 LF give CR LF.
        if (counts_[int(style)] > counts_[int(result.Style)])
            result.Style = style;
    }
    result.Mixed = styles > 1;
    return result;
}

QString LineEnds::Caption(const TLineEnds& lineEnds)
{
    if (lineEnds.Mixed)
        return QStringLiteral("Mixed");
    switch (lineEnds.Style) {
    case TLineEnd::Lf:
        return QStringLiteral("LF");
    case TLineEnd::Cr:
        return QStringLiteral("CR");
    case TLineEnd::CrLf:
        break;
    }
    return QStringLiteral("CR LF");
}
