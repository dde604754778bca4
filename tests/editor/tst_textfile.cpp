/*
 * Unit tests of the text-file layer: TextFile::Decode turns bytes into text, an encoding and
 * line-end style, and Encode and WriteEncoded turn text back into bytes. Load reads a file in
 * parts into a TTextBuffer and can be stopped through its progress callback.
 * FileSystem::ReplaceWholeFile and TReplacement write files. Most decoding checks also re-decode
 * in parts of 1 to 4 bytes and expect the same result as a whole decode. Error cases compare the
 * exact message the thrown error carries. File tests work inside an IsolatedEnvironment directory.
 */
#include "FileReplacement.h"
#include "FileSystem.h"
#include "TestSupport.h"
#include "TextBuffer.h"
#include "TextFile.h"

#include <QFile>
#include <QtTest>

#include <optional>
#include <tuple>

// QTest columns and QCOMPARE need these types registered with the meta-type system.
Q_DECLARE_METATYPE(TTextEncoding)
Q_DECLARE_METATYPE(TLineEnd)
Q_DECLARE_METATYPE(TLineEnds)

char* toString(const TLineEnds& lineEnds)
{
    // QTest calls this overload to print a TLineEnds when a comparison fails, and frees the
    // returned string itself, so it must be allocated with qstrdup.
    const QString style = LineEnds::Caption({lineEnds.Style, false});
    return qstrdup(qPrintable(lineEnds.Mixed ? style + " among others" : style));
}

class TestTextFile : public QObject {
    Q_OBJECT

private slots:
    void decodesLineEnds_data();
    void decodesLineEnds();
    void choosesEncoding_data();
    void choosesEncoding();
    void eightBitTextRoundTripsByteForByte_data();
    void eightBitTextRoundTripsByteForByte();
    void encodesLineBreaks_data();
    void encodesLineBreaks();
    void refusesNulByte();
    void refusesCharacterTheEightBitSetCannotHold();
    void writeCreatesAndReplaces();
    void writeReportsWhatItCannotStore_data();
    void writeReportsWhatItCannotStore();
    void decodesAcrossPartBoundaries_data();
    void decodesAcrossPartBoundaries();
    void refusesWhatAnyPartHolds_data();
    void refusesWhatAnyPartHolds();
    void stoppedLoadLeavesTheBufferAsItWas_data();
    void stoppedLoadLeavesTheBufferAsItWas();
    void writesFromBufferAsFromString_data();
    void writesFromBufferAsFromString();
    void largeFileRoundTripsByteForByte_data();
    void largeFileRoundTripsByteForByte();
};

namespace {

// Decoding in parts of every small size gives the text that decoding whole gives.
bool DecodesAlikeInSmallParts(const QByteArray& contents, const TDecodedText& whole)
{
    // Sizes 1 to 4 put a cut inside every CR LF pair and inside every UTF-8 sequence of up to four
    // bytes.
    for (qsizetype partSize = 1; partSize <= 4; ++partSize) {
        const TDecodedText decoded = TextFile::Decode(contents, "x.asm", partSize);
        if (decoded.Text != whole.Text || decoded.Encoding != whole.Encoding || decoded.LineEnds != whole.LineEnds) {
            qWarning("parts of %lld bytes decode otherwise", qlonglong(partSize));
            return false;
        }
    }
    return true;
}

// The message of the error that Action raises; empty when it raises none.
template <typename Action>
QString ErrorOf(Action&& action)
{
    // Only EPlatformError is caught; any other exception leaves the test.
    try {
        action();
    } catch (const EPlatformError& error) {
        return error.Message();
    }
    return QString();
}

} // namespace

