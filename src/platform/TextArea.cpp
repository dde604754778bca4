#include "TextArea.h"

#include "TextAreaAccessible.h"
#include "TextWords.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDrag>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QTextLine>

#include <cmath>

namespace {

// Space between the text and the window's edges.
constexpr int Margin = 4;
// How far around the caret an input method is shown of a line.
constexpr qsizetype SurroundingReach = 1024;
constexpr int AutoScrollInterval = 50;

QKeyCombination CombinationOf(const QKeyEvent* event)
{
    return QKeyCombination(event->modifiers() & ~(Qt::KeypadModifier | Qt::GroupSwitchModifier),
                           Qt::Key(event->key()));
}

// Text that a key types: printable characters without Ctrl, Alt or Meta held.
bool TypesText(const QKeyEvent* event)
{
    if (event->text().isEmpty() || event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = event->text();
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint() || c.isSurrogate(); });
}

bool IsTab(const QKeyEvent* event)
{
    return event->key() == Qt::Key_Tab && !(event->modifiers() & ~Qt::KeypadModifier);
}

// Line breaks as other programs put them on the clipboard become the text's own.
QString WithLineFeeds(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return text;
}

struct TKeyMove {
    QKeySequence::StandardKey Key;
    TTextArea::TMove Move;
    bool Select;
};

const TKeyMove KeyMoves[] = {
    {QKeySequence::MoveToNextChar, TTextArea::TMove::NextCharacter, false},
    {QKeySequence::MoveToPreviousChar, TTextArea::TMove::PreviousCharacter, false},
    {QKeySequence::SelectNextChar, TTextArea::TMove::NextCharacter, true},
    {QKeySequence::SelectPreviousChar, TTextArea::TMove::PreviousCharacter, true},
    {QKeySequence::MoveToNextWord, TTextArea::TMove::NextWord, false},
    {QKeySequence::MoveToPreviousWord, TTextArea::TMove::PreviousWord, false},
    {QKeySequence::SelectNextWord, TTextArea::TMove::NextWord, true},
    {QKeySequence::SelectPreviousWord, TTextArea::TMove::PreviousWord, true},
    {QKeySequence::MoveToNextLine, TTextArea::TMove::Down, false},
    {QKeySequence::MoveToPreviousLine, TTextArea::TMove::Up, false},
    {QKeySequence::SelectNextLine, TTextArea::TMove::Down, true},
    {QKeySequence::SelectPreviousLine, TTextArea::TMove::Up, true},
    {QKeySequence::MoveToNextPage, TTextArea::TMove::PageDown, false},
    {QKeySequence::MoveToPreviousPage, TTextArea::TMove::PageUp, false},
    {QKeySequence::SelectNextPage, TTextArea::TMove::PageDown, true},
    {QKeySequence::SelectPreviousPage, TTextArea::TMove::PageUp, true},
    {QKeySequence::MoveToStartOfLine, TTextArea::TMove::StartOfLine, false},
    {QKeySequence::MoveToEndOfLine, TTextArea::TMove::EndOfLine, false},
    {QKeySequence::SelectStartOfLine, TTextArea::TMove::StartOfLine, true},
    {QKeySequence::SelectEndOfLine, TTextArea::TMove::EndOfLine, true},
    {QKeySequence::MoveToStartOfDocument, TTextArea::TMove::Start, false},
    {QKeySequence::MoveToEndOfDocument, TTextArea::TMove::End, false},
    {QKeySequence::SelectStartOfDocument, TTextArea::TMove::Start, true},
    {QKeySequence::SelectEndOfDocument, TTextArea::TMove::End, true},
};

// The start of the character before From and the end of the one after it: a character written
// as two code units is stepped over whole.
qsizetype CharacterBefore(const TTextBuffer& buffer, qsizetype from)
{
    const bool pair = from >= 2 && buffer.At(from - 1).isLowSurrogate() && buffer.At(from - 2).isHighSurrogate();
    return std::max<qsizetype>(0, from - (pair ? 2 : 1));
}

qsizetype CharacterAfter(const TTextBuffer& buffer, qsizetype from)
{
    const bool pair = from + 1 < buffer.Length() && buffer.At(from).isHighSurrogate() && buffer.At(from + 1).isLowSurrogate();
    return std::min(buffer.Length(), from + (pair ? 2 : 1));
}

const TKeyMove* KeyMoveOf(const QKeyEvent* event)
{
    for (const TKeyMove& move : KeyMoves) {
        if (event->matches(move.Key))
            return &move;
    }
    return nullptr;
}

} // namespace

// A key that edits, with the keys every desktop also knows for it.
struct TTextArea::TKeyCommand {
    QKeySequence::StandardKey Key;
    QKeyCombination Also[2];
    void (TTextArea::*Command)();

    bool Matches(const QKeyEvent* event) const
    {
        const QKeyCombination pressed = CombinationOf(event);
        return event->matches(Key) || pressed == Also[0] || pressed == Also[1];
    }

    static const TKeyCommand* Of(const QKeyEvent* event);
};

