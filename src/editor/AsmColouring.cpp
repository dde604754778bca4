#include "AsmColouring.h"

#include "AsmWords.h"

#include <QRegularExpression>

namespace {

bool IsWordStart(QChar c)
{
    return c.isLetter() || c == u'_' || c == u'.' || c == u'?' || c == u'@' || c == u'$' || c == u'%';
}

bool IsWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_' || c == u'.' || c == u'?' || c == u'@' || c == u'$' || c == u'~';
}

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// How much of a block comment one step of the colouring passes.
constexpr qsizetype CommentPiece = 1024;

// Every way of writing a number in NASM, MASM/TASM and GAS: prefixes 0x 0h $ 0b 0y 0o 0q 0d,
// suffixes h b y o q d t, underscores between digits, decimal and hexadecimal floats, and the
// $ that marks an immediate in GAS. No run of digits is given back once read, so that a
// token of any length costs time in proportion to its length.
bool IsNumber(QStringView token)
{
    static const QRegularExpression number(QStringLiteral(
        "\\A(?:\\$[0-9][0-9a-f_]*+|\\$?(?:"
        "0[xh][0-9a-f_]++|[0-9][0-9a-f_]*+h"
        "|0[by][01_]++|[01][01_]*+[by]"
        "|0[oq][0-7_]++|[0-7][0-7_]*+[oq]"
        "|0[dt][0-9_]++|[0-9][0-9_]*+[dt]?"
        "|[0-9][0-9_]*+(?:\\.[0-9_]*+)?(?:e[+-]?[0-9]++)?"
        "|0x[0-9a-f_]*+\\.?[0-9a-f_]*+p[+-]?[0-9]++"
        "))\\z"),
        QRegularExpression::CaseInsensitiveOption);
    return number.match(token).hasMatch();
}

class TLineColourer {
public:
    TLineColourer(QStringView line, const TAsmResume& from)
        : line_(line), state_(from.State), at_(from.At), reach_(from.Reach), commentStart_(from.CommentStart),
          statementStarted_(from.StatementStarted)
    {
    }

    // Colours until a token reaches To, keeping resume points and looking for a place to meet
    // as Work asks.
    TAsmLineColours Run(qsizetype to, TAsmStretchWork& work)
    {
        if (at_ == 0 && state_.Kind == TAsmBlockState::TKind::Delimited)
            ContinueDelimitedComment();
        const qsizetype every = work.Every > 0 ? work.Every : line_.size() + 1;
        spansFrom_ = work.SpansFrom;
        qsizetype nextCheckpoint = (at_ / every + 1) * every;
        qsizetype meet = 0;
        while (at_ < line_.size() && at_ < to) {
            Step();
            reach_ = std::max(reach_, std::min(at_ + 2, line_.size()));
            if (work.Meet && Meets(*work.Meet, meet)) {
                work.Met = meet;
                break;
            }
            if (work.Checkpoints && at_ >= nextCheckpoint && at_ < line_.size()) {
                work.Checkpoints->append(Here());
                nextCheckpoint = (at_ / every + 1) * every;
            }
        }
        return {spans_, state_};
    }

private:
    QChar Char(qsizetype i) const { return i < line_.size() ? line_[i] : QChar(); }

    TAsmResume Here() const { return {at_, reach_, state_, commentStart_, statementStarted_}; }

    // Whether the colouring stands at one of Places (from Next on, in order) in the same state,
    // or inside a block comment that the next of them is inside too: from either the comment
    // ends at the same place.
    bool Meets(const QList<TAsmResume>& places, qsizetype& next) const
    {
        while (next < places.size() && places[next].At < at_)
            ++next;
        if (next >= places.size())
            return false;
        const TAsmResume& place = places[next];
        if (place.State != state_ || place.StatementStarted != statementStarted_)
            return false;
        if (state_.Kind != TAsmBlockState::TKind::Slashed)
            return place.At == at_;
        return place.At < line_.size() && line_.sliced(at_, place.At + 1 - at_).indexOf(u"*/") < 0;
    }

