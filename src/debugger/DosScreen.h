#pragma once

#include "DosScreenImage.h"

#include <QHash>
#include <QImage>
#include <QWidget>

// The screen of a DOS program and its keyboard. Text mode 03h shows as 80x25 cells of code page
// 437 in the widget's fixed-pitch font, in the 16 text colours; the attribute's bit 7 makes the
// background bright (as with blinking turned off) rather than blinking the character. The cursor
// is an underline in its cell's foreground colour; a cursor off the screen is hidden. The picture
// follows the widget's size, in its middle: the cells, twice as high as wide, as large as the
// widget holds, each glyph in the largest size of the font that fits its cell; mode 13h's 320x200
// picture enlarged by the largest whole factor that fits.
// Keys typed into it go out as BIOS key words, before the shortcuts of the window around it but
// for the function keys (the debugger's); a key with none (Ctrl+Break among them) is left to
// the widgets around it.
class TDosScreen : public QWidget {
    Q_OBJECT

public:
    // The 80x25 cells of 8x16 pixels (that is, twice the 320x200 picture) at the largest whole
    // scale that fits Room; in a room smaller than that, the largest cells that fit.
    static QSize SizeFor(QSize room);

    explicit TDosScreen(QWidget* parent = nullptr);
    // Called whenever the machine may have drawn: paints only when the image differs from the last.
    void Show(const TDosScreenImage& image);
    // The cells the widget's font needs.
    QSize sizeHint() const override;
    // The cell text takes at the widget's present size, and where a cell stands.
    QSize CellSize() const { return cell_; }
    QRect CellRect(int row, int column) const;

signals:
    void KeyTyped(quint16 key);

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Tab and Shift+Tab are keys of the program's, not a move to the next widget.
    bool focusNextPrevChild(bool next) override;

private:
    static constexpr int LeastCellWidth = 4;

    // Fits the cells to the widget's size and the glyphs to the cells.
    void FitCells();
    void PaintText(QPainter& painter);
    // A cell showing a character in an attribute, painted at its first use.
    const QImage& CellImage(uint8_t character, uint8_t attribute);
    void PaintCell(QPainter& painter, uint8_t character, uint8_t attribute) const;
    void PaintCursor(QPainter& painter) const;
    QRect TextRect() const;
    QRect PictureRect() const;

    TDosScreenImage image_;
    QImage picture_; // mode 13h in true colour, made when the image changes
    QSize cell_;
    QPoint origin_;  // the top left corner of the cells
    QFont cellFont_;     // the widget's font at the size that fits a cell
    QPoint glyphOrigin_; // where a glyph's baseline starts in its cell, the glyph in the middle
    // The cells painted so far by character and attribute: a frame copies them.
    QHash<quint16, QImage> cellImages_;
};