void TestTextFile::decodesLineEnds_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("text");
    QTest::addColumn<TLineEnds>("lineEnds");
    using enum TLineEnd;
    // The counts decide the style: in "mixed, most CR" there are three lone CRs, one CR LF and one
    // LF, so the style is Cr and Mixed is set.
    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << "a\nb\n" << TLineEnds{CrLf, false};
    QTest::newRow("LF only") << QByteArray("a\nb\n") << "a\nb\n" << TLineEnds{Lf, false};
    QTest::newRow("CR only") << QByteArray("a\rb\r") << "a\nb\n" << TLineEnds{Cr, false};
    QTest::newRow("no break after the last line") << QByteArray("a\nb") << "a\nb" << TLineEnds{Lf, false};
    // A CR followed by CR LF counts as one CR and one CR LF.
    QTest::newRow("CR before CR LF") << QByteArray("a\r\r\nb") << "a\n\nb" << TLineEnds{CrLf, true};
    // In the other order, LF then CR, it is two breaks.
    QTest::newRow("LF CR is two breaks") << QByteArray("a\n\rb") << "a\n\nb" << TLineEnds{Lf, true};
    // With one break of each kind the expected style is CrLf, and in "LF CR is two breaks" an LF
    // and a CR tie to Lf, so ties are expected to go to CrLf, then Lf, then Cr.
    QTest::newRow("mixed, one of each") << QByteArray("1\r2\n3\r\n4") << "1\n2\n3\n4" << TLineEnds{CrLf, true};
    QTest::newRow("mixed, most CR") << QByteArray("1\r2\r\n3\r4\n5\r") << "1\n2\n3\n4\n5\n"
                                    << TLineEnds{Cr, true};
    // A file with no line break at all gets the CrLf style, not mixed, whether it is empty or
    // holds one line.
    QTest::newRow("empty") << QByteArray() << "" << TLineEnds{CrLf, false};
    QTest::newRow("one line") << QByteArray("mov ax,1") << "mov ax,1" << TLineEnds{CrLf, false};
}

void TestTextFile::decodesLineEnds()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, text);
    QFETCH(TLineEnds, lineEnds);
    const TDecodedText decoded = TextFile::Decode(contents, "x.asm");
    QCOMPARE(decoded.Text, text);
    QCOMPARE(decoded.LineEnds, lineEnds);
    QVERIFY(DecodesAlikeInSmallParts(contents, decoded));
}

void TestTextFile::choosesEncoding_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<TTextEncoding>("encoding");
    QTest::addColumn<QString>("text");
    QTest::newRow("ASCII") << QByteArray("mov ax,1") << TTextEncoding::Utf8 << "mov ax,1";
    QTest::newRow("valid UTF-8") << QByteArray("caf\xC3\xA9 \xE2\x82\xAC") << TTextEncoding::Utf8
                                 << QString::fromUtf8("caf\xC3\xA9 \xE2\x82\xAC");
    // The byte order mark is not stripped: it stays as the character U+FEFF, so encoding writes it
    // back.
    QTest::newRow("byte order mark kept") << QByteArray("\xEF\xBB\xBFx") << TTextEncoding::Utf8
                                          << QString(QChar(0xFEFF)) + "x";
    const QByteArray mixed("mov ax, bx ; \xE2\x82\xAC sum of eight\r\n0123456789abcdef\xC3\xA9\r\n\r\n"
                           "0123456\r\n\xF0\x9F\x98\x80xxxxxxxxxxxxxxxxx\r\nlast");
    QTest::newRow("UTF-8 between long ASCII runs and line ends")
        << mixed << TTextEncoding::Utf8 << QString::fromUtf8(mixed).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Any invalid UTF-8 makes the whole file 8-bit, and each byte becomes one character of the
    // same value.
    QTest::newRow("Latin-1") << QByteArray("caf\xE9") << TTextEncoding::EightBit << QString::fromLatin1("caf\xE9");
    QTest::newRow("UTF-8 cut at the end") << QByteArray("ab\xC3") << TTextEncoding::EightBit
                                          << QString::fromLatin1("ab\xC3");
    QTest::newRow("overlong NUL") << QByteArray("\xC0\x80") << TTextEncoding::EightBit
                                  << QString::fromLatin1("\xC0\x80");
    QTest::newRow("encoded surrogate") << QByteArray("\xED\xA0\x80") << TTextEncoding::EightBit
                                       << QString::fromLatin1("\xED\xA0\x80");
}

void TestTextFile::choosesEncoding()
{
    QFETCH(QByteArray, contents);
    QFETCH(TTextEncoding, encoding);
    QFETCH(QString, text);
    const TDecodedText decoded = TextFile::Decode(contents, "x.asm");
    QCOMPARE(decoded.Encoding, encoding);
    QCOMPARE(decoded.Text, text);
    // Encoding with the detected encoding and style must give back the exact input bytes.
    QCOMPARE(TextFile::Encode(decoded.Text, decoded.Encoding, decoded.LineEnds.Style, "x.asm"), contents);
    QVERIFY(DecodesAlikeInSmallParts(contents, decoded));
}

