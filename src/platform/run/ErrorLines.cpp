#include "ErrorLines.h"

#include <QStringView>
#include <array>

// A hand-written scanner: every form is tried at each place its file name may end, and each
// try reads only as far as the form can follow, so a line costs time in proportion to its
// length whatever it holds. The file name is the shortest text that the rest of a form can
// follow, so that a colon or a bracket inside a name is taken as part of it.
namespace {

// Reads a line from a position on; every step that fails leaves the reader failed.
class TReader {
public:
    TReader(QStringView text, qsizetype at) : text_(text), at_(at) {}

    bool Ok() const { return ok_; }
    qsizetype At() const { return at_; }

    TReader& Char(QChar c)
    {
        ok_ = ok_ && at_ < text_.size() && text_[at_] == c;
        if (ok_)
            ++at_;
        return *this;
    }
    // One or more (at least Least) ASCII digits; their text in Digits.
    TReader& Digits(QStringView* digits = nullptr, qsizetype least = 1)
    {
        const qsizetype start = at_;
        while (ok_ && at_ < text_.size() && IsDigit(text_[at_]))
            ++at_;
        ok_ = ok_ && at_ - start >= least;
        if (digits)
            *digits = text_.sliced(start, at_ - start);
        return *this;
    }
    TReader& Blanks(qsizetype least = 0)
    {
        const qsizetype start = at_;
        while (ok_ && at_ < text_.size() && IsBlank(text_[at_]))
            ++at_;
        ok_ = ok_ && at_ - start >= least;
        return *this;
    }
    TReader& Letters(qsizetype least)
    {
        const qsizetype start = at_;
        while (ok_ && at_ < text_.size() && text_[at_].unicode() < 0x80 && text_[at_].isLetter())
            ++at_;
        ok_ = ok_ && at_ - start >= least;
        return *this;
    }
    // The first of Words that stands here, letter case ignored; its text in Word.
    template <std::size_t N>
    TReader& OneOf(const std::array<const char*, N>& words, QStringView* word)
    {
        for (const char* candidate : words) {
            const QLatin1StringView wanted(candidate);
            if (ok_ && text_.sliced(at_).startsWith(wanted, Qt::CaseInsensitive)) {
                *word = text_.sliced(at_, wanted.size());
                at_ += wanted.size();
                return *this;
            }
        }
        ok_ = false;
        return *this;
    }
    // Goes on from here when the rest reads as Step says, else stays.
    template <typename Step>
    TReader& Optional(Step step)
    {
        TReader trial = *this;
        step(trial);
        if (ok_ && trial.ok_)
            *this = trial;
        return *this;
    }

