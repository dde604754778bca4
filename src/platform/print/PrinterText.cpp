#include "PrinterText.h"

#include "Errors.h"

#include <QFontInfo>
#include <QPrinter>
#include <QtMath>

namespace {

// A font sized in pixels would be drawn in the printer's far smaller dots: give it the size in
// points that it has on the screen.
QFont InPoints(QFont font)
{
    if (font.pointSizeF() <= 0)
        font.setPointSizeF(QFontInfo(font).pointSizeF());
    return font;
}

} // namespace

qreal NextTabStop(qreal x, qreal averageCharWidth)
{
    const qreal stop = 8 * averageCharWidth;
    if (stop <= 0)
        return x;
    // A position a hundredth of a tab short of a stop counts as on it: eight characters of a
    // fixed-pitch font, whose average width is rounded up from their advance, fill a tab.
    return (qFloor(x / stop + 0.01) + 1) * stop;
}

int FittingLength(QStringView text, qreal room, const std::function<qreal(QStringView)>& widthOf)
{
    if (widthOf(text) <= room)
        return int(text.size());
    int fits = 0;
    int tooLong = int(text.size());
    while (tooLong - fits > 1) {
        const int middle = (fits + tooLong) / 2;
        if (widthOf(text.first(middle)) <= room)
            fits = middle;
        else
            tooLong = middle;
    }
    if (fits > 0 && text[fits - 1].isHighSurrogate())
        --fits;
    return fits;
}

TPrinterText::TPrinterText(QPrinter* printer, const QFont& font, const QColor& colour)
    : printer_(printer),
      font_(InPoints(font)),
      metrics_(font_, printer),
      page_(printer->pageLayout().paintRectPixels(printer->resolution()).size())
{
    if (!painter_.begin(printer))
        throw EPlatformError(QStringLiteral("Cannot open the printer %1").arg(PrinterName()));
    painter_.setFont(font_);
    painter_.setPen(colour);
}

TPrinterText::~TPrinterText()
{
    if (painter_.isActive())
        painter_.end();
}

void TPrinterText::WriteLine(const QString& line)
{
    qsizetype start = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        if (line[i] != QLatin1Char('\t') && line[i] != QLatin1Char('\f'))
            continue;
        WriteText(QStringView(line).sliced(start, i - start));
        if (line[i] == QLatin1Char('\t'))
            x_ = NextTabStop(x_, metrics_.averageCharWidth());
        else
            NewPage();
        start = i + 1;
    }
    WriteText(QStringView(line).sliced(start));
    LineEnd();
}

void TPrinterText::Close()
{
    if (painter_.isActive() && !painter_.end())
        throw PrintingFailed();
}

// Prints text from the current position, going on in the next line wherever the page ends.
void TPrinterText::WriteText(QStringView text)
{
    const auto widthOf = [this](QStringView piece) { return metrics_.horizontalAdvance(piece.toString()); };
    while (!text.isEmpty()) {
        int fits = FittingLength(text, page_.width() - x_, widthOf);
        // A character wider than the whole line still gets printed, on a line of its own.
        if (fits == 0 && x_ == 0)
            fits = 1;
        if (fits > 0)
            DrawOnRow(text.first(fits));
        text = text.sliced(fits);
        if (!text.isEmpty())
            LineEnd();
    }
}

void TPrinterText::DrawOnRow(QStringView text)
{
    KeepRowOnPage();
    const QString piece = text.toString();
    painter_.drawText(QPointF(x_, y_ + metrics_.ascent()), piece);
    x_ += metrics_.horizontalAdvance(piece);
}

void TPrinterText::LineEnd()
{
    KeepRowOnPage();
    y_ += metrics_.lineSpacing();
    x_ = 0;
}

// The page break comes only when the row is used, so that a job ending at the foot of a page
// leaves no empty page behind.
void TPrinterText::KeepRowOnPage()
{
    if (y_ > 0 && y_ + metrics_.lineSpacing() > page_.height())
        NewPage();
}

void TPrinterText::NewPage()
{
    if (!printer_->newPage())
        throw PrintingFailed();
    x_ = 0;
    y_ = 0;
}

EPlatformError TPrinterText::PrintingFailed() const
{
    return EPlatformError(QStringLiteral("Printing on %1 failed").arg(PrinterName()));
}

QString TPrinterText::PrinterName() const
{
    return printer_->outputFileName().isEmpty() ? printer_->printerName() : printer_->outputFileName();
}