void TestTextFile::eightBitTextRoundTripsByteForByte_data()
{
    QTest::addColumn<QByteArray>("contents");
    QByteArray everyByte;
    // NUL is left out because it is refused, and CR and LF because they would be read as line
    // breaks.
    for (int byte = 1; byte < 256; ++byte) {
        if (byte != '\r' && byte != '\n')
            everyByte.append(char(byte));
    }
    // The single CR LF in the middle gives the CrLf style, so encoding restores that pair
    // unchanged.
    QTest::newRow("every byte but NUL, CR and LF") << everyByte + "\r\n" + everyByte;
    // Box drawing and a no-break space as a CP437 listing holds them.
    QTest::newRow("CP437 box") << QByteArray("\xC9\xCD\xCD\xBB\r\n\xBA\xFF\xFF\xBA\r\n\xC8\xCD\xCD\xBC");
}

void TestTextFile::eightBitTextRoundTripsByteForByte()
{
    QFETCH(QByteArray, contents);
    const TDecodedText decoded = TextFile::Decode(contents, "x.asm");
    QCOMPARE(decoded.Encoding, TTextEncoding::EightBit);
    QCOMPARE(TextFile::Encode(decoded.Text, decoded.Encoding, decoded.LineEnds.Style, "x.asm"), contents);
}

void TestTextFile::encodesLineBreaks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<TTextEncoding>("encoding");
    QTest::addColumn<TLineEnd>("lineEnd");
    QTest::addColumn<QByteArray>("encoded");
    const QString utf8 = QString::fromUtf8("\n\xC3\xA9\nb\n");
    const QString eightBit = QString::fromLatin1("\n\xE9\nb\n");
    // Three styles times four rows give twelve rows, each named by formatting the style's name
    // into it.
    for (const auto& [name, lineEnd, end] : {std::tuple{"CR LF", TLineEnd::CrLf, QByteArray("\r\n")},
                                             std::tuple{"LF", TLineEnd::Lf, QByteArray("\n")},
                                             std::tuple{"CR", TLineEnd::Cr, QByteArray("\r")}}) {
        QTest::addRow("UTF-8, %s", name) << utf8 << TTextEncoding::Utf8 << lineEnd
                                         << end + "\xC3\xA9" + end + "b" + end;
        QTest::addRow("8-bit, %s", name) << eightBit << TTextEncoding::EightBit << lineEnd
                                         << end + "\xE9" + end + "b" + end;
        QTest::addRow("a long ASCII run, %s", name) << QString(40, u'a') + "\n" << TTextEncoding::Utf8 << lineEnd
                                                    << QByteArray(40, 'a') + end;
        // Empty text encodes to no bytes in every style, with no line break added.
        QTest::addRow("empty, %s", name) << QString() << TTextEncoding::Utf8 << lineEnd << QByteArray();
    }
}

void TestTextFile::encodesLineBreaks()
{
    QFETCH(QString, text);
    QFETCH(TTextEncoding, encoding);
    QFETCH(TLineEnd, lineEnd);
    QFETCH(QByteArray, encoded);
    QCOMPARE(TextFile::Encode(text, encoding, lineEnd, "x"), encoded);
}

void TestTextFile::refusesNulByte()
{
    IsolatedEnvironment env;
    const QString name = env.Work("image.bin");
    // The length is given because the bytes hold a NUL, which would end a plain C string early.
    QVERIFY(WriteFile(name, QByteArray("MZ\x00\x01rest", 7)));
    try {
        TTextBuffer buffer;
        TextFile::Load(name, buffer);
        QFAIL("a file holding a NUL byte was loaded");
    } catch (const ENotTextError& error) {
        QCOMPARE(error.Message(), "Cannot open file " + name + ": it holds a NUL byte, so it is not a text file");
    }
}

