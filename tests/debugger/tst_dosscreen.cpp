/*
 * Checks the DOS screen widget end to end: it shows hand-built text and mode 13h images, reads
 * back the grabbed pixels, and sends the widget key and mouse events. Before every test function
 * and data row, init builds a fresh TScreenWindow, shows and activates it, and gives the screen
 * focus; cleanup destroys it, so no state carries between rows. Each image helper takes an image
 * by value and returns a changed copy. The measuring helpers judge a shot by colour: AreaOf and
 * InkArea give bounding rectangles, while Filled and HoldsInk answer yes or no. Cell assumes the
 * screen sits at its size hint, so tests that resize it compute their expected places themselves
 * or ask the screen for CellRect.
 */
#include "DosScreen.h"

#include <QAction>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>

// Registering the image type lets it serve as a QTest data column and come back out of QVariant
// through QFETCH in repaintsOnlyForAChangedImage.
Q_DECLARE_METATYPE(TDosScreenImage)

namespace {

using TImage = TDosScreenImage;

// These are the pixel colours the tests expect. Blue and Yellow are what attribute 0x1E must give
// as background and foreground, and White on Black is what attribute 0x0F gives.
constexpr QRgb Black = 0x000000, Blue = 0x0000AA, Yellow = 0xFFFF55, White = 0xFFFFFF;

// A text screen of blanks in one attribute, its cursor hidden below the last row.
TImage TextScreen(uint8_t attribute)
{
    // Text holds two bytes per cell in row-major order, the character first and the attribute
    // second, which is the layout WithCell indexes into.
    TImage image;
    for (int cell = 0; cell < TImage::Columns * TImage::Rows; ++cell)
        image.Text.append(' ').append(char(attribute));
    // A cursor row equal to Rows is one past the last row, where cursorUnderlinesItsCell expects
    // no cursor to be drawn, so only the cells show.
    image.CursorRow = TImage::Rows;
    return image;
}

TImage WithCell(TImage image, int row, int column, uint8_t character, uint8_t attribute)
{
    // Each cell takes two bytes: row 3, column 10 gives (3 * 80 + 10) * 2 = 500, so the character
    // goes at byte 500 and its attribute at 501.
    const int offset = (row * TImage::Columns + column) * 2;
    image.Text[offset] = char(character);
    image.Text[offset + 1] = char(attribute);
    return image;
}

TImage WithCursor(TImage image, int row, int column)
{
    image.CursorRow = row;
    image.CursorColumn = column;
    return image;
}

// A mode 13h picture in colour 2 but for its first pixel (colour 1) and its last (colour 3).
TImage Picture()
{
    TImage image;
    // The tests expect mode 0x13 to make the screen draw Pixels through Palette rather than
    // drawing Text cells.
    image.Mode = 0x13;
    // There is one palette index per pixel, row after row, and every pixel starts at colour 2.
    image.Pixels = QByteArray(TImage::Width * TImage::Height, 2);
    image.Pixels.front() = 1;
    image.Pixels.back() = 3;
    // Each palette entry takes three bytes, red, green and blue, each from 0 to 63, and the tests
    // read them back scaled to 0..255.
    image.Palette = QByteArray(256 * 3, 0);
    // Bytes 3 to 11 are entries 1, 2 and 3, while entry 0 stays black. Scaling by v * 255 / 63,
    // rounded, takes 63 to 255, 32 to 130, 21 to 85, 42 to 170 and 10 to 40.
    image.Palette.replace(3, 9, QByteArray("\x3f\x00\x00" "\x00\x20\x3f" "\x15\x2a\x0a", 9));
    return image;
}

TImage WithPixel(TImage image, int x, int y, uint8_t colour)
{
    // This is a row-major index: x 100, y 50 is byte 50 * Width + 100.
    image.Pixels[y * TImage::Width + x] = char(colour);
    return image;
}

QColor Colour(QRgb rgb)
{
    // Turns a packed 0xRRGGBB value into an opaque QColor, so it compares equal with the opaque
    // colours pixelColor returns.
    return QColor::fromRgb(rgb);
}

// The bounding rectangle of the pixels of one colour in a shot; empty when there are none.
QRect AreaOf(const QImage& shot, QColor colour)
{
    QRect area;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            // An empty QRect united with a 1x1 rectangle gives that rectangle, so the first
            // matching pixel starts the area and later ones widen it.
            if (shot.pixelColor(x, y) == colour)
                area |= QRect(x, y, 1, 1);
        }
    }
    return area;
}

