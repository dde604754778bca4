#pragma once

#include "TextBuffer.h"

#include <QAbstractScrollArea>
#include <QStringList>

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

private:
    TTextBuffer buffer_;
    qsizetype position_ = 0;
    qsizetype anchor_ = 0;
    bool modified_ = false;
    Qt::Alignment alignment_ = Qt::AlignLeft;
    bool wrap_ = false;
};