void TestTextFile::refusesCharacterTheEightBitSetCannotHold()
{
    try {
        TextFile::Encode(QString::fromUtf8("caf\xC3\xA9\nprice: \xE2\x82\xAC"), TTextEncoding::EightBit, TLineEnd::Lf,
                         "old.asm");
        QFAIL("a character beyond the 8-bit set was written");
    } catch (const EEncodingError& error) {
        QCOMPARE(error.Message(), QString::fromUtf8("Cannot save file old.asm: line 2 holds the character "
                                                    "\"\xE2\x82\xAC\" (U+20AC), which the file's 8-bit "
                                                    "character set cannot hold"));
    }
}

void TestTextFile::writeCreatesAndReplaces()
{
    IsolatedEnvironment env;
    const QString name = env.Work("hello.asm");
    FileSystem::ReplaceWholeFile(name, "first");
    QCOMPARE(ReadFile(name), QByteArray("first"));

    // Owner read and write plus group read; the replacement is expected to keep them, and QFile
    // also reports them as the current user's read and write.
    QFile::setPermissions(name, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    FileSystem::ReplaceWholeFile(name, "second");
    QCOMPARE(ReadFile(name), QByteArray("second"));
    QCOMPARE(QFile::permissions(name), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadUser
                                           | QFile::WriteUser);
    // Listing hidden files too shows that no temporary or extra file is left beside the target.
    QCOMPARE(QDir(env.WorkDir()).entryList(QDir::Files | QDir::Hidden), QStringList{"hello.asm"});

    // A name that differs only in case writes the file that is there.
    FileSystem::ReplaceWholeFile(env.Work("HELLO.ASM"), "third");
    QCOMPARE(ReadFile(name), QByteArray("third"));
    QCOMPARE(QDir(env.WorkDir()).entryList(QDir::Files | QDir::Hidden), QStringList{"hello.asm"});
}

void TestTextFile::writeReportsWhatItCannotStore_data()
{
    QTest::addColumn<QString>("name");
    // Each row fails in its own way: missing parent folder, a directory as target, a file without
    // write permission, or a device that reports every write as a full disk.
    QTest::newRow("missing folder") << "missing/hello.asm";
    QTest::newRow("a folder") << "folder";
    QTest::newRow("read-only file") << "readonly.asm";
    QTest::newRow("full disk") << "/dev/full";
}

void TestTextFile::writeReportsWhatItCannotStore()
{
    QFETCH(QString, name);
    IsolatedEnvironment env;
    QDir(env.WorkDir()).mkdir("folder");
    QVERIFY(WriteFile(env.Work("readonly.asm"), "kept"));
    QFile::setPermissions(env.Work("readonly.asm"), QFile::ReadOwner);
    try {
        FileSystem::ReplaceWholeFile(name, QByteArray(100000, 'x'));
        QFAIL("the failed write was not reported");
    } catch (const EFCreateError& error) {
        // Every case is expected to raise EFCreateError with the same message built from the name
        // passed in.
        QCOMPARE(error.Message(), "Cannot create file " + name);
    }
    // However the write fails, the existing read-only file keeps its contents.
    QCOMPARE(ReadFile(env.Work("readonly.asm")), QByteArray("kept"));
}

void TestTextFile::decodesAcrossPartBoundaries_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<qsizetype>("partSize");
    QTest::addColumn<TTextEncoding>("encoding");
    QTest::addColumn<QString>("text");
    // With 3-byte parts the bytes split as "ab\r", "\ncd", "\r\n", so a CR ending a part must wait
    // for the next part before it counts as a break.
    QTest::newRow("CR | LF") << QByteArray("ab\r\ncd\r\n") << qsizetype(3) << TTextEncoding::Utf8 << "ab\ncd\n";
    QTest::newRow("CR | CR LF") << QByteArray("a\r\r\nb") << qsizetype(2) << TTextEncoding::Utf8 << "a\n\nb";
    QTest::newRow("lone CR | text") << QByteArray("a\rb") << qsizetype(2) << TTextEncoding::Utf8 << "a\nb";
    QTest::newRow("LF | CR") << QByteArray("a\n\rb") << qsizetype(2) << TTextEncoding::Utf8 << "a\n\nb";
    QTest::newRow("8-bit CR | LF") << QByteArray("\xE9\r\nx") << qsizetype(2) << TTextEncoding::EightBit
                                   << QString::fromLatin1("\xE9\nx");
    QTest::newRow("two-byte character cut") << QByteArray("a\xC3\xA9") << qsizetype(2) << TTextEncoding::Utf8
                                            << QString::fromUtf8("a\xC3\xA9");
    QTest::newRow("euro sign cut after one byte") << QByteArray("ab\xE2\x82\xAC") << qsizetype(3)
                                                  << TTextEncoding::Utf8 << QString::fromUtf8("ab\xE2\x82\xAC");
    // With 2-byte parts the sequence is spread as "a" plus its first byte, then two bytes, then
    // its last byte plus "z".
    QTest::newRow("four-byte character over three parts")
        << QByteArray("a\xF0\x9F\x98\x80z") << qsizetype(2) << TTextEncoding::Utf8
        << QString::fromUtf8("a\xF0\x9F\x98\x80z");
    QTest::newRow("byte order mark cut") << QByteArray("\xEF\xBB\xBFx") << qsizetype(2) << TTextEncoding::Utf8
                                         << QString(QChar(0xFEFF)) + "x";
    // A later part that is not UTF-8 makes the whole file 8-bit, including text from earlier parts
    // that had already decoded as UTF-8.
    QTest::newRow("invalid UTF-8 in a later part")
        << QByteArray("caf\xC3\xA9\r\nna\xEFve") << qsizetype(4) << TTextEncoding::EightBit
        << QString::fromLatin1("caf\xC3\xA9\nna\xEFve");
    QTest::newRow("cut character not continued") << QByteArray("ab\xC3xy") << qsizetype(3)
                                                 << TTextEncoding::EightBit << QString::fromLatin1("ab\xC3xy");
    QTest::newRow("file ends inside a cut character") << QByteArray("abc\xE2\x82") << qsizetype(4)
                                                      << TTextEncoding::EightBit
                                                      << QString::fromLatin1("abc\xE2\x82");
    QTest::newRow("CR at a part's end, then not UTF-8")
        << QByteArray("a\xC3\xA9\r\n\xE9") << qsizetype(4) << TTextEncoding::EightBit
        << QString::fromLatin1("a\xC3\xA9\n\xE9");
    QTest::newRow("byte order mark, then not UTF-8")
        << QByteArray("\xEF\xBB\xBFx\r\n\xE9") << qsizetype(3) << TTextEncoding::EightBit
        << QString::fromLatin1("\xEF\xBB\xBFx\n\xE9");
    // 40000 copies of a 4-byte sequence make 160000 bytes, then one more; with 65536-byte parts
    // every part ends on a whole sequence, and only the last part shows the file is 8-bit.
    QTest::newRow("four-byte characters kept in two blocks, then not UTF-8")
        << QByteArray("\xF0\x9F\x98\x80").repeated(40000) + "\xE9" << qsizetype(1 << 16) << TTextEncoding::EightBit
        << QString::fromLatin1(QByteArray("\xF0\x9F\x98\x80").repeated(40000) + "\xE9");
}