bool Filled(const QImage& shot, const QRect& area, QColor colour)
{
    // right() and bottom() are the last pixels inside the rectangle, hence <=; an 8x16 cell at (0,
    // 0) runs from x 0 to 7.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            if (shot.pixelColor(x, y) != colour)
                return false;
        }
    }
    return true;
}

int Distance(QColor a, QColor b)
{
    // This is the sum of the per-channel differences, with each channel in 0..255: Black to Blue
    // is 170.
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

// The bounding rectangle of the pixels in Area that lean to the ink rather than to the paper.
QRect InkArea(const QImage& shot, const QRect& area, QColor ink, QColor paper)
{
    QRect inked;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            // A pixel counts as ink only when it is strictly nearer the ink, so antialiased pixels
            // that tie go to the paper.
            if (Distance(shot.pixelColor(x, y), ink) < Distance(shot.pixelColor(x, y), paper))
                inked |= QRect(x, y, 1, 1);
        }
    }
    return inked;
}

// Whether some pixel in Area leans to the ink rather than to the paper.
bool HoldsInk(const QImage& shot, const QRect& area, QColor ink, QColor paper)
{
    return !InkArea(shot, area, ink, paper).isEmpty();
}

// A window around the screen, as the debugger's will be: it keeps the keys the screen leaves
// to it, counts the screen's paints, and holds a line edit that Tab could move the focus to.
class TScreenWindow : public QWidget {
public:
    TScreenWindow()
        : Screen(new TDosScreen(this))
        , Edit(new QLineEdit(this))
    {
        // The filter sees every event sent to the screen, and eventFilter counts the Paint events
        // among them.
        Screen->installEventFilter(this);
        // The screen starts at its size hint, which Cell depends on.
        Screen->resize(Screen->sizeHint());
        // The edit sits just below the screen, so the window's childrenRect, which init sizes the
        // window to, takes in both; it also gives Tab a second widget to move to.
        Edit->move(0, Screen->height());
    }

    TDosScreen* const Screen;
    QLineEdit* const Edit;
    // Records the keys the screen left unaccepted, which Qt then passed up to this parent window.
    QList<int> KeysReached;
    // Counts the Paint events the screen has received; repaintsOnlyForAChangedImage resets it to
    // zero before the step it measures.
    int Paints = 0;

    // The cell as the size hint lays out 80x25 cells from the top left corner.
    QRect Cell(int row, int column) const
    {
        // Width and height come from the size hint, not the current size: with a 640x400 hint,
        // cells are 8x16, and cell (3, 10) is the 8x16 rectangle at (80, 48).
        const QSize cell(Screen->sizeHint().width() / TImage::Columns, Screen->sizeHint().height() / TImage::Rows);
        return {QPoint(column * cell.width(), row * cell.height()), cell};
    }

    // grab() renders the screen widget alone, so each shot is in the screen's own coordinates and
    // leaves out the edit.
    QImage Shot() const { return Screen->grab().toImage(); }

protected:
    // It does not call the base class, so every key that reaches the window is only recorded.
    void keyPressEvent(QKeyEvent* event) override { KeysReached.append(event->key()); }
    bool eventFilter(QObject*, QEvent* event) override
    {
        // Counts paints without handling them; returning false lets the screen paint as usual.
        Paints += event->type() == QEvent::Paint;
        return false;
    }
};

QList<int> Words(const QSignalSpy& spy)
{
    QList<int> words;
    // Collects the first argument of each KeyTyped emission, in the order the signals came.
    for (const QList<QVariant>& signal : spy)
        words.append(signal.at(0).toInt());
    return words;
}

} // namespace

