#include "TextSearch.h"

#include "TextBuffer.h"

#include <time.h>

namespace {

// The size of a piece read at once: large enough for the engines' speed, small enough for a
// step to stay short.
constexpr qsizetype PieceSize = 1 << 20;

bool IsWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// A surrogate without its other half. The common text has no surrogate at all, which one
// vectorised pass tells.
bool HasBrokenCharacter(QStringView text)
{
    if (!LiteralScan::HasSurrogate(text))
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        else if (text[i].isSurrogate())
            return true;
    }
    return false;
}

// The time in milliseconds from a clock read cheaply, to a few milliseconds; a step reads it
// after each run, so that a run of short lines does not wait on the clock.
qint64 CoarseMilliseconds()
{
    timespec now {};
    ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

} // namespace

TTextSearch::TTextSearch(const TTextBuffer& text, const TSearchOptions& options) : text_(text), options_(options)
{
    if (!options_.RegularExpression)
        return;
    auto flags = QRegularExpression::MultilineOption | QRegularExpression::UseUnicodePropertiesOption;
    if (!options_.MatchCase)
        flags |= QRegularExpression::CaseInsensitiveOption;
    pattern_ = QRegularExpression(options_.Text, flags);
    pattern_.optimize();
    const QString literal = LiteralScan::RequiredLiteral(options_.Text);
    if (!literal.isEmpty())
        filter_ = LiteralScan::ChooseUnit(literal, options_.MatchCase ? Qt::CaseSensitive : Qt::CaseInsensitive);
}

QString TTextSearch::PatternError() const
{
    if (!options_.RegularExpression || pattern_.isValid())
        return QString();
    return QStringLiteral("%1 at character %2").arg(pattern_.errorString()).arg(pattern_.patternErrorOffset() + 1);
}

qsizetype TTextSearch::Total() const
{
    return text_.Length();
}

// Matches may start at the very end of the text, where an empty one can stand.
void TTextSearch::Start(qsizetype from, TMode mode)
{
    mode_ = mode;
    const bool up = mode == TMode::Up;
    origin_ = std::clamp<qsizetype>(from, 0, text_.Length());
    passFrom_ = up ? 0 : origin_;
    passTo_ = up ? origin_ : text_.Length() + 1;
    next_ = up ? passTo_ : passFrom_;
    wrapped_ = false;
    progress_ = 0;
    pieceEnd_ = -1;
    found_.reset();
    replaced_ = {};
    state_ = PatternError().isEmpty() && !options_.Text.isEmpty() ? TState::Running : TState::BadPattern;
}

void TTextSearch::StartFind(qsizetype from, bool up)
{
    Start(from, up ? TMode::Up : TMode::Down);
}

void TTextSearch::StartReplaceAll(const QString& replaceWith)
{
    replaceWith_ = replaceWith;
    Start(0, TMode::All);
}

std::optional<TTextMatch> TTextSearch::MatchAt(qsizetype start, qsizetype length, const QString& replaceWith)
{
    replaceWith_ = replaceWith;
    Start(start, TMode::All);
    if (state_ != TState::Running)
        return std::nullopt;
    ReadPiece(start, start + 1);
    const std::optional<TTextMatch> match = FirstIn(start, start + 1);
    state_ = TState::Done;
    return match && match->Start == start && match->Length == length ? match : std::nullopt;
}

TTextSearch::TState TTextSearch::Step(std::chrono::milliseconds slice)
{
    const qint64 until = CoarseMilliseconds() + slice.count();
    do {
        switch (mode_) {
        case TMode::Down:
            StepDown();
            break;
        case TMode::Up:
            StepUp();
            break;
        case TMode::All:
            StepAll();
            break;
        }
    } while (state_ == TState::Running && CoarseMilliseconds() < until);
    return state_;
}

// Matches starting in From..To-1. For a regular expression the piece holds whole lines (a line
// longer than a piece only a piece's length around From..To); for plain text it holds as much
// beyond To as a match starting before To may reach.
void TTextSearch::ReadPiece(qsizetype from, qsizetype to)
{
    const qsizetype length = text_.Length();
    const qsizetype textTo = std::min(to, length);
    qsizetype start = from;
    qsizetype end = std::min(length, textTo + options_.Text.size() - 1);
    if (options_.RegularExpression) {
        start = std::max(text_.LineStart(text_.LineOf(from)), from - PieceSize);
        const qsizetype toLine = text_.LineOf(textTo);
        end = textTo > text_.LineStart(toLine) ? text_.LineStart(toLine) + text_.LineLength(toLine) : textTo;
        end = std::max(std::min(end, textTo + PieceSize), from);
        // A piece cut inside a line keeps its characters whole.
        if (start > 0 && text_.At(start).isLowSurrogate())
            --start;
        if (end < length && end > 0 && text_.At(end - 1).isHighSurrogate())
            ++end;
    }
    text_.CopyText(start, end - start, &piece_.Text);
    piece_.Start = start;
    piece_.Valid = !options_.RegularExpression || !HasBrokenCharacter(piece_.Text);
    piece_.RunEnd = -1;
    pieceFrom_ = from;
    pieceEnd_ = to;
}