void TestTextFile::decodesAcrossPartBoundaries()
{
    QFETCH(QByteArray, contents);
    QFETCH(qsizetype, partSize);
    QFETCH(TTextEncoding, encoding);
    QFETCH(QString, text);
    IsolatedEnvironment env;
    const QString name = env.Work("parts.asm");
    QVERIFY(WriteFile(name, contents));
    TTextBuffer buffer;
    // An empty progress callback is passed; the last argument is the part size in bytes.
    const std::optional<TTextFormat> format = TextFile::Load(name, buffer, {}, partSize);
    QVERIFY(format);
    QCOMPARE(format->Encoding, encoding);
    QCOMPARE(buffer.ToString(), text);
}

void TestTextFile::refusesWhatAnyPartHolds_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("message");
    const QString nul = "Cannot open file x.asm: it holds a NUL byte, so it is not a text file";
    // Each row is tried with parts of 1 to 4 bytes and whole; an empty message means no error is
    // expected.
    QTest::newRow("NUL in the last part") << QByteArray("mov ax,1\r\nnop\0", 16) << nul;
    QTest::newRow("NUL in 8-bit text") << QByteArray("\xE9\r\nnop nop\0", 14) << nul;
    QTest::newRow("NUL after UTF-8 turned out 8-bit") << QByteArray("\xC3\xA9\r\n\xE9nop\0", 10) << nul;
    // Line and paragraph separators and non-characters are accepted as text.
    QTest::newRow("separators and non-characters are text")
        << QByteArray("a\r\nb\xE2\x80\xA8\r\r\nc\nd\xE2\x80\xA9\xEF\xB7\x90\xEF\xB7\x91") << QString();
    QTest::newRow("NUL after a separator") << QByteArray("a\xE2\x80\xA9\nbcd\0", 9) << nul;
}