    static bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }
    static bool IsBlank(QChar c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

private:
    QStringView text_;
    qsizetype at_;
    bool ok_ = true;
};

// Longer words first, so that "fatal error" is not read as "fatal".
const std::array<const char*, 5> ColonKinds{"fatal error", "fatal", "panic", "error", "warning"};
const std::array<const char*, 3> ParenthesisKinds{"fatal error", "error", "warning"};
const std::array<const char*, 3> StarredKinds{"Error", "Warning", "Fatal"};

struct TFound {
    QStringView File;
    QStringView Number;
    QStringView Kind;
};

// file:9: error:   file:9:5: warning:
std::optional<TFound> ColonForm(QStringView line)
{
    for (qsizetype end = line.indexOf(u':', 1); end > 0; end = line.indexOf(u':', end + 1)) {
        TFound found{line.first(end), {}, {}};
        TReader reader(line, end);
        reader.Char(u':').Digits(&found.Number).Char(u':');
        reader.Optional([](TReader& r) { r.Digits().Char(u':'); });
        reader.Blanks().OneOf(ColonKinds, &found.Kind).Blanks().Char(u':');
        if (reader.Ok())
            return found;
    }
    return std::nullopt;
}

// **Error** file(9) ...
std::optional<TFound> StarredForm(QStringView line)
{
    TFound found;
    TReader head(line, 0);
    head.Char(u'*').Optional([](TReader& r) { r.Char(u'*'); });
    head.OneOf(StarredKinds, &found.Kind).Char(u'*').Optional([](TReader& r) { r.Char(u'*'); }).Blanks(1);
    if (!head.Ok())
        return std::nullopt;
    const qsizetype start = head.At();
    for (qsizetype end = line.indexOf(u'(', start + 1); end > 0; end = line.indexOf(u'(', end + 1)) {
        found.File = line.sliced(start, end - start);
        TReader reader(line, end);
        reader.Char(u'(').Digits(&found.Number).Char(u')');
        if (reader.Ok())
            return found;
    }
    return std::nullopt;
}

// file(9) : error A2008: ...
std::optional<TFound> ParenthesisForm(QStringView line)
{
    for (qsizetype end = line.indexOf(u'(', 1); end > 0; end = line.indexOf(u'(', end + 1)) {
        TFound found{line.first(end), {}, {}};
        TReader reader(line, end);
        reader.Char(u'(').Digits(&found.Number).Char(u')').Blanks().Char(u':').Blanks();
        reader.OneOf(ParenthesisKinds, &found.Kind);
        reader.Optional([](TReader& r) { r.Blanks(1).Letters(1).Digits(); });
        reader.Blanks().Char(u':');
        if (reader.Ok())
            return found;
    }
    return std::nullopt;
}

// "file [9]:" alone on its line; a line inside a macro adds the macro's own "name [3]" pairs
// before the colon, so the line ends with a pair and a colon, and the file's own pair is the
// first one that either is that last pair or leaves room for a name before it.
std::optional<TFound> BracketForm(QStringView line)
{
    if (!line.endsWith(u"]:"))
        return std::nullopt;
    const qsizetype lastPair = line.lastIndexOf(u" [");
    if (lastPair < 1)
        return std::nullopt;
    TReader last(line, lastPair);
    last.Char(u' ').Char(u'[').Digits().Char(u']').Char(u':');
    if (!last.Ok() || last.At() != line.size())
        return std::nullopt;
    for (qsizetype end = line.indexOf(u" [", 1); end > 0; end = line.indexOf(u" [", end + 1)) {
        TFound found{line.first(end), {}, {}};
        TReader reader(line, end);
        reader.Char(u' ').Char(u'[').Digits(&found.Number).Char(u']');
        if (reader.Ok() && (end == lastPair || (reader.At() < lastPair - 1 && line[reader.At()] == u' ')))
            return found;
    }
    return std::nullopt;
}

TErrorKind KindOf(QStringView word)
{
    return word.startsWith(QLatin1StringView("warning"), Qt::CaseInsensitive) ? TErrorKind::Warning
                                                                               : TErrorKind::Error;
}

// Texts that the forms would take for a file name but that name none: a time of day
// ("12:30:45: ..."), an address ("http://host:80: ..."), a drive letter alone ("C:9: ...").
bool IsLookAlike(QStringView file)
{
    qsizetype digits = file.size();
    while (digits > 0 && TReader::IsDigit(file[digits - 1]))
        --digits;
    const bool endsInNumber = digits < file.size() && (digits == 0 || TReader::IsBlank(file[digits - 1]));
    const bool driveAlone = !file.isEmpty() && file.size() <= 3 && file[0].unicode() < 0x80 && file[0].isLetter()
        && (file.size() == 1 || (file[1] == u':' && (file.size() == 2 || file[2] == u'\\' || file[2] == u'/')));
    return endsInNumber || driveAlone || file.contains(u"://");
}

std::optional<TErrorLine> Make(const TFound& found, std::optional<TErrorKind> kind = std::nullopt)
{
    bool ok = false;
    const int line = found.Number.toInt(&ok);
    if (!ok || line < 1 || IsLookAlike(found.File))
        return std::nullopt;
    return TErrorLine{found.File.toString(), line, kind ? *kind : KindOf(found.Kind)};
}

} // namespace

std::optional<TErrorLine> ParseErrorLine(const QString& text)
{
    const QStringView line = QStringView(text).trimmed();
    if (auto found = ColonForm(line))
        return Make(*found);
    if (auto found = StarredForm(line))
        return Make(*found);
    if (auto found = ParenthesisForm(line))
        return Make(*found);
    if (auto found = BracketForm(line))
        return Make(*found, TErrorKind::Error);
    return std::nullopt;
}