// The run of the piece that holds Position: its line for a regular expression (ending at the
// line break), the whole piece for plain text.
void TTextSearch::FindRun(qsizetype position)
{
    if (piece_.RunEnd >= 0 && position >= piece_.RunStart && position <= piece_.RunEnd)
        return;
    const qsizetype size = piece_.Text.size();
    if (!options_.RegularExpression) {
        piece_.RunStart = piece_.Start;
        piece_.RunEnd = piece_.Start + size;
        return;
    }
    const qsizetype at = std::clamp<qsizetype>(position - piece_.Start, 0, size);
    const qsizetype lineEnd = piece_.Text.indexOf(u'\n', at);
    piece_.RunStart = piece_.Start + (at > 0 ? piece_.Text.lastIndexOf(u'\n', at - 1) + 1 : 0);
    piece_.RunEnd = piece_.Start + (lineEnd < 0 ? size : lineEnd);
}

qsizetype TTextSearch::NextCharacter(qsizetype position) const
{
    const qsizetype at = position - piece_.Start;
    const bool pair = at >= 0 && at + 1 < piece_.Text.size() && piece_.Text[at].isHighSurrogate()
        && piece_.Text[at + 1].isLowSurrogate();
    return position + (pair ? 2 : 1);
}

qsizetype TTextSearch::After(const TTextMatch& match) const
{
    return match.Length > 0 ? match.Start + match.Length : NextCharacter(match.Start);
}

std::optional<TTextMatch> TTextSearch::FirstIn(qsizetype from, qsizetype limit)
{
    if (from >= limit)
        return std::nullopt;
    FindRun(from);
    if (!RunMayMatch(from))
        return std::nullopt;
    const Qt::CaseSensitivity cs = options_.MatchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (qsizetype at = from; at < limit && at <= piece_.RunEnd;) {
        std::optional<TTextMatch> match;
        if (options_.RegularExpression) {
            match = EngineMatch(at);
        } else if (const qsizetype start = LiteralScan::Find(piece_.Text, options_.Text, at - piece_.Start, cs);
                   start >= 0) {
            match = TTextMatch{piece_.Start + start, options_.Text.size(), replaceWith_};
        }
        if (!match || match->Start >= limit)
            return std::nullopt;
        if (!options_.WholeWord || IsWholeWord(match->Start, match->Length))
            return match;
        at = NextCharacter(match->Start);
    }
    return std::nullopt;
}

// Whether the run holds the unit every match holds, from From on.
bool TTextSearch::RunMayMatch(qsizetype from) const
{
    if (filter_.Unit == 0)
        return true;
    const QStringView run = QStringView(piece_.Text).first(piece_.RunEnd - piece_.Start);
    return LiteralScan::FindUnit(run, from - piece_.Start, filter_) >= 0;
}

// Where a match may start at the earliest, From or later: the start of the next line that
// holds the unit every match holds (the end of the piece's starts when none does).
qsizetype TTextSearch::NextCandidate(qsizetype from) const
{
    if (filter_.Unit == 0 || (from >= piece_.RunStart && from <= piece_.RunEnd))
        return from;
    const qsizetype at = from - piece_.Start;
    const qsizetype hit = LiteralScan::FindUnit(piece_.Text, at, filter_);
    if (hit < 0)
        return pieceEnd_;
    const qsizetype lineStart = QStringView(piece_.Text).sliced(at, hit - at).lastIndexOf(u'\n') + 1;
    return std::min(from + lineStart, pieceEnd_);
}

// One call of the engine, on the run alone.
std::optional<TTextMatch> TTextSearch::EngineMatch(qsizetype from)
{
    const QStringView run = QStringView(piece_.Text).sliced(piece_.RunStart - piece_.Start,
                                                            piece_.RunEnd - piece_.RunStart);
    const auto checks = piece_.Valid ? QRegularExpression::DontCheckSubjectStringMatchOption
                                     : QRegularExpression::NoMatchOption;
    const QRegularExpressionMatch found =
        pattern_.match(run, from - piece_.RunStart, QRegularExpression::NormalMatch, checks);
    if (!found.isValid()) {
        state_ = TState::GaveUp;
        return std::nullopt;
    }
    if (!found.hasMatch())
        return std::nullopt;
    TTextMatch match{piece_.RunStart + found.capturedStart(), found.capturedLength(), {}};
    if (mode_ == TMode::All)
        match.Replacement = ReplacementOf(found);
    return match;
}

