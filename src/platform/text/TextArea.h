#pragma once

#include "TextAreaAccessible.h"
#include "TextBuffer.h"
#include "TextInputMethod.h"
#include "TextKeys.h"
#include "TextLineMarks.h"
#include "TextMargin.h"
#include "TextPainter.h"
#include "TextRows.h"

#include <QAbstractScrollArea>

#include <optional>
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
// The modified flag says whether the text differs from what it was at the last
// setModified(false) (a save): an undo back to that text clears it, and setModified(true) keeps
// it set until the next setModified(false).
//
// Positions count UTF-16 code units from the start of the text; lines count from 0. Every move
// and deletion steps over whole characters: a character written as two code units is one.
// Everything one action of the user changes (typing on, a paste over a selection, a drag that
// moves text) is one step of undo.
class TTextArea final : public QAbstractScrollArea, public TAccessibleTextArea, public TMarginSource {
    Q_OBJECT

public:
    using TMove = TTextMove;

    explicit TTextArea(QWidget* parent = nullptr);
    ~TTextArea() override;

    // The whole text. setPlainText forgets undo and redo, puts the caret at the start and
    // leaves the text unmodified.
    void setPlainText(const QString& text);
    QString toPlainText() const;
    // The text itself, for reading in parts; changes made to it directly must be followed by
    // textReplaced().
    const TTextBuffer& buffer() const override { return buffer_; }
    TTextBuffer& buffer() { return buffer_; }
    // Shows the buffer afresh after it was filled directly, as setPlainText does.
    void textReplaced();

    // Edits at the caret, each one step of undo.
    void insertPlainText(const QString& text) override;
    void removeSelectedText() override;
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
    qsizetype position() const override { return position_; }
    qsizetype anchor() const override { return anchor_; }
    bool hasSelection() const { return anchor_ != position_; }
    // The selected text with "\n" between its lines.
    QString selectedText() const;
    void setSelection(qsizetype anchor, qsizetype position) override;
    void setCaret(qsizetype position) { setSelection(position, position); }
    void moveCaret(TMove move, bool keepAnchor = false, int times = 1);
    // Marks a line (counted from 0) with a highlighted background until the next edit or caret
    // move; less than 0 for none.
    void markLine(qsizetype line);
    qsizetype markedLine() const override { return markedLine_; }
    // Scrolls so that the caret's line stands in the middle of the view, or only just in view.
    void centerCaret();
    void ensureCaretVisible();
    // Scrolls so that Position shows.
    void showPosition(qsizetype position) override;
    // The caret's rectangle in viewport coordinates.
    QRect caretRect() const;
    // The rectangle of the character at Position, and the position shown at Point, in viewport
    // coordinates.
    QRect characterRect(qsizetype position) const override;
    qsizetype positionAt(QPoint point) const override;
    QWidget* view() const override { return viewport(); }

    void setAlignment(Qt::Alignment alignment);
    Qt::Alignment alignment() const { return rows_.Alignment(); }
    void setWordWrap(bool wrap);
    bool wordWrap() const { return rows_.Wraps(); }
    // The lines as shown at the view's width: a wrapped line in the pieces it is shown in.
    // The empty line after a final line break is not among them.
    QStringList displayedLines() const;

    // Whole lines marked by others, each filled with its mark's colour and kept on its line.
    TTextLineMarks& lineMarks() { return lineMarks_; }
    // Line numbers in a margin at the left, in the area's font and colours; off at start.
    void setLineNumbers(bool shown);
    bool lineNumbers() const { return margin_ != nullptr; }
    // Colours drawn over the text of the lines painted, or none (the start).
    void setLineColours(TLineColours colours);
    // The lines whose first row shows, with that row's top in viewport coordinates.
    QList<std::pair<qsizetype, int>> shownLineStarts() const override;

signals:
    // An edit of the text that replaced Removed characters at Position by Inserted ones, told
    // before the caret's and the text's signals that follow it; a change of the whole text (a
    // load, an undo) tells only textChanged.
    void edited(qsizetype position, qsizetype removed, qsizetype inserted);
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
    // Sizes the line numbers' margin for the number of lines.
    void FitMargin();
    // Every change of the text goes through Edit; typed text joins the typing step before it.
    void Edit(qsizetype position, qsizetype length, QStringView text, bool typing = false);
    void ShowChange(qsizetype firstLine, qsizetype lastLine, qsizetype changeEnd);
    void UndoOrRedo(bool undo);
    void RunCommand(TextKeys::TCommand command, const QString& text);
    void TypeText(const QString& text);
    void DeletePrevious();
    void DeleteNext();
    void DeleteBefore(qsizetype start);
    void DeleteAfter(qsizetype end);
    void InsertFromMimeData(const QMimeData* data);
    void OfferSelection();
    void StartDrag();
    void MoveDropped(const QMimeData* data, qsizetype at);
    // Ends a composition in progress by taking its text in, as a click or a caret move does.
    void CommitComposition();

    // Caret and selection, without ending the typing step.
    void PlaceCaret(qsizetype anchor, qsizetype position);
    void RestartBlinking();
    void NotifyUndoRedo();
    void ShowModified();
    qsizetype SelectionStart() const { return std::min<qsizetype>(anchor_, position_); }
    qsizetype SelectionEnd() const { return std::max<qsizetype>(anchor_, position_); }
    qsizetype MoveTarget(TMove move, qsizetype from, bool keepAnchor);
    qsizetype RowTarget(qsizetype from, int rows);

    // The view.
    void Relayout();
    void UpdateScrollBars();
    void ShowScrollValues();
    void SetTop(TTextRows::TRow top);
    void ShowComposedPosition(qsizetype position, int composedOffset);
    void ShowPreedit();

    TTextBuffer buffer_;
    TTextMark position_{buffer_};
    TTextMark anchor_{buffer_};
    TTextMark dropPosition_{buffer_};
    // The caret and selection as the signals last told them.
    qsizetype toldPosition_ = 0;
    std::pair<qsizetype, qsizetype> toldSelection_;
    bool dropShown_ = false;
    bool modified_ = false;
    // The buffer's state at the last setModified(false); none after a setModified(true).
    std::optional<quint64> savedState_ = 0;
    qsizetype markedLine_ = -1;

    // mutable: the rows lay lines out, and keep them, when asked where things are.
    mutable TTextRows rows_{buffer_};
    TTextMargin* margin_ = nullptr;
    TLineColours colours_;
    TTextInputMethod inputMethod_{buffer_};
    TTextLineMarks lineMarks_{buffer_, [this]() { viewport()->update(); }};
    // The x that Up and Down keep to across shorter lines, or less than 0.
    qreal goalX_ = -1;
    bool caretShown_ = true;
    QBasicTimer blinkTimer_;
    QBasicTimer autoScrollTimer_;
    bool settingScrollBars_ = false;
    // How many pixels one step of the horizontal scroll bar stands for: more than one only for
    // lines wider than a scroll bar can count.
    qreal pixelsPerScrollStep_ = 1;
    qreal scrollWidth_ = 0;
    bool undoAvailable_ = false;
    bool redoAvailable_ = false;
    bool selectingByMouse_ = false;
    bool mayDragSelection_ = false;
    QPoint pressPoint_;
    QPoint mousePoint_;
};
