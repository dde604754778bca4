// The DOS screen redrawn whole at the sizes it is scaled to (twice and three times the VGA's
// 640x400) beside the same redraw at 1:1, in one run: 80x25 text (a screen in a few colours, and
// one with every cell in colours of its own) and the mode 13h picture. A frame is a new image
// shown and painted at once; each figure is the median frame of many. Two references at 1:1:
// the screen at its own size (640x400 text, the 320x200 picture), and the window of the scaled
// size with that 1:1 picture drawn in its middle on black, as it was drawn before it scaled.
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

// Two screens of text that differ in every cell, so that each frame paints all of them; their
// attributes taken from Attributes.
QList<TImage> TextScreens(const QList<uint8_t>& attributes)
{
    QList<TImage> screens;
    QRandomGenerator random(7);
    for (int screen = 0; screen < 2; ++screen) {
        TImage image;
        for (int cell = 0; cell < TImage::Columns * TImage::Rows; ++cell)
            image.Text.append(char(random.bounded(33, 255))).append(char(attributes[random.bounded(int(attributes.size()))]));
        image.CursorRow = 24;
        screens.append(image);
    }
    return screens;
}

QList<uint8_t> EveryAttribute()
{
    QList<uint8_t> attributes;
    for (int attribute = 1; attribute < 256; ++attribute)
        attributes.append(uint8_t(attribute));
    return attributes;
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

// The window of Size with the screen at 1:1 (its own size) drawn in its middle on black.
double InTheMiddleTime(TDosScreen& screen, QSize size, const QList<TImage>& images)
{
    QImage window(size, QImage::Format_RGB32);
    const QPoint middle((size.width() - screen.width()) / 2, (size.height() - screen.height()) / 2);
    int next = 0;
    return Median(Frames, [&]() {
        return Time([&]() {
            screen.Show(images[next++ % images.size()]);
            window.fill(Qt::black);
            screen.render(&window, middle);
        });
    });
}

void Rows(TDosScreen& screen, const char* what, QSize own, const QList<TImage>& images)
{
    const double alone = FrameTime(screen, own, images);
    std::printf("%-22s %-10s %9.3f\n", what, qPrintable(QStringLiteral("%1x%2").arg(own.width()).arg(own.height())), alone);
    for (const int scale : {2, 3}) {
        const QSize size = QSize(640, 400) * scale;
        const double scaled = FrameTime(screen, size, images);
        screen.resize(own);
        const double middle = InTheMiddleTime(screen, size, images);
        std::printf("%-22s %-10s %9.3f %7.2f %12.3f %7.2f\n", what,
                    qPrintable(QStringLiteral("%1x%2").arg(size.width()).arg(size.height())), scaled, scaled / alone,
                    middle, scaled / middle);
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
    std::printf("%-22s %-10s %9s %7s %12s %7s\n", "", "size", "frame ms", "ratio", "middle ms", "ratio");
    Rows(screen, "text, four colours", QSize(640, 400), TextScreens({0x07, 0x1F, 0x4E, 0x70}));
    Rows(screen, "text, every colour", QSize(640, 400), TextScreens(EveryAttribute()));
    Rows(screen, "mode 13h", QSize(320, 200), Pictures());
    return 0;
}
