// The search against the engine itself run line by line: whatever the search passes over to go
// fast (text without the unit every match holds, pieces of a long text), it finds and replaces
// exactly what the engine finds in each line.
#include "TextBuffer.h"
#include "TextSearch.h"

#include <QRegularExpression>
#include <QtTest>

// Each row runs a replace-all that wraps every match in brackets. The result must equal Bracketed,
// the engine's own per-line matches.
class TestTextSearch : public QObject {
    Q_OBJECT

private slots:
    void replaceAllAgreesWithTheEngine_data();
    void replaceAllAgreesWithTheEngine();
};

namespace {

// Each match of Pattern in each line, put in brackets, as the engine finds them.
QString Bracketed(const QString& text, const QString& pattern, bool matchCase)
{
    // MultilineOption and Unicode properties are set; case-insensitivity is added only when
    // matchCase is false.
    auto flags = QRegularExpression::MultilineOption | QRegularExpression::UseUnicodePropertiesOption;
    if (!matchCase)
        flags |= QRegularExpression::CaseInsensitiveOption;
    const QRegularExpression expression(pattern, flags);
    QStringList lines = text.split(u'\n');
    for (QString& line : lines) {
        QString bracketed;
        qsizetype at = 0;
        // at marks the end of the last match, and the text between matches is copied unchanged.
        // For "x+y" on "xxy qz", the line becomes "[xxy] qz".
        for (auto matches = expression.globalMatch(line); matches.hasNext();) {
            const QRegularExpressionMatch match = matches.next();
            bracketed += line.mid(at, match.capturedStart() - at) + u'[' + match.captured() + u']';
            at = match.capturedEnd();
        }
        line = bracketed + line.mid(at);
    }
    return lines.join(u'\n');
}

} // namespace

void TestTextSearch::replaceAllAgreesWithTheEngine_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("matchCase");
    QTest::addColumn<QString>("text");
    const QString source = QStringLiteral("start:  mov ax, 1 ; load\n\tabc xy acde cde bc\n"
                                          "msg db 'file.asm', 0\n\tloop start\nxxy qz [q]z a+b\n");
    QTest::newRow("a literal throughout") << "mov\\s+ax" << true << source;
    QTest::newRow("an optional letter before the literal") << "a?bc" << true << source;
    QTest::newRow("alternatives in a group") << "(ab|cd)e" << true << source;
    QTest::newRow("alternatives outermost") << "loop|msg" << true << source;
    QTest::newRow("a repeated letter") << "x+y" << true << source;
    QTest::newRow("a class") << "[q]z" << true << source;
    QTest::newRow("escaped punctuation") << "\\.asm|a\\+b" << true << source;
    QTest::newRow("a zero-or-more letter") << "lo*p" << true << source;
    QTest::newRow("a counted letter") << "x{2}y" << true << source;
    QTest::newRow("an escape naming a character") << "\\x61bc" << true << source;
    QTest::newRow("any case") << "MOV\\s+AX" << false << source;
    // These rows need case-insensitive matching to treat the special letter as the ordinary one.
    QTest::newRow("any case, the Kelvin sign") << "kelvin" << false << QString::fromUtf8("\u212Aelvin kelvin");
    QTest::newRow("any case, the long s") << "st" << false << QString::fromUtf8("\u017Ft st");
    // The line "ab q" has nothing after "q", so the per-line engine finds only the final "qy". The
    // search has to agree across its pieces.
    QTest::newRow("over several pieces") << "q[^z]" << true << QStringLiteral("ab q\n").repeated(400000) + "qy";
    QTest::newRow("in a line longer than a piece") << "qz" << true
                                                   << QStringLiteral("ab ").repeated(500000) + "qz";
}

void TestTextSearch::replaceAllAgreesWithTheEngine()
{
    QFETCH(QString, pattern);
    QFETCH(bool, matchCase);
    QFETCH(QString, text);
    TTextBuffer buffer;
    buffer.SetText(text);
    TTextSearch search(buffer, {pattern, matchCase, false, true});
    // "\0" puts the whole match inside the brackets.
    search.StartReplaceAll(QStringLiteral("[\\0]"));
    // An hour's budget lets one Step finish the whole run.
    QCOMPARE(search.Step(std::chrono::hours(1)), TTextSearch::TState::Done);
    const TReplacedText& replaced = search.Replaced();
    QVERIFY(replaced.Count > 0);
    // Replaced covers only the From to To span, so the text outside it is copied around the
    // result.
    const QString result = text.left(replaced.From) + replaced.Text + text.mid(replaced.To);
    QCOMPARE(result, Bracketed(text, pattern, matchCase));
}

QTEST_MAIN(TestTextSearch)
#include "tst_textsearch.moc"
