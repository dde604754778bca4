// The floor: the least a workbench of this kind can cost. A bare Qt MDI program, a main window
// holding one text window, that looks up the build products of one source every 500 ms with one
// exact status call per name, as Norvel's tick does when nothing is missing. The benchmarks run
// it beside Norvel and quote Norvel's figures against it.
// Run: bench_floor [source, default Untitled]
#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTimer>
#include <sys/stat.h>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    const QString source = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("Untitled");
    const qsizetype slash = source.lastIndexOf(u'/');
    const qsizetype dot = source.lastIndexOf(u'.');
    const QString stem = dot > slash ? source.left(dot) : source;
    const QString folder = source.left(slash + 1);
    QList<QByteArray> names;
    for (const QString& name : {stem + ".obj", stem + ".exe", stem + ".lst", stem + ".xrf", stem + ".map",
                                folder + "make.pif", folder + "Make.PIF"})
        names << name.toLocal8Bit();

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Floor"));
    auto* area = new QMdiArea(&window);
    window.setCentralWidget(area);
    auto* text = new QPlainTextEdit;
    area->addSubWindow(text)->show();
    window.resize(640, 480);
    window.show();
    text->setFocus();

    QTimer tick;
    int found = 0;
    QObject::connect(&tick, &QTimer::timeout, &tick, [&names, &found]() {
        struct stat status {};
        for (const QByteArray& name : names)
            found += ::stat(name.constData(), &status) == 0 ? 1 : 0;
    });
    tick.start(500);
    return QApplication::exec();
}