// The DOS screen shows text cells and pictures as the program left them, and types its keys.
class TestDosScreen : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void textCellColours_data();
    void textCellColours();
    void halfBlocksFillTheirHalf_data();
    void halfBlocksFillTheirHalf();
    void charactersShowInk_data();
    void charactersShowInk();
    void cursorUnderlinesItsCell_data();
    void cursorUnderlinesItsCell();
    void sizeHintHoldsTheCells_data();
    void sizeHintHoldsTheCells();
    void pictureGrowsByWholeFactor_data();
    void pictureGrowsByWholeFactor();
    void sizeForARoom_data();
    void sizeForARoom();
    void textGrowsWithTheWindow_data();
    void textGrowsWithTheWindow();
    void glyphsGrowWithTheCells();
    void repaintsOnlyForAChangedImage_data();
    void repaintsOnlyForAChangedImage();
    void typedTextGoesOutAsKeys_data();
    void typedTextGoesOutAsKeys();
    void pressedKeysGoOutAsKeys_data();
    void pressedKeysGoOutAsKeys();
    void takesFocusOnClick();
    void keysBeforeTheWindowsShortcuts_data();
    void keysBeforeTheWindowsShortcuts();

private:
    // The window is rebuilt by init and dropped by cleanup around every data row.
    std::unique_ptr<TScreenWindow> window_;
};

void TestDosScreen::init()
{
    window_ = std::make_unique<TScreenWindow>();
    // childrenRect covers both the screen and the edit below it.
    window_->resize(window_->childrenRect().size());
    window_->show();
    window_->activateWindow();
    // The focus and key tests need an active window, so a window that never becomes active fails
    // the row here.
    QVERIFY(QTest::qWaitForWindowActive(window_.get()));
    window_->Screen->setFocus();
    // Focus can arrive through queued window events, so the check polls until it holds.
    QTRY_VERIFY(window_->Screen->hasFocus());
}

void TestDosScreen::cleanup()
{
    // Deleting the window also deletes the screen and the edit, which are its children.
    window_.reset();
}

void TestDosScreen::textCellColours_data()
{
    QTest::addColumn<int>("attribute");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("foreground");

    const auto add = [](const char* name, int attribute, QRgb background, QRgb foreground) {
        QTest::newRow(name) << attribute << Colour(background) << Colour(foreground);
    };
    // The low nibble picks the foreground and the high nibble the background, so 0x1E is colour
    // 14, yellow, on colour 1, blue.
    add("light grey on black", 0x07, Black, 0xAAAAAA);
    add("yellow on blue", 0x1E, Blue, Yellow);
    add("white on red", 0x4F, 0xAA0000, White);
    add("brown on cyan", 0x36, 0x00AAAA, 0xAA5500);
    add("dark grey on green", 0x28, 0x00AA00, 0x555555);
    add("light red on magenta", 0x5C, 0xAA00AA, 0xFF5555);
    add("green on brown", 0x62, 0xAA5500, 0x00AA00);
    add("black on light grey", 0x70, 0xAAAAAA, Black);
    // With bit 7 set, the high nibble still picks the background from all 16 colours: 0x8D gives
    // background 8, dark grey, and foreground 13, light magenta.
    add("light magenta on dark grey, bit 7", 0x8D, 0x555555, 0xFF55FF);
    add("light cyan on light blue, bit 7", 0x9B, 0x5555FF, 0x55FFFF);
    add("magenta on light green, bit 7", 0xA5, 0x55FF55, 0xAA00AA);
    add("red on light cyan, bit 7", 0xB4, 0x55FFFF, 0xAA0000);
    add("cyan on light red, bit 7", 0xC3, 0xFF5555, 0x00AAAA);
    add("light blue on light magenta, bit 7", 0xD9, 0xFF55FF, 0x5555FF);
    add("light green on yellow, bit 7", 0xEA, Yellow, 0x55FF55);
    add("blue on white, bit 7", 0xF1, White, Blue);
}

// A blank, a full block and a letter in one attribute, side by side.
void TestDosScreen::textCellColours()
{
    QFETCH(int, attribute);
    QFETCH(QColor, background);
    QFETCH(QColor, foreground);
    // The rest of the screen is light grey blanks on black, while cells 10, 11 and 12 of row 3
    // hold the blank, the full block 0xDB and the letter.
    TImage image = WithCell(TextScreen(0x07), 3, 10, ' ', attribute);
    image = WithCell(image, 3, 11, 0xDB, attribute);
    window_->Screen->Show(WithCell(image, 3, 12, 'H', attribute));
    const QImage shot = window_->Shot();
    // A blank must paint nothing but background across its whole cell, and a full block nothing
    // but foreground.
    QVERIFY(Filled(shot, window_->Cell(3, 10), background));
    QVERIFY(Filled(shot, window_->Cell(3, 11), foreground));
    const QRect letter = window_->Cell(3, 12);
    // The letter's corner pixel must stay background, and some pixel inside the cell must lean to
    // the foreground.
    QCOMPARE(shot.pixelColor(letter.topLeft()), background);
    QVERIFY(HoldsInk(shot, letter, foreground, background));
}

