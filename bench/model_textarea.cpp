// The text area's model check for as long as asked, with any seed: batches of random steps sent
// as a user's events, each compared with a plain string (see tests/support/TextAreaModel.h).
// A difference is shrunk to its shortest list of steps, printed for a row of tst_textareamodel.
// Run: QT_QPA_PLATFORM=offscreen model_textarea SECONDS [FIRST_SEED]

#include "TextAreaModel.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>

#include <cstdio>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const qint64 seconds = argc > 1 ? QByteArray(argv[1]).toLongLong() : 60;
    quint32 seed = argc > 2 ? QByteArray(argv[2]).toUInt() : quint32(QDateTime::currentMSecsSinceEpoch());
    QElapsedTimer timer;
    timer.start();
    int batches = 0;
    int failures = 0;
    for (; timer.elapsed() < seconds * 1000; ++seed, ++batches) {
        const QStringList steps = TTextAreaModel::RandomSteps(seed, 2000);
        TTextAreaModel model;
        const QString difference = model.Run(steps);
        if (difference.isEmpty())
            continue;
        ++failures;
        const QStringList shortest = model.Shrink(steps);
        std::printf("seed %u: %s\n  shortest: %s\n", seed, qPrintable(difference),
                    qPrintable(shortest.join(QStringLiteral(" | "))));
    }
    std::printf("%d batches of 2000 steps, %d with a difference\n", batches, failures);
    return failures == 0 ? 0 : 1;
}
