// Searching large texts, each figure beside a reference measured in the same run: a literal
// text absent from 100 MB, a regular expression with a literal it needs, and one without,
// against the same engine run once over the whole text held in one string; and Replace All of
// 100,000 matches of a regular expression in 2 MB, against the toolkit's own replace over the
// same string; keys typed at and after a line of 20 million characters with the caret's place
// shown and colours on, against the bare text area; and moves and deletion on a 20 MB line,
// against the same keys on 20 MB of short lines. Each figure is the median of several runs.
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

// An editor window holding a long line, with or without the caret's place shown and colours on.
class TLongLineEditor {
public:
    TLongLineEditor(const QString& text, bool place, bool colours)
    {
        area_.resize(900, 600);
        text_ = new TTextArea;
        window_ = area_.addSubWindow(text_);
        if (place)
            place_ = std::make_unique<TCaretPlace>(&area_, nullptr);
        if (colours) {
            text_->setLineColours([colours = new TAsmTextColours(text_)](qsizetype line, qsizetype from, qsizetype to) {
                return colours->Colours(line, from, to);
            });
        }
        text_->setPlainText(text);
        area_.show();
        window_->showMaximized();
        area_.setActiveSubWindow(window_);
        if (!QTest::qWaitForWindowExposed(&area_))
            qFatal("the editor did not show");
        text_->setFocus();
    }

    // The median time of a key and the repaint it causes, the caret put at Caret() and shown
    // before each.
    double Key(const std::function<qsizetype(const TTextBuffer&)>& caret, Qt::Key key,
               Qt::KeyboardModifiers modifiers = {}, int repeats = 7)
    {
        return Median(repeats, [&]() {
            text_->setCaret(caret(text_->buffer()));
            text_->viewport()->repaint();
            return Time([&]() {
                QTest::keyClick(text_, key, modifiers);
                text_->viewport()->repaint();
            });
        });
    }

private:
    QMdiArea area_;
    TTextArea* text_ = nullptr;
    QMdiSubWindow* window_ = nullptr;
    std::unique_ptr<TCaretPlace> place_;
};

// Statements with tabs, so that the caret's column depends on all the line before it.
QString LongLine(qsizetype size)
{
    return QStringLiteral("mov\tax, 0x1F 'a b' add bx, 12h ").repeated(size / 31 + 1).left(size);
}

qsizetype EndOfLine(const TTextBuffer& buffer, qsizetype line)
{
    return buffer.LineStart(line) + buffer.LineLength(line);
}

void Row(const char* what, double measured, double reference)
{
    std::printf("%-52s %10.2f %10.2f %7.2f\n", what, measured, reference, measured / std::max(reference, 1e-3));
}

// Keys at and after a line of 20 million characters that has short lines above and below,
// with the caret's place shown and colours on, beside the same in the bare text area.
void LooksOnALongLine()
{
    const QString text = QStringLiteral("start:\n") + LongLine(20000000) + QStringLiteral("\n\tmov bx, 2\n\tret\n");
    struct TRow {
        const char* What;
        std::function<qsizetype(const TTextBuffer&)> Caret;
        Qt::Key Key;
    };
    const auto longEnd = [](const TTextBuffer& buffer) { return EndOfLine(buffer, 1); };
    const auto lineAfter = [](const TTextBuffer& buffer) { return buffer.LineStart(2) + 1; };
    const std::vector<TRow> rows = {
        {"type at the end of the long line", longEnd, Qt::Key_X},
        {"type on the line after it", lineAfter, Qt::Key_X},
        {"Backspace at the end of the long line", longEnd, Qt::Key_Backspace},
        {"Left at the end of the long line", longEnd, Qt::Key_Left},
        {"Up from the line after it", lineAfter, Qt::Key_Up},
    };
    std::vector<double> on, off;
    {
        TLongLineEditor editor(text, true, true);
        for (const TRow& row : rows)
            on.push_back(editor.Key(row.Caret, row.Key));
    }
    {
        TLongLineEditor editor(text, false, false);
        for (const TRow& row : rows)
            off.push_back(editor.Key(row.Caret, row.Key));
    }
    std::printf("%-52s %10s %10s %7s\n", "a 20-million-character line, place and colours on", "ms/key", "ref ms",
                "ratio");
    for (std::size_t i = 0; i < rows.size(); ++i)
        Row(rows[i].What, on[i], off[i]);
    std::printf("(the reference is the bare text area with the same text)\n\n");
}

// Moves and deletion on a text of one 20 MB line: with the caret's place shown and colours on,
// with the place alone (the workbench's editor with its looks off), and in the bare text area;
// beside the same keys on 20 MB of short lines in the bare text area. The first Ctrl+End after
// the text is shown is timed once: it finds the colours and the column of the line's end.
void KeysOnA20MegabyteLine()
{
    const qsizetype size = qsizetype(20) << 20;
    const auto start = [](const TTextBuffer&) { return qsizetype(0); };
    const auto end = [](const TTextBuffer& buffer) { return buffer.Length(); };
    const auto measure = [&](const QString& text, bool place, bool colours) {
        TLongLineEditor editor(text, place, colours);
        const double first = editor.Key(start, Qt::Key_End, Qt::ControlModifier, 1);
        return std::vector<double>{first, editor.Key(start, Qt::Key_End, Qt::ControlModifier, 5),
                                   editor.Key(start, Qt::Key_Down, {}, 5), editor.Key(end, Qt::Key_Backspace, {}, 5)};
    };
    const QString line = LongLine(size);
    const std::vector<double> looks = measure(line, true, true);
    const std::vector<double> place = measure(line, true, false);
    const std::vector<double> bare = measure(line, false, false);
    const std::vector<double> lines = measure(Source(size), false, false);
    const char* keys[] = {"Ctrl+End, the first after loading", "Ctrl+End from the start", "Down from the start",
                          "Backspace at the end"};
    std::printf("%-34s %9s %9s %9s %9s %8s %8s %8s\n", "a 20 MB line (ms/key)", "looks on", "place", "bare", "ref",
                "on/bare", "pl/bare", "bare/ref");
    for (std::size_t i = 0; i < 4; ++i)
        std::printf("%-34s %9.2f %9.2f %9.2f %9.2f %8.2f %8.2f %8.2f\n", keys[i], looks[i], place[i], bare[i],
                    lines[i], looks[i] / std::max(bare[i], 1e-3), place[i] / std::max(bare[i], 1e-3),
                    bare[i] / std::max(lines[i], 1e-3));
    std::printf("(looks on: the caret's place shown and colours on; place: the caret's place alone; the reference "
                "is the same key on 20 MB of short lines, bare)\n");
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
    // "typing" measures the keys on long lines alone.
    const bool searches = argc < 2 || QByteArray(argv[1]) != "typing";
    if (searches)
        Searches();
    LooksOnALongLine();
    KeysOnA20MegabyteLine();
    return 0;
}
