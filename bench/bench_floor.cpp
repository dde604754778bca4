// The floor: the least a workbench of this kind can cost. A bare Qt MDI program, a main window
// holding one text window, that looks up the build products of one source every 500 ms with one
// exact status call per name, as Norvel's tick does when nothing is missing. The benchmarks run
// it beside Norvel and quote Norvel's figures against it. With --clock it also shows the time of
// day in a status bar, as Norvel's tick must, to tell what the clock alone costs.
// Run: bench_floor [--clock] [source, default Untitled]
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTime>
#include <QTimer>
#include <sys/stat.h>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QStringList arguments = QApplication::arguments().mid(1);
    const bool withClock = arguments.removeAll(QStringLiteral("--clock")) > 0;
    const QString source = arguments.value(0, QStringLiteral("Untitled"));
    const qsizetype slash = source.lastIndexOf(u'/');
    const qsizetype dot = source.lastIndexOf(u'.');
    const QString stem = dot > slash ? source.left(dot) : source;
    const QString folder = source.left(slash + 1);
    QList<QByteArray> names;
    for (const QString& name : {stem + ".obj", stem + ".exe", stem + ".lst", stem + ".xrf", stem + ".map",
                                folder + "make.pif", folder + "Make.PIF"})
        names << name.toLocal8Bit();

    QMainWindow window;
    window.setWindowTitle(withClock ? QStringLiteral("Floor with clock") : QStringLiteral("Floor"));
    auto* area = new QMdiArea(&window);
    window.setCentralWidget(area);
    auto* text = new QPlainTextEdit;
    area->addSubWindow(text)->show();
    window.resize(640, 480);
    window.show();
    text->setFocus();
    QLabel* clock = nullptr;
    if (withClock) {
        clock = new QLabel;
        window.statusBar()->addPermanentWidget(clock);
    }

    QTimer tick;
    int found = 0;
    QObject::connect(&tick, &QTimer::timeout, &tick, [&names, &found, clock]() {
        if (clock) {
            const QString now = QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
            if (clock->text() != now)
                clock->setText(now);
        }
        struct stat status {};
        for (const QByteArray& name : names)
            found += ::stat(name.constData(), &status) == 0 ? 1 : 0;
    });
    tick.start(500);
    return QApplication::exec();
}
