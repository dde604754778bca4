#pragma once

#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

// Reads what a window shows off a screenshot: the white paper of a text area and the rows of
// solid ink blocks ("█") on it.
namespace ScreenInk {

// A stretch of ink on one pixel row, from Left to Right inclusive.
struct TRun {
    int Left = 0;
    int Right = 0;
    int Width() const { return Right - Left + 1; }
    bool operator==(const TRun&) const = default;
};

// Consecutive pixel rows that show the same runs of solid ink: a row of text made of blocks.
struct TBlockRow {
    int Top = 0;
    int Height = 0;
    QList<TRun> Runs;
    int Left() const { return Runs.constFirst().Left; }
    int Right() const { return Runs.constLast().Right; }
};

// What the X window Window (its id as xdotool prints it) shows now.
QImage Shot(const QString& window);
// The bounding rectangle of the largest connected patch of pure white in Shot: the paper of
// the text area; empty when there is no white.
QRect Paper(const QImage& shot);
// The rows of solid blocks inside Area, top to bottom. Thin strokes (letters, the caret) are
// no blocks: runs narrower than a few pixels are left out, and rows that keep their runs for
// fewer pixels than a block is tall are no block rows.
QList<TBlockRow> BlockRows(const QImage& shot, const QRect& area);
// How many characters of Width pixels a run of Pixels spans, to the nearest whole one.
int Characters(int pixels, double width);

} // namespace ScreenInk