void TestTextFile::refusesWhatAnyPartHolds()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, message);
    for (qsizetype partSize = 1; partSize <= 4; ++partSize) {
        QCOMPARE(ErrorOf([&] { TextFile::Decode(contents, "x.asm", partSize); }), message);
    }
    QCOMPARE(ErrorOf([&] { TextFile::Decode(contents, "x.asm"); }), message);
}

void TestTextFile::stoppedLoadLeavesTheBufferAsItWas_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<int>("stopAtCall");
    // Seven bytes times ten is 70 bytes; with 16-byte parts that is five parts, so call 5 is the
    // last part.
    const QByteArray utf8 = QByteArray("caf\xC3\xA9\r\n").repeated(10);
    QTest::newRow("first part") << utf8 << 1;
    QTest::newRow("last part") << utf8 << 5;
    // 71 bytes still make five parts, and the last part holds the byte that turns the file 8-bit.
    QTest::newRow("the part that turns out 8-bit") << utf8 + "\xE9" << 5;
}

void TestTextFile::stoppedLoadLeavesTheBufferAsItWas()
{
    QFETCH(QByteArray, contents);
    QFETCH(int, stopAtCall);
    IsolatedEnvironment env;
    const QString name = env.Work("big.asm");
    QVERIFY(WriteFile(name, contents));
    TTextBuffer buffer;
    // The insert leaves an undo step, so the checks below can tell whether a stopped load cleared
    // it.
    buffer.SetText(u"kept\ntext");
    buffer.Insert(4, u" edited");
    int calls = 0;
    qint64 lastDone = 0;
    bool steady = true;
    // The callback also checks that each report gives the file's size as the total and a done
    // count that grows and never passes it.
    const TextFile::TProgress progress = [&](qint64 done, qint64 total) {
        steady = steady && total == contents.size() && done <= total && done > lastDone;
        lastDone = done;
        // It returns false on call stopAtCall, and that stops the load.
        return ++calls < stopAtCall;
    };
    // A stopped load returns no format and leaves the text and undo history as they were.
    QCOMPARE(TextFile::Load(name, buffer, progress, 16), std::nullopt);
    QCOMPARE(calls, stopAtCall);
    QVERIFY(steady);
    QCOMPARE(buffer.ToString(), "kept edited\ntext");
    QVERIFY(buffer.CanUndo());

    calls = 0;
    // A limit of 1000 is far above the five calls this file needs, so the second load runs to the
    // end.
    stopAtCall = 1000;
    QVERIFY(TextFile::Load(name, buffer, progress, 16));
    QCOMPARE(lastDone, contents.size());
    QCOMPARE(buffer.ToString(), TextFile::Decode(contents, "big.asm").Text);
    // A finished load replaces the text and clears undo.
    QVERIFY(!buffer.CanUndo());
}

void TestTextFile::writesFromBufferAsFromString_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<TTextEncoding>("encoding");
    const QString face = QString::fromUtf8("\xF0\x9F\x98\x80");
    QTest::newRow("lines") << "mov ax,1\n\nint 21h\n" << TTextEncoding::Utf8;
    QTest::newRow("empty") << "" << TTextEncoding::Utf8;
    // Pairs standing at odd positions: every block that ends at an even position cuts one.
    QTest::newRow("surrogate pairs cut between blocks") << "x" + face.repeated(100000) << TTextEncoding::Utf8;
    // The lone surrogate stands at index 65535, followed by one more character.
    QTest::newRow("lone surrogate at a block's end") << QString(65535, u'a') + QChar(0xD800) + "b"
                                                     << TTextEncoding::Utf8;
    QTest::newRow("8-bit lines over many blocks") << QString::fromLatin1("caf\xE9\n").repeated(50000)
                                                  << TTextEncoding::EightBit;
    QTest::newRow("line of an unwritable character counted over blocks")
        << QString("ab\n").repeated(70000) + QString::fromUtf8("\xE2\x82\xAC") << TTextEncoding::EightBit;
    QTest::newRow("surrogate pair in 8-bit") << QString("ab\n").repeated(30000) + face << TTextEncoding::EightBit;
}

