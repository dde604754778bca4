#include "EditCommands.h"

#include "Errors.h"
#include "TextArea.h"

#include <QApplication>
#include <QPalette>

namespace {

constexpr qsizetype MaxShortString = 255;

// The desktop scheme's colours, by the scheme index that a negative colour value names.
constexpr QPalette::ColorRole SchemeColors[] = {
    QPalette::Button,          // scroll bar
    QPalette::Dark,            // desktop
    QPalette::Highlight,       // active caption
    QPalette::Mid,             // inactive caption
    QPalette::Window,          // menu
    QPalette::Base,            // window
    QPalette::Shadow,          // window frame
    QPalette::WindowText,      // menu text
    QPalette::Text,            // window text
    QPalette::HighlightedText, // caption text
    QPalette::Window,          // active border
    QPalette::Window,          // inactive border
    QPalette::Dark,            // application workspace
    QPalette::Highlight,       // highlight
    QPalette::HighlightedText, // highlighted text
    QPalette::Button,          // button face
    QPalette::Mid,             // button shadow
    QPalette::PlaceholderText, // grey text
    QPalette::ButtonText,      // button text
    QPalette::Light,           // inactive caption text
    QPalette::Light,           // button highlight
};

} // namespace

QColor ColorOf(qint32 value)
{
    if (value < -21 || value > 0x2FFFFFF)
        throw ERangeError();
    if (value < 0)
        return QApplication::palette().color(SchemeColors[-value - 1]);
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

qint32 ColorValue(const QColor& color)
{
    return color.red() | (color.green() << 8) | (color.blue() << 16);
}

bool IsWordCharacter(QChar c)
{
    return c.isLetterOrNumber() || QStringView(u"_.%@?$").contains(c);
}

QString WordToLookUp(const TTextArea* memo)
{
    if (memo->hasSelection())
        return memo->selectedText();
    const TTextBuffer& text = memo->buffer();
    qsizetype start = memo->position();
    qsizetype end = start;
    while (start > 0 && IsWordCharacter(text.At(start - 1)))
        --start;
    while (end < text.Length() && IsWordCharacter(text.At(end)))
        ++end;
    return text.Text(start, end - start);
}

QString TopicSearchMacro(const QString& selection)
{
    return QStringLiteral("JumpID(\"\",\"%1\")").arg(selection.left(MaxShortString)).left(MaxShortString);
}

QStringList DisplayedLines(const TTextArea* memo)
{
    QStringList lines = memo->displayedLines();
    for (QString& line : lines)
        line.truncate(MaxShortString);
    return lines;
}