const TTextArea::TKeyCommand* TTextArea::TKeyCommand::Of(const QKeyEvent* event)
{
    // Cut comes before Delete and Paste before the others: Shift+Delete and Shift+Insert.
    static const TKeyCommand commands[] = {
        {QKeySequence::Undo, {}, &TTextArea::undo},
        {QKeySequence::Redo, {Qt::CTRL | Qt::Key_Y, Qt::CTRL | Qt::SHIFT | Qt::Key_Z}, &TTextArea::redo},
        {QKeySequence::Cut, {Qt::SHIFT | Qt::Key_Delete}, &TTextArea::cut},
        {QKeySequence::Copy, {Qt::CTRL | Qt::Key_Insert}, &TTextArea::copy},
        {QKeySequence::Paste, {Qt::SHIFT | Qt::Key_Insert}, &TTextArea::paste},
        {QKeySequence::SelectAll, {}, &TTextArea::selectAll},
        {QKeySequence::DeleteEndOfWord, {}, &TTextArea::DeleteWordAfter},
        {QKeySequence::DeleteStartOfWord, {}, &TTextArea::DeleteWordBefore},
        {QKeySequence::Delete, {}, &TTextArea::DeleteNext},
        {QKeySequence::Backspace, {Qt::Key_Backspace, Qt::SHIFT | Qt::Key_Backspace}, &TTextArea::DeletePrevious},
        {QKeySequence::InsertParagraphSeparator, {}, &TTextArea::InsertLineBreak},
        {QKeySequence::InsertLineSeparator, {}, &TTextArea::InsertLineBreak},
    };
    for (const TKeyCommand& command : commands) {
        if (command.Matches(event))
            return &command;
    }
    return nullptr;
}

TTextArea::TTextArea(QWidget* parent) : QAbstractScrollArea(parent)
{
    TTextAreaAccessible::Install();
    setAttribute(Qt::WA_InputMethodEnabled);
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    viewport()->setCursor(Qt::IBeamCursor);
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    Relayout();
}

TTextArea::~TTextArea() = default;

// The whole text.

void TTextArea::setPlainText(const QString& text)
{
    buffer_.SetText(text);
    textReplaced();
}

QString TTextArea::toPlainText() const
{
    return buffer_.ToString();
}

void TTextArea::textReplaced()
{
    buffer_.ForgetEdits();
    composed_.clear();
    layouts_.SetPreedit(-1, 0, {});
    Relayout();
    top_ = {};
    horizontalScrollBar()->setValue(0);
    SetTop({});
    goalX_ = -1;
    PlaceCaret(0, 0);
    setModified(false);
    NotifyUndoRedo();
    TTextAreaAccessible::TextReplaced(this);
    emit textChanged();
}

// Edits.

void TTextArea::Edit(qsizetype position, qsizetype length, QStringView text, bool typing)
{
    if (!typing)
        buffer_.EndTyping();
    const qsizetype firstLine = buffer_.LineOf(position);
    const qsizetype linesBefore = buffer_.LineCount();
    TTextAreaAccessible::Removing(this, position, length);
    buffer_.Replace(position, length, text, typing);
    TTextAreaAccessible::Inserted(this, position, text.size());
    ShowChange(firstLine, linesBefore, position + text.size());
}

// Shows the text after a change that started on FirstLine and ends at ChangeEnd, where the
// caret goes.
void TTextArea::ShowChange(qsizetype firstLine, qsizetype linesBefore, qsizetype changeEnd)
{
    if (buffer_.LineCount() == linesBefore)
        layouts_.ForgetLines(firstLine, buffer_.LineOf(changeEnd));
    else
        layouts_.ForgetFrom(firstLine);
    PlaceCaret(changeEnd, changeEnd);
    goalX_ = -1;
    UpdateScrollBars();
    ensureCaretVisible();
    viewport()->update();
    setModified(true);
    NotifyUndoRedo();
    emit textChanged();
}

void TTextArea::UndoOrRedo(bool undo)
{
    if (undo ? !buffer_.CanUndo() : !buffer_.CanRedo())
        return;
    buffer_.EndTyping();
    const qsizetype linesBefore = buffer_.LineCount();
    const TTextBuffer::TChange change = undo ? buffer_.Undo() : buffer_.Redo();
    const qsizetype end = change.Position + change.Length;
    TTextAreaAccessible::TextReplaced(this);
    ShowChange(buffer_.LineOf(change.Position), linesBefore, end);
}

void TTextArea::undo()
{
    UndoOrRedo(true);
}

void TTextArea::redo()
{
    UndoOrRedo(false);
}

void TTextArea::insertPlainText(const QString& text)
{
    Edit(SelectionStart(), SelectionEnd() - SelectionStart(), WithLineFeeds(text));
}

void TTextArea::TypeText(const QString& text)
{
    Edit(SelectionStart(), SelectionEnd() - SelectionStart(), text, true);
}

void TTextArea::removeSelectedText()
{
    if (hasSelection())
        Edit(SelectionStart(), SelectionEnd() - SelectionStart(), {});
}

void TTextArea::DeleteBefore(qsizetype start)
{
    if (hasSelection())
        removeSelectedText();
    else if (start < position_)
        Edit(start, position_ - start, {});
}

void TTextArea::DeleteAfter(qsizetype end)
{
    if (hasSelection())
        removeSelectedText();
    else if (end > position_)
        Edit(position_, end - position_, {});
}

void TTextArea::DeletePrevious()
{
    DeleteBefore(CharacterBefore(buffer_, position_));
}

void TTextArea::DeleteNext()
{
    DeleteAfter(CharacterAfter(buffer_, position_));
}

