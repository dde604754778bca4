#pragma once

#include "LiteralScan.h"

#include <QRegularExpression>
#include <QString>

#include <algorithm>
#include <chrono>
#include <optional>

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

// What Replace All makes of the text: From..To (the first match's start to the last match's
// end) becomes Text, with Count matches replaced.
struct TReplacedText {
    qsizetype From = 0;
    qsizetype To = 0;
    QString Text;
    qsizetype Count = 0;
};

// A search of a text buffer, done in short steps so that a long one can show its progress and
// be cancelled, and the window answers meanwhile. The text must not change between the steps.
//
// A regular expression matches within a line: "^" and "$" stand for its start and end, and
// each call of the engine sees one line only, so that no pattern can hold the window for
// longer than one line takes. Matches of no length count as the common engines count them:
// one may stand right after a match, and the next search starts a character further on.
// In a replacement, \0 to \9 stand for the regular expression's groups, \n and \t for a line
// break and a tab, and \\ for a backslash.
class TTextSearch {
public:
    enum class TState { Running, Done, GaveUp, BadPattern };

    TTextSearch(const TTextBuffer& text, const TSearchOptions& options);

    // The regular expression's fault, or empty when it is sound.
    QString PatternError() const;
    // Looks for the first match starting at or after From (an empty one only after From),
    // going down, or the last one starting before From, going up; past the end (the start) it
    // goes on from the other end.
    void StartFind(qsizetype from, bool up);
    // Looks for every match, and makes the text with each replaced.
    void StartReplaceAll(const QString& replaceWith);
    // The match standing exactly at Start, Length long, with its replacement; none when the
    // text there is no match.
    std::optional<TTextMatch> MatchAt(qsizetype start, qsizetype length, const QString& replaceWith);
    // Works on for about Slice.
    TState Step(std::chrono::milliseconds slice);

    qsizetype Progress() const { return std::min(progress_, Total()); }
    qsizetype Total() const;

    std::optional<TTextMatch> Found() const { return found_; }
    // Whether the match found lies beyond the end (above the start) where the search began.
    bool Wrapped() const { return wrapped_; }
    const TReplacedText& Replaced() const { return replaced_; }

private:
    // A part of the text read at once, and the run of it one engine call sees: a line of it
    // for a regular expression, all of it for plain text.
    struct TPiece {
        QString Text;
        qsizetype Start = 0;
        bool Valid = true; // holds no broken character, so the engine need not check it
        qsizetype RunStart = 0;
        qsizetype RunEnd = -1;
    };
    enum class TMode { Down, Up, All };

    void Start(qsizetype from, TMode mode);
    qsizetype NextCharacter(qsizetype position) const;
    qsizetype NextCandidate(qsizetype from) const;
    bool RunMayMatch(qsizetype from) const;
    void AppendText(qsizetype from, qsizetype to);
    void ReadPiece(qsizetype from, qsizetype to);
    void FindRun(qsizetype position);
    // The first match starting in From..Limit-1 within the run that holds From.
    std::optional<TTextMatch> FirstIn(qsizetype from, qsizetype limit);
    std::optional<TTextMatch> EngineMatch(qsizetype from);
    bool IsWholeWord(qsizetype start, qsizetype length) const;
    QString ReplacementOf(const QRegularExpressionMatch& match) const;
    qsizetype After(const TTextMatch& match) const;
    std::optional<TTextMatch> LookOn();
    void MoveOn(qsizetype to);
    void StepDown();
    void StepUp();
    void StepAll();
    void Replace(const TTextMatch& match);
    // Moves on to the part beyond the wrap point, or ends the search.
    void EndPass();

    const TTextBuffer& text_;
    TSearchOptions options_;
    QRegularExpression pattern_;
    // A unit every match of the regular expression holds, scanned for to pass over the text
    // that cannot match; none (0) when the pattern names none.
    LiteralScan::TUnit filter_;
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
    TPiece piece_;
    // Where the matches looked for in the piece may start: PieceFrom..PieceEnd-1.
    qsizetype pieceFrom_ = 0;
    qsizetype pieceEnd_ = -1;
    std::optional<TTextMatch> found_;
    TReplacedText replaced_;
    qsizetype replacedUpTo_ = 0;
};
