#include "ConsoleLinks.h"

#include "ErrorLines.h"

#include <QDir>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QTextBlock>

namespace {

// The block state that marks a line naming a source line, so that moving between them needs
// no second reading of the text.
constexpr int LinkState = 1;
constexpr int PlainState = 0;

bool IsLink(const QTextBlock& block)
{
    return block.isValid() && block.userState() == LinkState;
}

} // namespace

TSourceLineChoices* TSourceLineChoices::Instance()
{
    static TSourceLineChoices choices;
    return &choices;
}

TConsoleLinks::TConsoleLinks(QPlainTextEdit* output) : QObject(output), output_(output)
{
    link_.setForeground(output->palette().color(QPalette::Link));
    link_.setFontUnderline(true);
    connect(output->document(), &QTextDocument::contentsChange, this, &TConsoleLinks::MarkLinks);
    output->installEventFilter(this);
    output->viewport()->installEventFilter(this);
    connect(this, &TConsoleLinks::SourceLineChosen, TSourceLineChoices::Instance(), &TSourceLineChoices::Chosen);
}

// Reads each line that a change of the output touched once, and dresses the links among them. The
// look lies over the text (as a highlighter's does) and goes with the line when its text changes.
void TConsoleLinks::MarkLinks(int from, int, int added)
{
    // Dressing a link reports a change of its own, which needs no second reading.
    if (marking_)
        return;
    const QScopedValueRollback marking(marking_, true);
    QTextDocument* document = output_->document();
    const QTextBlock end = document->findBlock(from + added).next();
    for (QTextBlock block = document->findBlock(from); block.isValid() && block != end; block = block.next()) {
        const bool isLink = ParseErrorLine(block.text()).has_value();
        block.setUserState(isLink ? LinkState : PlainState);
        if (isLink) {
            block.layout()->setFormats({{0, block.length() - 1, link_}});
            document->markContentsDirty(block.position(), block.length());
        }
    }
}

void TConsoleLinks::SetFolder(const QString& folder)
{
    folder_ = folder;
}

bool TConsoleLinks::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == output_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
        const auto* click = static_cast<QMouseEvent*>(event);
        return click->button() == Qt::LeftButton && ChooseAt(output_->cursorForPosition(click->position().toPoint()).block());
    }
    if (watched == output_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & ~Qt::KeypadModifier)
            return false;
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return ChooseAt(output_->textCursor().block());
        case Qt::Key_Down:
            return MoveToLink(true);
        case Qt::Key_Up:
            return MoveToLink(false);
        default:
            return false;
        }
    }
    return false;
}

// Chooses Block when it is a link; reports whether it was.
bool TConsoleLinks::ChooseAt(const QTextBlock& block)
{
    const std::optional<TErrorLine> named = IsLink(block) ? ParseErrorLine(block.text()) : std::nullopt;
    if (!named)
        return false;
    SelectLine(block);
    emit SourceLineChosen(QDir::cleanPath(QDir(folder_).absoluteFilePath(named->File)), named->Line);
    return true;
}

// Selects the next link after the current line (or the one before it), going round at the end;
// reports whether there was one.
bool TConsoleLinks::MoveToLink(bool forward)
{
    const QTextBlock start = output_->textCursor().block();
    const auto step = [forward](const QTextBlock& block) { return forward ? block.next() : block.previous(); };
    const QTextDocument* document = output_->document();
    QTextBlock block = step(start);
    for (int seen = 0; seen < document->blockCount(); ++seen) {
        if (!block.isValid())
            block = forward ? document->firstBlock() : document->lastBlock();
        if (IsLink(block)) {
            SelectLine(block);
            return true;
        }
        block = step(block);
    }
    return false;
}

void TConsoleLinks::SelectLine(const QTextBlock& block)
{
    QTextCursor cursor(block);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    output_->setTextCursor(cursor);
    output_->ensureCursorVisible();
}
