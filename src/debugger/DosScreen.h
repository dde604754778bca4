#pragma once

#include "DosScreenImage.h"

#include <QImage>
#include <QWidget>

// The screen of a DOS program and its keyboard. Text mode 03h shows as 80x25 cells of code page
// 437 in the widget's fixed-pitch font, in the 16 text colours; the attribute's bit 7 makes the
// background bright (as with blinking turned off) rather than blinking the character. The cursor
// is an underline in its cell's foreground colour; a cursor off the screen is hidden. Mode 13h
// shows the 320x200 picture enlarged by the largest whole factor that fits, in the middle.
// Keys typed into it go out as BIOS key words; a key with none (Ctrl+Break among them) is left to
// the widgets around it.
class TDosScreen : public QWidget {
    Q_OBJECT

public:
    explicit TDosScreen(QWidget* parent = nullptr);
    // Called whenever the machine may have drawn: paints only when the image differs from the last.
    void Show(const TDosScreenImage& image);
    QSize sizeHint() const override;
    // Takes the largest font (up to the usual fixed-pitch size) at which the 80x25 cells fit Room,
    // and that size.
    void FitInto(QSize room);

signals:
    void KeyTyped(quint16 key);

protected:
    void paintEvent(QPaintEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Tab and Shift+Tab are keys of the program's, not a move to the next widget.
    bool focusNextPrevChild(bool next) override;

private:
    static constexpr int MinimumPixels = 7; // the smallest font that still reads

    QSize CellSize() const;
    void PaintText(QPainter& painter) const;
    // The cell whose character is at offset in the text.
    void PaintCell(QPainter& painter, const QRect& cell, int offset) const;
    void PaintCursor(QPainter& painter, QSize cell) const;
    void PaintPicture(QPainter& painter) const;

    TDosScreenImage image_;
    QImage picture_; // mode 13h in true colour, made when the image changes
};
