#include "Pictures.h"

#include <QDir>
#include <QGuiApplication>
#include <cstdio>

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
    for (const QString& sizeText : arguments.mid(2)) {
        const int size = sizeText.toInt();
        const QString folder = QStringLiteral("%1/%2x%2/apps").arg(arguments.at(1)).arg(size);
        if (size <= 0 || !QDir().mkpath(folder)
            || !ProgramIconPicture(size).save(folder + QStringLiteral("/norvel.png"), "PNG")) {
            std::fprintf(stderr, "norvel-icons: cannot write the %s pixel icon into %s\n", qPrintable(sizeText),
                         qPrintable(folder));
            return 1;
        }
    }
    return 0;
}