void TTextArea::DeleteWordBefore()
{
    DeleteBefore(TextWords::PreviousWordStart(buffer_, position_));
}

void TTextArea::DeleteWordAfter()
{
    DeleteAfter(TextWords::NextWordStart(buffer_, position_));
}

void TTextArea::InsertLineBreak()
{
    insertPlainText(QStringLiteral("\n"));
}

void TTextArea::cut()
{
    if (!hasSelection())
        return;
    copy();
    removeSelectedText();
}

void TTextArea::copy()
{
    if (hasSelection())
        QGuiApplication::clipboard()->setText(selectedText());
}

void TTextArea::paste()
{
    InsertFromMimeData(QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard));
}

void TTextArea::InsertFromMimeData(const QMimeData* data)
{
    if (data && data->hasText())
        insertPlainText(data->text());
}

void TTextArea::selectAll()
{
    buffer_.EndTyping();
    PlaceCaret(0, buffer_.Length());
    OfferSelection();
}

// The selection clipboard, where there is one, holds what was last selected.
void TTextArea::OfferSelection()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (hasSelection() && clipboard->supportsSelection())
        clipboard->setText(selectedText(), QClipboard::Selection);
}

void TTextArea::setModified(bool modified)
{
    if (modified == modified_)
        return;
    modified_ = modified;
    emit modificationChanged(modified);
}

void TTextArea::NotifyUndoRedo()
{
    if (undoAvailable_ != buffer_.CanUndo())
        emit undoAvailable(undoAvailable_ = buffer_.CanUndo());
    if (redoAvailable_ != buffer_.CanRedo())
        emit redoAvailable(redoAvailable_ = buffer_.CanRedo());
}

// Caret and selection.

QString TTextArea::selectedText() const
{
    return buffer_.Text(SelectionStart(), SelectionEnd() - SelectionStart());
}

void TTextArea::setSelection(qsizetype anchor, qsizetype position)
{
    buffer_.EndTyping();
    goalX_ = -1;
    const qsizetype length = buffer_.Length();
    PlaceCaret(std::clamp<qsizetype>(anchor, 0, length), std::clamp<qsizetype>(position, 0, length));
    ensureCaretVisible();
}

void TTextArea::PlaceCaret(qsizetype anchor, qsizetype position)
{
    RestartBlinking();
    if (anchor == anchor_ && position == position_)
        return;
    const bool hadSelection = hasSelection();
    const auto oldSelection = std::pair(SelectionStart(), SelectionEnd());
    const bool moved = position != position_;
    anchor_ = anchor;
    position_ = position;
    viewport()->update();
    if (moved)
        emit cursorPositionChanged();
    if ((hadSelection || hasSelection()) && oldSelection != std::pair(SelectionStart(), SelectionEnd()))
        emit selectionChanged();
    if (hadSelection != hasSelection())
        emit copyAvailable(hasSelection());
    TTextAreaAccessible::CaretMoved(this);
}

void TTextArea::RestartBlinking()
{
    caretShown_ = true;
    const int flashTime = QApplication::cursorFlashTime();
    if (hasFocus() && flashTime >= 2)
        blinkTimer_.start(flashTime / 2, this);
    else
        blinkTimer_.stop();
    viewport()->update(caretRect().adjusted(-1, 0, 1, 0));
}

void TTextArea::moveCaret(TMove move, bool keepAnchor, int times)
{
    buffer_.EndTyping();
    const bool vertical = move == TMove::Up || move == TMove::Down || move == TMove::PageUp || move == TMove::PageDown;
    if (!vertical)
        goalX_ = -1;
    qsizetype target = position_;
    for (int i = 0; i < times; ++i)
        target = MoveTarget(move, target, keepAnchor);
    PlaceCaret(keepAnchor ? anchor_ : target, target);
    ensureCaretVisible();
}

qsizetype TTextArea::MoveTarget(TMove move, qsizetype from, bool keepAnchor)
{
    const qsizetype length = buffer_.Length();
    // Left and Right without Shift leave a selection at its start or end.
    const bool collapse = !keepAnchor && hasSelection() && from == position_;
    switch (move) {
    case TMove::Start:
        return 0;
    case TMove::End:
        return length;
    case TMove::StartOfLine:
        return RowStart(Locate(from).Row);
    case TMove::EndOfLine:
        return RowEnd(Locate(from).Row);
    case TMove::PreviousCharacter:
        return collapse ? SelectionStart() : CharacterBefore(buffer_, from);
    case TMove::NextCharacter:
        return collapse ? SelectionEnd() : CharacterAfter(buffer_, from);
    case TMove::PreviousWord:
        return TextWords::PreviousWordStart(buffer_, from);
    case TMove::NextWord:
        return TextWords::NextWordStart(buffer_, from);
    case TMove::Up:
        return RowTarget(from, -1);
    case TMove::Down:
        return RowTarget(from, 1);
    case TMove::PageUp:
    case TMove::PageDown: {
        const int page = VisibleRows() * (move == TMove::PageUp ? -1 : 1);
        TRow top = top_;
        MoveRows(top, page);
        SetTop(top);
        return RowTarget(from, page);
    }
    }
    return from;
}

