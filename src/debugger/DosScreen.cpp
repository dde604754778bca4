#include "DosScreen.h"

#include "BiosKeys.h"
#include "CodePage437.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QPainter>

namespace {

using TImage = TDosScreenImage;

constexpr uint8_t GraphicsMode = 0x13;
constexpr int TextBytes = TImage::Columns * TImage::Rows * 2;
constexpr int Colours = 256;

// The 16 colours of text mode by number: black, blue, green, cyan, red, magenta, brown, light grey,
// then their bright kinds.
constexpr QRgb TextColours[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
                                  0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// Where a cell's character is in the text; its attribute follows it.
int TextOffset(int row, int column)
{
    return (row * TImage::Columns + column) * 2;
}

QRect CellRect(QSize cell, int row, int column)
{
    return {QPoint(column * cell.width(), row * cell.height()), cell};
}

QColor Foreground(uint8_t attribute)
{
    return QColor::fromRgb(TextColours[attribute & 0x0F]);
}

// Bit 7 picks a bright background, as with blinking turned off.
QColor Background(uint8_t attribute)
{
    return QColor::fromRgb(TextColours[attribute >> 4]);
}

bool SameImage(const TImage& a, const TImage& b)
{
    return a.Mode == b.Mode && a.CursorRow == b.CursorRow && a.CursorColumn == b.CursorColumn && a.Text == b.Text
        && a.Pixels == b.Pixels && a.Palette == b.Palette;
}

// A palette level of 0 to 63 on the scale of 0 to 255, 63 becoming 255.
int EightBitLevel(char level)
{
    const int sixBits = uint8_t(level) & 0x3F;
    return sixBits << 2 | sixBits >> 4;
}

QList<QRgb> ColourTable(const QByteArray& palette)
{
    QList<QRgb> colours;
    for (int colour = 0; colour < Colours; ++colour) {
        const char* rgb = palette.constData() + colour * 3;
        colours.append(qRgb(EightBitLevel(rgb[0]), EightBitLevel(rgb[1]), EightBitLevel(rgb[2])));
    }
    return colours;
}

// The mode 13h picture; none when the image lacks pixels or colours.
QImage Picture(const TImage& image)
{
    if (image.Pixels.size() < TImage::Width * TImage::Height || image.Palette.size() < Colours * 3)
        return {};
    QImage indexed(reinterpret_cast<const uchar*>(image.Pixels.constData()), TImage::Width, TImage::Height,
                   TImage::Width, QImage::Format_Indexed8);
    indexed.setColorTable(ColourTable(image.Palette));
    return indexed.convertToFormat(QImage::Format_RGB32);
}

// The block characters fill their part of the cell exactly, so that rows and columns of them join
// without the gaps a font leaves; none for other characters.
QRect BlockPart(const QRect& cell, uint8_t character)
{
    const int halfWidth = cell.width() / 2, halfHeight = cell.height() / 2;
    switch (character) {
    case 0xDB:
        return cell;
    case 0xDC:
        return cell.adjusted(0, halfHeight, 0, 0);
    case 0xDD:
        return cell.adjusted(0, 0, halfWidth - cell.width(), 0);
    case 0xDE:
        return cell.adjusted(halfWidth, 0, 0, 0);
    case 0xDF:
        return cell.adjusted(0, 0, 0, halfHeight - cell.height());
    default:
        return {};
    }
}

// The shades are dot patterns of the foreground over the background, as the adapter's own
// character set drew them, not a font's glyph (which many fixed-pitch fonts lack).
Qt::BrushStyle ShadePattern(uint8_t character)
{
    switch (character) {
    case 0xB0:
        return Qt::Dense5Pattern;
    case 0xB1:
        return Qt::Dense4Pattern;
    case 0xB2:
        return Qt::Dense3Pattern;
    default:
        return Qt::NoBrush;
    }
}

} // namespace

TDosScreen::TDosScreen(QWidget* parent)
    : QWidget(parent)
{
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TDosScreen::Show(const TDosScreenImage& image)
{
    if (SameImage(image, image_))
        return;
    image_ = image;
    picture_ = image.Mode == GraphicsMode ? Picture(image) : QImage();
    update();
}

QSize TDosScreen::sizeHint() const
{
    const QSize cell = CellSize();
    return {cell.width() * TImage::Columns, cell.height() * TImage::Rows};
}

void TDosScreen::FitInto(QSize room)
{
    QFont fitted = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    for (int pixels = QFontInfo(fitted).pixelSize(); pixels > MinimumPixels; --pixels) {
        setFont(fitted);
        if (sizeHint().width() <= room.width() && sizeHint().height() <= room.height())
            break;
        fitted.setPixelSize(pixels - 1);
    }
    setFont(fitted);
    resize(sizeHint());
}

QSize TDosScreen::CellSize() const
{
    return {fontMetrics().horizontalAdvance(QLatin1Char('M')), fontMetrics().height()};
}

void TDosScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (image_.Mode == GraphicsMode)
        PaintPicture(painter);
    else
        PaintText(painter);
}

void TDosScreen::PaintText(QPainter& painter) const
{
    if (image_.Text.size() < TextBytes)
        return;
    const QSize cell = CellSize();
    for (int row = 0; row < TImage::Rows; ++row) {
        for (int column = 0; column < TImage::Columns; ++column)
            PaintCell(painter, CellRect(cell, row, column), TextOffset(row, column));
    }
    PaintCursor(painter, cell);
}

void TDosScreen::PaintCell(QPainter& painter, const QRect& cell, int offset) const
{
    const uint8_t character = uint8_t(image_.Text[offset]), attribute = uint8_t(image_.Text[offset + 1]);
    painter.fillRect(cell, Background(attribute));
    if (const QRect block = BlockPart(cell, character); !block.isNull()) {
        painter.fillRect(block, Foreground(attribute));
        return;
    }
    if (const Qt::BrushStyle shade = ShadePattern(character); shade != Qt::NoBrush) {
        painter.setBrushOrigin(cell.topLeft());
        painter.fillRect(cell, QBrush(Foreground(attribute), shade));
        return;
    }
    const QChar glyph = CodePage437Character(character);
    if (glyph.isSpace())
        return;
    painter.setPen(Foreground(attribute));
    painter.drawText(cell.left(), cell.top() + fontMetrics().ascent(), QString(glyph));
}

void TDosScreen::PaintCursor(QPainter& painter, QSize cell) const
{
    const int row = image_.CursorRow, column = image_.CursorColumn;
    if (row < 0 || row >= TImage::Rows || column < 0 || column >= TImage::Columns)
        return;
    const QRect cellRect = CellRect(cell, row, column);
    const int thickness = std::max(2, cell.height() / 8);
    const uint8_t attribute = uint8_t(image_.Text[TextOffset(row, column) + 1]);
    painter.fillRect(cellRect.adjusted(0, cell.height() - thickness, 0, 0), Foreground(attribute));
}

void TDosScreen::PaintPicture(QPainter& painter) const
{
    if (picture_.isNull())
        return;
    const int factor = std::max(1, std::min(width() / TImage::Width, height() / TImage::Height));
    QRect target(0, 0, TImage::Width * factor, TImage::Height * factor);
    target.moveCenter(rect().center());
    painter.drawImage(target, picture_);
}

void TDosScreen::keyPressEvent(QKeyEvent* event)
{
    const uint16_t key = BiosKeyOf(event->key(), event->modifiers(), event->text());
    if (key)
        emit KeyTyped(key);
    else
        QWidget::keyPressEvent(event);
}

bool TDosScreen::focusNextPrevChild(bool)
{
    return false;
}
