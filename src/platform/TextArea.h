#pragma once

#include "TextBuffer.h"
#include "TextLineLayouts.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QStringList>

class QMimeData;

// The editor's text area: plain text held in a TTextBuffer, of which only the lines in view
// (and those being printed) are ever laid out, so that a file of any size opens, scrolls and
// takes typing at once. It edits as a desktop text area does: caret and selection by keyboard
// and mouse, the clipboard and the selection clipboard, drag and drop of text, undo and redo,
// input methods. It shows the text left, right or centre aligned, and wrapped at the window's
// width for display only.
//
// Every way of taking data in (Paste, Ctrl+V, Shift+Insert, the middle click, a drop) inserts
// the offered plain text, and nothing when none is offered.
//
// The modified flag is set by every edit, undo and redo included, and only setModified(false)
// clears it.
//
// Positions count UTF-16 code units from the start of the text; lines count from 0.
class TTextArea : public QAbstractScrollArea {
    Q_OBJECT

public:
    enum class TMove {
        Start,
        End,
        StartOfLine,
        EndOfLine,
        PreviousCharacter,
        NextCharacter,
        PreviousWord,
        NextWord,
        Up,
        Down,
        PageUp,
        PageDown,
    };

    explicit TTextArea(QWidget* parent = nullptr);
    ~TTextArea() override;

    // The whole text. setPlainText forgets undo and redo, puts the caret at the start and
    // leaves the text unmodified.
    void setPlainText(const QString& text);
    QString toPlainText() const;
    // The text itself, for reading in parts; changes made to it directly must be followed by
    // textReplaced().
    const TTextBuffer& buffer() const { return buffer_; }
    TTextBuffer& buffer() { return buffer_; }
    // Shows the buffer afresh after it was filled directly, as setPlainText does.
    void textReplaced();

    // Edits at the caret, each one step of undo.
    void insertPlainText(const QString& text);
    void removeSelectedText();
    void cut();
    void copy();
    void paste();
    void selectAll();
    void undo();
    void redo();
    bool isUndoAvailable() const { return buffer_.CanUndo(); }
    bool isRedoAvailable() const { return buffer_.CanRedo(); }

    bool isModified() const { return modified_; }
    void setModified(bool modified);

    // The caret is at position(); the selection runs between anchor() and position().
    qsizetype position() const { return position_; }
    qsizetype anchor() const { return anchor_; }
    bool hasSelection() const { return anchor_ != position_; }
    // The selected text with "\n" between its lines.
    QString selectedText() const;
    void setSelection(qsizetype anchor, qsizetype position);
    void setCaret(qsizetype position) { setSelection(position, position); }
    void moveCaret(TMove move, bool keepAnchor = false, int times = 1);
    // Scrolls so that the caret's line stands in the middle of the view, or only just in view.
    void centerCaret();
    void ensureCaretVisible();
    // The caret's rectangle in viewport coordinates.
    QRect caretRect() const;

    void setAlignment(Qt::Alignment alignment);
    Qt::Alignment alignment() const { return alignment_; }
    void setWordWrap(bool wrap);
    bool wordWrap() const { return wrap_; }
    // The lines as shown at the view's width: a wrapped line in the pieces it is shown in.
    // The empty line after a final line break is not among them.
    QStringList displayedLines() const;

signals:
    void textChanged();
    void modificationChanged(bool modified);
    void cursorPositionChanged();
    void selectionChanged();
    void copyAvailable(bool available);
    void undoAvailable(bool available);
    void redoAvailable(bool available);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    friend class TTextAreaAccessible;

    // A row as shown: without wrapping a whole line, with wrapping one row of a segment.
    struct TRow {
        qsizetype Line = 0;
        qsizetype Segment = 0;
        int Row = 0;
        auto operator<=>(const TRow&) const = default;
    };
    // Where a position is shown: its row and its x in the text, before horizontal scrolling.
    struct TSpot {
        TRow Row;
        qreal X = 0;
    };
    struct TKeyCommand;

    // Every change of the text goes through Edit; typed text joins the typing step before it.
    void Edit(qsizetype position, qsizetype length, QStringView text, bool typing = false);
    void ShowChange(qsizetype firstLine, qsizetype linesBefore, qsizetype changeEnd);
    void UndoOrRedo(bool undo);
    void TypeText(const QString& text);
    void DeleteNext();
    void DeletePrevious();
    void DeleteWordAfter();
    void DeleteWordBefore();
    void InsertLineBreak();
    void DeleteBefore(qsizetype start);
    void DeleteAfter(qsizetype end);
    void InsertFromMimeData(const QMimeData* data);
    void OfferSelection();
    void StartDrag();

    // Caret and selection, without ending the typing step.
    void PlaceCaret(qsizetype anchor, qsizetype position);
    void RestartBlinking();
    void NotifyUndoRedo();
    qsizetype SelectionStart() const { return std::min(anchor_, position_); }
    qsizetype SelectionEnd() const { return std::max(anchor_, position_); }
    qsizetype MoveTarget(TMove move, qsizetype from, bool keepAnchor);
    qsizetype RowTarget(qsizetype from, int rows);

    // Rows and places.
    void ShowPosition(qsizetype position, int composedOffset = 0);
    void Relayout();
    void UpdateScrollBars();
    void SetTop(TRow top);
    TRow LastPageTop();
    int VisibleRows() const;
    qreal WrapWidth() const;
    qreal ContentWidth() const;
    bool NextRow(TRow& row);
    bool PreviousRow(TRow& row);
    int MoveRows(TRow& row, int rows);
    TRow LastRow();
    TSpot Locate(qsizetype position, int composedOffset = 0);
    qreal LineOrigin(qsizetype line);
    qreal SegmentOrigin(qsizetype line, qsizetype segment);
    int RowY(TRow row);
    qsizetype PositionInRow(TRow row, qreal x);
    qsizetype PositionAt(QPoint point);
    qsizetype RowStart(TRow row);
    qsizetype RowEnd(TRow row);

    // Painting.
    void PaintSegment(QPainter& painter, qsizetype line, qsizetype segment, QPointF origin, const QRect& clip);
    void PaintLine(QPainter& painter, qsizetype line, int y, const QRect& clip);
    QList<QTextLayout::FormatRange> SelectionFormats(qsizetype line, qsizetype segment) const;

    TTextBuffer buffer_;
    qsizetype position_ = 0;
    qsizetype anchor_ = 0;
    bool modified_ = false;
    Qt::Alignment alignment_ = Qt::AlignLeft;
    bool wrap_ = false;

    TLineLayouts layouts_{buffer_};
    TRow top_;
    // The x that Up and Down keep to across shorter lines, or less than 0.
    qreal goalX_ = -1;
    bool caretShown_ = true;
    QBasicTimer blinkTimer_;
    QBasicTimer autoScrollTimer_;
    QString composed_;
    int composedCaret_ = 0;
    bool settingScrollBars_ = false;
    bool undoAvailable_ = false;
    bool redoAvailable_ = false;
    bool selectingByMouse_ = false;
    bool mayDragSelection_ = false;
    QPoint pressPoint_;
    QPoint mousePoint_;
    qsizetype dropPosition_ = -1;
};
