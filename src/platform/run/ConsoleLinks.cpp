#include "ConsoleLinks.h"

#include "ConsoleRows.h"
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

// The first row of a link: the place a move between links stops.
bool IsLinkStart(const QTextBlock& block)
{
    return IsLink(block) && !ConsoleRows::IsContinued(block);
}

std::optional<TErrorLine> NamedLine(const QTextBlock& block)
{
    if (!IsLink(block))
        return std::nullopt;
    return ParseErrorLine(ConsoleRows::LineText(ConsoleRows::FirstRow(block)));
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

// Reads each line that a change of the output touched once, whole even when it shows in several
// rows, and dresses the links among them. The look lies over the text (as a highlighter's does);
// a line that stops being a link loses it.
void TConsoleLinks::MarkLinks(int from, int, int added)
{
    // Dressing a link reports a change of its own, which needs no second reading.
    if (marking_)
        return;
    const QScopedValueRollback marking(marking_, true);
    const QTextDocument* document = output_->document();
    const int lastTouched = document->findBlock(from + added).blockNumber();
    QTextBlock block = ConsoleRows::FirstRow(document->findBlock(from));
    while (block.isValid() && block.blockNumber() <= lastTouched) {
        const QTextBlock last = ConsoleRows::LastRow(block);
        MarkLine(block, last);
        block = last.next();
    }
}

void TConsoleLinks::MarkLine(const QTextBlock& first, const QTextBlock& last)
{
    const bool isLink = ParseErrorLine(ConsoleRows::LineText(first)).has_value();
    for (QTextBlock row = first; row.isValid(); row = row.next()) {
        const bool dressed = !row.layout()->formats().isEmpty();
        row.setUserState(isLink ? LinkState : PlainState);
        if (isLink || dressed) {
            row.layout()->setFormats(isLink ? QList<QTextLayout::FormatRange>{{0, row.length() - 1, link_}}
                                            : QList<QTextLayout::FormatRange>{});
            output_->document()->markContentsDirty(row.position(), row.length());
        }
        if (row == last)
            break;
    }
}

void TConsoleLinks::SetFolder(const QString& folder)
{
    folder_ = folder;
}

void TConsoleLinks::SetDrives(const QList<TDriveFolder>& drives)
{
    drives_ = drives;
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

// A DOS name on a drive of the run becomes the name of the file in the folder the drive stands
// for; other names are taken from the folder the tool ran in.
QString TConsoleLinks::LocalName(const QString& file) const
{
    const bool onDrive = file.size() > 3 && file[1] == u':' && (file[2] == u'\\' || file[2] == u'/');
    for (const auto& [letter, folder] : drives_) {
        if (onDrive && file[0].toUpper() == letter.toUpper())
            return QDir::cleanPath(folder + u'/' + QString(file.mid(3)).replace(u'\\', u'/'));
    }
    return QDir::cleanPath(QDir(folder_).absoluteFilePath(file));
}

// Chooses Block when it is a link; reports whether it was.
bool TConsoleLinks::ChooseAt(const QTextBlock& block)
{
    const std::optional<TErrorLine> named = NamedLine(block);
    if (!named)
        return false;
    SelectLine(block);
    emit SourceLineChosen(LocalName(named->File), named->Line, block.text());
    return true;
}

bool TConsoleLinks::ChooseNext(bool forward)
{
    return MoveToLink(forward) && ChooseAt(output_->textCursor().block());
}

bool TConsoleLinks::HasLinks() const
{
    for (QTextBlock block = output_->document()->firstBlock(); block.isValid(); block = block.next()) {
        if (IsLink(block))
            return true;
    }
    return false;
}

// Selects the next link after the current line (or the one before it), going round at the end;
// reports whether there was one.
bool TConsoleLinks::MoveToLink(bool forward)
{
    const QTextBlock start = forward ? ConsoleRows::LastRow(output_->textCursor().block())
                                     : ConsoleRows::FirstRow(output_->textCursor().block());
    const auto step = [forward](const QTextBlock& block) { return forward ? block.next() : block.previous(); };
    const QTextDocument* document = output_->document();
    QTextBlock block = step(start);
    for (int seen = 0; seen < document->blockCount(); ++seen) {
        if (!block.isValid())
            block = forward ? document->firstBlock() : document->lastBlock();
        if (IsLinkStart(block)) {
            SelectLine(block);
            return true;
        }
        block = step(block);
    }
    return false;
}

void TConsoleLinks::SelectLine(const QTextBlock& block)
{
    QTextCursor cursor(ConsoleRows::FirstRow(block));
    cursor.setPosition(ConsoleRows::LastRow(block).position(), QTextCursor::KeepAnchor);
    cursor.movePosition(QTextCursor::EndOfBlock, QTextCursor::KeepAnchor);
    output_->setTextCursor(cursor);
    output_->ensureCursorVisible();
}
