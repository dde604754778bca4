#include "LineColumn.h"

#include "TextArea.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRegularExpression>

namespace {

constexpr qsizetype TabWidth = 8;

// East Asian wide and full-width characters, as terminals and fixed-pitch editors draw them.
bool IsWide(char32_t c)
{
    return (c >= 0x1100 && c <= 0x115F) || (c >= 0x2E80 && c <= 0xA4CF && c != 0x303F) || (c >= 0xAC00 && c <= 0xD7A3)
        || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFF60)
        || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x1F300 && c <= 0x1F64F) || (c >= 0x1F900 && c <= 0x1F9FF)
        || (c >= 0x20000 && c <= 0x3FFFD);
}

} // namespace

qsizetype LineColumn::ColumnAfter(QStringView Before, qsizetype StartColumn)
{
    qsizetype column = StartColumn;
    for (qsizetype i = 0; i < Before.size(); ++i) {
        char32_t c = Before[i].unicode();
        // Below the combining marks every character but the tab takes one column.
        if (c < 0x300) {
            column = c == u'\t' ? (column / TabWidth + 1) * TabWidth : column + 1;
            continue;
        }
        if (QChar::isHighSurrogate(c) && i + 1 < Before.size() && Before[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(Before[i].unicode(), Before[i + 1].unicode());
            ++i;
        }
        if (IsWide(c))
            column += 2;
        else if (QChar::category(c) != QChar::Mark_NonSpacing && QChar::category(c) != QChar::Mark_Enclosing)
            ++column;
    }
    return column;
}

QString LineColumn::Caption(qsizetype Line, qsizetype Column)
{
    return QStringLiteral("Ln %1, Col %2").arg(Line).arg(Column);
}

QString LineColumn::FittedNote(const QString& Note, const QFontMetrics& Metrics, int Width)
{
    // "/home/me/course/err.asm:7: error: ..." keeps "err.asm:7: error: ...".
    static const QRegularExpression leadingFolders(QStringLiteral("^[^:]*/(?=[^/:]+:\\d)"));
    QString fitted = Note;
    if (Metrics.horizontalAdvance(fitted) > Width)
        fitted.replace(leadingFolders, QStringLiteral("\u2026/"));
    return Metrics.elidedText(fitted, Qt::ElideRight, Width);
}

TCaretPlace::TCaretPlace(QMdiArea* area, QWidget* parent) : QFrame(parent), area_(area)
{
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    PlaceLabel = new QLabel;
    NoteLabel = new QLabel;
    // The note gives way to the other panels rather than widen the workbench.
    NoteLabel->setMinimumWidth(1);
    PlaceLabel->setMinimumWidth(fontMetrics().horizontalAdvance(LineColumn::Caption(99999, 999)));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 0, 2, 0);
    layout->addWidget(NoteLabel);
    layout->addWidget(PlaceLabel);
    connect(area_, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* window) {
        Follow(window ? qobject_cast<TTextArea*>(window->widget()) : nullptr);
    });
    Follow(nullptr);
}

void TCaretPlace::ShowNote(const QString& note)
{
    // A long note, such as a tool's whole error line, is cut short; its tip holds it whole.
    constexpr int LongestNote = 45; // average characters
    const QFontMetrics metrics = NoteLabel->fontMetrics();
    NoteLabel->setText(LineColumn::FittedNote(note, metrics, LongestNote * metrics.averageCharWidth()));
    NoteLabel->setToolTip(note);
}

void TCaretPlace::Follow(TTextArea* text)
{
    if (text == text_ && text)
        return;
    if (text_)
        disconnect(text_, nullptr, this, nullptr);
    text_ = text;
    columns_.Forget();
    NoteLabel->clear();
    if (text_) {
        connect(text_, &TTextArea::cursorPositionChanged, this, [this]() {
            NoteLabel->clear();
            ShowPlace();
        });
        // An edit leaves the columns before it as they were; any other change of the text is
        // counted again from the line's start.
        connect(text_, &TTextArea::edited, this, [this](qsizetype position) {
            columns_.Edited(position);
            edited_ = true;
        });
        // An edit moves the caret along with the text without a move of its own.
        connect(text_, &TTextArea::textChanged, this, [this]() {
            if (!edited_)
                columns_.Forget();
            edited_ = false;
            ShowPlace();
        });
    }
    ShowPlace();
}

void TCaretPlace::ShowPlace()
{
    if (!text_) {
        PlaceLabel->clear();
        return;
    }
    const TTextBuffer& buffer = text_->buffer();
    const qsizetype position = text_->position();
    const qsizetype column = columns_.ColumnOf(buffer, position);
    PlaceLabel->setText(LineColumn::Caption(buffer.LineOf(position) + 1, column + 1));
}
