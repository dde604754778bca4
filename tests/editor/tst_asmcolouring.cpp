/*
 * Checks the assembler line colourer. The checks cover the spans ColourAsmLine gives each
 * character for NASM, MASM, TASM and GAS lines, and the block-comment state carried from one line
 * into the next. They also cover the places ColourAsmStretch records, from which colouring after
 * an edit resumes and which it meets again beyond the edit. Marks turns spans into one letter a
 * character, so each expectation lines up under its source text. The stretch tests colour a line
 * once to collect places, edit it, and resume from the last place unaffected by the edit. They
 * then compare the result with a fresh colouring of both lines.
 */
#include "AsmColouring.h"

#include <QTest>

namespace {

// The spans drawn under the line, one letter a character: c comment, s string, n number,
// m mnemonic, r register, d directive, l label, blank for plain text.
QString Marks(const TAsmLineColours& colours, qsizetype length)
{
    // Letters are picked by int(span.Colour), so their order must follow the colour enum's order.
    // A later span overwrites an earlier one, and characters in no span stay blank.
    static const char letters[] = "csnmrdl";
    QString marks(length, QLatin1Char(' '));
    for (const TAsmSpan& span : colours.Spans)
        for (qsizetype i = span.Start; i < span.Start + span.Length; ++i)
            marks[i] = QLatin1Char(letters[int(span.Colour)]);
    return marks;
}

// Moves all three positions of a place by the same amount, to carry places between the edited line
// and a slice of it.
TAsmResume Shifted(TAsmResume place, qsizetype by)
{
    place.At += by;
    place.Reach += by;
    place.CommentStart += by;
    return place;
}

} // namespace

// Declared so that block states can serve as test-data columns.
Q_DECLARE_METATYPE(TAsmBlockState)

class TAsmColouringTest : public QObject {
    Q_OBJECT

private slots:
    void line_data();
    void line();
    void blockComments_data();
    void blockComments();
    void placesBeyondAnEditAreMet_data();
    void placesBeyondAnEditAreMet();
    void placesAfterAnUnclosedQuoteReadToTheEnd();
};

void TAsmColouringTest::line_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("marks");
    // NASM
    QTest::newRow("instruction") << "    mov ax, bx" << "    mmm rr  rr";
    QTest::newRow("capitals") << "\tMOV EAX, 1" << " mmm rrr  n";
    QTest::newRow("comment holding mov") << "nop ; mov ax, 1" << "mmm ccccccccccc";
    QTest::newRow("string holding mov") << "db \"mov ax\", 0" << "dd ssssssss  n";
    QTest::newRow("quote holding a semicolon") << "db 'a;b', 10 ; end" << "dd sssss  nn ccccc";
    QTest::newRow("backquote escapes") << "db `a\\`;`, 0" << "dd ssssss  n";
    QTest::newRow("unclosed string runs on") << "db \"abc ; x" << "dd ssssssss";
    QTest::newRow("label with colon") << "start: mov ah, 9" << "llllll mmm rr  n";
    QTest::newRow("local label") << ".loop: dec cx" << "llllll mmm rr";
    QTest::newRow("label named like a register") << "$eax: mov eax, 1" << "lllll mmm rrr  n";
    QTest::newRow("register marked as a name") << "mov $eax, 1" << "mmm       n";
    QTest::newRow("label before data") << "msg db 'Hi$'" << "lll dd sssss";
    QTest::newRow("nasm directives") << "section .text" << "ddddddd ddddd";
    QTest::newRow("preprocessor") << "%define COUNT 10" << "ddddddd       nn";
    QTest::newRow("segment override") << "mov al, [es:di]" << "mmm rr   rr rr ";
    QTest::newRow("prefix then mnemonic") << "rep movsb" << "mmm mmmmm";
    QTest::newRow("jump to a name") << "jmp short done" << "mmm ddddd     ";
    QTest::newRow("current position") << "jmp $" << "mmm  ";
    // Numbers in every radix form
    QTest::newRow("0x1F") << "mov al, 0x1F" << "mmm rr  nnnn";
    QTest::newRow("1Fh") << "mov al, 1Fh" << "mmm rr  nnn";
    QTest::newRow("0FFh") << "mov al, 0FFh" << "mmm rr  nnnn";
    QTest::newRow("$1F") << "mov al, $1F" << "mmm rr  nnn";
    QTest::newRow("1_000") << "mov ax, 1_000" << "mmm rr  nnnnn";
    QTest::newRow("0h1F") << "mov al, 0h1F" << "mmm rr  nnnn";
    QTest::newRow("binary suffix") << "mov al, 1010b" << "mmm rr  nnnnn";
    QTest::newRow("binary prefix") << "mov al, 0b1010" << "mmm rr  nnnnnn";
    QTest::newRow("binary y") << "mov al, 0y1010" << "mmm rr  nnnnnn";
    QTest::newRow("octal q") << "mov al, 17q" << "mmm rr  nnn";
    QTest::newRow("octal o") << "mov al, 0o17" << "mmm rr  nnnn";
    QTest::newRow("decimal d") << "mov al, 99d" << "mmm rr  nnn";
    QTest::newRow("decimal prefix") << "mov al, 0d99" << "mmm rr  nnnn";
    QTest::newRow("float") << "dq 1.5e-3" << "dd nnnnnn";
    QTest::newRow("hex float") << "dq 0x1.8p3" << "dd nnnnnnn";
    // "1Fx" fits no radix form, so none of it is marked as a number.
    QTest::newRow("not a number") << "mov al, 1Fx" << "mmm rr     ";
    QTest::newRow("name with digits") << "call print2" << "mmmm       ";
    // MASM and TASM
    QTest::newRow("masm model") << ".model small" << "dddddd      ";
    QTest::newRow("masm proc") << "main proc near" << "llll dddd dddd";
    QTest::newRow("masm ptr") << "mov word ptr [bx], 0" << "mmm dddd ddd  rr   n";
    QTest::newRow("masm doubled quote") << "db 'it''s', 0" << "dd sssssss  n";
    QTest::newRow("tasm ideal") << "IDEAL" << "ddddd";
    QTest::newRow("masm x87 register") << "fld st(1)" << "mmm rr n ";
    QTest::newRow("masm double colon label") << "here:: ret" << "llllll mmm";
    // GAS
    QTest::newRow("gas registers") << "movl $1, %eax" << "mmmm nn  rrrr";
    QTest::newRow("gas hex immediate") << "movb $0x1F, %al" << "mmmm nnnnn  rrr";
    QTest::newRow("gas hash comment") << "int $0x80 # call" << "mmm nnnnn cccccc";
    QTest::newRow("gas slash comment") << "ret // done" << "mmm ccccccc";
    QTest::newRow("gas directive") << ".globl _start" << "dddddd       ";
    QTest::newRow("gas string") << ".asciz \"a\\\"b\"" << "dddddd ssssss";
    QTest::newRow("gas character") << "movb $'a, %al" << "mmmm  ss  rrr";
    QTest::newRow("gas one-line block comment") << "nop /* mov */ ret" << "mmm ccccccccc mmm";
    QTest::newRow("gas size suffix only first") << "pushq %rbp" << "mmmmm rrrr";
}

