// Colours and searching in large files, each figure beside its reference from the same run:
// opening a 10 and a 100 MB source (loading the file and the first paint) and typing and Page
// Down in the middle of the 100 MB one (the key event and the repaint it causes), with colours
// on beside colours off; a search for a text absent from the 100 MB source, literal and as a
// regular expression, beside the same engine run once over the whole text held in one string.
// Each figure is the median of several runs. Run: QT_QPA_PLATFORM=offscreen bench_editorlooks

#include "AsmTextColours.h"
#include "BenchTiming.h"
#include "TextArea.h"
#include "TextFile.h"
#include "TextSearch.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

QByteArray Source(qsizetype size)
{
    const QByteArray lines[] = {
        "start:  mov     ax, word ptr [bx+si+1234h]      ; load the next word\r\n",
        "        add     eax, 0x1F                       /* GAS comment */\r\n",
        "msg     db      'Hello, world', 13, 10, '$'\r\n",
        "        loop    start\r\n",
    };
    QByteArray text;
    text.reserve(size + 100);
    for (qsizetype i = 0; text.size() < size; ++i)
        text += lines[i % 4];
    return text;
}

void Colour(TTextArea& area, bool on)
{
    area.setLineColours(on ? TLineColours([colours = new TAsmTextColours(&area)](qsizetype line, qsizetype from, qsizetype to) {
        return colours->Colours(line, from, to);
    })
                           : TLineColours());
}

double KeyAndPaint(TTextArea& area, Qt::Key key)
{
    return Time([&]() {
        QTest::keyClick(&area, key);
        area.viewport()->repaint();
    });
}

void Row(const char* what, double on, double off)
{
    std::printf("%-44s %10.2f %10.2f %7.2f\n", what, on, off, on / off);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir folder;
    TTextArea area;
    area.resize(800, 600);
    area.show();
    if (!QTest::qWaitForWindowExposed(&area))
        return 1;
    std::printf("%-44s %10s %10s %7s\n", "", "on ms", "off ms", "ratio");
    for (const qsizetype megabytes : {10, 100}) {
        const QString name = folder.filePath(QStringLiteral("%1MB.asm").arg(megabytes));
        QFile file(name);
        if (!file.open(QIODevice::WriteOnly) || file.write(Source(megabytes << 20)) < 0)
            return 1;
        file.close();
        // On and off take turns, so that both meet the machine in the same state.
        std::vector<double> times[2];
        for (int i = 0; i < 5; ++i)
            for (const bool on : {false, true}) {
                area.setPlainText(QString());
                times[on].push_back(Time([&]() {
                    TextFile::Load(name, area.buffer());
                    area.textReplaced();
                    Colour(area, on);
                    area.viewport()->repaint();
                }));
            }
        for (std::vector<double>& runs : times)
            std::sort(runs.begin(), runs.end());
        Row(qPrintable(QStringLiteral("open %1 MB, colours on / off").arg(megabytes)), times[1][2], times[0][2]);
    }
    for (const auto& [what, key] : {std::pair{"type a character in 100 MB", Qt::Key_X},
                                    std::pair{"Page Down in 100 MB", Qt::Key_PageDown}}) {
        double figures[2];
        for (const bool on : {true, false}) {
            Colour(area, on);
            area.setCaret(area.buffer().Length() / 2);
            area.centerCaret();
            area.viewport()->repaint();
            figures[on ? 0 : 1] = Median(15, [&]() { return KeyAndPaint(area, key); });
        }
        Row(what, figures[0], figures[1]);
    }

    const QString whole = area.toPlainText();
    const double megabytes = double(whole.size()) / (1 << 20);
    std::printf("\n%-44s %10s %10s %7s\n", "search for an absent text, 100 MB", "MB/s", "ref MB/s", "ratio");
    const std::pair<const char*, TSearchOptions> searches[] = {
        {"literal, case matched", {QStringLiteral("vmovdqa"), true, false, false}},
        {"literal, any case", {QStringLiteral("vmovdqa"), false, false, false}},
        {"regular expression", {QStringLiteral("push\\s+e[a-d]x"), true, false, true}},
    };
    for (const auto& [what, options] : searches) {
        const double ms = Median(3, [&]() {
            TTextSearch search(area.buffer(), options);
            search.StartFind(0, false);
            return Time([&]() { search.Step(std::chrono::hours(1)); });
        });
        const QRegularExpression pattern(options.Text, QRegularExpression::MultilineOption
                                     | QRegularExpression::UseUnicodePropertiesOption);
        volatile bool found = false;
        const double reference = Median(3, [&]() {
            return Time([&]() {
                if (options.RegularExpression)
                    found = pattern.match(whole).hasMatch();
                else
                    found = whole.indexOf(options.Text, 0, options.MatchCase ? Qt::CaseSensitive : Qt::CaseInsensitive) >= 0;
            });
        });
        std::printf("%-44s %10.0f %10.0f %7.2f\n", what, megabytes / ms * 1000, megabytes / reference * 1000,
                    reference / ms);
    }
    std::printf("(MB of text; the reference runs the same engine once over the whole text in one string)\n");
    return 0;
}
