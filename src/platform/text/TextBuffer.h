#pragma once

#include <QString>
#include <QStringView>

#include <functional>
#include <vector>

class TTextMark;

// The text of an editor window: UTF-16 text with "\n" between lines, held once, in blocks of a
// bounded size, with an index of where each line starts. Finding a line or a position costs
// the logarithm of the text's size; an edit costs the size of one block and a pass over the
// index of the blocks after it, wherever it is made. Every edit is recorded for undo and redo;
// the edits made between BeginAction and EndAction are undone and redone as one step. Marks
// (TTextMark) are positions that every edit moves along with the text around them.
class TTextBuffer {
public:
    // Where an undo or redo left the text: the text now standing at Position, Length long.
    struct TChange {
        qsizetype Position = 0;
        qsizetype Length = 0;
    };

    TTextBuffer();
    ~TTextBuffer();
    TTextBuffer(const TTextBuffer&) = delete;
    TTextBuffer& operator=(const TTextBuffer&) = delete;
    // Takes Other's text and forgets every edit, as SetText does; this buffer's marks stay its own
    // and go to the start.
    TTextBuffer& operator=(TTextBuffer&& other);

    // Replaces the whole text, forgets every edit and puts every mark at the start.
    void SetText(QStringView text);
    // Adds text at the end without an undo record: for loading a file in parts.
    void Append(QStringView text);

    qsizetype Length() const { return length_; }
    // Lines are separated by "\n": an empty text has one line, "a\n" has two.
    qsizetype LineCount() const { return lineBreaks_ + 1; }
    // The position of the line's first character; Line in 0..LineCount()-1.
    qsizetype LineStart(qsizetype line) const;
    // The line's length without its line break.
    qsizetype LineLength(qsizetype line) const;
    // The line holding Position (0..Length()).
    qsizetype LineOf(qsizetype position) const;
    // The length of the longest line, counted once when the text was set or loaded and grown
    // by later edits; it never shrinks before the next SetText.
    qsizetype LongestLine() const { return longestLine_; }
    // How many blocks hold the text.
    std::size_t BlockCount() const { return blocks_.size(); }

    QChar At(qsizetype position) const;
    // Length characters from Position, cut at the end of the text.
    QString Text(qsizetype position, qsizetype length) const;
    // The same into Into, whose room is kept: reading piece after piece allocates nothing.
    void CopyText(qsizetype position, qsizetype length, QString* into) const;
    QString LineText(qsizetype line) const { return Text(LineStart(line), LineLength(line)); }
    QString ToString() const { return Text(0, length_); }
    // Calls Visit with the whole text in order, block by block, without copying it.
    void ForEachBlock(const std::function<void(QStringView)>& visit) const;

    // Replaces Length characters at Position by Text. A step that types on where the previous
    // one ended, replacing nothing, joins it when both are Typing steps.
    void Replace(qsizetype position, qsizetype length, QStringView text, bool typing = false);
    void Insert(qsizetype position, QStringView text, bool typing = false) { Replace(position, 0, text, typing); }
    void Remove(qsizetype position, qsizetype length) { Replace(position, length, {}); }
    // Ends the current typing step: the next typed text starts a step of its own.
    void EndTyping() { typingOpen_ = false; }
    // Everything edited until the matching EndAction is one step of undo. Actions nest; the
    // outermost one makes the step.
    void BeginAction();
    void EndAction();

    bool CanUndo() const { return undone_ < steps_.size(); }
    bool CanRedo() const { return undone_ > 0; }
    TChange Undo();
    TChange Redo();
    void ForgetEdits();
    // Names the text as the edits so far have made it: undoing and redoing back to a state
    // gives the same name again; an edit made after an undo gives a name never given before.
    quint64 State() const { return steps_.size() == undone_ ? 0 : stepIds_[steps_.size() - undone_ - 1]; }

private:
    friend class TTextMark;

    struct TBlock {
        QString Text;
        qsizetype LineBreaks = 0;
        // Offsets of the line breaks within Text, made when first asked for.
        mutable std::vector<int> BreakOffsets;
        mutable bool BreaksKnown = false;
    };
    struct TEdit {
        qsizetype Position = 0;
        QString Removed;
        QString Inserted;
    };
    // One step of undo: its edits in the order they were made.
    using TStep = std::vector<TEdit>;

    void Apply(qsizetype position, qsizetype length, QStringView text);
    void InsertRaw(qsizetype position, QStringView text);
    void RemoveRaw(qsizetype position, qsizetype length);
    void MoveMarks(qsizetype position, qsizetype removed, qsizetype inserted);
    void ResetMarks();
    // The block holding Position and the position where that block starts.
    std::pair<std::size_t, qsizetype> BlockAt(qsizetype position) const;
    // Counts the index afresh from Block on.
    void Reindex(std::size_t block);
    const std::vector<int>& Breaks(const TBlock& block) const;
    // Keeps Block between a quarter and twice the usual size, splitting or joining a neighbour;
    // returns the first block it left in its place.
    std::size_t Balance(std::size_t block);
    void Split(std::size_t block);
    void Recount(TBlock& block);
    void GrowLongestLine(qsizetype position, qsizetype length);

    std::vector<TBlock> blocks_;
    // Sums over the blocks before each block, kept up to date by every edit.
    std::vector<qsizetype> charsBefore_;
    std::vector<qsizetype> breaksBefore_;
    qsizetype length_ = 0;
    qsizetype lineBreaks_ = 0;
    qsizetype longestLine_ = 0;

    std::vector<TStep> steps_;
    std::vector<quint64> stepIds_; // one for each step, never given twice
    quint64 lastStepId_ = 0;
    std::size_t undone_ = 0; // steps at the end of steps_ that were undone
    bool typingOpen_ = false;
    int actionDepth_ = 0;
    bool actionStarted_ = false; // the outermost action has made its step
    std::vector<TTextMark*> marks_;
};

// A position in a buffer's text that follows the edits: text inserted before it moves it on,
// text removed around it brings it to where the removal was. Text inserted exactly at the mark
// moves it on only when it leans forward.
class TTextMark {
public:
    explicit TTextMark(TTextBuffer& buffer, bool leansForward = true);
    ~TTextMark();
    TTextMark(const TTextMark&) = delete;
    TTextMark& operator=(const TTextMark&) = delete;

    operator qsizetype() const { return position_; }
    // Sets the mark, kept within the text.
    TTextMark& operator=(qsizetype position);

private:
    friend class TTextBuffer;

    TTextBuffer& buffer_;
    qsizetype position_ = 0;
    bool leansForward_;
};