void TestDosScreen::halfBlocksFillTheirHalf_data()
{
    QTest::addColumn<int>("character");
    QTest::addColumn<bool>("topLeft");
    QTest::addColumn<bool>("topRight");
    QTest::addColumn<bool>("bottomLeft");
    QTest::addColumn<bool>("bottomRight");

    // Each half block inks two of the cell's four quarters.
    QTest::newRow("upper half") << 0xDF << true << true << false << false;
    QTest::newRow("lower half") << 0xDC << false << false << true << true;
    QTest::newRow("left half") << 0xDD << true << false << true << false;
    QTest::newRow("right half") << 0xDE << false << true << false << true;
}

// The inked quarters of a cell, white on black, seen at their middles.
void TestDosScreen::halfBlocksFillTheirHalf()
{
    QFETCH(int, character);
    QFETCH(bool, topLeft);
    QFETCH(bool, topRight);
    QFETCH(bool, bottomLeft);
    QFETCH(bool, bottomRight);
    // Attribute 0x0F is white on black, so only white pixels count as ink.
    window_->Screen->Show(WithCell(TextScreen(0x07), 10, 40, uint8_t(character), 0x0F));
    const QImage shot = window_->Shot();
    const QRect cell = window_->Cell(10, 40);
    const auto inked = [&](int x, int y) {
        // An x or y of 1 or 3 picks points a quarter and three quarters of the way across. In an
        // 8x16 cell at (0, 0) these are x 2 and 6 and y 4 and 12, well inside each half.
        return shot.pixelColor(cell.left() + cell.width() * x / 4, cell.top() + cell.height() * y / 4) == Colour(White);
    };
    QCOMPARE(inked(1, 1), topLeft);
    QCOMPARE(inked(3, 1), topRight);
    QCOMPARE(inked(1, 3), bottomLeft);
    QCOMPARE(inked(3, 3), bottomRight);
}

void TestDosScreen::charactersShowInk_data()
{
    QTest::addColumn<int>("character");
    QTest::addColumn<bool>("inked");

    // The control codes 01h, 03h, 1Ah and 7Fh are each expected to draw a picture, as are the
    // bytes above 7Fh.
    QTest::newRow("letter") << int('A') << true;
    QTest::newRow("face, 01h") << 0x01 << true;
    QTest::newRow("heart, 03h") << 0x03 << true;
    QTest::newRow("arrow, 1Ah") << 0x1A << true;
    QTest::newRow("house, 7Fh") << 0x7F << true;
    QTest::newRow("accented letter, 82h") << 0x82 << true;
    QTest::newRow("light shade, B0h") << 0xB0 << true;
    QTest::newRow("shade, B1h") << 0xB1 << true;
    QTest::newRow("dark shade, B2h") << 0xB2 << true;
    QTest::newRow("double corner, C9h") << 0xC9 << true;
    QTest::newRow("sharp s, E1h") << 0xE1 << true;
    // Only 00h, space and FFh are expected to leave the cell blank.
    QTest::newRow("nothing, 00h") << 0x00 << false;
    QTest::newRow("space") << int(' ') << false;
    QTest::newRow("blank, FFh") << 0xFF << false;
}

void TestDosScreen::charactersShowInk()
{
    QFETCH(int, character);
    QFETCH(bool, inked);
    // Attribute 0x1F puts white ink on a blue cell, and HoldsInk looks for white only within that
    // cell.
    window_->Screen->Show(WithCell(TextScreen(0x07), 5, 5, uint8_t(character), 0x1F));
    QCOMPARE(HoldsInk(window_->Shot(), window_->Cell(5, 5), Colour(White), Colour(Blue)), inked);
}

void TestDosScreen::cursorUnderlinesItsCell_data()
{
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("shown");

    QTest::newRow("top left") << 0 << 0 << true;
    QTest::newRow("middle") << 12 << 40 << true;
    QTest::newRow("bottom right") << 24 << 79 << true;
    // Row 25 and column 80 each lie one past the screen, so no yellow is expected anywhere.
    QTest::newRow("below the last row") << 25 << 0 << false;
    QTest::newRow("right of the last column") << 3 << 80 << false;
}

