#include "AsmTextColours.h"

#include "TextArea.h"

namespace {

// How far above a line its block-comment state is looked for.
constexpr qsizetype SyncLines = 300;
// Beyond this many kept states the oldest knowledge is dropped and found again.
constexpr std::size_t KeptStates = 100000;

} // namespace

TAsmTextColours::TAsmTextColours(TTextArea* area) : QObject(area), area_(area)
{
    connect(area, &TTextArea::textChanged, this, [this]() { starts_.clear(); });
}

// Six colours of middle lightness, which read on a light background and on its inverse.
QColor TAsmTextColours::ColourOf(TAsmColour kind)
{
    switch (kind) {
    case TAsmColour::Comment:
        return QColor(0x2e, 0x8b, 0x57);
    case TAsmColour::String:
        return QColor(0xc0, 0x5a, 0x00);
    case TAsmColour::Number:
        return QColor(0xa0, 0x40, 0xc8);
    case TAsmColour::Mnemonic:
        return QColor(0x1e, 0x6f, 0xd0);
    case TAsmColour::Register:
        return QColor(0xc0, 0x30, 0x60);
    case TAsmColour::Directive:
    case TAsmColour::Label:
        return QColor(0x8a, 0x70, 0x00);
    }
    return {};
}

TAsmBlockState TAsmTextColours::StateAt(qsizetype line)
{
    if (const auto known = starts_.find(line); known != starts_.end())
        return known->second;
    if (starts_.size() > KeptStates)
        starts_.clear();
    qsizetype from = std::max<qsizetype>(line - SyncLines, 0);
    TAsmBlockState state;
    if (auto below = starts_.upper_bound(line); below != starts_.begin() && (--below)->first >= from)
        std::tie(from, state) = *below;
    const TTextBuffer& buffer = area_->buffer();
    for (qsizetype at = from; at < line; ++at) {
        starts_[at] = state;
        state = ColourAsmLine(buffer.LineText(at), state).End;
    }
    starts_[line] = state;
    return state;
}

QList<TTextColour> TAsmTextColours::Colours(qsizetype line)
{
    const TAsmLineColours colours = ColourAsmLine(area_->buffer().LineText(line), StateAt(line));
    starts_[line + 1] = colours.End;
    QList<TTextColour> result;
    result.reserve(colours.Spans.size());
    for (const TAsmSpan& span : colours.Spans)
        result.append({span.Start, span.Length, ColourOf(span.Colour)});
    return result;
}
