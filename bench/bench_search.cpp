// Searching large texts, each figure beside a reference measured in the same run: a literal
// text absent from 100 MB, a regular expression with a literal it needs, and one without,
// against the same engine run once over the whole text held in one string; and Replace All of
// 100,000 matches of a regular expression in 2 MB, against the toolkit's own replace over the
// same string; and typing at the end of a line of 20 million characters with the caret's place
// shown and colours on, against the bare text area. Each figure is the median of several runs.
// Run: QT_QPA_PLATFORM=offscreen build/bench/bench_search

#include "AsmTextColours.h"
#include "BenchTiming.h"
#include "LineColumn.h"
#include "TextArea.h"
#include "TextBuffer.h"
#include "TextSearch.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTest>
#include <QElapsedTimer>
#include <QRegularExpression>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

QString Source(qsizetype size)
{
    const QString lines[] = {
        QStringLiteral("start:  mov     ax, word ptr [bx+si+1234h]      ; load the next word\n"),
        QStringLiteral("        add     eax, 0x1F                       /* GAS comment */\n"),
        QStringLiteral("msg     db      'Hello, world', 13, 10, '$'\n"),
        QStringLiteral("        loop    start\n"),
    };
    QString text;
    text.reserve(size + 100);
    for (qsizetype i = 0; text.size() < size; ++i)
        text += lines[i % 4];
    return text;
}

// The whole search, run to its end in one step.
TTextSearch::TState RunSearch(TTextSearch& search)
{
    return search.Step(std::chrono::hours(1));
}

void SearchRow(const char* what, const TTextBuffer& buffer, const QString& whole, const TSearchOptions& options)
{
    const double megabytes = double(whole.size()) / (1 << 20);
    const double ms = Median(3, [&]() {
        TTextSearch search(buffer, options);
        search.StartFind(0, false);
        return Time([&]() { RunSearch(search); });
    });
    const QRegularExpression pattern(options.Text, QRegularExpression::MultilineOption
                                                       | QRegularExpression::UseUnicodePropertiesOption);
    volatile bool found = false;
    const double reference = Median(3, [&]() {
        return Time([&]() {
            found = options.RegularExpression ? pattern.match(whole).hasMatch()
                                              : whole.indexOf(options.Text, 0, Qt::CaseSensitive) >= 0;
        });
    });
    std::printf("%-52s %10.0f %10.0f %7.2f\n", what, megabytes / ms * 1000, megabytes / reference * 1000,
                reference / ms);
}

// One key typed at the end of a line of 20 million characters and the repaint it causes, in a
// text area with the caret's place shown and colours on, or in the bare text area.
double TypingAtTheEndOfALongLine(bool looks)
{
    QMdiArea area;
    area.resize(900, 600);
    auto* text = new TTextArea;
    QMdiSubWindow* window = area.addSubWindow(text);
    std::unique_ptr<TCaretPlace> place;
    if (looks) {
        place = std::make_unique<TCaretPlace>(&area, nullptr);
        text->setLineColours([colours = new TAsmTextColours(text)](qsizetype line, qsizetype from, qsizetype to) {
            return colours->Colours(line, from, to);
        });
    }
    text->setPlainText(QStringLiteral("mov ax, 0x1F 'a b' add bx, 12h ").repeated(20000000 / 31));
    area.show();
    window->showMaximized();
    area.setActiveSubWindow(window);
    if (!QTest::qWaitForWindowExposed(&area))
        return -1;
    text->setFocus();
    text->moveCaret(TTextArea::TMove::End);
    text->viewport()->repaint();
    return Median(15, [&]() {
        return Time([&]() {
            QTest::keyClick(text, Qt::Key_X);
            text->viewport()->repaint();
        });
    });
}

// The searches of 100 MB and Replace All in 2 MB.
void Searches()
{
    TTextBuffer buffer;
    const QString whole = Source(qsizetype(100) << 20);
    buffer.SetText(whole);
    std::printf("%-52s %10s %10s %7s\n", "search for an absent text, 100 MB", "MB/s", "ref MB/s", "speed");
    SearchRow("literal, case matched", buffer, whole, {QStringLiteral("vmovdqa"), true, false, false});
    SearchRow("regular expression with a literal it needs", buffer, whole,
              {QStringLiteral("vmovdqa\\s+\\w+"), true, false, true});
    SearchRow("regular expression without a literal", buffer, whole,
              {QStringLiteral("\\d{7}h"), true, false, true});
    std::printf("(the reference runs the same engine once over the whole text in one string)\n\n");

    const QString small = QStringLiteral("mov ax, 1\n").repeated(100000);
    TTextBuffer smallBuffer;
    smallBuffer.SetText(small);
    const TSearchOptions options{QStringLiteral("mov (\\w+)"), true, false, true};
    qsizetype count = 0;
    const double ms = Median(5, [&]() {
        TTextSearch search(smallBuffer, options);
        search.StartReplaceAll(QStringLiteral("MOV \\1"));
        const double time = Time([&]() { RunSearch(search); });
        count = search.Replaced().Count;
        return time;
    });
    const QRegularExpression pattern(options.Text);
    const double reference = Median(5, [&]() {
        QString copy = small;
        return Time([&]() { copy.replace(pattern, QStringLiteral("MOV \\1")); });
    });
    std::printf("%-52s %10s %10s %7s\n", "Replace All in 2 MB", "ms", "ref ms", "ratio");
    std::printf("%-52s %10.1f %10.1f %7.2f\n", qPrintable(QStringLiteral("%1 matches of a regular expression").arg(count)),
                ms, reference, ms / reference);
    std::printf("(the reference is the toolkit's own replace over the text in one string)\n\n");
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    // "typing" measures the typing alone.
    const bool searches = argc < 2 || QByteArray(argv[1]) != "typing";
    if (searches)
        Searches();
    const double looks = TypingAtTheEndOfALongLine(true);
    const double bare = TypingAtTheEndOfALongLine(false);
    std::printf("%-52s %10s %10s %7s\n", "typing at the end of a 20-million-character line", "ms/key", "ref ms", "ratio");
    std::printf("%-52s %10.2f %10.2f %7.2f\n", "caret's place shown, colours on", looks, bare, looks / bare);
    std::printf("(the reference is the bare text area)\n");
    return 0;
}