// On a screen of blanks, yellow on blue, only the cursor shows yellow: across the bottom of its cell.
void TestDosScreen::cursorUnderlinesItsCell()
{
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(bool, shown);
    window_->Screen->Show(WithCursor(TextScreen(0x1E), row, column));
    // Blanks show no ink, so any yellow must come from the cursor, and the bounding rectangle of
    // the yellow is the cursor itself.
    const QRect underline = AreaOf(window_->Shot(), Colour(Yellow));
    QCOMPARE(!underline.isEmpty(), shown);
    if (!shown)
        return;
    const QRect cell = window_->Cell(row, column);
    QCOMPARE(underline.left(), cell.left());
    QCOMPARE(underline.right(), cell.right());
    QCOMPARE(underline.bottom(), cell.bottom());
    // The cursor must span the full width of its cell, end on the cell's last line and start below
    // its middle.
    QVERIFY(underline.top() > cell.center().y());
}

void TestDosScreen::sizeHintHoldsTheCells_data()
{
    QTest::addColumn<int>("pixelSize");
    QTest::newRow("small") << 8;
    QTest::newRow("usual") << 13;
    QTest::newRow("large") << 22;
}

// Full blocks in the four corner cells reach the edges of a screen at its size hint.
void TestDosScreen::sizeHintHoldsTheCells()
{
    QFETCH(int, pixelSize);
    QFont font = window_->Screen->font();
    font.setPixelSize(pixelSize);
    window_->Screen->setFont(font);
    // Changing the font changes the size hint, and resizing to the new hint keeps Cell and the
    // shot in agreement.
    window_->Screen->resize(window_->Screen->sizeHint());
    TImage image = TextScreen(0x07);
    // The white full blocks in the four corners reach all four edges only when the cells fill the
    // hint with no margin.
    for (const auto& [row, column] : {std::pair(0, 0), {0, 79}, {24, 0}, {24, 79}})
        image = WithCell(image, row, column, 0xDB, 0x0F);
    window_->Screen->Show(image);
    QCOMPARE(AreaOf(window_->Shot(), Colour(White)), QRect(QPoint(0, 0), window_->Screen->sizeHint()));
}

void TestDosScreen::pictureGrowsByWholeFactor_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("factor");
    QTest::addColumn<QPoint>("origin");

    QTest::newRow("its own size") << QSize(320, 200) << 1 << QPoint(0, 0);
    QTest::newRow("twice") << QSize(640, 400) << 2 << QPoint(0, 0);
    QTest::newRow("three times") << QSize(960, 600) << 3 << QPoint(0, 0);
    // 700x450 allows factor 2 (640x400), since factor 3 would need 960x600. The 60 and 50 spare
    // pixels split evenly, giving an origin of (30, 25).
    QTest::newRow("twice, in the middle") << QSize(700, 450) << 2 << QPoint(30, 25);
    // A height of 420 allows only factor 2. The 640-wide picture is centred in 1000 at x 180 and
    // starts 10 pixels below the top.
    QTest::newRow("as high as it fits") << QSize(1000, 420) << 2 << QPoint(180, 10);
}

// The first pixel (colour 1: 63, 0, 0), the last (colour 3: 21, 42, 10) and the rest (colour 2:
// 0, 32, 63), each grown to a square of the factor's side; black around the picture.
void TestDosScreen::pictureGrowsByWholeFactor()
{
    QFETCH(QSize, size);
    QFETCH(int, factor);
    QFETCH(QPoint, origin);
    window_->Screen->resize(size);
    window_->Screen->Show(Picture());
    const QImage shot = window_->Shot();
    const QSize pixel(factor, factor);
    // Colour 1 (63, 0, 0) scales to (255, 0, 0) and fills one factor-sized square at the origin.
    QCOMPARE(AreaOf(shot, QColor(255, 0, 0)), QRect(origin, pixel));
    // The last pixel (319, 199) lands at 319 * factor, 199 * factor from the origin; at factor 2
    // that is (638, 398) plus the origin.
    QCOMPARE(AreaOf(shot, QColor(85, 170, 40)), QRect(origin + QPoint(319, 199) * factor, pixel));
    // Colour 2 lies at the end of the first row and the start of the last, so its bounding
    // rectangle spans the whole grown picture.
    QCOMPARE(AreaOf(shot, QColor(0, 130, 255)), QRect(origin, QSize(320, 200) * factor));
    // Black can appear only in the margins, so it shows exactly when the picture does not start at
    // (0, 0).
    QCOMPARE(AreaOf(shot, Colour(Black)).isEmpty(), origin.isNull());
}

