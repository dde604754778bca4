/*
 * Runs a search over a TTextBuffer in budgeted steps. StartFind or StartFindAll sets the mode and
 * the bounds of the first pass. Step then calls StepDown, StepUp or StepAll repeatedly, and each
 * call reads one piece of at most PieceSize characters through ReadPiece and scans it with FirstIn
 * (LastIn going up). A find that reaches its pass end without a match wraps once through EndPass
 * to the other side of the origin. MatchAt is the one call that needs no Step: it runs a single
 * FirstIn and leaves the state Done.
 */
#include "TextSearch.h"

#include "TextBuffer.h"

namespace {

// The size of a piece read at once: large enough for the engines' speed, small enough for a
// step to stay short.
constexpr qsizetype PieceSize = 1 << 20;

// Letters, digits and the underscore count as word characters; IsWholeWord tests the character on
// each side of a match with this.
bool IsWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

} // namespace

TTextSearch::TTextSearch(const TTextBuffer& text, const TSearchOptions& options) : text_(text), options_(options)
{
    // A plain-text search leaves pattern_ default, and PatternError checks RegularExpression
    // first, so it reports nothing.
    if (!options_.RegularExpression)
        return;
    // MultilineOption lets "^" and "$" match at each line break inside a piece, not only at the
    // piece's ends.
    auto flags = QRegularExpression::MultilineOption | QRegularExpression::UseUnicodePropertiesOption;
    if (!options_.MatchCase)
        flags |= QRegularExpression::CaseInsensitiveOption;
    pattern_ = QRegularExpression(options_.Text, flags);
    pattern_.optimize();
}

QString TTextSearch::PatternError() const
{
    if (!options_.RegularExpression || pattern_.isValid())
        return QString();
    // The offset is zero-based, so an error at offset 3 reads "at character 4".
    return QStringLiteral("%1 at character %2").arg(pattern_.errorString()).arg(pattern_.patternErrorOffset() + 1);
}

qsizetype TTextSearch::Total() const
{
    return text_.Length();
}

void TTextSearch::StartFind(qsizetype from, bool up)
{
    mode_ = up ? TMode::Up : TMode::Down;
    // Going down, the first pass is Origin..Length; going up it is 0..Origin. In both cases next_
    // starts at the end the reading moves away from.
    origin_ = std::clamp<qsizetype>(from, 0, text_.Length());
    passFrom_ = up ? 0 : origin_;
    passTo_ = up ? origin_ : text_.Length();
    next_ = up ? passTo_ : passFrom_;
    wrapped_ = false;
    progress_ = 0;
    found_.reset();
    // An empty search text and an invalid pattern both give BadPattern, so a later Step does
    // nothing and returns at once.
    state_ = PatternError().isEmpty() && !options_.Text.isEmpty() ? TState::Running : TState::BadPattern;
}

void TTextSearch::StartFindAll(const QString& replaceWith)
{
    // This makes the whole text a single pass from 0. Because the mode is All, EndPass then ends
    // the search instead of wrapping.
    StartFind(0, false);
    mode_ = TMode::All;
    replaceWith_ = replaceWith;
    all_.clear();
}

std::optional<TTextMatch> TTextSearch::MatchAt(qsizetype start, qsizetype length, const QString& replaceWith)
{
    if (length == 0 || !PatternError().isEmpty() || options_.Text.isEmpty())
        return std::nullopt;
    mode_ = TMode::All;
    replaceWith_ = replaceWith;
    state_ = TState::Running;
    // A limit of Start+1 accepts only a match beginning exactly at Start, and All mode makes
    // FirstIn fill in the replacement. Any GaveUp that FirstIn sets is overwritten by Done.
    const std::optional<TTextMatch> match = FirstIn(ReadPiece(start, start + length), start, start + 1);
    state_ = TState::Done;
    // A match at Start of another length is refused, for example a greedy pattern that runs past
    // the selection.
    return match && match->Length == length ? match : std::nullopt;
}

TTextSearch::TState TTextSearch::Step(qsizetype budget)
{
    // Progress advances by whole pieces and is checked only before each one. A budget of 100 can
    // therefore still cover up to 1 << 20 characters, and a budget of 0 covers none.
    const qsizetype until = progress_ + budget;
    while (state_ == TState::Running && progress_ < until) {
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
    }
    return state_;
}

// A piece of whole lines for a regular expression, from the start of From's line; for plain
// text From..To and as much beyond as a match starting before To may reach.
TTextSearch::TPiece TTextSearch::ReadPiece(qsizetype from, qsizetype to) const
{
    // The read runs Text.size()-1 characters past To, so a match that starts at To-1 fits: for
    // "abc" and To 10 the piece ends at 12.
    if (!options_.RegularExpression)
        return {text_.Text(from, to - from + options_.Text.size() - 1), from};
    // A line longer than a piece is read only a piece's length around From..To.
    const qsizetype start = std::max(text_.LineStart(text_.LineOf(from)), from - PieceSize);
    const qsizetype toLine = text_.LineOf(to);
    // When To falls exactly on a line start, that line is not needed and the piece stops there;
    // otherwise it runs to the end of To's line, at most PieceSize beyond To.
    qsizetype end = to > text_.LineStart(toLine) ? text_.LineStart(toLine) + text_.LineLength(toLine) : to;
    end = std::min(end, to + PieceSize);
    return {text_.Text(start, std::max(end, from) - start), start};
}

