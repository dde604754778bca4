/*
 * Serves assistive tools a text area's text, caret and selection through Qt's accessibility
 * interfaces. It reads through the TAccessibleTextArea that the widget implements, and it edits
 * through that same interface's setSelection, insertPlainText and removeSelectedText. Install
 * registers a factory that builds an interface for each widget whose class name is TTextArea. The
 * static notifiers turn the area's edits and caret moves into accessibility events, and they
 * return at once while no tool is active. All boundary queries go through RangeAt. Any request for
 * a line, the whole text or the Value is cut to at most LargestPiece code units.
 */
#include "TextAreaAccessible.h"

#include "TextBuffer.h"
#include "TextWords.h"

#include <QWidget>


namespace {

// The most text handed out at once where a tool asks for a whole line or the whole text.
constexpr qsizetype LargestPiece = 64 * 1024;

// Qt offers each object it is asked about to this factory. Returning null for every other class
// lets the default interface apply. The object must also derive from TAccessibleTextArea, or no
// interface is made.
QAccessibleInterface* Factory(const QString& className, QObject* object)
{
    if (className != QLatin1String("TTextArea") || !object || !object->isWidgetType())
        return nullptr;
    auto* area = dynamic_cast<TAccessibleTextArea*>(object);
    return area ? new TTextAreaAccessible(static_cast<QWidget*>(object), area) : nullptr;
}

} // namespace

TTextAreaAccessible::TTextAreaAccessible(QWidget* widget, TAccessibleTextArea* area)
    : QAccessibleWidget(widget, QAccessible::EditableText), area_(area)
{
}

void TTextAreaAccessible::Install()
{
    // A static local's initializer runs once, so repeated Install calls register the factory only
    // once. The comma operator lets the registration serve as the bool's initial value.
    static const bool installed = (QAccessible::installFactory(Factory), true);
    Q_UNUSED(installed);
}

void TTextAreaAccessible::Removing(QObject* area, const TTextBuffer& text, qsizetype position, qsizetype length)
{
    // Must be called while the removed characters are still in the buffer, because their text is
    // read from it. A removal of 100000 code units reports only the first 65536.
    if (!QAccessible::isActive() || length == 0)
        return;
    QAccessibleTextRemoveEvent event(area, int(position), text.Text(position, std::min(length, LargestPiece)));
    QAccessible::updateAccessibility(&event);
}

void TTextAreaAccessible::Inserted(QObject* area, const TTextBuffer& text, qsizetype position, qsizetype length)
{
    // Called after the insertion, since the inserted characters are read back from the buffer.
    // Empty insertions send no event.
    if (!QAccessible::isActive() || length == 0)
        return;
    QAccessibleTextInsertEvent event(area, int(position), text.Text(position, std::min(length, LargestPiece)));
    QAccessible::updateAccessibility(&event);
}

void TTextAreaAccessible::CaretMoved(QObject* area, qsizetype anchor, qsizetype position)
{
    if (!QAccessible::isActive())
        return;
    QAccessibleTextCursorEvent caret(area, int(position));
    QAccessible::updateAccessibility(&caret);
    // The selection event always runs from the smaller to the larger end, so its direction is not
    // told. With no selection, start equals end at the caret.
    QAccessibleTextSelectionEvent selection(area, int(std::min(anchor, position)), int(std::max(anchor, position)));
    QAccessible::updateAccessibility(&selection);
}

void TTextAreaAccessible::TextReplaced(QObject* area)
{
    if (!QAccessible::isActive())
        return;
    // An update event at 0 with empty strings gives no detail, so a tool must read the text again.
    QAccessibleTextUpdateEvent event(area, 0, QString(), QString());
    QAccessible::updateAccessibility(&event);
}