void TestDosScreen::sizeForARoom_data()
{
    QTest::addColumn<QSize>("room");
    QTest::addColumn<int>("cellWidth");

    QTest::newRow("the VGA's own 640x400") << QSize(640, 400) << 8;
    QTest::newRow("a 1024x768 screen") << QSize(1024, 768) << 8;
    // 1279 is one pixel short of 80 * 16, so the cells stay 8 wide.
    QTest::newRow("a pixel short of twice, across") << QSize(1279, 1024) << 8;
    QTest::newRow("twice, 1280x800") << QSize(1280, 800) << 16;
    // Three times the size would need 1200 rows, more than 1080, so the cells stay 16 wide.
    QTest::newRow("a 1920x1080 screen") << QSize(1920, 1080) << 16;
    QTest::newRow("a 2560x1600 screen") << QSize(2560, 1600) << 32;
    // One row short of 400, the largest cells that fit are 7 wide, taking 560x350.
    QTest::newRow("a pixel short of 640x400") << QSize(640, 399) << 7;
    // 400 / 80 is 5 and 300 / 50 is 6, and the smaller value, 5, gives 400x250.
    QTest::newRow("a small room") << QSize(400, 300) << 5;
    // Even 100x100 is expected to give cells 4 wide, a size of 320x200, larger than the room
    // itself.
    QTest::newRow("smaller than the least cells") << QSize(100, 100) << 4;
}

// The 80x25 cells at the largest whole scale of 8x16 that fits, twice as high as wide; in a
// smaller room the largest cells that fit.
void TestDosScreen::sizeForARoom()
{
    QFETCH(QSize, room);
    QFETCH(int, cellWidth);
    // A cell is cellWidth wide and twice that high, so 80 columns by 25 rows take 80 * w by 50 * w
    // pixels.
    QCOMPARE(TDosScreen::SizeFor(room), QSize(80 * cellWidth, 50 * cellWidth));
}

void TestDosScreen::textGrowsWithTheWindow_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QRect>("cells");

    QTest::newRow("640x400") << QSize(640, 400) << QRect(0, 0, 640, 400);
    // Cell widths are whole numbers: 700 / 80 gives 8 and 450 / 50 gives 9. The smaller, 8, makes
    // the cells 640x400, centred with 30 and 25 pixels spare on each side.
    QTest::newRow("a little larger, in the middle") << QSize(700, 450) << QRect(30, 25, 640, 400);
    // 960 / 80 is 12, so 12x24 cells fill 960x600 exactly, a scale that falls between the whole
    // factors of sizeForARoom.
    QTest::newRow("half as large again") << QSize(960, 600) << QRect(0, 0, 960, 600);
    QTest::newRow("twice") << QSize(1280, 800) << QRect(0, 0, 1280, 800);
    // 500 / 50 is 10, which limits the width to 800, centred in 1000 at x 100.
    QTest::newRow("wide: as high as it fits") << QSize(1000, 500) << QRect(100, 0, 800, 500);
    // 800 / 80 is 10, giving 800x500, centred in the 900 rows at y 200.
    QTest::newRow("high: as wide as it fits") << QSize(800, 900) << QRect(0, 200, 800, 500);
}

// Full blocks in the four corner cells mark where the cells stand: as large as the window
// holds, the aspect of 640x400 kept, in the middle.
void TestDosScreen::textGrowsWithTheWindow()
{
    QFETCH(QSize, size);
    QFETCH(QRect, cells);
    window_->Screen->resize(size);
    TImage image = TextScreen(0x07);
    for (const auto& [row, column] : {std::pair(0, 0), {0, 79}, {24, 0}, {24, 79}})
        image = WithCell(image, row, column, 0xDB, 0x0F);
    window_->Screen->Show(image);
    QCOMPARE(AreaOf(window_->Shot(), Colour(White)), cells);
    // CellSize must be the size of one cell of that rectangle, here its width / 80 by its height /
    // 25.
    QCOMPARE(window_->Screen->CellSize(), QSize(cells.width() / 80, cells.height() / 25));
}

