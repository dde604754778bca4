#pragma once

#include "ColumnCounter.h"

#include <QFontMetrics>
#include <QFrame>
#include <QPointer>

class QLabel;
class QMdiArea;
class TTextArea;

namespace LineColumn {
// The column (from 1) at which the caret stands after Before, the line's text up to it, as the
// text area draws it: a tab reaches the next multiple of eight, a character of East Asian wide
// or full width takes two columns, a combining mark none, and a pair of surrogates one.
qsizetype ColumnAfter(QStringView Before, qsizetype StartColumn = 0);
// The caption of the panel: "Ln 9, Col 5".
QString Caption(qsizetype Line, qsizetype Column);
// Note as it fits into Width: the folders of a file named at its start (a tool's error line)
// give way first, then its end.
QString FittedNote(const QString& Note, const QFontMetrics& Metrics, int Width);
}

// The status-bar panel that shows where the caret of the active editor window stands, and
// after it a short note (a search passing the end of the text, the error line a console led
// to) until the caret moves again.
// It follows the caret's moves as they happen; it costs the workbench's tick nothing.
class TCaretPlace : public QFrame {
    Q_OBJECT

public:
    TCaretPlace(QMdiArea* area, QWidget* parent);

    void ShowNote(const QString& note);

    QLabel* PlaceLabel = nullptr;
    QLabel* NoteLabel = nullptr;

private:
    void Follow(TTextArea* text);
    void ShowPlace();

    QMdiArea* area_;
    QPointer<TTextArea> text_;
    TColumnCounter columns_;
    // Whether the change of the text being shown was told as an edit.
    bool edited_ = false;
};