    void Add(qsizetype start, qsizetype end, TAsmColour colour)
    {
        if (end > start && end > spansFrom_)
            spans_.append({start, end - start, colour});
    }

    void Step()
    {
        if (state_.Kind == TAsmBlockState::TKind::Slashed)
            return ContinueSlashedComment();
        const QChar c = line_[at_];
        if (c == u';' || c == u'#' || (c == u'/' && Char(at_ + 1) == u'/'))
            return LineComment();
        if (c == u'/' && Char(at_ + 1) == u'*') {
            state_.Kind = TAsmBlockState::TKind::Slashed;
            commentStart_ = at_;
            at_ += 2;
            return;
        }
        if (c == u'\'' || c == u'"' || c == u'`')
            return Quoted(c);
        if (IsDigit(c) || (c == u'$' && IsDigit(Char(at_ + 1))))
            return Number();
        if (IsWordStart(c))
            return Word();
        ++at_;
    }

    void LineComment()
    {
        Add(at_, line_.size(), TAsmColour::Comment);
        at_ = line_.size();
    }

    // A long comment is passed in pieces, so that there are places to colour on from inside it.
    void ContinueSlashedComment()
    {
        const qsizetype limit = std::min(line_.size(), at_ + CommentPiece);
        const qsizetype end = line_.first(std::min(line_.size(), limit + 1)).indexOf(u"*/", at_);
        const qsizetype stop = end < 0 ? limit : end + 2;
        Add(commentStart_, stop, TAsmColour::Comment);
        at_ = stop;
        commentStart_ = stop;
        if (end >= 0) {
            state_ = {};
            commentStart_ = 0;
        }
    }

    void ContinueDelimitedComment()
    {
        if (line_.indexOf(QChar(state_.Delimiter)) >= 0)
            state_ = {};
        LineComment();
    }

    // NASM's backquoted strings and GAS's strings know backslash escapes. A single quote
    // without its closing one is a character constant of GAS ('a), one character long.
    void Quoted(QChar quote)
    {
        const bool escapes = quote != u'\'';
        qsizetype i = at_ + 1;
        while (i < line_.size() && line_[i] != quote)
            i += (escapes && line_[i] == u'\\') ? 2 : 1;
        qsizetype end = std::min(i + 1, line_.size());
        reach_ = std::max(reach_, end);
        if (i >= line_.size() && quote == u'\'')
            end = std::min(at_ + 2, line_.size());
        Add(at_, end, TAsmColour::String);
        at_ = end;
    }

    void Number()
    {
        qsizetype end = at_ + 1;
        while (end < line_.size() && (IsWordChar(line_[end]) && line_[end] != u'$'))
            ++end;
        const QChar last = line_[end - 1].toLower();
        if ((last == u'e' || last == u'p') && (Char(end) == u'+' || Char(end) == u'-'))
            for (end += 1; end < line_.size() && IsDigit(line_[end]);)
                ++end;
        if (IsNumber(line_.sliced(at_, end - at_)))
            Add(at_, end, TAsmColour::Number);
        at_ = end;
        statementStarted_ = true;
    }

    void Word()
    {
        const qsizetype start = at_;
        qsizetype end = at_ + 1;
        while (end < line_.size() && IsWordChar(line_[end]))
            ++end;
        at_ = end;
        const QStringView word = line_.sliced(start, end - start);
        const bool first = !statementStarted_;
        statementStarted_ = true;
        if (first && IsLabel(word, end)) {
            const bool colon = Char(end) == u':';
            statementStarted_ = !colon;
            return Add(start, colon ? end + 1 + (Char(end + 1) == u':') : end, TAsmColour::Label);
        }
        if (first && IsCommentBlock(word))
            return;
        if (word.startsWith(u'$'))
            return; // NASM's mark of a name that would otherwise be a keyword
        const TAsmWordKind kind = Classify(word, first);
        if (kind == TAsmWordKind::Mnemonic)
            statementStarted_ = !IsPrefix(word);
        if (kind != TAsmWordKind::None)
            Add(start, end, ColourOf(kind));
    }

