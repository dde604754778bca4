// Measures the reading of tool output for error lines: 1,000 lines that each hold 30 pairs such
// as "item [3]" (a form that nested patterns would try at every pair) against 1,000 ordinary
// lines of the same length, each set read many times over in the same run.
// Run: bench_errorscan
#include "ErrorLines.h"

#include <QElapsedTimer>
#include <QStringList>
#include <cstdio>

namespace {

const int Lines = 1000;
const int Rounds = 20;

QStringList PairLines()
{
    QStringList lines;
    for (int i = 0; i < Lines; ++i)
        lines.append(QStringLiteral("item [%1] ").arg(i % 10).repeated(30));
    return lines;
}

QStringList OrdinaryLines(qsizetype length)
{
    QStringList lines;
    for (int i = 0; i < Lines; ++i)
        lines.append(QStringLiteral("Assembling line %1 of the source, nothing to say ").arg(i).repeated(6).left(length));
    return lines;
}

// Microseconds for one reading of every line, the best of Rounds.
double Best(const QStringList& lines)
{
    qint64 best = -1;
    int found = 0;
    for (int round = 0; round < Rounds; ++round) {
        QElapsedTimer clock;
        clock.start();
        for (const QString& line : lines)
            found += ParseErrorLine(line).has_value();
        const qint64 elapsed = clock.nsecsElapsed();
        best = best < 0 ? elapsed : std::min(best, elapsed);
    }
    if (found != 0)
        std::printf("unexpected: %d lines taken for error lines\n", found);
    return best / 1000.0;
}

} // namespace

int main()
{
    const QStringList pairs = PairLines();
    const QStringList ordinary = OrdinaryLines(pairs.first().size());
    const double pairTime = Best(pairs);
    const double ordinaryTime = Best(ordinary);
    std::printf("%d lines of %lld characters        30 pairs / ordinary (ratio)\n", Lines,
                static_cast<long long>(pairs.first().size()));
    std::printf("time to read all lines, us  %10.0f / %10.0f  (%.2f)\n", pairTime, ordinaryTime,
                ordinaryTime > 0 ? pairTime / ordinaryTime : 0.0);
    return 0;
}
