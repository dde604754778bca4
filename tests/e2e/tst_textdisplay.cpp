#include "ScreenInk.h"
#include "TestSupport.h"
#include "XDriver.h"

#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using ScreenInk::TBlockRow;

namespace {

const QString Block = QStringLiteral("\u2588");
// The text area keeps this much white between its edges and the text.
constexpr int Margin = 4;
// How far an edge read off the screen may lie from where it belongs: the text's own edges are
// smoothed over a pixel, and the caret may stand beside them.
constexpr int Slack = 3;
// Opening and laying out, more so of a large file on a busy machine, takes its time.
constexpr int Patience = 120000;

QByteArray Blocks(int count)
{
    return Block.repeated(count).toUtf8();
}

// Assembler source lines, about 64 KB of them: letters and digits, no blocks.
QByteArray SourceChunk()
{
    QByteArray chunk;
    for (int line = 0; chunk.size() < 64 * 1024; ++line)
        chunk += "next" + QByteArray::number(line) + ":  mov     ax, [bx+si+" + QByteArray::number(line % 90)
                 + "]\n        add     dx, ax\n        loop    next" + QByteArray::number(line) + "\n";
    return chunk;
}

// The font the settings give the editor, in which the tests measure a block.
QFont EditorFont()
{
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPointSize(10);
    return font;
}

// Each run of blocks in Rows as the number of characters it spans, row after row.
QList<int> RunLengths(const QList<TBlockRow>& rows)
{
    const double width = QFontMetricsF(EditorFont()).horizontalAdvance(Block);
    QList<int> lengths;
    for (const TBlockRow& row : rows) {
        for (const ScreenInk::TRun& run : row.Runs)
            lengths.append(ScreenInk::Characters(run.Width(), width));
    }
    return lengths;
}

} // namespace

// The real workbench opens the file named on its command line in an editor window, tiled to
// fill the workbench; what the editor's text area shows is read off the screen as rows of
// solid blocks.
class TestTextDisplay : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void largeFileShowsItsFirstLineThenItsLastLine();
    void alignedLinesShareTheirEdge_data();
    void alignedLinesShareTheirEdge();
    void wordWrapShowsEveryWordOfALongLineOnRows();
    void wrappedSelectAllAtTheEndTypedAndSaved();

private:
    QString WriteFile(const QString& name, const QByteArray& content);
    void StartEditing(const QString& path);
    void ChooseMenuItem(const QString& menuKey, const QString& itemKey);
    QList<TBlockRow> BlockRowsOnPaper(QRect* paper = nullptr);

    QTemporaryDir config_;
    QTemporaryDir work_;
    QProcess norvel_;
    QString window_;
};

void TestTextDisplay::initTestCase()
{
    QVERIFY(config_.isValid() && work_.isValid());
    QFile ini(config_.filePath(QStringLiteral("Norvel.ini")));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[Position]\nLeft=0\nTop=0\n[Font]\nName=" + EditorFont().family().toUtf8()
              + "\nSize=" + QByteArray::number(EditorFont().pointSize()) + "\n");
}

void TestTextDisplay::cleanup()
{
    norvel_.kill();
    norvel_.waitForFinished();
}

QString TestTextDisplay::WriteFile(const QString& name, const QByteArray& content)
{
    QFile file(work_.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return QString();
    return file.fileName();
}

// Starts the workbench on Path, waits for the file's blocks to show and tiles its window.
void TestTextDisplay::StartEditing(const QString& path)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config_.path());
    norvel_.setProcessEnvironment(environment);
    norvel_.setWorkingDirectory(work_.path());
    norvel_.start(QStringLiteral(NORVEL_BINARY), {path});
    QVERIFY(norvel_.waitForStarted());
    window_ = XDriver::WaitForWindow(QStringLiteral("^Norvel$"));
    QVERIFY2(!window_.isEmpty(), "no window titled Norvel appeared");

    QRect opened;
    QTRY_VERIFY_WITH_TIMEOUT(!BlockRowsOnPaper(&opened).isEmpty(), Patience);
    ChooseMenuItem(QStringLiteral("alt+w"), QStringLiteral("t"));
    QRect tiled;
    QTRY_VERIFY_WITH_TIMEOUT(!BlockRowsOnPaper(&tiled).isEmpty() && tiled.width() > opened.width()
                                 && tiled.height() > opened.height(),
                             Patience);
}

