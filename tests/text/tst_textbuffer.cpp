/*
 * The tests check TTextBuffer against plain QString results: after single replacements, random
 * edit runs with undo and redo, loading in parts, and heavy typing and removal. CompareWithString
 * recomputes text, length, line count, line starts, line texts and LineOf from the expected
 * string. It is called after each change to compare everything at once. TModel mirrors the
 * buffer's undo and redo stacks, so the random run can apply every step to both and compare. Other
 * slots cover the grouping of typing and actions into undo steps, marks that follow edits, the
 * longest line, and block sizes.
 */
#include "TextBuffer.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

// The plain model the buffer must agree with: one string edited in place, with the edits kept
// as (position, removed, inserted) for undo and redo.
struct TModel {
    // Undoing an edit puts Removed back over Inserted at Position. Redoing it does the reverse.
    struct TEdit {
        qsizetype Position;
        QString Removed;
        QString Inserted;
    };
    QString Text;
    std::vector<TEdit> Done;
    std::vector<TEdit> Undone;

    // The removed text is recorded before the string changes. Clearing Undone mirrors the buffer's
    // rule that a new edit drops what was undone.
    void Replace(qsizetype position, qsizetype length, const QString& inserted)
    {
        Done.push_back({position, Text.mid(position, length), inserted});
        Undone.clear();
        Text.replace(position, length, inserted);
    }
    // Undo and Redo assume a non-empty stack; the random run calls them only after the buffer's
    // CanUndo or CanRedo.
    void Undo()
    {
        const TEdit edit = Done.back();
        Done.pop_back();
        Text.replace(edit.Position, edit.Inserted.size(), edit.Removed);
        Undone.push_back(edit);
    }
    void Redo()
    {
        const TEdit edit = Undone.back();
        Undone.pop_back();
        Text.replace(edit.Position, edit.Removed.size(), edit.Inserted);
        Done.push_back(edit);
    }
};

// Checks everything the buffer tells about its text against the string.
void CompareWithString(const TTextBuffer& buffer, const QString& text)
{
    QCOMPARE(buffer.ToString(), text);
    QCOMPARE(buffer.Length(), text.size());
    // Lines are split on "\n" only, so a "\r" stays part of its line's text.
    const QStringList lines = text.split(QLatin1Char('\n'));
    QCOMPARE(buffer.LineCount(), lines.size());
    qsizetype start = 0;
    for (qsizetype line = 0; line < lines.size(); ++line) {
        QCOMPARE(buffer.LineStart(line), start);
        QCOMPARE(buffer.LineText(line), lines[line]);
        QCOMPARE(buffer.LineOf(start), line);
        QCOMPARE(buffer.LineOf(start + lines[line].size()), line);
        start += lines[line].size() + 1;
    }
}

// Each copy fills "%1" with its index, so Repeated("%1\n", 3) gives "0\n1\n2\n".
QString Repeated(const QString& line, int times)
{
    QString text;
    for (int i = 0; i < times; ++i)
        text += line.arg(i);
    return text;
}

// A text of many blocks, with line breaks at irregular places.
QString LongText()
{
    // The index grows by digits across the 12000 lines, so line lengths vary. The breaks therefore
    // fall at irregular offsets.
    return Repeated(QStringLiteral("line %1 mov ax, bx ; \u20AC\r\n"), 12000).replace(QLatin1Char('\r'), QString());
}

} // namespace

class TTextBufferTest : public QObject {
    Q_OBJECT

private slots:
    void editsAgreeWithAString_data();
    void editsAgreeWithAString();
    void typingJoinsOneUndoStep();
    void loadingInPartsEqualsSettingWhole();
    void longestLineGrowsWithEdits();
    void randomEditsWithUndoAndRedo();
    void marksFollowEdits_data();
    void marksFollowEdits();
    void actionsAreOneStep();
    void blocksStayBalanced_data();
    void blocksStayBalanced();
};