    static bool IsPrefix(QStringView word)
    {
        const TAsmWord* found = AsmWords::Find(AsmWordTable::MnemonicList, word);
        return found && found->Group == "prefix";
    }

    // A statement's first word is a label when a colon follows it, or when it is no keyword and
    // a data or declaring directive follows it (msg db, main proc, x equ).
    bool IsLabel(QStringView word, qsizetype end)
    {
        if (Char(end) == u':')
            return word.startsWith(u'$') || !AsmWords::Find(AsmWordTable::RegisterList, word);
        if (word.startsWith(u'%') || AsmWords::KindOf(word) != TAsmWordKind::None)
            return false;
        qsizetype next = end;
        while (next < line_.size() && line_[next].isSpace())
            ++next;
        qsizetype nextEnd = next;
        while (nextEnd < line_.size() && IsWordChar(line_[nextEnd]))
            ++nextEnd;
        reach_ = std::max(reach_, nextEnd + 1);
        const QStringView following = line_.sliced(next, nextEnd - next);
        return nextEnd > next && !following.startsWith(u'.')
            && AsmWords::Find(AsmWordTable::DirectiveList, following);
    }

    // MASM's COMMENT: all from its delimiter on is comment, up to the line holding it again.
    bool IsCommentBlock(QStringView word)
    {
        if (word.compare(u"comment", Qt::CaseInsensitive) != 0)
            return false;
        reach_ = line_.size();
        qsizetype i = at_;
        while (i < line_.size() && line_[i].isSpace())
            ++i;
        if (i >= line_.size())
            return false;
        Add(at_ - word.size(), at_, TAsmColour::Directive);
        if (line_.indexOf(line_[i], i + 1) < 0)
            state_ = {TAsmBlockState::TKind::Delimited, line_[i].unicode()};
        Add(i, line_.size(), TAsmColour::Comment);
        at_ = line_.size();
        return true;
    }

    // GAS writes registers as %eax and adds a size letter to mnemonics (movl, pushq).
    static TAsmWordKind Classify(QStringView word, bool first)
    {
        if (word.startsWith(u'%')) {
            if (AsmWords::Find(AsmWordTable::RegisterList, word.sliced(1)))
                return TAsmWordKind::Register;
            return AsmWords::Find(AsmWordTable::DirectiveList, word) ? TAsmWordKind::Directive : TAsmWordKind::None;
        }
        const TAsmWordKind kind = AsmWords::KindOf(word);
        if (kind != TAsmWordKind::None || !first || word.size() < 3)
            return kind;
        const QChar size = word.back().toLower();
        if ((size == u'b' || size == u'w' || size == u'l' || size == u'q' || size == u's' || size == u't')
            && AsmWords::Find(AsmWordTable::MnemonicList, word.chopped(1)))
            return TAsmWordKind::Mnemonic;
        return kind;
    }

    static TAsmColour ColourOf(TAsmWordKind kind)
    {
        switch (kind) {
        case TAsmWordKind::Register:
            return TAsmColour::Register;
        case TAsmWordKind::Directive:
            return TAsmColour::Directive;
        default:
            return TAsmColour::Mnemonic;
        }
    }

    QStringView line_;
    TAsmBlockState state_;
    QList<TAsmSpan> spans_;
    qsizetype spansFrom_ = 0; // spans that end before this are not listed
    qsizetype at_ = 0;
    qsizetype reach_ = 0; // how far the colouring has read
    qsizetype commentStart_ = 0;
    bool statementStarted_ = false;
};

} // namespace

TAsmLineColours ColourAsmLine(QStringView Line, TAsmBlockState Start)
{
    TAsmStretchWork work;
    return TLineColourer(Line, TAsmResume{0, 0, Start, 0, false}).Run(Line.size(), work);
}

TAsmLineColours ColourAsmStretch(QStringView Line, const TAsmResume& From, qsizetype To, TAsmStretchWork& Work)
{
    return TLineColourer(Line, From).Run(To, Work);
}