// Opens a menu of the menu bar from the keyboard and, once it shows, chooses an item by its key.
void TestTextDisplay::ChooseMenuItem(const QString& menuKey, const QString& itemKey)
{
    XDriver::Keys(window_, {menuKey});
    QTRY_VERIFY_WITH_TIMEOUT(XDriver::MenuShows(window_), Patience);
    XDriver::Run({QStringLiteral("key"), itemKey});
    QTRY_VERIFY_WITH_TIMEOUT(!XDriver::MenuShows(window_), Patience);
}

QList<TBlockRow> TestTextDisplay::BlockRowsOnPaper(QRect* paper)
{
    const QImage shot = ScreenInk::Shot(window_);
    const QRect found = ScreenInk::Paper(shot);
    if (paper)
        *paper = found;
    return found.isEmpty() ? QList<TBlockRow>() : ScreenInk::BlockRows(shot, found);
}

// About 100 MB of source between a first and a last line of blocks: the first line shows at
// the top once the file is open, the last one after Ctrl+End.
void TestTextDisplay::largeFileShowsItsFirstLineThenItsLastLine()
{
    constexpr int FirstBlocks = 7;
    constexpr int LastBlocks = 13;
    const QString path = work_.filePath(QStringLiteral("large.asm"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(Blocks(FirstBlocks) + "\n");
        const QByteArray chunk = SourceChunk();
        for (qint64 written = 0; written < 100'000'000; written += chunk.size())
            QVERIFY(file.write(chunk) == chunk.size());
        file.write(Blocks(LastBlocks));
    }
    StartEditing(path);
    if (QTest::currentTestFailed())
        return;

    QRect paper;
    const QList<TBlockRow> opened = BlockRowsOnPaper(&paper);
    QCOMPARE(RunLengths(opened), QList<int>{FirstBlocks});
    QVERIFY2(opened.first().Top - paper.top() <= Margin + 1, "the first line is not the top row");

    XDriver::Click(window_, paper.center());
    XDriver::Keys(window_, {QStringLiteral("ctrl+End")});
    QTRY_COMPARE_WITH_TIMEOUT(RunLengths(BlockRowsOnPaper()), QList<int>{LastBlocks}, Patience);
}

enum class TEdge { Left, Right, Centre };
Q_DECLARE_METATYPE(TEdge)

void TestTextDisplay::alignedLinesShareTheirEdge_data()
{
    QTest::addColumn<QStringList>("itemKeys");
    QTest::addColumn<TEdge>("edge");
    QTest::newRow("as opened") << QStringList() << TEdge::Left;
    QTest::newRow("right") << QStringList{QStringLiteral("r")} << TEdge::Right;
    QTest::newRow("centre") << QStringList{QStringLiteral("c")} << TEdge::Centre;
    QTest::newRow("left after right") << QStringList{QStringLiteral("r"), QStringLiteral("l")} << TEdge::Left;
}

// Lines of blocks of different lengths, aligned from the Character menu: each line's ink meets
// the aligned edge of the text area, inside its margin.
void TestTextDisplay::alignedLinesShareTheirEdge()
{
    QFETCH(QStringList, itemKeys);
    QFETCH(TEdge, edge);
    const QList<int> lengths{4, 11, 7, 15, 2};
    QByteArray text;
    for (int length : lengths)
        text += Blocks(length) + "\n";
    StartEditing(WriteFile(QStringLiteral("aligned.txt"), text));
    if (QTest::currentTestFailed())
        return;
    for (const QString& key : itemKeys) {
        ChooseMenuItem(QStringLiteral("alt+c"), key);
        if (QTest::currentTestFailed())
            return;
    }

    // Each line as its length and how far its edge lies from where it belongs, within the slack
    // counted as none.
    const auto linesShown = [this, edge] {
        QRect paper;
        const QList<TBlockRow> rows = BlockRowsOnPaper(&paper);
        QStringList lines;
        for (const TBlockRow& row : rows) {
            const int shown = edge == TEdge::Left    ? row.Left() - paper.left()
                              : edge == TEdge::Right ? paper.right() - row.Right()
                                                     : (row.Left() + row.Right()) / 2 - paper.center().x();
            const int wanted = edge == TEdge::Centre ? 0 : Margin;
            const int off = std::abs(shown - wanted) <= Slack ? 0 : shown - wanted;
            lines.append(QStringLiteral("%1 off by %2").arg(RunLengths({row}).constFirst()).arg(off));
        }
        return lines;
    };
    QStringList expected;
    for (int length : lengths)
        expected.append(QStringLiteral("%1 off by 0").arg(length));
    QTRY_COMPARE_WITH_TIMEOUT(linesShown(), expected, Patience);
}

// A line of words of blocks, longer than the window is wide: on one row, cut at the window's
// edge, until WordWrap shows all of its words, in order, on rows within the text area, the
// horizontal scroll bar gone.
void TestTextDisplay::wordWrapShowsEveryWordOfALongLineOnRows()
{
    const QList<int> pattern{5, 2, 7, 1, 4, 3, 6};
    QList<int> words;
    QByteArrayList line;
    for (int i = 0; i < 40; ++i) {
        words.append(pattern[i % pattern.size()]);
        line.append(Blocks(words.constLast()));
    }
    StartEditing(WriteFile(QStringLiteral("long.txt"), line.join(' ') + "\n"));
    if (QTest::currentTestFailed())
        return;

    QRect unwrappedPaper;
    const QList<TBlockRow> unwrapped = BlockRowsOnPaper(&unwrappedPaper);
    QCOMPARE(unwrapped.size(), 1);
    const QList<int> cut = RunLengths(unwrapped);
    QVERIFY2(cut.size() < words.size(), "the whole line fits the window");
    QCOMPARE(cut.mid(0, cut.size() - 1), words.mid(0, cut.size() - 1));

    ChooseMenuItem(QStringLiteral("alt+c"), QStringLiteral("w"));
    if (QTest::currentTestFailed())
        return;
    QRect paper;
    QTRY_VERIFY_WITH_TIMEOUT(BlockRowsOnPaper(&paper).size() > 1 && paper.height() > unwrappedPaper.height(),
                             Patience);
    QTRY_COMPARE_WITH_TIMEOUT(RunLengths(BlockRowsOnPaper()), words, Patience);
    for (const TBlockRow& row : BlockRowsOnPaper(&paper))
        QVERIFY2(paper.right() - row.Right() >= Margin - 1, "a row's ink reaches the right edge");
}

// The view's top row stood on a line that the typed replacement took away.
void TestTextDisplay::wrappedSelectAllAtTheEndTypedAndSaved()
{
    QByteArrayList lines;
    for (int i = 0; i < 300; ++i)
        lines.append(Blocks(1 + i % 7));
    const QString path = WriteFile(QStringLiteral("wrapped.txt"), lines.join("\r\n") + "\r\n");
    StartEditing(path);
    if (QTest::currentTestFailed())
        return;
    ChooseMenuItem(QStringLiteral("alt+c"), QStringLiteral("w"));
    if (QTest::currentTestFailed())
        return;
    QRect paper;
    QTRY_VERIFY_WITH_TIMEOUT(!BlockRowsOnPaper(&paper).isEmpty(), Patience);
    XDriver::Click(window_, paper.center());
    XDriver::Keys(window_, {QStringLiteral("ctrl+End"), QStringLiteral("ctrl+a")});
    XDriver::Type(window_, QStringLiteral("x"));
    XDriver::Keys(window_, {QStringLiteral("ctrl+s")});
    QTRY_COMPARE_WITH_TIMEOUT(ReadFile(path), QByteArray("x"), Patience);
    QCOMPARE(norvel_.state(), QProcess::Running);
}

QTEST_MAIN(TestTextDisplay)
#include "tst_textdisplay.moc"