// A letter takes the larger font of larger cells: its ink is about twice as high in cells of
// twice the size.
void TestDosScreen::glyphsGrowWithTheCells()
{
    // The font's pixel size stays 13 in both runs, so any growth in the glyph must come from the
    // screen fitting the font to its cells.
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPixelSize(13);
    window_->Screen->setFont(font);
    const auto inkHeight = [this](QSize size) {
        window_->Screen->resize(size);
        window_->Screen->Show(WithCell(TextScreen(0x07), 5, 5, 'H', 0x0F));
        const QImage shot = window_->Shot();
        // CellRect gives the cell at the current size, whereas Cell would assume the size hint.
        return InkArea(shot, window_->Screen->CellRect(5, 5), Colour(White), Colour(Black)).height();
    };
    const int small = inkHeight(QSize(640, 400));
    const int large = inkHeight(QSize(1280, 800));
    // The cells are 8x16 at 640x400 and 16x32 at 1280x800. The integer 7/4 bound leaves room for
    // hinting, so ink 10 pixels high needs 17 or more.
    QVERIFY2(small > 0 && large >= small * 7 / 4, qPrintable(QStringLiteral("%1 and %2").arg(small).arg(large)));
}

void TestDosScreen::repaintsOnlyForAChangedImage_data()
{
    QTest::addColumn<TImage>("first");
    QTest::addColumn<TImage>("second");
    QTest::addColumn<bool>("repaints");

    const TImage text = WithCursor(TextScreen(0x07), 1, 1);
    TImage recoloured = Picture();
    // Byte 100 is a component of palette entry 33, which no pixel of Picture uses, yet the change
    // must still count as a change.
    recoloured.Palette[100] = 0x3F;
    QTest::newRow("same text") << text << WithCursor(TextScreen(0x07), 1, 1) << false;
    QTest::newRow("a character") << text << WithCell(text, 7, 7, 'x', 0x07) << true;
    QTest::newRow("an attribute") << text << WithCell(text, 7, 7, ' ', 0x70) << true;
    // Moving the cursor alone changes the image.
    QTest::newRow("the cursor") << text << WithCursor(text, 1, 2) << true;
    QTest::newRow("text to picture") << text << Picture() << true;
    QTest::newRow("same picture") << Picture() << Picture() << false;
    QTest::newRow("a pixel") << Picture() << WithPixel(Picture(), 100, 50, 7) << true;
    QTest::newRow("a colour") << Picture() << recoloured << true;
}

// The second image is shown once the first has been painted; whatever it changes is painted at the
// next update of the window.
void TestDosScreen::repaintsOnlyForAChangedImage()
{
    QFETCH(TImage, first);
    QFETCH(TImage, second);
    QFETCH(bool, repaints);
    window_->Screen->Show(first);
    // Waits for the first image to be painted, so that paint cannot land after the counter is
    // reset.
    QTRY_VERIFY(window_->Paints > 0);
    // Delivers any update still queued from the first Show before the count is cleared.
    QCoreApplication::sendPostedEvents();
    window_->Paints = 0;
    window_->Screen->Show(second);
    // Delivers the update request the second Show may have posted, so any paint it triggers is
    // counted before the comparison.
    QCoreApplication::sendPostedEvents();
    QCOMPARE(window_->Paints > 0, repaints);
}

void TestDosScreen::typedTextGoesOutAsKeys_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QList<int>>("words");

    // Each word holds the scan code in its high byte and the character in its low byte: 'H' is
    // 0x48 with scan code 0x23, and 'i' is 0x69 with scan code 0x17.
    QTest::newRow("letters") << "Hi" << QList<int>{0x2348, 0x1769};
    QTest::newRow("digits and space") << "4 2" << QList<int>{0x0534, 0x3920, 0x0332};
    QTest::newRow("punctuation") << "!;~" << QList<int>{0x0221, 0x273B, 0x297E};
}

void TestDosScreen::typedTextGoesOutAsKeys()
{
    QFETCH(QString, text);
    QFETCH(QList<int>, words);
    QSignalSpy typed(window_->Screen, &TDosScreen::KeyTyped);
    // keyClicks sends a press and a release for each character, carrying the character as the
    // event text.
    QTest::keyClicks(window_->Screen, text);
    QCOMPARE(Words(typed), words);
    // Keys the screen turned into words are accepted there and never reach the window.
    QVERIFY(window_->KeysReached.isEmpty());
}