// The position Rows rows above or below From at the x kept for Up and Down; the start or end of
// the text where there are no more rows.
qsizetype TTextArea::RowTarget(qsizetype from, int rows)
{
    const TSpot spot = Locate(from);
    if (goalX_ < 0)
        goalX_ = spot.X;
    TRow row = spot.Row;
    if (MoveRows(row, rows) == 0)
        return rows < 0 ? 0 : buffer_.Length();
    return PositionInRow(row, goalX_);
}

void TTextArea::centerCaret()
{
    TRow top = Locate(position_).Row;
    MoveRows(top, -VisibleRows() / 2);
    SetTop(top);
    ensureCaretVisible();
}

void TTextArea::ensureCaretVisible()
{
    ShowPosition(position_, composedCaret_);
}

void TTextArea::ShowPosition(qsizetype position, int composedOffset)
{
    const TSpot spot = Locate(position, composedOffset);
    if (spot.Row < top_) {
        SetTop(spot.Row);
    } else if (RowY(spot.Row) + layouts_.RowHeight() > viewport()->height()) {
        TRow top = spot.Row;
        MoveRows(top, 1 - VisibleRows());
        SetTop(top);
    }
    if (wrap_)
        return;
    if (layouts_.WidestSeen() > horizontalScrollBar()->maximum())
        UpdateScrollBars();
    QScrollBar* bar = horizontalScrollBar();
    const int caretWidth = style()->pixelMetric(QStyle::PM_TextCursorWidth);
    if (spot.X < bar->value() + Margin)
        bar->setValue(int(spot.X) - Margin);
    else if (spot.X + caretWidth > bar->value() + viewport()->width() - Margin)
        bar->setValue(int(std::ceil(spot.X)) + caretWidth + Margin - viewport()->width());
}

QRect TTextArea::caretRect() const
{
    auto* self = const_cast<TTextArea*>(this);
    const TSpot spot = self->Locate(position_, composedCaret_);
    const int x = int(std::floor(spot.X)) - horizontalScrollBar()->value();
    return QRect(x, self->RowY(spot.Row), style()->pixelMetric(QStyle::PM_TextCursorWidth), layouts_.RowHeight());
}

// Alignment and wrapping.

void TTextArea::setAlignment(Qt::Alignment alignment)
{
    alignment_ = alignment & Qt::AlignHorizontal_Mask;
    Relayout();
}

void TTextArea::setWordWrap(bool wrap)
{
    if (wrap == wrap_)
        return;
    wrap_ = wrap;
    top_ = {top_.Line, 0, 0};
    Relayout();
    ensureCaretVisible();
}

QStringList TTextArea::displayedLines() const
{
    QStringList lines;
    qsizetype count = buffer_.LineCount();
    if (buffer_.LineLength(count - 1) == 0)
        --count;
    for (qsizetype line = 0; line < count; ++line)
        lines << layouts_.RowTexts(line);
    return lines;
}

// Rows and places.

qreal TTextArea::WrapWidth() const
{
    return wrap_ ? std::max(1, viewport()->width() - 2 * Margin) : 0;
}

void TTextArea::Relayout()
{
    layouts_.SetFormat(font(), alignment_, WrapWidth());
    UpdateScrollBars();
    viewport()->update();
}

int TTextArea::VisibleRows() const
{
    return std::max(1, (viewport()->height() - Margin) / layouts_.RowHeight());
}

qreal TTextArea::ContentWidth() const
{
    return std::max(buffer_.LongestLine() * layouts_.CharWidth(), layouts_.WidestSeen());
}

void TTextArea::UpdateScrollBars()
{
    settingScrollBars_ = true;
    QScrollBar* vertical = verticalScrollBar();
    vertical->setRange(0, int(std::min<qsizetype>(LastPageTop().Line, INT_MAX)));
    vertical->setPageStep(VisibleRows());
    vertical->setSingleStep(1);
    QScrollBar* horizontal = horizontalScrollBar();
    const qreal overflow = wrap_ ? 0 : ContentWidth() + 2 * Margin - viewport()->width();
    horizontal->setRange(0, int(std::clamp<qreal>(std::ceil(overflow), 0, INT_MAX)));
    horizontal->setPageStep(viewport()->width());
    horizontal->setSingleStep(int(std::ceil(layouts_.CharWidth())) * 2);
    settingScrollBars_ = false;
    SetTop(top_);
}

// Puts Top at the top of the view, no further than where the last row shows at the bottom.
void TTextArea::SetTop(TRow top)
{
    top.Line = std::clamp<qsizetype>(top.Line, 0, buffer_.LineCount() - 1);
    top.Segment = wrap_ ? std::clamp<qsizetype>(top.Segment, 0, layouts_.SegmentCount(top.Line) - 1) : 0;
    top.Row = wrap_ ? std::clamp(top.Row, 0, layouts_.RowCount(top.Line, top.Segment) - 1) : 0;
    top_ = std::min(top, LastPageTop());
    settingScrollBars_ = true;
    verticalScrollBar()->setValue(int(std::min<qsizetype>(top_.Line, INT_MAX)));
    settingScrollBars_ = false;
    viewport()->update();
}

TTextArea::TRow TTextArea::LastRow()
{
    const qsizetype line = buffer_.LineCount() - 1;
    if (!wrap_)
        return {line, 0, 0};
    const qsizetype segment = layouts_.SegmentCount(line) - 1;
    return {line, segment, layouts_.RowCount(line, segment) - 1};
}

