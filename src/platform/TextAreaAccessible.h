#pragma once

#include <QAccessibleWidget>

class TTextArea;

// What assistive tools learn of a text area: an editable text of many lines, its caret and
// selection, and pieces of its text; never more of the text than was asked for. The static
// functions tell the tools of changes, and cost nothing while no tool listens.
class TTextAreaAccessible : public QAccessibleWidget,
                            public QAccessibleTextInterface,
                            public QAccessibleEditableTextInterface {
public:
    explicit TTextAreaAccessible(QWidget* widget);

    // Makes text areas known to the accessibility framework; once is enough.
    static void Install();
    static void Removing(TTextArea* area, qsizetype position, qsizetype length);
    static void Inserted(TTextArea* area, qsizetype position, qsizetype length);
    static void CaretMoved(TTextArea* area);
    static void TextReplaced(TTextArea* area);

    void* interface_cast(QAccessible::InterfaceType type) override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text type) const override;

    void selection(int index, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int index) override;
    void setSelection(int index, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                             int* endOffset) const override;
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                            int* endOffset) const override;
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                         int* endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;

    void deleteText(int startOffset, int endOffset) override;
    void insertText(int offset, const QString& text) override;
    void replaceText(int startOffset, int endOffset, const QString& text) override;

private:
    TTextArea* Area() const;
    // The piece of text around Offset that Boundary names.
    std::pair<qsizetype, qsizetype> RangeAt(qsizetype offset, QAccessible::TextBoundaryType boundary) const;
};
