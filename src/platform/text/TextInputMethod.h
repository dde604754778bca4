#pragma once

#include "TextBuffer.h"

#include <QVariant>

// What an input method sees of a text area: a piece of the caret's line around the caret (the
// surrounding text, which positions in the method's requests count from), and the text it is
// composing, shown at the caret until it is committed or cleared.
class TTextInputMethod {
public:
    explicit TTextInputMethod(const TTextBuffer& buffer) : buffer_(buffer) {}

    const QString& Composed() const { return composed_; }
    int ComposedCaret() const { return composedCaret_; }
    bool Composing() const { return !composed_.isEmpty(); }
    void SetComposed(const QString& text, int caret);
    void Clear() { SetComposed({}, 0); }

    // Where the surrounding text of the caret at Position starts and ends.
    qsizetype SurroundingStart(qsizetype position) const;
    qsizetype SurroundingEnd(qsizetype position) const;
    // The answer to a query about the text, or an invalid value for a query it leaves to the widget.
    QVariant Query(Qt::InputMethodQuery query, qsizetype position, qsizetype anchor) const;

private:
    const TTextBuffer& buffer_;
    QString composed_;
    int composedCaret_ = 0;
};
