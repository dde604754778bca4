#include "WinHelpRenderer.h"

#include "WinHelpBytes.h"

#include <utility>

namespace {

// A topic longer than this (as HTML, or as text expanded from phrases) is cut, with a note,
// rather than laid out at length.
constexpr qsizetype largestPage = 8 * 1024 * 1024;
constexpr qsizetype largestText = 16 * 1024 * 1024;

// The paragraph's layout: the fields that are there are passed over, but for the alignment.
QString ParagraphStart(WinHelpReader& codes)
{
    codes.Skip(4); // two bytes of unknown use, the paragraph's number
    const quint16 fields = codes.Word();
    if (fields & 0x0001)
        codes.PackedLong();
    for (const quint16 spacing : {0x0002, 0x0004, 0x0008, 0x0010, 0x0020, 0x0040}) {
        if (fields & spacing)
            codes.PackedSignedWord();
    }
    if (fields & 0x0100)
        codes.Skip(3); // the border
    if (fields & 0x0200) {
        const int tabStops = codes.PackedSignedWord();
        for (int i = 0; i < tabStops; ++i) {
            if (codes.PackedWord() & 0x4000)
                codes.PackedWord(); // the kind of tab stop
        }
    }
    const char* align = fields & 0x0400 ? " align=\"right\"" : fields & 0x0800 ? " align=\"center\"" : "";
    return QStringLiteral("<p style=\"white-space:pre-wrap\"%1>").arg(QLatin1String(align));
}

void SkipPicture(WinHelpReader& codes)
{
    const quint8 kind = codes.Byte();
    const quint32 size = codes.PackedLong();
    if (kind == 0x22)
        codes.PackedWord(); // the number of hot spots
    codes.Skip(size);
}

QByteArrayView NextString(WinHelpReader& text)
{
    return text.AtEnd() ? QByteArrayView() : text.Text();
}

} // namespace

WinHelpRenderer::WinHelpRenderer(QList<WinHelpFont> fonts, LinkTo linkTo)
    : fonts_(std::move(fonts)), linkTo_(std::move(linkTo))
{
}

void WinHelpRenderer::Add(const WinHelpLink& record)
{
    textRead_ += record.Text.size();
    if (textRead_ > largestText)
        cut_ = true;
    if (cut_)
        return;
    WinHelpReader codes(record.Codes, QStringLiteral("a topic record"));
    WinHelpReader text(record.Text, QStringLiteral("the text of a topic record"));
    codes.PackedLong(); // the size of the topic so far
    codes.PackedWord(); // the characters of this record
    if (record.Type == WinHelpLink::TableRecord)
        AddTable(codes, text);
    else
        AddParagraphs(codes, text);
}

QString WinHelpRenderer::Html(const QString& title) const
{
    const QString note = cut_ ? QStringLiteral("<p><i>[The rest of this topic is too long to show.]</i></p>") : QString();
    return QStringLiteral("<html><head><title>%1</title></head><body>%2%3</body></html>")
        .arg(title.toHtmlEscaped(), html_, note);
}

void WinHelpRenderer::AddTable(WinHelpReader& codes, WinHelpReader& text)
{
    const int columns = codes.Byte();
    const int kind = codes.Byte();
    if (kind == 0 || kind == 2)
        codes.Skip(2); // the least width of the table
    codes.Skip(columns * 4);
    Append(QStringLiteral("<table cellspacing=\"4\"><tr>"));
    int lastColumn = -1;
    while (!codes.AtEnd()) {
        const int column = codes.SignedWord();
        if (column == -1)
            break;
        codes.Skip(3);
        if (column <= lastColumn)
            Append(QStringLiteral("</tr><tr>"));
        lastColumn = column;
        Append(QStringLiteral("<td>"));
        AddParagraphs(codes, text);
        Append(QStringLiteral("</td>"));
    }
    Append(QStringLiteral("</tr></table>"));
}

// Strings of the text and layout codes take turns until the code 0xFF. A code this reader
// does not know leaves the rest of the record's text unformatted.
void WinHelpRenderer::AddParagraphs(WinHelpReader& codes, WinHelpReader& text)
{
    const QString paragraphStart = ParagraphStart(codes);
    Append(paragraphStart);
    for (;;) {
        AddRun(NextString(text));
        const quint8 code = codes.Byte();
        if (code == 0xFF)
            break;
        if (!Apply(code, codes, paragraphStart)) {
            link_.clear();
            while (!text.AtEnd())
                AddRun(NextString(text));
            break;
        }
    }
    Append(QStringLiteral("</p>"));
}

bool WinHelpRenderer::Apply(quint8 code, WinHelpReader& codes, const QString& paragraphStart)
{
    switch (code) {
    case 0x20: codes.Skip(4); break; // a field number
    case 0x21: codes.Skip(2); break; // a data type number
    case 0x80: {
        const int font = codes.Word();
        font_ = font < fonts_.size() ? fonts_[font] : WinHelpFont();
        break;
    }
    case 0x81: Append(QStringLiteral("<br>")); break;
    case 0x82: Append(QStringLiteral("</p>") + paragraphStart); break;
    case 0x83: Append(QStringLiteral("\t")); break;
    case 0x86: case 0x87: case 0x88:
        SkipPicture(codes);
        Append(QStringLiteral("<i>[Picture]</i>"));
        break;
    case 0x89: link_.clear(); break;
    case 0x8B: Append(QStringLiteral("&nbsp;")); break;
    case 0x8C: break; // the hyphen is in the text
    case 0xC8: case 0xCC: // a macro hot spot: shown as text
        codes.Skip(codes.SignedWord() - 3);
        break;
    case 0xE0: case 0xE1: // a jump by topic number, as Windows 3.0 made them
        codes.Skip(4);
        break;
    case 0xE2: case 0xE3: case 0xE6: case 0xE7:
        link_ = linkTo_(codes.Long());
        break;
    case 0xEA: case 0xEB: case 0xEE: case 0xEF: {
        WinHelpReader jump(codes.Bytes(codes.SignedWord()), QStringLiteral("a jump"));
        const quint8 kind = jump.Byte();
        const quint32 hash = jump.Long();
        if (kind == 0 || kind == 1) // in this file; the others name another file
            link_ = linkTo_(hash);
        break;
    }
    default:
        return false;
    }
    return true;
}

void WinHelpRenderer::AddRun(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return;
    QString run = WindowsText(bytes).toHtmlEscaped();
    if (font_.FixedPitch)
        run = QStringLiteral("<code>%1</code>").arg(run);
    if (font_.Italic)
        run = QStringLiteral("<i>%1</i>").arg(run);
    if (font_.Bold)
        run = QStringLiteral("<b>%1</b>").arg(run);
    if (font_.HalfPoints > 0)
        run = QStringLiteral("<span style=\"font-size:%1pt\">%2</span>").arg(QString::number(font_.HalfPoints / 2.0), run);
    if (!link_.isEmpty())
        run = QStringLiteral("<a href=\"%1\">%2</a>").arg(link_, run);
    Append(run);
}

void WinHelpRenderer::Append(const QString& html)
{
    if (html_.size() + html.size() > largestPage)
        cut_ = true;
    if (!cut_)
        html_ += html;
}
