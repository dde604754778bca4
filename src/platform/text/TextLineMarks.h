#pragma once

#include "TextBuffer.h"

#include <QColor>
#include <QList>
#include <functional>
#include <map>
#include <memory>

// Whole lines that others mark in a text area (the debugger's breakpoints and the line the
// program stopped at). A mark stays on its line while the text is edited around it; the text
// area fills a marked line with the mark's colour.
class TTextLineMarks {
public:
    TTextLineMarks(TTextBuffer& buffer, std::function<void()> changed);

    // Marks Line (from 0); returns the mark's id.
    int Add(qsizetype line, const QColor& color);
    void Remove(int id);
    // The line the mark is on now, or -1 when there is no such mark.
    qsizetype Line(int id) const;
    // The colour Line is filled with (of the mark added last), or an invalid colour.
    QColor ColorOf(qsizetype line) const;
    bool IsEmpty() const { return marks_.empty(); }

private:
    struct TLineMark {
        std::unique_ptr<TTextMark> Start;
        QColor Color;
    };

    TTextBuffer& buffer_;
    std::function<void()> changed_;
    std::map<int, TLineMark> marks_;
    int nextId_ = 1;
};