void* TTextAreaAccessible::interface_cast(QAccessible::InterfaceType type)
{
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface*>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State TTextAreaAccessible::state() const
{
    QAccessible::State state = QAccessibleWidget::state();
    state.multiLine = true;
    state.editable = true;
    state.selectableText = true;
    state.focusable = true;
    return state;
}

QString TTextAreaAccessible::text(QAccessible::Text type) const
{
    // The Value is only the first LargestPiece code units of the text, not the whole of a large
    // file.
    if (type == QAccessible::Value)
        return Area()->buffer().Text(0, LargestPiece);
    return QAccessibleWidget::text(type);
}

void TTextAreaAccessible::selection(int index, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = 0;
    if (index == 0 && HasSelection()) {
        *startOffset = int(std::min(Area()->anchor(), Area()->position()));
        *endOffset = int(std::max(Area()->anchor(), Area()->position()));
    }
}

int TTextAreaAccessible::selectionCount() const
{
    return HasSelection() ? 1 : 0;
}

void TTextAreaAccessible::addSelection(int startOffset, int endOffset)
{
    // The area has a single selection, so adding one replaces it.
    setSelection(0, startOffset, endOffset);
}

void TTextAreaAccessible::removeSelection(int index)
{
    // Collapses the selection onto the caret, which stays where it was.
    if (index == 0)
        Area()->setSelection(Area()->position(), Area()->position());
}

void TTextAreaAccessible::setSelection(int index, int startOffset, int endOffset)
{
    if (index == 0)
        Area()->setSelection(startOffset, endOffset);
}

int TTextAreaAccessible::cursorPosition() const
{
    return int(Area()->position());
}

void TTextAreaAccessible::setCursorPosition(int position)
{
    Area()->setSelection(position, position);
}

QString TTextAreaAccessible::text(int startOffset, int endOffset) const
{
    // A range that ends before it starts gives an empty string rather than a negative length.
    return Area()->buffer().Text(startOffset, std::max(0, endOffset - startOffset));
}

std::pair<qsizetype, qsizetype> TTextAreaAccessible::RangeAt(qsizetype offset,
                                                             QAccessible::TextBoundaryType boundary) const
{
    const TTextBuffer& buffer = Area()->buffer();
    offset = std::clamp<qsizetype>(offset, 0, buffer.Length());
    switch (boundary) {
    case QAccessible::CharBoundary:
        // One code unit, not a whole character. At the end of the text the range is empty:
        // {Length, Length}.
        return {offset, std::min(buffer.Length(), offset + 1)};
    case QAccessible::WordBoundary:
        return TextWords::WordAt(buffer, offset);
    case QAccessible::NoBoundary:
        return {0, std::min(buffer.Length(), LargestPiece)};
    default: {
        const qsizetype line = buffer.LineOf(offset);
        const qsizetype start = buffer.LineStart(line);
        const qsizetype end = start + buffer.LineLength(line);
        const qsizetype from = std::max(start, offset - LargestPiece / 2);
        return {from, std::min(end, from + LargestPiece)};
    }
    }
}

QString TTextAreaAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                                          int* endOffset) const
{
    const auto [start, end] = RangeAt(offset, boundary);
    *startOffset = int(start);
    *endOffset = int(end);
    return text(*startOffset, *endOffset);
}

QString TTextAreaAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                                              int* endOffset) const
{
    const qsizetype start = RangeAt(offset, boundary).first;
    // Nothing lies before the first piece, so both offsets are -1, as the interface expects for no
    // text.
    if (start == 0) {
        *startOffset = *endOffset = -1;
        return {};
    }
    // Asks for the piece that holds the code unit just before this one's start.
    return textAtOffset(int(start - 1), boundary, startOffset, endOffset);
}

QString TTextAreaAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                                             int* endOffset) const
{
    const qsizetype end = RangeAt(offset, boundary).second;
    // Past a line's text comes its line break, and past that the next line.
    const qsizetype next = end < Area()->buffer().Length() && Area()->buffer().At(end) == QLatin1Char('\n')
            && boundary != QAccessible::CharBoundary
        ? end + 1
        : end;
    // Past the last piece there is nothing, so both offsets are -1.
    if (next >= Area()->buffer().Length()) {
        *startOffset = *endOffset = -1;
        return {};
    }
    return textAtOffset(int(next), boundary, startOffset, endOffset);
}

int TTextAreaAccessible::characterCount() const
{
    return int(Area()->buffer().Length());
}

QRect TTextAreaAccessible::characterRect(int offset) const
{
    const QRect local = Area()->characterRect(offset);
    // The area gives view coordinates, and the interface wants screen coordinates. The size is
    // kept as it is.
    return QRect(Area()->view()->mapToGlobal(local.topLeft()), local.size());
}

int TTextAreaAccessible::offsetAtPoint(const QPoint& point) const
{
    const QPoint local = Area()->view()->mapFromGlobal(point);
    // Points outside the view map to no character.
    if (!Area()->view()->rect().contains(local))
        return -1;
    return int(Area()->positionAt(local));
}

void TTextAreaAccessible::scrollToSubstring(int startIndex, int)
{
    // Only the start is brought into view; the end offset is not used.
    Area()->showPosition(startIndex);
}

QString TTextAreaAccessible::attributes(int offset, int* startOffset, int* endOffset) const
{
    *startOffset = *endOffset = offset;
    // No text attributes are kept, so the range is empty at the offset.
    return {};
}

void TTextAreaAccessible::deleteText(int startOffset, int endOffset)
{
    // Edits as the user would, by selecting and then removing. The user's selection moves as a
    // side effect.
    Area()->setSelection(startOffset, endOffset);
    Area()->removeSelectedText();
}

void TTextAreaAccessible::insertText(int offset, const QString& text)
{
    Area()->setSelection(offset, offset);
    Area()->insertPlainText(text);
}

void TTextAreaAccessible::replaceText(int startOffset, int endOffset, const QString& text)
{
    // Relies on insertPlainText putting its text in place of the selection, so a replacement is a
    // single edit.
    Area()->setSelection(startOffset, endOffset);
    Area()->insertPlainText(text);
}