TTextArea::TRow TTextArea::LastPageTop()
{
    if (!wrap_)
        return {std::max<qsizetype>(0, buffer_.LineCount() - VisibleRows()), 0, 0};
    TRow row = LastRow();
    MoveRows(row, 1 - VisibleRows());
    return row;
}

bool TTextArea::NextRow(TRow& row)
{
    if (wrap_) {
        if (row.Row + 1 < layouts_.RowCount(row.Line, row.Segment)) {
            ++row.Row;
            return true;
        }
        if (row.Segment + 1 < layouts_.SegmentCount(row.Line)) {
            row = {row.Line, row.Segment + 1, 0};
            return true;
        }
    }
    if (row.Line + 1 >= buffer_.LineCount())
        return false;
    row = {row.Line + 1, 0, 0};
    return true;
}

bool TTextArea::PreviousRow(TRow& row)
{
    if (wrap_ && row.Row > 0) {
        --row.Row;
        return true;
    }
    if (wrap_ && row.Segment > 0) {
        --row.Segment;
        row.Row = layouts_.RowCount(row.Line, row.Segment) - 1;
        return true;
    }
    if (row.Line == 0)
        return false;
    if (!wrap_) {
        row = {row.Line - 1, 0, 0};
        return true;
    }
    const qsizetype segment = layouts_.SegmentCount(row.Line - 1) - 1;
    row = {row.Line - 1, segment, layouts_.RowCount(row.Line - 1, segment) - 1};
    return true;
}

// Moves Row by Rows rows, fewer at the start or end of the text; returns how many it moved.
int TTextArea::MoveRows(TRow& row, int rows)
{
    if (!wrap_) {
        const qsizetype line = std::clamp<qsizetype>(row.Line + rows, 0, buffer_.LineCount() - 1);
        const int moved = int(std::abs(line - row.Line));
        row = {line, 0, 0};
        return moved;
    }
    int moved = 0;
    while (moved < std::abs(rows) && (rows > 0 ? NextRow(row) : PreviousRow(row)))
        ++moved;
    return moved;
}

qreal TTextArea::LineOrigin(qsizetype line)
{
    if (wrap_)
        return Margin;
    const qreal free = std::max<qreal>(viewport()->width() - 2 * Margin, ContentWidth()) - layouts_.LineWidth(line);
    if (alignment_ & Qt::AlignRight)
        return Margin + free;
    if (alignment_ & Qt::AlignHCenter)
        return Margin + free / 2;
    return Margin;
}

qreal TTextArea::SegmentOrigin(qsizetype line, qsizetype segment)
{
    return wrap_ ? Margin : LineOrigin(line) + layouts_.SegmentX(line, segment);
}

TTextArea::TSpot TTextArea::Locate(qsizetype position, int composedOffset)
{
    const qsizetype line = buffer_.LineOf(position);
    const qsizetype column = position - buffer_.LineStart(line);
    const qsizetype segment = layouts_.SegmentOf(line, column);
    const QTextLayout& layout = layouts_.Layout(line, segment);
    const int index = layouts_.LayoutIndex(line, segment, column) + composedOffset;
    const QTextLine textLine = wrap_ ? layout.lineForTextPosition(index) : layout.lineAt(0);
    const int row = wrap_ && textLine.isValid() ? textLine.lineNumber() : 0;
    const qreal x = textLine.isValid() ? textLine.cursorToX(index) : 0;
    return {{line, wrap_ ? segment : 0, row}, SegmentOrigin(line, segment) + x};
}

// The row's top in the view; rows far out of view get a place beyond the view's edge.
int TTextArea::RowY(TRow row)
{
    const int height = layouts_.RowHeight();
    if (!wrap_)
        return int(std::clamp<qsizetype>(row.Line - top_.Line, -INT_MAX / height / 2, INT_MAX / height / 2)) * height
            + Margin;
    const int sign = row < top_ ? -1 : 1;
    TRow probe = top_;
    for (int rows = 0; rows <= VisibleRows() + 1; ++rows) {
        if (probe == row)
            return Margin + sign * rows * height;
        if (!(sign > 0 ? NextRow(probe) : PreviousRow(probe)))
            break;
    }
    return sign > 0 ? viewport()->height() + height : -2 * height;
}

qsizetype TTextArea::PositionInRow(TRow row, qreal x)
{
    const qsizetype lineStart = buffer_.LineStart(row.Line);
    const qsizetype segment = wrap_ ? row.Segment : layouts_.SegmentAtX(row.Line, x - LineOrigin(row.Line));
    const QTextLayout& layout = layouts_.Layout(row.Line, segment);
    const int index = layout.lineAt(wrap_ ? row.Row : 0).xToCursor(x - SegmentOrigin(row.Line, segment));
    return lineStart + layouts_.ColumnOf(row.Line, segment, index);
}

qsizetype TTextArea::PositionAt(QPoint point)
{
    TRow row = top_;
    const int rows = int(std::floor(double(point.y() - Margin) / layouts_.RowHeight()));
    MoveRows(row, rows);
    return PositionInRow(row, point.x() + horizontalScrollBar()->value());
}