void TTextBufferTest::editsAgreeWithAString_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("position");
    QTest::addColumn<qsizetype>("length");
    QTest::addColumn<QString>("inserted");

    const QString small = QStringLiteral("first\nsecond\r\nthird\n");
    const QString wide = QString::fromUtf8("a\xF0\x9F\x98\x80" "b\n\xE2\x82\xAC\n");
    const QString longText = LongText();
    QTest::newRow("insert at start") << small << qsizetype(0) << qsizetype(0) << QStringLiteral("x\n");
    QTest::newRow("insert in the middle") << small << qsizetype(8) << qsizetype(0) << QStringLiteral("yy");
    QTest::newRow("insert at end") << small << small.size() << qsizetype(0) << QStringLiteral("\nend");
    QTest::newRow("delete a line break") << small << qsizetype(5) << qsizetype(1) << QString();
    // In small, "second\r\n" puts "\r" at 12 and "\n" at 13. One row removes the CR, and the other
    // inserts between the CR and the LF.
    QTest::newRow("delete between CR and LF") << small << qsizetype(12) << qsizetype(1) << QString();
    QTest::newRow("insert between CR and LF") << small << qsizetype(13) << qsizetype(0) << QStringLiteral("\n");
    QTest::newRow("replace everything") << small << qsizetype(0) << small.size() << QStringLiteral("new");
    QTest::newRow("delete everything") << small << qsizetype(0) << small.size() << QString();
    // These rows take indices 1 and 2 of wide to be the two halves of a surrogate pair.
    QTest::newRow("replace a surrogate pair") << wide << qsizetype(1) << qsizetype(2) << QStringLiteral("\u00E9");
    QTest::newRow("insert between a pair's halves") << wide << qsizetype(2) << qsizetype(0) << QStringLiteral("|");
    QTest::newRow("delete across blocks") << longText << qsizetype(60000) << qsizetype(140000) << QString();
    QTest::newRow("replace across blocks") << longText << qsizetype(65530) << qsizetype(20) << QStringLiteral("\n\n");
    QTest::newRow("insert at a block boundary") << longText << qsizetype(65536) << qsizetype(0) << QStringLiteral("ab\ncd");
    QTest::newRow("insert a text larger than a block")
        << longText << qsizetype(1000) << qsizetype(0) << Repeated(QStringLiteral("%1\n"), 50000);
    QTest::newRow("delete all but the ends") << longText << qsizetype(1) << longText.size() - 2 << QString();
}

void TTextBufferTest::editsAgreeWithAString()
{
    QFETCH(QString, text);
    QFETCH(qsizetype, position);
    QFETCH(qsizetype, length);
    QFETCH(QString, inserted);

    TTextBuffer buffer;
    buffer.SetText(text);
    buffer.Replace(position, length, inserted);
    QString expected = text;
    expected.replace(position, length, inserted);
    CompareWithString(buffer, expected);

    QVERIFY(buffer.CanUndo());
    const TTextBuffer::TChange undone = buffer.Undo();
    CompareWithString(buffer, text);
    // Undo reports the edited place with its original length. For "delete a line break" that is
    // Position 5 and Length 1, and redo then reports Length 0.
    QCOMPARE(undone.Position, position);
    QCOMPARE(undone.Length, length);
    QVERIFY(buffer.CanRedo());
    const TTextBuffer::TChange redone = buffer.Redo();
    CompareWithString(buffer, expected);
    QCOMPARE(redone.Length, inserted.size());
    QVERIFY(!buffer.CanRedo());
}

void TTextBufferTest::typingJoinsOneUndoStep()
{
    TTextBuffer buffer;
    buffer.SetText(QStringLiteral("ab"));
    // Typed inserts that follow on directly join one step, so "x" at 1 and "y" at 2 are undone
    // together. EndTyping closes that step, and "z" becomes a step of its own.
    buffer.Insert(1, QStringLiteral("x"), true);
    buffer.Insert(2, QStringLiteral("y"), true);
    buffer.EndTyping();
    buffer.Insert(3, QStringLiteral("z"), true);
    QCOMPARE(buffer.ToString(), QStringLiteral("axyzb"));
    buffer.Undo();
    QCOMPARE(buffer.ToString(), QStringLiteral("axyb"));
    buffer.Undo();
    QCOMPARE(buffer.ToString(), QStringLiteral("ab"));
    QVERIFY(!buffer.CanUndo());
    // Typing somewhere else starts a step of its own.
    buffer.Insert(0, QStringLiteral("1"), true);
    buffer.Insert(3, QStringLiteral("2"), true);
    buffer.Undo();
    QCOMPARE(buffer.ToString(), QStringLiteral("1ab"));
    // A new edit drops what was undone.
    buffer.Remove(0, 1);
    QVERIFY(!buffer.CanRedo());
}

void TTextBufferTest::loadingInPartsEqualsSettingWhole()
{
    const QString text = LongText();
    TTextBuffer parts;
    // The 7777-character pieces cut lines at arbitrary places. Appending them records no undo
    // step.
    for (qsizetype from = 0; from < text.size(); from += 7777)
        parts.Append(QStringView(text).mid(from, 7777));
    CompareWithString(parts, text);
    QVERIFY(!parts.CanUndo());
    QString visited;
    // ForEachBlock visits blocks in text order, so concatenating them rebuilds the text.
    parts.ForEachBlock([&visited](QStringView block) { visited += block; });
    QCOMPARE(visited, text);
}