void TestDosScreen::pressedKeysGoOutAsKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QList<int>>("words");

    const auto add = [](const char* name, int key, Qt::KeyboardModifiers modifiers, QList<int> words) {
        QTest::newRow(name) << key << modifiers << words;
    };
    add("Enter", Qt::Key_Return, Qt::NoModifier, {0x1C0D});
    add("Escape", Qt::Key_Escape, Qt::NoModifier, {0x011B});
    add("Backspace", Qt::Key_Backspace, Qt::NoModifier, {0x0E08});
    add("Tab", Qt::Key_Tab, Qt::NoModifier, {0x0F09});
    // Shift+Tab has a zero low byte, like the other keys that carry no character.
    add("Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier, {0x0F00});
    add("Up", Qt::Key_Up, Qt::NoModifier, {0x4800});
    add("Page Down", Qt::Key_PageDown, Qt::NoModifier, {0x5100});
    add("F1", Qt::Key_F1, Qt::NoModifier, {0x3B00});
    add("F10", Qt::Key_F10, Qt::NoModifier, {0x4400});
    add("Ctrl+C", Qt::Key_C, Qt::ControlModifier, {0x2E03});
    // Ctrl+Break and F12 produce no word and are expected to pass through to the window.
    add("Ctrl+Break", Qt::Key_Pause, Qt::ControlModifier, {});
    add("F12", Qt::Key_F12, Qt::NoModifier, {});
}

// A key with a BIOS word goes out and stays with the screen; one without is left to the window.
// Tab does not move the focus away.
void TestDosScreen::pressedKeysGoOutAsKeys()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QList<int>, words);
    QSignalSpy typed(window_->Screen, &TDosScreen::KeyTyped);
    QTest::keyClick(window_->Screen, Qt::Key(key), modifiers);
    QCOMPARE(Words(typed), words);
    // A key appears in KeysReached exactly when it produced no word.
    QCOMPARE(window_->KeysReached.contains(key), words.isEmpty());
    // The screen takes Tab as a key, so focus never moves to the line edit.
    QVERIFY(window_->Screen->hasFocus());
}

void TestDosScreen::takesFocusOnClick()
{
    window_->Edit->setFocus();
    QTRY_VERIFY(window_->Edit->hasFocus());
    // A click on the screen must take focus from the edit, and the wait allows the focus to move
    // asynchronously.
    QTest::mouseClick(window_->Screen, Qt::LeftButton);
    QTRY_VERIFY(window_->Screen->hasFocus());
}

void TestDosScreen::keysBeforeTheWindowsShortcuts_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QList<int>>("words");

    // Ctrl+O has a word, 0x180F, so the screen must claim it before the window's shortcut sees it.
    QTest::newRow("Ctrl+O goes to the program") << int(Qt::Key_O) << Qt::KeyboardModifiers(Qt::ControlModifier)
                                                << QList<int>{0x180F};
    // F10 also has a word (0x4400 in pressedKeysGoOutAsKeys), yet with a window shortcut on it the
    // shortcut wins and no word goes out.
    QTest::newRow("F10 stays the window's") << int(Qt::Key_F10) << Qt::KeyboardModifiers(Qt::NoModifier) << QList<int>{};
}

// The window around the screen has shortcuts on both keys: the program's key reaches the
// program, the function key the shortcut.
void TestDosScreen::keysBeforeTheWindowsShortcuts()
{
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QList<int>, words);
    QAction shortcut(window_.get());
    // key | modifiers combines the key code and the modifier bits into one key sequence value.
    shortcut.setShortcut(QKeySequence(key | modifiers));
    // The action sits on the window, whose default window shortcut context covers the screen
    // inside it.
    window_->addAction(&shortcut);
    QSignalSpy triggered(&shortcut, &QAction::triggered);
    QSignalSpy typed(window_->Screen, &TDosScreen::KeyTyped);
    QTest::keyClick(window_->Screen, Qt::Key(key), modifiers);
    QCOMPARE(Words(typed), words);
    // The shortcut fires exactly once when the key produces no word, and not at all otherwise.
    QCOMPARE(triggered.size(), words.isEmpty() ? 1 : 0);
}

// QTEST_MAIN creates the QApplication that widgets need and runs every private slot in turn.
QTEST_MAIN(TestDosScreen)
#include "tst_dosscreen.moc"
