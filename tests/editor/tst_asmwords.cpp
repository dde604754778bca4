/*
 * Checks the assembler word tables against the list files they are built from, and checks the word
 * classifier against sample words. ReadList turns a list file into name and group pairs.
 * everyListedWordIsInItsTable matches each list against the table of its kind, and kinds feeds
 * single words to AsmWords::KindOf. nasmKnowsEveryMnemonic assembles every listed instruction with
 * nasm, when it is installed, and collects the words nasm takes for labels.
 */
#include "AsmWords.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// One row of a list: the first field is the word and the second its group. Group is empty for a
// row with a single field, because fields.value(1) then returns a default string.
struct TListedWord {
    QString Name;
    QString Group;
};

// The rows of one of the lists in res/asm, as the program's tables are made from them.
QList<TListedWord> ReadList(const QString& name)
{
    // NORVEL_ASM_WORDS_DIR is joined to "/" as adjacent string literals, so it has to be a quoted
    // path known when the test is compiled.
    QFile file(QStringLiteral(NORVEL_ASM_WORDS_DIR "/") + name);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        qFatal("cannot read %s", qPrintable(file.fileName()));
    QList<TListedWord> words;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        // simplified() trims the line, which also removes a '\r' at its end, and turns each run of
        // spaces or tabs into one space. So "name\t  group" gives two fields, and SkipEmptyParts
        // makes a blank line give none.
        const QStringList fields = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // Only a '#' at the start of the first field marks a comment row. Fields after the second
        // are ignored, so "name group # note" keeps {name, group}.
        if (!fields.isEmpty() && !fields[0].startsWith(QLatin1Char('#')))
            words.append({fields.value(0), fields.value(1)});
    }
    return words;
}

} // namespace

class TAsmWordsTest : public QObject {
    Q_OBJECT

private slots:
    void everyListedWordIsInItsTable_data();
    void everyListedWordIsInItsTable();
    void kinds_data();
    void kinds();
    void nasmKnowsEveryMnemonic();
};

void TAsmWordsTest::everyListedWordIsInItsTable_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("kind");
    QTest::newRow("instructions") << "instructions.txt" << int(TAsmWordKind::Mnemonic);
    QTest::newRow("registers") << "registers.txt" << int(TAsmWordKind::Register);
    QTest::newRow("directives") << "directives.txt" << int(TAsmWordKind::Directive);
}

void TAsmWordsTest::everyListedWordIsInItsTable()
{
    QFETCH(QString, file);
    QFETCH(int, kind);
    const auto list = kind == int(TAsmWordKind::Mnemonic) ? AsmWordTable::MnemonicList
        : kind == int(TAsmWordKind::Register)             ? AsmWordTable::RegisterList
                                                          : AsmWordTable::DirectiveList;
    const QList<TListedWord> words = ReadList(file);
    // The counts must agree as well, which catches table entries that the lookups below cannot
    // see.
    QCOMPARE(qsizetype(list.size()), words.size());
    for (const TListedWord& word : words) {
        QVERIFY2(!word.Group.isEmpty(), qPrintable(word.Name));
        // The name is lowercased before the lookup, so a list may write a word in capitals.
        const TAsmWord* found = AsmWords::Find(list, word.Name.toLower());
        QVERIFY2(found, qPrintable(word.Name));
        // The table's group is read through data() and size() as that many Latin-1 bytes, so it
        // needs no terminating NUL.
        QCOMPARE(QString::fromLatin1(found->Group.data(), found->Group.size()), word.Group);
    }
}

// Besides plain hits, rows check letter case ("MOV", "Zmm31") and words of several assemblers.
// Other rows give inputs that must yield None: an ordinary name, a prefix of a mnemonic, a
// 40-letter word, a non-ASCII letter and a null string.
void TAsmWordsTest::kinds_data()
{
    QTest::addColumn<QString>("word");
    QTest::addColumn<int>("kind");
    QTest::newRow("mov") << "mov" << int(TAsmWordKind::Mnemonic);
    QTest::newRow("MOV in capitals") << "MOV" << int(TAsmWordKind::Mnemonic);
    QTest::newRow("avx-512") << "vpternlogd" << int(TAsmWordKind::Mnemonic);
    QTest::newRow("x87") << "fld" << int(TAsmWordKind::Mnemonic);
    QTest::newRow("register") << "eax" << int(TAsmWordKind::Register);
    QTest::newRow("new register") << "r15d" << int(TAsmWordKind::Register);
    QTest::newRow("vector register") << "Zmm31" << int(TAsmWordKind::Register);
    QTest::newRow("nasm directive") << "section" << int(TAsmWordKind::Directive);
    QTest::newRow("masm directive") << ".model" << int(TAsmWordKind::Directive);
    QTest::newRow("gas directive") << ".globl" << int(TAsmWordKind::Directive);
    QTest::newRow("preprocessor") << "%define" << int(TAsmWordKind::Directive);
    QTest::newRow("plain name") << "hello" << int(TAsmWordKind::None);
    QTest::newRow("prefix of a mnemonic") << "mo" << int(TAsmWordKind::None);
    QTest::newRow("longer than any") << QString(40, QLatin1Char('a')) << int(TAsmWordKind::None);
    QTest::newRow("not ascii") << QString::fromUtf8("m\u00f6v") << int(TAsmWordKind::None);
    QTest::newRow("empty") << QString() << int(TAsmWordKind::None);
}

void TAsmWordsTest::kinds()
{
    QFETCH(QString, word);
    QFETCH(int, kind);
    QCOMPARE(int(AsmWords::KindOf(word)), kind);
}

// NASM takes a lone word that is no instruction for a label and warns about it; an instruction
// without its operands is an error of another kind.
void TAsmWordsTest::nasmKnowsEveryMnemonic()
{
    const QString nasm = QStandardPaths::findExecutable(QStringLiteral("nasm"));
    if (nasm.isEmpty())
        QSKIP("nasm is not installed");
    QTemporaryDir folder;
    QFile source(folder.filePath(QStringLiteral("all.asm")));
    QVERIFY(source.open(QIODevice::WriteOnly));
    const QList<TListedWord> words = ReadList(QStringLiteral("instructions.txt"));
    source.write("bits 64\n");
    for (const TListedWord& word : words)
        source.write(word.Name.toLatin1() + '\n');
    source.close();
    // The output goes to a file of the test's own: nasm deletes its output file when it finds errors.
    QProcess run;
    // -w+label-orphan switches on the warning for a label alone on a line, which is the message
    // that marks an unknown word.
    run.start(nasm, {QStringLiteral("-f"), QStringLiteral("elf64"), QStringLiteral("-w+label-orphan"),
                        QStringLiteral("-o"), folder.filePath(QStringLiteral("all.o")), source.fileName()});
    QVERIFY(run.waitForFinished(120000));
    const QString output = QString::fromLocal8Bit(run.readAllStandardError());
    QStringList unknown;
    for (const QString& line : output.split(QLatin1Char('\n')))
        if (line.contains(QLatin1String("label alone on a line")))
            unknown.append(words.value(line.section(QLatin1Char(':'), 1, 1).toInt() - 2).Name);
    QVERIFY2(unknown.isEmpty(), qPrintable(unknown.join(QLatin1Char(' '))));
}

QTEST_GUILESS_MAIN(TAsmWordsTest)
#include "tst_asmwords.moc"
