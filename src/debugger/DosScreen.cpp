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

// A cell twice as high as wide, of the width given.
QSize Cell(int width)
{
    return {width, width * 2};
}

// The width of the largest cells of 80x25 that fit Size.
int CellWidthFor(QSize size)
{
    return std::min(size.width() / TImage::Columns, size.height() / (TImage::Rows * 2));
}

// The largest pixel size of Font whose glyphs fit Cell.
QFont FontForCell(QFont font, QSize cell)
{
    const auto fits = [&font, cell](int pixels) {
        font.setPixelSize(pixels);
        const QFontMetrics metrics(font);
        return metrics.horizontalAdvance(QLatin1Char('M')) <= cell.width() && metrics.height() <= cell.height();
    };
    int pixels = cell.height();
    while (pixels > 1 && !fits(pixels))
        --pixels;
    font.setPixelSize(pixels);
    return font;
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

QSize TDosScreen::SizeFor(QSize room)
{
    constexpr int UsualWidth = 8; // the cell of the VGA's text mode
    const int fitting = std::max(LeastCellWidth, CellWidthFor(room));
    const int width = fitting < UsualWidth ? fitting : fitting / UsualWidth * UsualWidth;
    return QSize(TImage::Columns, TImage::Rows * 2) * width;
}

TDosScreen::TDosScreen(QWidget* parent)
    : QWidget(parent)
{
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    FitCells();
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
    const int width = std::max(fontMetrics().horizontalAdvance(QLatin1Char('M')), (fontMetrics().height() + 1) / 2);
    return QSize(TImage::Columns, TImage::Rows * 2) * width;
}

void TDosScreen::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FitCells();
}

void TDosScreen::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        FitCells();
}

void TDosScreen::FitCells()
{
    const QSize cell = Cell(std::max(LeastCellWidth, CellWidthFor(size())));
    origin_ = QPoint(width() - cell.width() * TImage::Columns, height() - cell.height() * TImage::Rows) / 2;
    const QFont fitted = FontForCell(font(), cell);
    if (cell == cell_ && fitted == cellFont_)
        return;
    cell_ = cell;
    cellFont_ = fitted;
    const QFontMetrics metrics(cellFont_);
    glyphOrigin_ = QPoint(cell_.width() - metrics.horizontalAdvance(QLatin1Char('M')), cell_.height() - metrics.height()) / 2
        + QPoint(0, metrics.ascent());
    cellImages_.clear();
}

QRect TDosScreen::CellRect(int row, int column) const
{
    return {origin_ + QPoint(column * cell_.width(), row * cell_.height()), cell_};
}

// Only the margins around what the program drew are left black.
void TDosScreen::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const bool graphics = image_.Mode == GraphicsMode;
    const bool drawn = graphics ? !picture_.isNull() : image_.Text.size() >= TextBytes;
    const QRect covered = !drawn ? QRect() : graphics ? PictureRect() : TextRect();
    for (const QRect& margin : QRegion(rect()).subtracted(covered))
        painter.fillRect(margin, Qt::black);
    if (drawn && graphics)
        painter.drawImage(covered, picture_);
    else if (drawn)
        PaintText(painter);
}

QRect TDosScreen::TextRect() const
{
    return {origin_, QSize(cell_.width() * TImage::Columns, cell_.height() * TImage::Rows)};
}

// The picture enlarged by the largest whole factor that fits, in the middle.
QRect TDosScreen::PictureRect() const
{
    const int factor = std::max(1, std::min(width() / TImage::Width, height() / TImage::Height));
    QRect target(0, 0, TImage::Width * factor, TImage::Height * factor);
    target.moveCenter(rect().center());
    return target;
}

void TDosScreen::PaintText(QPainter& painter)
{
    for (int row = 0; row < TImage::Rows; ++row) {
        for (int column = 0; column < TImage::Columns; ++column) {
            const int offset = TextOffset(row, column);
            painter.drawImage(CellRect(row, column).topLeft(),
                              CellImage(uint8_t(image_.Text[offset]), uint8_t(image_.Text[offset + 1])));
        }
    }
    PaintCursor(painter);
}

const QImage& TDosScreen::CellImage(uint8_t character, uint8_t attribute)
{
    // Every pair of a character and an attribute would be 64 K cells: a screen uses few of them.
    constexpr qsizetype MostKept = 4096;
    const quint16 key = quint16(character << 8 | attribute);
    if (const auto kept = cellImages_.constFind(key); kept != cellImages_.cend())
        return kept.value();
    if (cellImages_.size() >= MostKept)
        cellImages_.clear();
    QImage image(cell_, QImage::Format_RGB32);
    QPainter painter(&image);
    PaintCell(painter, character, attribute);
    return *cellImages_.insert(key, image);
}

void TDosScreen::PaintCell(QPainter& painter, uint8_t character, uint8_t attribute) const
{
    const QRect cell(QPoint(0, 0), cell_);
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
    painter.setFont(cellFont_);
    painter.setPen(Foreground(attribute));
    painter.drawText(glyphOrigin_, QString(glyph));
}

void TDosScreen::PaintCursor(QPainter& painter) const
{
    const int row = image_.CursorRow, column = image_.CursorColumn;
    if (row < 0 || row >= TImage::Rows || column < 0 || column >= TImage::Columns)
        return;
    const QRect cell = CellRect(row, column);
    const int thickness = std::max(2, cell.height() / 8);
    const uint8_t attribute = uint8_t(image_.Text[TextOffset(row, column) + 1]);
    painter.fillRect(cell.adjusted(0, cell.height() - thickness, 0, 0), Foreground(attribute));
}

bool TDosScreen::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool functionKey = key->key() >= Qt::Key_F1 && key->key() <= Qt::Key_F35;
        if (!functionKey && BiosKeyOf(key->key(), key->modifiers(), key->text())) {
            event->accept();
            return true;
        }
    }
    return QWidget::event(event);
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