bool TTextSearch::IsWholeWord(qsizetype start, qsizetype length) const
{
    const qsizetype end = start + length;
    return (start == 0 || !IsWordChar(text_.At(start - 1))) && (end >= text_.Length() || !IsWordChar(text_.At(end)));
}

QString TTextSearch::ReplacementOf(const QRegularExpressionMatch& match) const
{
    if (!replaceWith_.contains(u'\\'))
        return replaceWith_;
    QString result;
    for (qsizetype i = 0; i < replaceWith_.size(); ++i) {
        const QChar c = replaceWith_[i];
        const QChar escaped = i + 1 < replaceWith_.size() ? replaceWith_[i + 1] : QChar();
        if (c != u'\\' || escaped.isNull()) {
            result += c;
            continue;
        }
        ++i;
        if (escaped.isDigit())
            result += match.captured(escaped.digitValue());
        else if (escaped == u'n')
            result += QLatin1Char('\n');
        else if (escaped == u't')
            result += QLatin1Char('\t');
        else
            result += escaped;
    }
    return result;
}

// Looks on from Next, a run at a time, for the next match; moves Next past what it looked at
// when there is none.
std::optional<TTextMatch> TTextSearch::LookOn()
{
    if (next_ < pieceFrom_ || next_ >= pieceEnd_)
        ReadPiece(next_, std::min(next_ + PieceSize, passTo_));
    if (const qsizetype candidate = NextCandidate(next_); candidate > next_) {
        MoveOn(candidate);
        return std::nullopt;
    }
    const std::optional<TTextMatch> match = FirstIn(next_, pieceEnd_);
    if (!match && state_ == TState::Running)
        MoveOn(std::min(piece_.RunEnd + 1, pieceEnd_));
    return state_ == TState::Running ? match : std::nullopt;
}

// Moves Next to To, down or up, counting what was passed.
void TTextSearch::MoveOn(qsizetype to)
{
    progress_ += std::abs(to - next_);
    next_ = to;
}

// An empty match right where the search began is where the caret stands: it is passed over.
void TTextSearch::StepDown()
{
    if (next_ >= passTo_) {
        EndPass();
        return;
    }
    const std::optional<TTextMatch> match = LookOn();
    if (match && match->Length == 0 && match->Start == origin_ && !wrapped_) {
        MoveOn(After(*match));
    } else if (match) {
        found_ = match;
        state_ = TState::Done;
    }
}

void TTextSearch::StepUp()
{
    if (next_ <= passFrom_) {
        EndPass();
        return;
    }
    if (next_ <= pieceFrom_ || next_ > pieceEnd_)
        ReadPiece(std::max(next_ - PieceSize, passFrom_), next_);
    FindRun(next_ - 1);
    const qsizetype runFrom = std::max(piece_.RunStart, pieceFrom_);
    std::optional<TTextMatch> last;
    for (std::optional<TTextMatch> match; (match = FirstIn(last ? After(*last) : runFrom, next_));)
        last = match;
    if (state_ != TState::Running)
        return;
    if (last) {
        found_ = last;
        state_ = TState::Done;
        return;
    }
    MoveOn(runFrom);
}

void TTextSearch::StepAll()
{
    if (next_ >= passTo_) {
        state_ = TState::Done;
        return;
    }
    if (const std::optional<TTextMatch> match = LookOn()) {
        Replace(*match);
        MoveOn(After(*match));
    }
}

void TTextSearch::Replace(const TTextMatch& match)
{
    if (replaced_.Count == 0)
        replaced_.From = replaced_.To = match.Start;
    AppendText(replaced_.To, match.Start);
    replaced_.Text += match.Replacement;
    replaced_.To = match.Start + match.Length;
    ++replaced_.Count;
}

void TTextSearch::AppendText(qsizetype from, qsizetype to)
{
    if (from >= piece_.Start && to <= piece_.Start + piece_.Text.size())
        replaced_.Text += QStringView(piece_.Text).sliced(from - piece_.Start, to - from);
    else
        replaced_.Text += text_.Text(from, to - from);
}

void TTextSearch::EndPass()
{
    if (wrapped_ || mode_ == TMode::All) {
        state_ = TState::Done;
        return;
    }
    wrapped_ = true;
    const bool up = mode_ == TMode::Up;
    passFrom_ = up ? origin_ : 0;
    passTo_ = up ? text_.Length() + 1 : origin_;
    next_ = up ? passTo_ : passFrom_;
    pieceEnd_ = -1;
}
