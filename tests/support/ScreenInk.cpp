/*
 * Finds the text area's paper and the rows of solid blocks in a screenshot of a window. Paper
 * flood-fills each white patch and keeps the largest. BlockRows then scans that rectangle one
 * pixel row at a time, turns each row into runs of dark pixels and merges consecutive rows whose
 * runs are identical. Characters converts the width of a run into a count of character cells.
 */
#include "ScreenInk.h"

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <cmath>
#include <vector>

namespace ScreenInk {

namespace {

// A block is wider and taller than any stroke of a letter or the caret.
constexpr int NarrowestBlock = 3;
constexpr int LowestBlock = 8;

bool IsWhite(QRgb pixel)
{
    // Only exact white counts; the alpha byte is ignored.
    return (pixel & 0xFFFFFF) == 0xFFFFFF;
}

bool IsInk(QRgb pixel)
{
    // A pixel is dark when its grey level is below 128 of 255.
    return qGray(pixel) < 128;
}

// The bounding rectangle of the white patch that holds Start, each of its pixels marked in Seen.
QRect WhitePatch(const QImage& shot, QPoint start, std::vector<bool>& seen)
{
    const int width = shot.width();
    QRect patch(start, start);
    // An explicit list of pending points takes the place of recursion, so a large patch does not
    // deepen the call stack.
    std::vector<QPoint> pending{start};
    seen[start.y() * width + start.x()] = true;
    while (!pending.empty()) {
        const QPoint point = pending.back();
        pending.pop_back();
        patch |= QRect(point, point);
        // Only four neighbours are checked, so white pixels that touch only at a corner belong to
        // separate patches.
        for (const QPoint step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
            const QPoint next = point + step;
            if (!shot.rect().contains(next) || seen[next.y() * width + next.x()] || !IsWhite(shot.pixel(next)))
                continue;
            seen[next.y() * width + next.x()] = true;
            pending.push_back(next);
        }
    }
    return patch;
}

QList<TRun> BlockRuns(const QImage& shot, int y, const QRect& area)
{
    QList<TRun> runs;
    for (int x = area.left(); x <= area.right(); ++x) {
        if (!IsInk(shot.pixel(x, y)))
            continue;
        TRun run{x, x};
        while (run.Right < area.right() && IsInk(shot.pixel(run.Right + 1, y)))
            ++run.Right;
        if (run.Width() >= NarrowestBlock)
            runs.append(run);
        // The loop's own ++x then resumes right after the run; a run stops at the area's right
        // edge.
        x = run.Right;
    }
    return runs;
}

} // namespace

QImage Shot(const QString& window)
{
    return QGuiApplication::primaryScreen()->grabWindow(window.toULongLong()).toImage().convertToFormat(
        QImage::Format_RGB32);
}

QRect Paper(const QImage& shot)
{
    std::vector<bool> seen(size_t(shot.width()) * size_t(shot.height()), false);
    QRect largest;
    qint64 largestArea = 0;
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            // seen is shared by all the flood fills, so each white pixel is filled once and each
            // patch is found once; when two areas are equal, the patch found first in top-left
            // order wins.
            if (seen[y * shot.width() + x] || !IsWhite(shot.pixel(x, y)))
                continue;
            const QRect patch = WhitePatch(shot, QPoint(x, y), seen);
            if (qint64(patch.width()) * patch.height() > largestArea) {
                largest = patch;
                largestArea = qint64(patch.width()) * patch.height();
            }
        }
    }
    return largest;
}

QList<TBlockRow> BlockRows(const QImage& shot, const QRect& area)
{
    QList<TBlockRow> rows;
    TBlockRow current;
    const auto finish = [&rows, &current] {
        if (!current.Runs.isEmpty() && current.Height >= LowestBlock)
            rows.append(current);
    };
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const QList<TRun> runs = BlockRuns(shot, y, area);
        // An empty row never extends a block row, and finish drops rows that have no runs or are
        // shorter than LowestBlock. Example: 16 identical rows form one row of Height 16, while 5
        // identical rows are dropped.
        if (runs == current.Runs && !runs.isEmpty()) {
            ++current.Height;
            continue;
        }
        finish();
        current = TBlockRow{y, 1, runs};
    }
    finish();
    return rows;
}

int Characters(int pixels, double width)
{
    // Example: 47 pixels at 9.4 pixels per character gives 5.
    return int(std::lround(pixels / width));
}

} // namespace ScreenInk