qsizetype TTextArea::RowStart(TRow row)
{
    const qsizetype lineStart = buffer_.LineStart(row.Line);
    if (!wrap_)
        return lineStart;
    const QTextLine textLine = layouts_.Layout(row.Line, row.Segment).lineAt(row.Row);
    return lineStart + layouts_.ColumnOf(row.Line, row.Segment, textLine.textStart());
}

// The end of a row; a row that wraps ends before the space it wrapped at, as the caret there
// would show on the next row.
qsizetype TTextArea::RowEnd(TRow row)
{
    const qsizetype lineStart = buffer_.LineStart(row.Line);
    if (!wrap_)
        return lineStart + buffer_.LineLength(row.Line);
    const QTextLayout& layout = layouts_.Layout(row.Line, row.Segment);
    const QTextLine textLine = layout.lineAt(row.Row);
    int end = textLine.textStart() + textLine.textLength();
    const bool lastOfLine = row.Row + 1 == layout.lineCount() && row.Segment + 1 == layouts_.SegmentCount(row.Line);
    if (!lastOfLine && end > textLine.textStart())
        --end;
    return lineStart + layouts_.ColumnOf(row.Line, row.Segment, end);
}

void TTextArea::scrollContentsBy(int, int dy)
{
    if (dy != 0 && !settingScrollBars_)
        top_ = {verticalScrollBar()->value(), 0, 0};
    viewport()->update();
}

void TTextArea::wheelEvent(QWheelEvent* event)
{
    // With wrapping a line may be taller than the view: the wheel scrolls rows, not lines.
    if (!wrap_ || event->angleDelta().y() == 0 || event->modifiers() & Qt::ControlModifier) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    TRow top = top_;
    MoveRows(top, -event->angleDelta().y() * QApplication::wheelScrollLines() / 120);
    SetTop(top);
    event->accept();
}

// Painting.

QList<QTextLayout::FormatRange> TTextArea::SelectionFormats(qsizetype line, qsizetype segment) const
{
    const qsizetype lineStart = buffer_.LineStart(line);
    const qsizetype from = std::max(SelectionStart(), lineStart + layouts_.SegmentStart(line, segment));
    const qsizetype to = std::min(SelectionEnd(), lineStart + layouts_.SegmentEnd(line, segment));
    if (from >= to)
        return {};
    QTextLayout::FormatRange selection;
    selection.start = layouts_.LayoutIndex(line, segment, from - lineStart);
    selection.length = layouts_.LayoutIndex(line, segment, to - lineStart) - selection.start;
    selection.format.setBackground(palette().brush(QPalette::Highlight));
    selection.format.setForeground(palette().brush(QPalette::HighlightedText));
    return {selection};
}

void TTextArea::PaintSegment(QPainter& painter, qsizetype line, qsizetype segment, QPointF origin, const QRect& clip)
{
    const QTextLayout& layout = layouts_.Layout(line, segment);
    layout.draw(&painter, origin, SelectionFormats(line, segment), clip);
    // A selected line break shows as a selected space at the end of its line.
    const qsizetype lineEnd = buffer_.LineStart(line) + buffer_.LineLength(line);
    if (segment + 1 == layouts_.SegmentCount(line) && SelectionStart() <= lineEnd && lineEnd < SelectionEnd()) {
        const QTextLine last = layout.lineAt(layout.lineCount() - 1);
        const qreal x = origin.x() + last.cursorToX(last.textStart() + last.textLength());
        painter.fillRect(QRectF(x, origin.y() + last.y(), layouts_.CharWidth(), layouts_.RowHeight()),
                         palette().brush(QPalette::Highlight));
    }
}

void TTextArea::PaintLine(QPainter& painter, qsizetype line, int y, const QRect& clip)
{
    const qreal scrolled = horizontalScrollBar()->value();
    const qreal origin = LineOrigin(line);
    const qsizetype count = layouts_.SegmentCount(line);
    for (qsizetype segment = layouts_.SegmentAtX(line, scrolled - origin); segment < count; ++segment) {
        const qreal x = origin + layouts_.SegmentX(line, segment) - scrolled;
        if (x > clip.right())
            break;
        PaintSegment(painter, line, segment, QPointF(x, y), clip);
    }
}

void TTextArea::paintEvent(QPaintEvent* event)
{
    QPainter painter(viewport());
    painter.setPen(palette().color(QPalette::Text));
    // The row above the top one stays out of the margin.
    const QRect clip = event->rect() & viewport()->rect().adjusted(0, Margin, 0, 0);
    painter.setClipRect(clip);
    const int height = layouts_.RowHeight();
    const qreal widest = layouts_.WidestSeen();
    TRow row = top_;
    for (int y = Margin; y < viewport()->height();) {
        if (wrap_) {
            PaintSegment(painter, row.Line, row.Segment, QPointF(Margin, y - row.Row * height), clip);
            y += (layouts_.RowCount(row.Line, row.Segment) - row.Row) * height;
            row.Row = layouts_.RowCount(row.Line, row.Segment) - 1;
        } else {
            PaintLine(painter, row.Line, y, clip);
            y += height;
        }
        if (!NextRow(row))
            break;
    }
    if (hasFocus() && caretShown_)
        painter.fillRect(caretRect(), palette().brush(QPalette::Text));
    if (dropPosition_ >= 0) {
        const TSpot drop = Locate(dropPosition_);
        painter.fillRect(QRectF(drop.X - horizontalScrollBar()->value(), RowY(drop.Row), 1, height),
                         palette().brush(QPalette::Text));
    }
    layouts_.Sweep();
    // Lines laid out for the first time may be wider than was counted.
    if (layouts_.WidestSeen() > widest)
        QMetaObject::invokeMethod(this, &TTextArea::UpdateScrollBars, Qt::QueuedConnection);
}