void TAsmColouringTest::line()
{
    QFETCH(QString, line);
    QFETCH(QString, marks);
    // Guards the table itself: a marks string shorter or longer than its line would hide a
    // mistake.
    QCOMPARE(marks.size(), line.size());
    const TAsmLineColours colours = ColourAsmLine(line);
    QCOMPARE(Marks(colours, line.size()), marks);
    // A line coloured from the default state must end in the default state, leaving no comment
    // open.
    QCOMPARE(colours.End, TAsmBlockState());
}

void TAsmColouringTest::blockComments_data()
{
    using TKind = TAsmBlockState::TKind;
    QTest::addColumn<QString>("line");
    QTest::addColumn<TAsmBlockState>("start");
    QTest::addColumn<QString>("marks");
    QTest::addColumn<TAsmBlockState>("end");
    const TAsmBlockState none;
    // A slashed comment carries no delimiter (0); a MASM comment keeps the character that will
    // close it.
    const TAsmBlockState slashed{TKind::Slashed, 0};
    const TAsmBlockState tilde{TKind::Delimited, u'~'};
    QTest::newRow("slashed opens") << "mov ax, 1 /* a" << none << "mmm rr  n cccc" << slashed;
    QTest::newRow("slashed goes on") << "mov ax, 1" << slashed << "ccccccccc" << slashed;
    QTest::newRow("slashed closes") << "x */ mov ax, 1" << slashed << "cccc mmm rr  n" << none;
    QTest::newRow("slashed in a string") << "db \"/*\"" << none << "dd ssss" << none;
    QTest::newRow("slash star slash") << "/*/ mov" << none << "ccccccc" << slashed;
    QTest::newRow("masm comment opens") << "comment ~ start" << none << "ddddddd ccccccc" << tilde;
    QTest::newRow("masm comment goes on") << "mov ax, 1" << tilde << "ccccccccc" << tilde;
    // The line holding the closing delimiter is comment to its end, yet the next line starts
    // plain.
    QTest::newRow("masm comment closes") << "end ~ rest" << tilde << "cccccccccc" << none;
    // The delimiter is the first character after COMMENT, here "!"; closing on the same line ends
    // in the default state.
    QTest::newRow("masm comment on one line") << "COMMENT ! one ! line" << none << "ddddddd cccccccccccc" << none;
    // With a colon, "comment" is a label and opens nothing.
    QTest::newRow("comment as a label") << "comment:" << none << "llllllll" << none;
}

void TAsmColouringTest::blockComments()
{
    QFETCH(QString, line);
    QFETCH(TAsmBlockState, start);
    QFETCH(QString, marks);
    QFETCH(TAsmBlockState, end);
    const TAsmLineColours colours = ColourAsmLine(line, start);
    QCOMPARE(Marks(colours, line.size()), marks);
    QVERIFY(colours.End == end);
}

