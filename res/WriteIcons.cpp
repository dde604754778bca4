#include "Pictures.h"

#include <QBitmap>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <cstdio>

namespace {

// The picture is drawn once this large and scaled down to each size, so that every size
// shows the sphere with a soft edge rather than a stair of whole pixels.
constexpr int DrawnSize = 1024;

// The program's picture with its black ground made transparent.
QImage PictureOnNothing()
{
    QPixmap picture = ProgramIconPicture(DrawnSize);
    picture.setMask(picture.createMaskFromColor(Qt::black, Qt::MaskInColor));
    return picture.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

} // namespace

// Writes the program's icon into an icon theme folder, as <folder>/<n>x<n>/apps/norvel.png for
// each size n given: norvel-icons <folder> <n>...
int main(int argc, char* argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 3) {
        std::fputs("usage: norvel-icons <theme folder> <size>...\n", stderr);
        return 2;
    }
    const QImage picture = PictureOnNothing();
    for (const QString& sizeText : arguments.mid(2)) {
        const int size = sizeText.toInt();
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(arguments.at(1)).arg(size);
        if (size <= 0 || !QDir().mkpath(folder)
            || !picture.scaled(size, size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                    .convertToFormat(QImage::Format_ARGB32)
                    .save(folder + QStringLiteral("/norvel.png"), "PNG")) {
            std::fprintf(stderr, "norvel-icons: cannot write the %s pixel icon into %s\n", qPrintable(sizeText),
                         qPrintable(folder));
            return 1;
        }
    }
    return 0;
}