void TTextArea::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    if (wrap_)
        Relayout();
    else
        UpdateScrollBars();
}

void TTextArea::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        Relayout();
        ensureCaretVisible();
    } else if (event->type() == QEvent::PaletteChange) {
        viewport()->update();
    }
}

// Keys.

bool TTextArea::event(QEvent* event)
{
    // The keys the text area edits with are its own, whatever shortcuts the window has.
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (KeyMoveOf(key) || TKeyCommand::Of(key) || TypesText(key) || IsTab(key)) {
            event->accept();
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

bool TTextArea::focusNextPrevChild(bool)
{
    // Tab types a tab.
    return false;
}

void TTextArea::keyPressEvent(QKeyEvent* event)
{
    if (const TKeyMove* move = KeyMoveOf(event)) {
        moveCaret(move->Move, move->Select);
        if (move->Select)
            OfferSelection();
    } else if (const TKeyCommand* command = TKeyCommand::Of(event)) {
        (this->*command->Command)();
    } else if (IsTab(event)) {
        TypeText(QStringLiteral("\t"));
    } else if (TypesText(event)) {
        TypeText(event->text());
    } else {
        event->ignore();
        return;
    }
    event->accept();
}

// The mouse.

void TTextArea::mousePressEvent(QMouseEvent* event)
{
    const qsizetype at = PositionAt(event->position().toPoint());
    mousePoint_ = pressPoint_ = event->position().toPoint();
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()) {
        setCaret(at);
        InsertFromMimeData(QGuiApplication::clipboard()->mimeData(QClipboard::Selection));
    } else if (event->button() == Qt::LeftButton) {
        buffer_.EndTyping();
        goalX_ = -1;
        if (event->modifiers() & Qt::ShiftModifier) {
            PlaceCaret(anchor_, at);
            selectingByMouse_ = true;
        } else if (hasSelection() && SelectionStart() <= at && at < SelectionEnd()) {
            mayDragSelection_ = true;
        } else {
            PlaceCaret(at, at);
            selectingByMouse_ = true;
        }
        ensureCaretVisible();
    }
    event->accept();
}

void TTextArea::mouseMoveEvent(QMouseEvent* event)
{
    mousePoint_ = event->position().toPoint();
    if (mayDragSelection_ && (mousePoint_ - pressPoint_).manhattanLength() >= QApplication::startDragDistance()) {
        mayDragSelection_ = false;
        StartDrag();
    } else if (selectingByMouse_ && event->buttons() & Qt::LeftButton) {
        PlaceCaret(anchor_, PositionAt(mousePoint_));
        ensureCaretVisible();
        if (viewport()->rect().contains(mousePoint_))
            autoScrollTimer_.stop();
        else if (!autoScrollTimer_.isActive())
            autoScrollTimer_.start(AutoScrollInterval, this);
    }
    event->accept();
}

void TTextArea::mouseReleaseEvent(QMouseEvent* event)
{
    if (mayDragSelection_) {
        const qsizetype at = PositionAt(event->position().toPoint());
        PlaceCaret(at, at);
    }
    if (selectingByMouse_)
        OfferSelection();
    mayDragSelection_ = selectingByMouse_ = false;
    autoScrollTimer_.stop();
    event->accept();
}

void TTextArea::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    const auto [start, end] = TextWords::WordAt(buffer_, PositionAt(event->position().toPoint()));
    mayDragSelection_ = selectingByMouse_ = false;
    PlaceCaret(start, end);
    OfferSelection();
    event->accept();
}

void TTextArea::StartDrag()
{
    const qsizetype start = SelectionStart();
    const QString text = selectedText();
    auto* data = new QMimeData;
    data->setText(text);
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
    // A move into this text area was made by the drop itself.
    const bool elsewhere = drag->target() != viewport() && drag->target() != this;
    if (action == Qt::MoveAction && elsewhere && buffer_.Text(start, text.size()) == text)
        Edit(start, text.size(), {});
}

void TTextArea::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasText())
        event->acceptProposedAction();
    else
        event->ignore();
}