void TTextBufferTest::longestLineGrowsWithEdits()
{
    TTextBuffer buffer;
    buffer.SetText(QStringLiteral("ab\nabcd\nabc"));
    QCOMPARE(buffer.LongestLine(), 4);
    // Position 10 is before the last "c", so the line becomes "abxyzc" with 6 characters.
    buffer.Insert(10, QStringLiteral("xyz"));
    QCOMPARE(buffer.LongestLine(), 6);
    // Removing the first break joins "ab" and "abcd" into 6 characters, so the longest line stays
    // 6.
    buffer.Remove(2, 1);
    QCOMPARE(buffer.LongestLine(), 6);
    // Empty text still counts one line, of length 0.
    buffer.SetText(QString());
    QCOMPARE(buffer.LongestLine(), 0);
    QCOMPARE(buffer.LineCount(), 1);
}

void TTextBufferTest::randomEditsWithUndoAndRedo()
{
    QRandomGenerator random(20261213);
    const QString pieces[] = {QStringLiteral("a"), QStringLiteral("\n"), QStringLiteral("\r\n"),
                              QStringLiteral("mov ax, 1\n"), QString::fromUtf8("\xE2\x82\xAC"),
                              QString::fromUtf8("\xF0\x9F\x98\x80"), Repeated(QStringLiteral("%1;\n"), 3000)};
    TTextBuffer buffer;
    // The model starts from the first 150000 characters, with empty undo and redo stacks.
    TModel model{LongText().left(150000), {}};
    buffer.SetText(model.Text);
    for (int edit = 0; edit < 100000; ++edit) {
        // Kind 0 undoes, kind 1 redoes, and kind 2 may remove up to 69999 characters. Kinds 2 to 5
        // insert a piece, and kinds 6 to 9 only remove.
        const quint32 kind = random.bounded(10);
        if (kind == 0 && buffer.CanUndo()) {
            buffer.Undo();
            model.Undo();
        } else if (kind == 1 && buffer.CanRedo()) {
            buffer.Redo();
            model.Redo();
        } else {
            const qsizetype position = random.bounded(model.Text.size() + 1);
            const qsizetype length =
                std::min<qsizetype>(random.bounded(kind == 2 ? 70000 : 8), model.Text.size() - position);
            const QString inserted = kind < 6 ? pieces[random.bounded(int(std::size(pieces)))] : QString();
            // An edit that neither removes nor inserts is skipped, so buffer and model keep the
            // same number of undo steps.
            if (length == 0 && inserted.isEmpty())
                continue;
            buffer.Replace(position, length, inserted);
            model.Replace(position, length, inserted);
        }
        // The full comparison runs every 997th edit and at the end. Other edits check only the
        // length.
        if (edit % 997 == 0)
            CompareWithString(buffer, model.Text);
        else
            QCOMPARE(buffer.Length(), model.Text.size());
    }
    CompareWithString(buffer, model.Text);
}

void TTextBufferTest::marksFollowEdits_data()
{
    QTest::addColumn<qsizetype>("mark");
    QTest::addColumn<bool>("leansForward");
    QTest::addColumn<qsizetype>("position");
    QTest::addColumn<qsizetype>("length");
    QTest::addColumn<QString>("inserted");
    QTest::addColumn<qsizetype>("moved");

    // Each row is an edit of "mov ax, 1\n" (10 characters) with a mark at 5 unless stated. "moved"
    // is where the mark ends up.
    QTest::newRow("insert before") << qsizetype(5) << true << qsizetype(2) << qsizetype(0) << "abc" << qsizetype(8);
    QTest::newRow("insert after") << qsizetype(5) << true << qsizetype(6) << qsizetype(0) << "abc" << qsizetype(5);
    QTest::newRow("insert at, leaning forward") << qsizetype(5) << true << qsizetype(5) << qsizetype(0) << "abc"
                                                << qsizetype(8);
    QTest::newRow("insert at, leaning back") << qsizetype(5) << false << qsizetype(5) << qsizetype(0) << "abc"
                                             << qsizetype(5);
    QTest::newRow("remove before") << qsizetype(5) << true << qsizetype(1) << qsizetype(2) << "" << qsizetype(3);
    // A mark inside a removed or replaced range goes to that range's start, here 3. "replace just
    // before" moves the mark by the net growth: 5 - 2 + 3 = 6.
    QTest::newRow("remove around") << qsizetype(5) << true << qsizetype(3) << qsizetype(4) << "" << qsizetype(3);
    QTest::newRow("remove up to it") << qsizetype(5) << true << qsizetype(3) << qsizetype(2) << "" << qsizetype(3);
    QTest::newRow("replace around") << qsizetype(5) << true << qsizetype(3) << qsizetype(4) << "xy" << qsizetype(3);
    QTest::newRow("replace just before") << qsizetype(5) << true << qsizetype(3) << qsizetype(2) << "xyz"
                                         << qsizetype(6);
    // Replacing all 10 characters, final break included, with "x" leaves a mark at the old end at
    // 1, the end of the new text.
    QTest::newRow("the line break at the end goes") << qsizetype(10) << false << qsizetype(0) << qsizetype(10) << "x"
                                                    << qsizetype(1);
}

