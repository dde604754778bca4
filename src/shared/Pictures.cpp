/*
 * Draws the program's pictures at run time: a red sphere shaded from a highlight at its upper
 * left, set on black and then reduced to the sixteen classic colours. The icons use the sphere
 * alone, and the about picture adds a field of stars.
 */
#include "Pictures.h"

#include "ClassicColors.h"

#include <QImage>
#include <QPainter>
#include <QRadialGradient>
#include <QRandomGenerator>

namespace {

QList<QRgb> SixteenColours()
{
    QList<QRgb> colours;
    for (const TNamedColor& colour : ClassicColors)
        colours.append(colour.Rgb | 0xFF000000);
    return colours;
}

void DrawSphere(QPainter& painter, const QRectF& bounds)
{
    const QPointF centre = bounds.center();
    const qreal radius = bounds.width() / 2;
    // Lit from the upper left: a white highlight, red, and dark red at the rim.
    QRadialGradient shade(centre, radius, centre - QPointF(radius * 0.4, radius * 0.4));
    shade.setColorAt(0.0, QColor(255, 255, 255));
    shade.setColorAt(0.12, QColor(255, 0, 0));
    shade.setColorAt(0.7, QColor(160, 0, 0));
    shade.setColorAt(1.0, QColor(60, 0, 0));
    painter.setPen(Qt::NoPen);
    painter.setBrush(shade);
    painter.drawEllipse(bounds);
}

QPixmap SixteenColourPixmap(const QImage& image)
{
    // ThresholdDither maps each pixel to a palette colour without scattering dither dots.
    return QPixmap::fromImage(image.convertToFormat(QImage::Format_Indexed8, SixteenColours(), Qt::ThresholdDither));
}

QPixmap SphereOnBlack(int size)
{
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(Qt::black);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    DrawSphere(painter, QRectF(size * 0.06, size * 0.06, size * 0.88, size * 0.88));
    painter.end();
    return SixteenColourPixmap(image);
}

} // namespace

QIcon WorkbenchIcon()
{
    return QIcon(ProgramIconPicture(64));
}

QPixmap ProgramIconPicture(int size)
{
    return SphereOnBlack(size);
}

QIcon EditorIcon()
{
    return QIcon(SphereOnBlack(32));
}

QPixmap AboutPicture()
{
    QImage image(341, 256, QImage::Format_RGB32);
    image.fill(Qt::black);
    // A fixed seed gives the same stars on every run.
    QRandomGenerator stars(1994);
    for (int i = 0; i < 160; ++i)
        image.setPixel(stars.bounded(341), stars.bounded(256), i % 5 ? qRgb(192, 192, 192) : qRgb(255, 255, 255));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    DrawSphere(painter, QRectF(100, 40, 150, 150));
    painter.end();
    return SixteenColourPixmap(image);
}