std::optional<TTextMatch> TTextSearch::FirstIn(const TPiece& piece, qsizetype from, qsizetype limit)
{
    const Qt::CaseSensitivity cs = options_.MatchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // at is a position in the piece, while limit is a position in the text. After each rejected
    // match the scan resumes one character further on, so overlapping candidates are still tried.
    for (qsizetype at = from - piece.Start; at + piece.Start < limit;) {
        TTextMatch match;
        QRegularExpressionMatch found;
        if (options_.RegularExpression) {
            found = pattern_.match(piece.Text, at);
            // An invalid match result means the engine could not finish matching, and it ends the
            // whole search as GaveUp.
            if (!found.isValid()) {
                state_ = TState::GaveUp;
                return std::nullopt;
            }
            if (!found.hasMatch())
                return std::nullopt;
            match = {found.capturedStart(), found.capturedLength(), {}};
        } else {
            match = {piece.Text.indexOf(options_.Text, at, cs), options_.Text.size(), {}};
            if (match.Start < 0)
                return std::nullopt;
        }
        at = match.Start + 1;
        match.Start += piece.Start;
        // Limit bounds where a match starts, not where it ends, so a match may use the text read
        // past Limit.
        if (match.Start >= limit)
            return std::nullopt;
        // IsWholeWord reads the buffer, not the piece, so it sees word characters that lie just
        // outside the piece.
        if (match.Length == 0 || (options_.WholeWord && !IsWholeWord(match.Start, match.Length)))
            continue;
        // Replacements are worked out only in All mode; Down and Up leave Replacement empty.
        if (mode_ == TMode::All)
            match.Replacement = options_.RegularExpression ? ReplacementOf(found) : replaceWith_;
        return match;
    }
    return std::nullopt;
}

std::optional<TTextMatch> TTextSearch::LastIn(const TPiece& piece, qsizetype from, qsizetype limit)
{
    std::optional<TTextMatch> last;
    // Each match found restarts FirstIn one character after its start, so the cost is one FirstIn
    // per match in the piece.
    for (std::optional<TTextMatch> match; (match = FirstIn(piece, from, limit));) {
        last = match;
        from = match->Start + 1;
    }
    return last;
}

bool TTextSearch::IsWholeWord(qsizetype start, qsizetype length) const
{
    const qsizetype end = start + length;
    return (start == 0 || !IsWordChar(text_.At(start - 1))) && (end >= text_.Length() || !IsWordChar(text_.At(end)));
}

QString TTextSearch::ReplacementOf(const QRegularExpressionMatch& match) const
{
    QString result;
    for (qsizetype i = 0; i < replaceWith_.size(); ++i) {
        const QChar c = replaceWith_[i];
        const QChar escaped = i + 1 < replaceWith_.size() ? replaceWith_[i + 1] : QChar();
        // A lone trailing backslash and any character not after a backslash are copied as they
        // are.
        if (c != u'\\' || escaped.isNull()) {
            result += c;
            continue;
        }
        ++i;
        // With group 1 being "x", "\1-\\" gives "x-\"; an unknown escape such as "\q" gives "q".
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

void TTextSearch::StepDown()
{
    const qsizetype to = std::min(next_ + PieceSize, passTo_);
    // With To as the limit, a match starting at To is left for the next piece.
    found_ = FirstIn(ReadPiece(next_, to), next_, to);
    progress_ += to - next_;
    next_ = to;
    if (state_ != TState::Running)
        return;
    if (found_)
        state_ = TState::Done;
    else if (next_ >= passTo_)
        EndPass();
}

void TTextSearch::StepUp()
{
    const qsizetype from = std::max(next_ - PieceSize, passFrom_);
    // Pieces are taken from the bottom up, so the last match in the nearest piece is the last
    // match before Next.
    found_ = LastIn(ReadPiece(from, next_), from, next_);
    progress_ += next_ - from;
    next_ = from;
    if (state_ != TState::Running)
        return;
    if (found_)
        state_ = TState::Done;
    else if (next_ <= passFrom_)
        EndPass();
}

void TTextSearch::StepAll()
{
    const qsizetype to = std::min(next_ + PieceSize, passTo_);
    const TPiece piece = ReadPiece(next_, to);
    qsizetype at = next_;
    // Each search resumes at the end of the previous match, so the matches collected never
    // overlap.
    for (std::optional<TTextMatch> match; state_ == TState::Running && (match = FirstIn(piece, at, to));) {
        at = match->Start + match->Length;
        all_.push_back(*match);
    }
    progress_ += to - next_;
    // If a match runs past To, the next piece starts after its end, so it is not reported twice. A
    // match of 10 starting at To-6 moves Next to To+4.
    next_ = std::max(to, at);
    if (state_ == TState::Running && next_ >= passTo_)
        state_ = TState::Done;
}

void TTextSearch::EndPass()
{
    if (wrapped_ || mode_ == TMode::All) {
        state_ = TState::Done;
        return;
    }
    wrapped_ = true;
    const bool up = mode_ == TMode::Up;
    // The second pass covers the other side of the origin. Going down it is 0..Origin with its own
    // Origin limit, so a match found there starts before the origin.
    passFrom_ = up ? origin_ : 0;
    passTo_ = up ? text_.Length() : origin_;
    next_ = up ? passTo_ : passFrom_;
}
