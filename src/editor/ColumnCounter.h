#pragma once

#include <QString>

#include <vector>

class TTextBuffer;

// The column of places in one line of a text, as the Ln/Col panel shows it, counted from the
// nearest place before them whose column is known: marks kept every few thousand characters
// from the line's start, and the place last counted. An edit keeps what lies before it, so
// that moving and typing far into a long line costs what lies between the caret and a mark,
// not the whole line.
class TColumnCounter {
public:
    // The column (from 0) of Position in its line.
    qsizetype ColumnOf(const TTextBuffer& buffer, qsizetype position);
    // After an edit from Position on: the columns beyond it may have changed.
    void Edited(qsizetype position);
    // After a change of the text that was not told as an edit.
    void Forget();

private:
    struct TMark {
        qsizetype Offset = 0; // from the line's start
        qsizetype Column = 0;
    };

    void Start(qsizetype lineStart);

    qsizetype lineStart_ = -1;
    // In order of offset, the first at the line's start.
    std::vector<TMark> marks_;
    TMark last_;
    QString piece_;
};