void TAsmColouringTest::placesBeyondAnEditAreMet_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("at");
    QTest::addColumn<int>("removed");
    QTest::addColumn<QString>("inserted");
    QTest::addColumn<int>("meetsBefore"); // -1: meets nowhere
    // Each statement group is 31 characters, so statements is 3100 long. Each repetition of words
    // is 19 characters, so words is 5700 long.
    const QString statements = QStringLiteral("mov ax, 0x1F 'a b' add bx, 12h ").repeated(100);
    const QString words = QStringLiteral("a comment of words ").repeated(300);
    const QString comment = "/* " + words + "*/ " + statements;
    const int commentEnd = int(words.size());
    QTest::newRow("a letter typed into a word") << statements << 1 << 0 << "x" << 200;
    QTest::newRow("a word removed") << statements << 4 << 3 << "" << 200;
    // An opened string or block comment changes how everything after it reads, so no place beyond
    // the edit can match.
    QTest::newRow("a string opened") << statements << 10 << 0 << "\"" << -1;
    QTest::newRow("a block comment opened") << statements << 10 << 0 << "/*" << -1;
    QTest::newRow("a letter typed into a long block comment") << comment << 10 << 0 << "x" << commentEnd;
    QTest::newRow("a word removed from a long block comment") << comment << 9 << 8 << "" << commentEnd;
    QTest::newRow("a block comment to the line's end closed early") << "/* " + words << 10 << 0 << "*/" << -1;
}

// After an edit, colouring from the last place before it that read nothing of it meets a place
// beyond it where the line goes on as before, soon after the edit and inside a block comment
// too; from the place met on, the line's colours and end state are those it had before, moved
// along.
void TAsmColouringTest::placesBeyondAnEditAreMet()
{
    QFETCH(QString, line);
    QFETCH(int, at);
    QFETCH(int, removed);
    QFETCH(QString, inserted);
    QFETCH(int, meetsBefore);
    QList<TAsmResume> places;
    TAsmStretchWork first;
    first.Checkpoints = &places;
    // The whole unedited line is coloured from the default state, with places recorded into places
    // at the interval Every.
    first.Every = 64;
    ColourAsmStretch(line, {}, line.size(), first);
    QString edited = line;
    edited.replace(at, removed, inserted);
    const qsizetype moved = inserted.size() - removed;
    TAsmResume start;
    QList<TAsmResume> beyond;
    for (const TAsmResume& place : places) {
        // start ends as the last place whose Reach, how far its colouring read, stays at or before
        // the edit, so nothing it depended on changed. If no place qualifies, start stays default,
        // the line's beginning.
        if (place.Reach <= at)
            start = place;
    }
    for (const TAsmResume& place : places) {
        // Places starting past the removed text are kept. They are moved by the edit's change in
        // length and then by -start.At, since the second run colours a slice beginning at
        // start.At. Example: "a word removed" gives moved -3, so a place at 64 becomes 61 -
        // start.At.
        if (place.At >= at + removed)
            beyond.append(Shifted(place, moved - start.At));
    }
    TAsmStretchWork work;
    work.Meet = &beyond;
    // The resumed run sees the edited line from start.At on, with start rebased to 0, and reports
    // through Met which place of beyond it met.
    ColourAsmStretch(QStringView(edited).sliced(start.At), Shifted(start, -start.At), edited.size(), work);
    // Met is an index into beyond, negative when no place was met.
    QCOMPARE(work.Met >= 0, meetsBefore >= 0);
    if (work.Met < 0)
        return;
    // The place met is turned back into a position in the edited line by adding start.At.
    const qsizetype meeting = beyond[work.Met].At + start.At;
    QVERIFY2(meeting < meetsBefore, qPrintable(QString::number(meeting)));
    const TAsmLineColours before = ColourAsmLine(line);
    const TAsmLineColours after = ColourAsmLine(edited);
    // From the meeting on, the edited line's marks must equal the original's from meeting - moved,
    // the same text before the edit.
    QCOMPARE(Marks(after, edited.size()).sliced(meeting), Marks(before, line.size()).sliced(meeting - moved));
    QVERIFY(after.End == before.End);
}

// Whether a single quote closes depends on the rest of the line: a place after one that does
// not close has read to the line's end, so that a quote typed anywhere after it is seen.
void TAsmColouringTest::placesAfterAnUnclosedQuoteReadToTheEnd()
{
    // The quote after "al, " never closes. The 600 characters after it are the stretch where a
    // later quote could still close it.
    const QString line = QStringLiteral("mov al, 'a ") + QStringLiteral("add bx, 12h ").repeated(50);
    QList<TAsmResume> places;
    TAsmStretchWork work;
    work.Checkpoints = &places;
    work.Every = 64;
    ColourAsmStretch(line, {}, line.size(), work);
    QVERIFY(!places.isEmpty());
    for (const TAsmResume& place : places)
        QCOMPARE(place.Reach, line.size());
}

QTEST_GUILESS_MAIN(TAsmColouringTest)
#include "tst_asmcolouring.moc"