void TTextArea::dragMoveEvent(QDragMoveEvent* event)
{
    if (!event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    dropPosition_ = PositionAt(event->position().toPoint());
    viewport()->update();
    event->acceptProposedAction();
}

void TTextArea::dragLeaveEvent(QDragLeaveEvent* event)
{
    dropPosition_ = -1;
    viewport()->update();
    event->accept();
}

void TTextArea::dropEvent(QDropEvent* event)
{
    dropPosition_ = -1;
    if (!event->mimeData()->hasText()) {
        event->ignore();
        return;
    }
    qsizetype at = PositionAt(event->position().toPoint());
    const bool moveWithin = event->source() == this && event->dropAction() == Qt::MoveAction;
    if (moveWithin && SelectionStart() <= at && at <= SelectionEnd()) {
        event->ignore();
        viewport()->update();
        return;
    }
    if (moveWithin) {
        const qsizetype length = SelectionEnd() - SelectionStart();
        if (at > SelectionEnd())
            at -= length;
        removeSelectedText();
    }
    buffer_.EndTyping();
    PlaceCaret(at, at);
    InsertFromMimeData(event->mimeData());
    setFocus(Qt::MouseFocusReason);
    event->acceptProposedAction();
}

void TTextArea::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu menu(this);
    const auto add = [&](const QString& text, QKeySequence::StandardKey key, bool enabled, auto command) {
        QAction* action = menu.addAction(text, this, command);
        action->setShortcut(key);
        action->setEnabled(enabled);
    };
    const QMimeData* clipboard = QGuiApplication::clipboard()->mimeData();
    add(tr("&Undo"), QKeySequence::Undo, isUndoAvailable(), &TTextArea::undo);
    add(tr("&Redo"), QKeySequence::Redo, isRedoAvailable(), &TTextArea::redo);
    menu.addSeparator();
    add(tr("Cu&t"), QKeySequence::Cut, hasSelection(), &TTextArea::cut);
    add(tr("&Copy"), QKeySequence::Copy, hasSelection(), &TTextArea::copy);
    add(tr("&Paste"), QKeySequence::Paste, clipboard && clipboard->hasText(), &TTextArea::paste);
    add(tr("Delete"), QKeySequence::UnknownKey, hasSelection(), &TTextArea::removeSelectedText);
    menu.addSeparator();
    add(tr("Select All"), QKeySequence::SelectAll, buffer_.Length() > 0, &TTextArea::selectAll);
    menu.exec(event->globalPos());
}

// Focus, blinking and scrolling while selecting.

void TTextArea::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    RestartBlinking();
    viewport()->update();
}

void TTextArea::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    blinkTimer_.stop();
    viewport()->update();
}

void TTextArea::timerEvent(QTimerEvent* event)
{
    if (event->timerId() == blinkTimer_.timerId()) {
        caretShown_ = !caretShown_;
        viewport()->update(caretRect().adjusted(-1, 0, 1, 0));
    } else if (event->timerId() == autoScrollTimer_.timerId()) {
        PlaceCaret(anchor_, PositionAt(mousePoint_));
        ensureCaretVisible();
    } else {
        QAbstractScrollArea::timerEvent(event);
    }
}

// Input methods.

void TTextArea::inputMethodEvent(QInputMethodEvent* event)
{
    const bool replaces = event->replacementLength() > 0 || event->replacementStart() != 0;
    if (!event->commitString().isEmpty() || replaces || (!event->preeditString().isEmpty() && hasSelection())) {
        qsizetype start = SelectionStart();
        qsizetype length = SelectionEnd() - start;
        if (replaces && !hasSelection()) {
            start = std::clamp<qsizetype>(position_ + event->replacementStart(), 0, buffer_.Length());
            length = std::clamp<qsizetype>(event->replacementLength(), 0, buffer_.Length() - start);
        }
        Edit(start, length, event->commitString());
    }
    composed_ = event->preeditString();
    composedCaret_ = int(composed_.size());
    for (const QInputMethodEvent::Attribute& attribute : event->attributes()) {
        if (attribute.type == QInputMethodEvent::Cursor)
            composedCaret_ = std::clamp(attribute.start, 0, int(composed_.size()));
        else if (attribute.type == QInputMethodEvent::Selection && composed_.isEmpty())
            setSelection(attribute.start, attribute.start + attribute.length);
    }
    if (composed_.isEmpty())
        composedCaret_ = 0;
    const qsizetype line = buffer_.LineOf(position_);
    layouts_.SetPreedit(line, position_ - buffer_.LineStart(line), composed_);
    ensureCaretVisible();
    viewport()->update();
    event->accept();
}

QVariant TTextArea::inputMethodQuery(Qt::InputMethodQuery query) const
{
    const qsizetype line = buffer_.LineOf(position_);
    const qsizetype lineStart = buffer_.LineStart(line);
    const qsizetype shownStart = std::max(lineStart, position_ - SurroundingReach);
    const qsizetype shownEnd = std::min(lineStart + buffer_.LineLength(line), position_ + SurroundingReach);
    switch (query) {
    case Qt::ImEnabled:
        return true;
    case Qt::ImCursorRectangle:
        return QRectF(caretRect().translated(viewport()->geometry().topLeft()));
    case Qt::ImFont:
        return font();
    case Qt::ImCursorPosition:
        return int(position_ - shownStart);
    case Qt::ImAnchorPosition:
        return int(std::clamp(anchor_, shownStart, shownEnd) - shownStart);
    case Qt::ImSurroundingText:
        return buffer_.Text(shownStart, shownEnd - shownStart);
    case Qt::ImTextBeforeCursor:
        return buffer_.Text(shownStart, position_ - shownStart);
    case Qt::ImTextAfterCursor:
        return buffer_.Text(position_, shownEnd - position_);
    case Qt::ImCurrentSelection:
        return buffer_.Text(SelectionStart(), std::min(SelectionEnd() - SelectionStart(), SurroundingReach));
    case Qt::ImAbsolutePosition:
        return position_;
    case Qt::ImMaximumTextLength:
        return QVariant(); // no limit
    case Qt::ImHints:
        return int(inputMethodHints() | Qt::ImhMultiLine);
    default:
        return QAbstractScrollArea::inputMethodQuery(query);
    }
}
