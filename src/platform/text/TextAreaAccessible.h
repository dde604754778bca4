#pragma once

#include <QAccessibleWidget>

class TTextBuffer;

// What a text area hands its accessible interface: its text, caret and selection, the edits a
// tool may make, and places on its view (in the view's coordinates).
class TAccessibleTextArea {
public:
    virtual const TTextBuffer& buffer() const = 0;
    virtual qsizetype position() const = 0;
    virtual qsizetype anchor() const = 0;
    virtual void setSelection(qsizetype anchor, qsizetype position) = 0;
    virtual void insertPlainText(const QString& text) = 0;
    virtual void removeSelectedText() = 0;
    virtual void showPosition(qsizetype position) = 0;
    virtual QWidget* view() const = 0;
    virtual QRect characterRect(qsizetype position) const = 0;
    virtual qsizetype positionAt(QPoint point) const = 0;

protected:
    ~TAccessibleTextArea() = default;
};

// What assistive tools learn of a text area: an editable text of many lines, its caret and
// selection, and pieces of its text; never more of the text than was asked for. The static
// functions tell the tools of changes, and cost nothing while no tool listens.
class TTextAreaAccessible : public QAccessibleWidget,
                            public QAccessibleTextInterface,
                            public QAccessibleEditableTextInterface {
public:
    TTextAreaAccessible(QWidget* widget, TAccessibleTextArea* area);

    // Makes text areas known to the accessibility framework; once is enough.
    static void Install();
    static void Removing(QObject* area, const TTextBuffer& text, qsizetype position, qsizetype length);
    static void Inserted(QObject* area, const TTextBuffer& text, qsizetype position, qsizetype length);
    static void CaretMoved(QObject* area, qsizetype anchor, qsizetype position);
    static void TextReplaced(QObject* area);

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
    TAccessibleTextArea* Area() const { return area_; }
    bool HasSelection() const { return area_->anchor() != area_->position(); }
    // The piece of text around Offset that Boundary names.
    std::pair<qsizetype, qsizetype> RangeAt(qsizetype offset, QAccessible::TextBoundaryType boundary) const;

    TAccessibleTextArea* area_;
};
