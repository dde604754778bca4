// The DOS screen redrawn whole at the sizes it is scaled to (twice and three times the VGA's
// 640x400) beside the same redraw at the VGA's own size, in one run: 80x25 text (every cell a
// character of its own in colours of its own) and the mode 13h picture (1:1 being its 320x200).
// A frame is a new image shown and painted at once; each figure is the median frame of many.
// The scaled frames should take under 4 ms and less than twice the frame at 1:1.
// Run: QT_QPA_PLATFORM=offscreen bench_dosscreen

#include "BenchTiming.h"
#include "DosScreen.h"

#include <QApplication>
#include <QRandomGenerator>
#include <QTest>

#include <cstdio>

namespace {

using TImage = TDosScreenImage;

constexpr int Frames = 200;

// Two screens of text that differ in every cell, so that each frame paints all of them.
QList<TImage> TextScreens()
{
    QList<TImage> screens;
    QRandomGenerator random(7);
    for (int screen = 0; screen < 2; ++screen) {
        TImage image;
        for (int cell = 0; cell < TImage::Columns * TImage::Rows; ++cell)
            image.Text.append(char(random.bounded(33, 255))).append(char(random.bounded(1, 256)));
        image.CursorRow = 24;
        screens.append(image);
    }
    return screens;
}

QList<TImage> Pictures()
{
    QList<TImage> screens;
    QRandomGenerator random(11);
    for (int screen = 0; screen < 2; ++screen) {
        TImage image;
        image.Mode = 0x13;
        for (int pixel = 0; pixel < TImage::Width * TImage::Height; ++pixel)
            image.Pixels.append(char(random.bounded(256)));
        for (int level = 0; level < 256 * 3; ++level)
            image.Palette.append(char(random.bounded(64)));
        screens.append(image);
    }
    return screens;
}

// The median time of a frame: the next of the images shown and the screen painted whole.
double FrameTime(TDosScreen& screen, QSize size, const QList<TImage>& images)
{
    screen.resize(size);
    QCoreApplication::processEvents();
    int next = 0;
    return Median(Frames, [&]() {
        return Time([&]() {
            screen.Show(images[next++ % images.size()]);
            screen.repaint();
        });
    });
}

void Rows(TDosScreen& screen, const char* what, QSize own, const QList<TImage>& images)
{
    const double alone = FrameTime(screen, own, images);
    std::printf("%-10s %-10s %9.3f\n", what, qPrintable(QStringLiteral("%1x%2").arg(own.width()).arg(own.height())), alone);
    for (const int scale : {2, 3}) {
        const QSize size = QSize(640, 400) * scale;
        const double scaled = FrameTime(screen, size, images);
        std::printf("%-10s %-10s %9.3f %7.2f\n", what, qPrintable(QStringLiteral("%1x%2").arg(size.width()).arg(size.height())),
                    scaled, scaled / alone);
    }
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TDosScreen screen;
    screen.show();
    if (!QTest::qWaitForWindowExposed(&screen))
        return 1;
    std::printf("%-10s %-10s %9s %7s\n", "", "size", "frame ms", "ratio");
    Rows(screen, "text", QSize(640, 400), TextScreens());
    Rows(screen, "mode 13h", QSize(320, 200), Pictures());
    return 0;
}
