#include "AsmTextColours.h"

#include "TextArea.h"

#include <algorithm>

namespace {

// How far above a line its block-comment state is looked for.
constexpr qsizetype SyncLines = 300;
// Beyond this many kept states the oldest knowledge is dropped and found again.
constexpr std::size_t KeptStates = 100000;
// Lines longer than this are coloured by stretches, with a place kept every PlaceEvery
// characters.
constexpr qsizetype LongLine = qsizetype(1) << 16;
constexpr qsizetype PlaceEvery = qsizetype(1) << 11;
// How far beyond a stretch its last token may be read.
constexpr qsizetype ReadBeyond = qsizetype(1) << 12;

TAsmResume Shifted(TAsmResume point, qsizetype by)
{
    point.At += by;
    point.Reach += by;
    point.CommentStart += by;
    return point;
}

} // namespace

TAsmTextColours::TAsmTextColours(TTextArea* area) : QObject(area), area_(area)
{
    connect(area, &TTextArea::edited, this, [this](qsizetype position) { Forget(position); });
    connect(area, &TTextArea::textChanged, this, [this]() {
        if (!edited_) {
            starts_.clear();
            points_.clear();
        }
        edited_ = false;
    });
}

// The states of the lines below the edit, and the places at or beyond it in its line.
void TAsmTextColours::Forget(qsizetype position)
{
    const TTextBuffer& buffer = area_->buffer();
    const qsizetype line = buffer.LineOf(position);
    starts_.erase(starts_.upper_bound(line), starts_.end());
    points_.erase(points_.upper_bound(line), points_.end());
    if (const auto found = points_.find(line); found != points_.end()) {
        const qsizetype offset = position - buffer.LineStart(line);
        found->second.removeIf([offset](const TAsmResume& point) { return point.Reach > offset; });
    }
    edited_ = true;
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
        state = EndOf(at);
    }
    starts_[line] = state;
    return state;
}

TAsmBlockState TAsmTextColours::EndOf(qsizetype line)
{
    const qsizetype length = area_->buffer().LineLength(line);
    if (length <= LongLine)
        return ColourAsmLine(area_->buffer().LineText(line), StateAt(line)).End;
    return ColourLong(line, length, length).End;
}

// Colours from the last kept place at or before From, reading the line only a little beyond
// To; the places passed are kept where what they read lay wholly inside the text read.
TAsmLineColours TAsmTextColours::ColourLong(qsizetype line, qsizetype from, qsizetype to)
{
    const TTextBuffer& buffer = area_->buffer();
    const qsizetype length = buffer.LineLength(line);
    QList<TAsmResume>& points = points_[line];
    TAsmResume start{0, 0, StateAt(line), 0, false};
    const auto after = std::upper_bound(points.cbegin(), points.cend(), from,
                                        [](qsizetype at, const TAsmResume& point) { return at < point.At; });
    if (after != points.cbegin())
        start = *(after - 1);
    const qsizetype end = std::min(length, to + ReadBeyond);
    const QString text = buffer.Text(buffer.LineStart(line) + start.At, end - start.At);
    QList<TAsmResume> found;
    TAsmLineColours colours = ColourAsmStretch(text, Shifted(start, -start.At), to - start.At, &found, PlaceEvery);
    found.removeIf([&](const TAsmResume& point) { return end < length && point.Reach >= text.size(); });
    KeepPoints(points, found, start.At);
    for (TAsmSpan& span : colours.Spans)
        span.Start += start.At;
    return colours;
}

void TAsmTextColours::KeepPoints(QList<TAsmResume>& points, const QList<TAsmResume>& found, qsizetype offset)
{
    for (const TAsmResume& point : found) {
        const TAsmResume kept = Shifted(point, offset);
        const auto at = std::lower_bound(points.begin(), points.end(), kept.At,
                                         [](const TAsmResume& p, qsizetype at) { return p.At < at; });
        if (at == points.end() || at->At != kept.At)
            points.insert(at, kept);
    }
}

QList<TTextColour> TAsmTextColours::Colours(qsizetype line, qsizetype from, qsizetype to)
{
    TAsmLineColours colours;
    if (area_->buffer().LineLength(line) > LongLine) {
        colours = ColourLong(line, from, to);
    } else {
        colours = ColourAsmLine(area_->buffer().LineText(line), StateAt(line));
        starts_[line + 1] = colours.End;
    }
    QList<TTextColour> result;
    result.reserve(colours.Spans.size());
    for (const TAsmSpan& span : colours.Spans)
        result.append({span.Start, span.Length, ColourOf(span.Colour)});
    return result;
}
