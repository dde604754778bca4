// Times the text area on a 100 MB listing and on a 20 MB single line beside a QPlainTextEdit
// holding a 10 MB listing, the reference taken in the same run: the first paint after the text
// is set, then typing a character, Page Down and Ctrl+End, each as the key event plus the
// repaint it causes, in the middle of the text and at its end. Key actions are repeated and
// their median is shown. Run: QT_QPA_PLATFORM=offscreen bench_textarea

#include "TextArea.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

namespace {

// Each median is taken over seven measurements, so Median returns the fourth smallest, at index 7
// / 2 = 3.
constexpr int Repeats = 7;

QString Listing(qsizetype size)
{
    const QString lines[] = {
        QStringLiteral("start:  mov     ax, word ptr [bx+si+1234h]      ; load the next word\n"),
        QStringLiteral("        add     ax, dx\n"),
        QStringLiteral("        loop    start\n"),
        QStringLiteral("\n"),
    };
    QString text;
    // The loop stops only after the text reaches size, so it can run past it by up to one line;
    // the extra 100 characters in the reserve cover that, as no line here is that long.
    text.reserve(size + 100);
    for (qsizetype i = 0; text.size() < size; ++i)
        text += lines[i % 4];
    return text;
}

QString SingleLine(qsizetype size)
{
    // The repeated piece is 24 characters long with no line break, so the result is one line cut
    // to exactly size; for 20 MB, 20971520 / 24 + 1 = 873814 copies give 20971536 characters, and
    // 16 are cut off.
    return QStringLiteral("db 41h, 42h, 43h, 44h ; ").repeated(size / 24 + 1).left(size);
}

double Time(const std::function<void()>& action)
{
    QElapsedTimer timer;
    timer.start();
    action();
    return double(timer.nsecsElapsed()) / 1e6;
}

double Median(const std::function<double()>& measure)
{
    std::vector<double> times;
    for (int i = 0; i < Repeats; ++i)
        times.push_back(measure());
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// The same steps on either widget.
struct TSubject {
    // The widget whose viewport is repainted and that receives the keys.
    QAbstractScrollArea* Widget;
    std::function<void(const QString&)> SetText;
    std::function<void(qsizetype)> PutCaret;
    std::function<qsizetype()> Length;
    // Shows text put into the widget's store directly; none for the reference.
    std::function<void()> Reshow;
};

TSubject Subject(TTextArea* area)
{
    // PutCaret centres the view on the caret, so the repaint after it draws the lines around the
    // new position.
    return {area, [area](const QString& text) { area->setPlainText(text); },
            [area](qsizetype position) {
                area->setCaret(position);
                area->centerCaret();
            },
            [area]() { return area->buffer().Length(); }, [area]() { area->textReplaced(); }};
}

TSubject Subject(QPlainTextEdit* edit)
{
    // Length is the document's character count minus one, because QTextDocument counts the
    // paragraph separator after the last block.
    return {edit, [edit](const QString& text) { edit->setPlainText(text); },
            [edit](qsizetype position) {
                QTextCursor caret = edit->textCursor();
                caret.setPosition(int(position));
                edit->setTextCursor(caret);
                edit->centerCursor();
            },
            [edit]() { return qsizetype(edit->document()->characterCount() - 1); }, nullptr};
}

double KeyAndPaint(const TSubject& subject, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    return Time([&]() {
        QTest::keyClick(subject.Widget, key, modifiers);
        // repaint() paints at once rather than scheduling a paint, so the timing covers the
        // drawing as well as the key.
        subject.Widget->viewport()->repaint();
    });
}

using TFigures = std::map<QString, double>;

// This order is both the order in which Measure fills the figures and the order of the printed
// rows.
const QStringList Actions = {
    QStringLiteral("first paint"),       QStringLiteral("shown once filled"),      QStringLiteral("type, middle"), QStringLiteral("Page Down, middle"),
    QStringLiteral("Ctrl+End from middle"), QStringLiteral("type, end"),    QStringLiteral("Page Down, end"),
};

TFigures Measure(const TSubject& subject, const QString& text)
{
    QAbstractScrollArea* widget = subject.Widget;
    widget->resize(800, 600);
    widget->show();
    widget->activateWindow();
    widget->setFocus();
    if (!QTest::qWaitForWindowActive(widget))
        qFatal("the window did not become active");
    TFigures figures;
    // The first paint is measured once, not as a median, since setting the text again would not be
    // a first paint.
    figures[Actions[0]] = Time([&]() {
        subject.SetText(text);
        widget->viewport()->repaint();
    });
    const auto atMiddle = [&]() {
        // The middle is recomputed on each call, because each typed character makes the text
        // longer.
        subject.PutCaret(subject.Length() / 2);
        widget->viewport()->repaint();
    };
    // The loader fills the store itself, then has the text shown.
    figures[Actions[1]] = !subject.Reshow ? -1 : Median([&]() {
        return Time([&]() {
            subject.Reshow();
            widget->viewport()->repaint();
        });
    });
    atMiddle();
    // The caret is not put back between repeats, so the seven characters are typed one after
    // another at the same place.
    figures[Actions[2]] = Median([&]() { return KeyAndPaint(subject, Qt::Key_X); });
    figures[Actions[3]] = Median([&]() {
        // Page Down and Ctrl+End move the caret, so it is put back in the middle before each
        // repeat.
        atMiddle();
        return KeyAndPaint(subject, Qt::Key_PageDown);
    });
    figures[Actions[4]] = Median([&]() {
        atMiddle();
        return KeyAndPaint(subject, Qt::Key_End, Qt::ControlModifier);
    });
    subject.PutCaret(subject.Length());
    figures[Actions[5]] = Median([&]() { return KeyAndPaint(subject, Qt::Key_X); });
    figures[Actions[6]] = Median([&]() { return KeyAndPaint(subject, Qt::Key_PageDown); });
    // The widget is hidden so that it does not paint while the next subject is being measured.
    widget->hide();
    return figures;
}

// Types Count characters one by one into an empty widget, a line break after every 60, and
// returns the microseconds per character.
double TypeOneByOne(QAbstractScrollArea* widget, int count)
{
    widget->show();
    widget->activateWindow();
    widget->setFocus();
    if (!QTest::qWaitForWindowActive(widget))
        qFatal("the window did not become active");
    // Both events are built once and sent synchronously, with no repaint in the loop, so the time
    // is for the key handling alone.
    QKeyEvent letter(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QKeyEvent lineBreak(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
    const double ms = Time([&]() {
        for (int i = 1; i <= count; ++i)
            QApplication::sendEvent(widget, i % 61 == 0 ? &lineBreak : &letter);
    });
    widget->hide();
    // Milliseconds times 1000 divided by the event count gives microseconds per character.
    return ms * 1000 / count;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QFont font(QStringLiteral("monospace"));
    font.setStyleHint(QFont::TypeWriter);
    // A monospace font is set for the whole application, so both widgets draw text in the same
    // kind of font.
    QApplication::setFont(font);

    std::printf("building the texts...\n");
    const QString reference = Listing(10 * 1024 * 1024);
    QPlainTextEdit plain;
    // Wrapping is turned off so the reference lays out lines the way the unwrapped text area does.
    plain.setLineWrapMode(QPlainTextEdit::NoWrap);
    const TFigures base = Measure(Subject(&plain), reference);

    const QString listing = Listing(100 * 1024 * 1024);
    TTextArea listingArea;
    const TFigures big = Measure(Subject(&listingArea), listing);
    // The 100 MB text is cleared from the area before the next texts are built.
    listingArea.setPlainText({});

    const QString line = SingleLine(20 * 1024 * 1024);
    TTextArea lineArea;
    const TFigures single = Measure(Subject(&lineArea), line);
    TTextArea wrappedArea;
    // This area holds the same single line, but wrapped to the widget's width, so no horizontal
    // scroll bar is needed.
    wrappedArea.setWordWrap(true);
    wrappedArea.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const TFigures wrapped = Measure(Subject(&wrappedArea), line);

    QPlainTextEdit typedPlain;
    // The two widgets type different counts, but the ratio compares the time per character, so the
    // counts need not match.
    const double plainTyping = TypeOneByOne(&typedPlain, 100000);
    TTextArea typedArea;
    const double areaTyping = TypeOneByOne(&typedArea, 1000000);
    std::printf("\ntyping one by one: plain text edit %.2f us a character (100,000), text area %.2f us a "
                "character (1,000,000; %zu blocks at the end), ratio %.3f\n",
                plainTyping, areaTyping, typedArea.buffer().BlockCount(), areaTyping / plainTyping);

    std::printf("\n%-22s %14s %14s %14s %14s   %s\n", "ms (median of 7)", "plain, 10 MB", "area, 100 MB",
                "area, 20 MB ln", "wrapped 20 MB", "ratios to plain, 10 MB");
    for (const QString& action : Actions) {
        if (base.at(action) < 0) {
            std::printf("%-22s %14s %14.2f %14.2f %14.2f\n", qPrintable(action), "-", big.at(action),
                        single.at(action), wrapped.at(action));
            continue;
        }
        // A floor of 0.001 ms keeps the ratios finite when the reference figure rounds to zero.
        const double ref = std::max(base.at(action), 1e-3);
        std::printf("%-22s %14.2f %14.2f %14.2f %14.2f   %.3f  %.3f  %.3f\n", qPrintable(action), base.at(action),
                    big.at(action), single.at(action), wrapped.at(action), big.at(action) / ref,
                    single.at(action) / ref, wrapped.at(action) / ref);
    }
    return 0;
}