void TTextBufferTest::marksFollowEdits()
{
    QFETCH(qsizetype, mark);
    QFETCH(bool, leansForward);
    QFETCH(qsizetype, position);
    QFETCH(qsizetype, length);
    QFETCH(QString, inserted);
    QFETCH(qsizetype, moved);
    TTextBuffer buffer;
    buffer.SetText(QStringLiteral("mov ax, 1\n"));
    TTextMark at(buffer, leansForward);
    at = mark;
    buffer.Replace(position, length, inserted);
    QCOMPARE(qsizetype(at), moved);
    // Undoing the edit brings every mark back within the text.
    buffer.Undo();
    QVERIFY(at >= 0 && at <= buffer.Length());
}

void TTextBufferTest::actionsAreOneStep()
{
    TTextBuffer buffer;
    buffer.SetText(QStringLiteral("first second third"));
    buffer.BeginAction();
    buffer.Remove(0, 6);
    // Actions nest, and only the outer EndAction closes the step, so one undo takes back both the
    // removal and the typing.
    buffer.BeginAction();
    buffer.Insert(12, QStringLiteral("first "), true);
    buffer.Insert(18, QStringLiteral("!"), true);
    buffer.EndAction();
    buffer.EndAction();
    QCOMPARE(buffer.ToString(), QStringLiteral("second thirdfirst !"));
    const TTextBuffer::TChange undone = buffer.Undo();
    QCOMPARE(buffer.ToString(), QStringLiteral("first second third"));
    // The undone change is reported at position 0 with length 6, the span of "first " restored
    // there.
    QCOMPARE(undone.Position, 0);
    QCOMPARE(undone.Length, 6);
    QVERIFY(!buffer.CanUndo());
    buffer.Redo();
    QCOMPARE(buffer.ToString(), QStringLiteral("second thirdfirst !"));
    // Typing after an action starts a step of its own.
    buffer.Insert(19, QStringLiteral("?"), true);
    buffer.Undo();
    QCOMPARE(buffer.ToString(), QStringLiteral("second thirdfirst !"));
}

void TTextBufferTest::blocksStayBalanced_data()
{
    QTest::addColumn<bool>("atTheEnd");
    QTest::newRow("typing on at the end") << true;
    QTest::newRow("typing at the start") << false;
}

// Typed a character at a time, then removed again: no block is left small beside others.
void TTextBufferTest::blocksStayBalanced()
{
    QFETCH(bool, atTheEnd);
    TTextBuffer buffer;
    QString model;
    for (int i = 0; i < 150000; ++i) {
        // Every 61st character typed is a line break.
        const QChar typed = i % 61 == 60 ? QLatin1Char('\n') : QChar(u'a' + i % 26);
        buffer.Insert(atTheEnd ? buffer.Length() : 0, QStringView(&typed, 1), true);
        model += typed;
    }
    if (!atTheEnd)
        std::reverse(model.begin(), model.end());
    const auto smallestBlock = [&buffer]() {
        qsizetype smallest = buffer.Length();
        buffer.ForEachBlock([&smallest](QStringView block) { smallest = std::min(smallest, block.size()); });
        return smallest;
    };
    QVERIFY(buffer.BlockCount() >= 2);
    // After growing one character at a time, no block may be under 32768 characters.
    QVERIFY2(smallestBlock() >= 32768, qPrintable(QString::number(smallestBlock())));
    for (int i = 0; i < 100; ++i) {
        // Removals are spread by a step of 7919; for example, i = 1 removes at 7919. Keeping at
        // within Length - 1000 leaves room for all 1000 characters, and 100 removals take out
        // 100000 characters.
        const qsizetype at = (i * 7919) % (buffer.Length() - 1000);
        buffer.Remove(at, 1000);
        model.remove(at, 1000);
    }
    QVERIFY(buffer.BlockCount() == 1 || smallestBlock() >= 32768);
    CompareWithString(buffer, model);
}

QTEST_GUILESS_MAIN(TTextBufferTest)
#include "tst_textbuffer.moc"