void TestTextFile::writesFromBufferAsFromString()
{
    QFETCH(QString, text);
    QFETCH(TTextEncoding, encoding);
    IsolatedEnvironment env;
    const QString name = env.Work("out.asm");
    QVERIFY(WriteFile(name, "before"));
    QByteArray expected;
    // Encode is the reference: both the bytes and any error message are expected to match it.
    const QString expectedError = ErrorOf([&] { expected = TextFile::Encode(text, encoding, TLineEnd::CrLf, name); });
    TTextBuffer buffer;
    buffer.SetText(text);
    const QString error = ErrorOf([&] {
        FileSystem::TReplacement file(name);
        TextFile::WriteEncoded(file, buffer, encoding, TLineEnd::CrLf, name);
        // Finish and then PutInPlace are called in that order; if WriteEncoded throws, neither
        // runs.
        file.Finish();
        file.PutInPlace();
    });
    QCOMPARE(error, expectedError);
    // On an error the file must still hold "before".
    QCOMPARE(ReadFile(name), expectedError.isEmpty() ? expected : QByteArray("before"));
}

void TestTextFile::largeFileRoundTripsByteForByte_data()
{
    QTest::addColumn<QByteArray>("lastLine");
    QTest::addColumn<TTextEncoding>("encoding");
    QTest::newRow("UTF-8") << QByteArray("; end \xE2\x82\xAC\r\n") << TTextEncoding::Utf8;
    // Only the last line makes this file 8-bit, so everything read before it as UTF-8 must be
    // decoded again.
    QTest::newRow("8-bit from its last line") << QByteArray("; end \xA4\r\n") << TTextEncoding::EightBit;
}

void TestTextFile::largeFileRoundTripsByteForByte()
{
    QFETCH(QByteArray, lastLine);
    QFETCH(TTextEncoding, encoding);
    IsolatedEnvironment env;
    const QString name = env.Work("large.asm");
    QByteArray lines;
    // Lines are added until about 1 MiB, with a blank line every 13th line and a comment repeated
    // i % 40 times every 17th, so line lengths vary.
    for (int i = 0; lines.size() < (1 << 20); ++i) {
        lines += "label" + QByteArray::number(i) + ":\tmov ax," + QByteArray::number(i * 7919 % 65536) + "\r\n";
        if (i % 13 == 0)
            lines += "\r\n";
        if (i % 17 == 0)
            lines += QByteArray("\t; r\xC3\xA9sum\xC3\xA9 ").repeated(i % 40) + "\r\n";
    }
    {
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Written 100 times, the file is about 100 MiB, and then the row's last line follows.
        for (int i = 0; i < 100; ++i)
            QCOMPARE(file.write(lines), lines.size());
        QCOMPARE(file.write(lastLine), lastLine.size());
    }
    TTextBuffer buffer;
    const std::optional<TTextFormat> format = TextFile::Load(name, buffer);
    QVERIFY(format);
    QCOMPARE(format->Encoding, encoding);
    QCOMPARE(format->LineEnds, (TLineEnds{TLineEnd::CrLf, false}));
    const QString copy = env.Work("copy.asm");
    QVERIFY(WriteFile(copy, ""));
    {
        FileSystem::TReplacement file(copy);
        TextFile::WriteEncoded(file, buffer, encoding, format->LineEnds.Style, copy);
        file.Finish();
        file.PutInPlace();
    }
    QFile original(name);
    QFile written(copy);
    QVERIFY(original.open(QIODevice::ReadOnly) && written.open(QIODevice::ReadOnly));
    QCOMPARE(written.size(), original.size());
    // The copy is compared one MiB at a time, and a failure names the offset of the first block
    // that differs.
    while (!original.atEnd()) {
        const qint64 at = original.pos();
        if (original.read(1 << 20) != written.read(1 << 20))
            QFAIL(qPrintable(QString("the copy differs in the megabyte from byte %1").arg(at)));
    }
}

QTEST_MAIN(TestTextFile)
#include "tst_textfile.moc"
