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
// How many stretches of long lines are kept coloured.
constexpr std::size_t KeptStretches = 16;
// How far beyond an edit the colouring looks for a place it reaches as before.
constexpr qsizetype MeetWithin = qsizetype(1) << 16;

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
    lineCount_ = area->buffer().LineCount();
    connect(area, &TTextArea::edited, this, &TAsmTextColours::Edited);
    connect(area, &TTextArea::textChanged, this, [this]() {
        if (!edited_)
            ForgetAll();
        edited_ = false;
    });
}

void TAsmTextColours::ForgetAll()
{
    starts_.clear();
    points_.clear();
    stretches_.clear();
    doubted_ = -1;
    lineCount_ = area_->buffer().LineCount();
}

void TAsmTextColours::Edited(qsizetype position, qsizetype removed, qsizetype inserted)
{
    edited_ = true;
    const TTextBuffer& buffer = area_->buffer();
    const qsizetype line = buffer.LineOf(position);
    const qsizetype offset = position - buffer.LineStart(line);
    std::erase_if(stretches_, [line](const TColouredStretch& stretch) { return stretch.Line >= line; });
    if (buffer.LineCount() == lineCount_ && buffer.LineOf(position + inserted) == line) {
        if (!KeepPointsThrough(line, offset, removed, inserted))
            Doubt(line);
        return;
    }
    // Lines came or went: what was known below the edit is found again.
    lineCount_ = buffer.LineCount();
    ForgetBelow(line);
    if (const auto found = points_.find(line); found != points_.end())
        found->second.removeIf([offset](const TAsmResume& point) { return point.Reach > offset; });
    if (doubted_ >= line)
        doubted_ = -1;
}

void TAsmTextColours::Doubt(qsizetype line)
{
    if (doubted_ >= 0 && doubted_ != line) {
        // Below the lower of two edited lines the states hang on both: they are found again.
        ForgetBelow(std::max(doubted_, line));
        line = std::min(doubted_, line);
    }
    doubted_ = line;
}

void TAsmTextColours::ForgetBelow(qsizetype line)
{
    starts_.erase(starts_.upper_bound(line), starts_.end());
    points_.erase(points_.upper_bound(line), points_.end());
    std::erase_if(stretches_, [line](const TColouredStretch& stretch) { return stretch.Line > line; });
}

void TAsmTextColours::Settle(qsizetype line, TAsmBlockState end)
{
    if (line == doubted_) {
        const auto known = starts_.find(line + 1);
        if (known == starts_.end() || !(known->second == end))
            ForgetBelow(line);
        doubted_ = -1;
    }
    starts_[line + 1] = end;
}

bool TAsmTextColours::KeepPointsThrough(qsizetype line, qsizetype offset, qsizetype removed, qsizetype inserted)
{
    if (!points_.contains(line))
        return false;
    // The line's start state first, which may find that an edit above changed it.
    const TAsmBlockState lineStart = StateAt(line);
    const auto known = points_.find(line);
    if (known == points_.end())
        return false;
    QList<TAsmResume>& points = known->second;
    QList<TAsmResume> beyond;
    for (const TAsmResume& point : points) {
        if (point.At >= offset + removed)
            beyond.append(Shifted(point, inserted - removed));
    }
    points.removeIf([offset](const TAsmResume& point) { return point.Reach > offset; });
    if (beyond.isEmpty())
        return false;
    const TAsmResume start = points.isEmpty() ? TAsmResume{0, 0, lineStart, 0, false} : points.back();
    QList<TAsmResume> meet;
    for (const TAsmResume& point : beyond)
        meet.append(Shifted(point, -start.At));
    TAsmStretchWork work;
    work.Meet = &meet;
    work.SpansFrom = qsizetype(1) << 62;
    const qsizetype end = std::min(area_->buffer().LineLength(line), offset + inserted + MeetWithin);
    ColourFrom(line, start, end, end, work);
    if (work.Met < 0)
        return false;
    points.append(beyond.mid(work.Met));
    return true;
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
    // The states below an edited line hold once its end state is found unchanged.
    if (doubted_ >= 0 && line > doubted_)
        EndOf(doubted_);
    if (const auto known = starts_.find(line); known != starts_.end())
        return known->second;
    if (starts_.size() > KeptStates)
        ForgetAll();
    qsizetype from = std::max<qsizetype>(line - SyncLines, 0);
    TAsmBlockState state;
    if (auto below = starts_.upper_bound(line); below != starts_.begin() && (--below)->first >= from)
        std::tie(from, state) = *below;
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
    const TAsmBlockState end = length <= LongLine ? ColourAsmLine(area_->buffer().LineText(line), StateAt(line)).End
                                                  : ColourLong(line, length, length).End;
    Settle(line, end);
    return end;
}

// Colours from the last kept place at or before From, reading the line only a little beyond To.
TAsmLineColours TAsmTextColours::ColourLong(qsizetype line, qsizetype from, qsizetype to)
{
    TAsmResume start{0, 0, StateAt(line), 0, false};
    const QList<TAsmResume>& points = points_[line];
    const auto after = std::upper_bound(points.cbegin(), points.cend(), from,
                                        [](qsizetype at, const TAsmResume& point) { return at < point.At; });
    if (after != points.cbegin())
        start = *(after - 1);
    TAsmStretchWork work;
    work.SpansFrom = from - start.At;
    return ColourFrom(line, start, std::min(area_->buffer().LineLength(line), to + ReadBeyond), to, work);
}

// Colours Line from Start, reading it up to End, until a token reaches To; the places passed
// are kept where what they read lay wholly inside the text read.
TAsmLineColours TAsmTextColours::ColourFrom(qsizetype line, const TAsmResume& start, qsizetype end, qsizetype to,
                                            TAsmStretchWork& work)
{
    const TTextBuffer& buffer = area_->buffer();
    const QString text = buffer.Text(buffer.LineStart(line) + start.At, end - start.At);
    QList<TAsmResume> found;
    work.Checkpoints = &found;
    work.Every = PlaceEvery;
    TAsmLineColours colours = ColourAsmStretch(text, Shifted(start, -start.At), to - start.At, work);
    const bool wholeLine = end == buffer.LineLength(line);
    found.removeIf([&](const TAsmResume& point) { return !wholeLine && point.Reach >= text.size(); });
    KeepPoints(points_[line], found, start.At);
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
    if (area_->buffer().LineLength(line) <= LongLine) {
        const TAsmLineColours colours = ColourAsmLine(area_->buffer().LineText(line), StateAt(line));
        Settle(line, colours.End);
        return ColoursOf(colours.Spans, 0, area_->buffer().LineLength(line));
    }
    // A long line's stretch painted again, with nothing changed at or above its line, is
    // coloured already.
    for (const TColouredStretch& kept : stretches_) {
        if (kept.Line == line && kept.From <= from && to <= kept.To)
            return kept.Colours;
    }
    if (stretches_.size() >= KeptStretches)
        stretches_.erase(stretches_.begin());
    stretches_.push_back({line, from, to, ColoursOf(ColourLong(line, from, to).Spans, from, to)});
    return stretches_.back().Colours;
}

// The colours of the spans that reach into From..To: a long line coloured from far before a
// stretch gives no more than the stretch.
QList<TTextColour> TAsmTextColours::ColoursOf(const QList<TAsmSpan>& spans, qsizetype from, qsizetype to)
{
    QList<TTextColour> colours;
    for (const TAsmSpan& span : spans) {
        if (span.Start + span.Length > from && span.Start <= to)
            colours.append({span.Start, span.Length, ColourOf(span.Colour)});
    }
    return colours;
}
