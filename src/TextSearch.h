#pragma once

#include <QRegularExpression>
#include <QString>

#include <optional>
#include <vector>

class TTextBuffer;

struct TSearchOptions {
    QString Text;
    bool MatchCase = false;
    bool WholeWord = false;
    bool RegularExpression = false;
};

struct TTextMatch {
    qsizetype Start = 0;
    qsizetype Length = 0;
    // What Replace All puts in its place.
    QString Replacement;
};

// A search of a text buffer, done in steps so that a long one can show its progress and be
// cancelled, and the window answers meanwhile. The text must not change between the steps.
//
// The text is read in pieces of whole lines, so a regular expression matches within a piece:
// "^" and "$" stand for the start and end of a line. Matches of no length are passed over.
// In a replacement, \0 to \9 stand for the regular expression's groups, \n and \t for a line
// break and a tab, and \\ for a backslash.
class TTextSearch {
public:
    enum class TState { Running, Done, GaveUp, BadPattern };

    TTextSearch(const TTextBuffer& text, const TSearchOptions& options);

    // The regular expression's fault, or empty when it is sound.
    QString PatternError() const;
    // Looks for the first match starting at or after From, going down, or the last one
    // starting before From, going up; past the end (the start) it goes on from the other end.
    void StartFind(qsizetype from, bool up);
    // Looks for every match, each with its replacement.
    void StartFindAll(const QString& replaceWith);
    // The match standing exactly at Start, Length long, with its replacement; none when the
    // text there is no match.
    std::optional<TTextMatch> MatchAt(qsizetype start, qsizetype length, const QString& replaceWith);
    // Works through about Budget characters of the text.
    TState Step(qsizetype budget);

    qsizetype Progress() const { return progress_; }
    qsizetype Total() const;

    std::optional<TTextMatch> Found() const { return found_; }
    // Whether the match found lies beyond the end (above the start) where the search began.
    bool Wrapped() const { return wrapped_; }
    const std::vector<TTextMatch>& All() const { return all_; }

private:
    struct TPiece {
        QString Text;
        qsizetype Start = 0;
    };
    enum class TMode { Down, Up, All };

    TPiece ReadPiece(qsizetype from, qsizetype to) const;
    // The first match in Piece starting in From..Limit-1 (positions in the text).
    std::optional<TTextMatch> FirstIn(const TPiece& piece, qsizetype from, qsizetype limit);
    std::optional<TTextMatch> LastIn(const TPiece& piece, qsizetype from, qsizetype limit);
    bool IsWholeWord(qsizetype start, qsizetype length) const;
    QString ReplacementOf(const QRegularExpressionMatch& match) const;
    void StepDown();
    void StepUp();
    void StepAll();
    // Moves on to the part beyond the wrap point, or ends the search.
    void EndPass();

    const TTextBuffer& text_;
    TSearchOptions options_;
    QRegularExpression pattern_;
    QString replaceWith_;
    TMode mode_ = TMode::Down;
    TState state_ = TState::Done;
    // The part being searched: From..To, looked at from Next on (going up: below Next).
    qsizetype origin_ = 0;
    qsizetype passFrom_ = 0;
    qsizetype passTo_ = 0;
    qsizetype next_ = 0;
    bool wrapped_ = false;
    qsizetype progress_ = 0;
    std::optional<TTextMatch> found_;
    std::vector<TTextMatch> all_;
};
