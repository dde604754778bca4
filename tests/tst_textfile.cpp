/*
 * Tests TextFile::Decode and Encode, which turn file bytes into editor text and back under either
 * a UTF-8 or an 8-bit encoding. It also covers TextFile::Load's refusal of a file holding a NUL
 * byte and FileSystem::ReplaceWholeFile's writing and error reporting. Decode maps every line
 * break to LF and reports Utf8 only for valid UTF-8, otherwise EightBit. Encode writes each LF as
 * CRLF, so text without breaks must come back byte for byte. Tests that touch the disk build their
 * own IsolatedEnvironment.
 */
#include "FileSystem.h"
#include "TestSupport.h"
#include "TextFile.h"

#include <QFile>
#include <QtTest>

// Lets data rows carry TTextEncoding values.
Q_DECLARE_METATYPE(TTextEncoding)

class TestTextFile : public QObject {
    Q_OBJECT

private slots:
    void decodesLineEnds_data();
    void decodesLineEnds();
    void choosesEncoding_data();
    void choosesEncoding();
    void eightBitTextRoundTripsByteForByte_data();
    void eightBitTextRoundTripsByteForByte();
    void encodesLineBreaksAsCrLf();
    void refusesNulByte();
    void refusesCharacterTheEightBitSetCannotHold();
    void writeCreatesAndReplaces();
    void writeReportsWhatItCannotStore_data();
    void writeReportsWhatItCannotStore();
};

void TestTextFile::decodesLineEnds_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<QString>("text");
    // CR, LF and CRLF each count as one break; CR before CRLF, and LF followed by CR, each give
    // two; nothing is added after a last line without a break.
    QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << "a\nb\n";
    QTest::newRow("LF only") << QByteArray("a\nb\n") << "a\nb\n";
    QTest::newRow("CR only") << QByteArray("a\rb\r") << "a\nb\n";
    QTest::newRow("no break after the last line") << QByteArray("a\nb") << "a\nb";
    QTest::newRow("CR before CR LF") << QByteArray("a\r\r\nb") << "a\n\nb";
    QTest::newRow("LF CR is two breaks") << QByteArray("a\n\rb") << "a\n\nb";
    QTest::newRow("mixed") << QByteArray("1\r2\n3\r\n4") << "1\n2\n3\n4";
    QTest::newRow("empty") << QByteArray() << "";
}

void TestTextFile::decodesLineEnds()
{
    QFETCH(QByteArray, contents);
    QFETCH(QString, text);
    QCOMPARE(TextFile::Decode(contents, "x.asm").Text, text);
}

void TestTextFile::choosesEncoding_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<TTextEncoding>("encoding");
    QTest::addColumn<QString>("text");
    // Each row whose bytes are not valid UTF-8 falls back to EightBit; a leading byte order mark
    // stays in the text as U+FEFF.
    QTest::newRow("ASCII") << QByteArray("mov ax,1") << TTextEncoding::Utf8 << "mov ax,1";
    QTest::newRow("valid UTF-8") << QByteArray("caf\xC3\xA9 \xE2\x82\xAC") << TTextEncoding::Utf8
                                 << QString::fromUtf8("caf\xC3\xA9 \xE2\x82\xAC");
    QTest::newRow("byte order mark kept") << QByteArray("\xEF\xBB\xBFx") << TTextEncoding::Utf8
                                          << QString(QChar(0xFEFF)) + "x";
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
    // These rows hold no line breaks, so encoding in the chosen encoding must reproduce the input
    // exactly.
    QCOMPARE(TextFile::Encode(decoded.Text, decoded.Encoding, "x.asm"), contents);
}

void TestTextFile::eightBitTextRoundTripsByteForByte_data()
{
    QTest::addColumn<QByteArray>("contents");
    QByteArray everyByte;
    // Bytes 1 to 255 without CR and LF, 253 in all; lone CR or LF would come back as CRLF, and NUL
    // marks a file as not text.
    for (int byte = 1; byte < 256; ++byte) {
        if (byte != '\r' && byte != '\n')
            everyByte.append(char(byte));
    }
    // The run of high bytes is not valid UTF-8, so the whole text is decoded as EightBit.
    QTest::newRow("every byte but NUL, CR and LF") << everyByte + "\r\n" + everyByte;
    // Box drawing and a no-break space as a CP437 listing holds them.
    QTest::newRow("CP437 box") << QByteArray("\xC9\xCD\xCD\xBB\r\n\xBA\xFF\xFF\xBA\r\n\xC8\xCD\xCD\xBC");
}

void TestTextFile::eightBitTextRoundTripsByteForByte()
{
    QFETCH(QByteArray, contents);
    const TDecodedText decoded = TextFile::Decode(contents, "x.asm");
    QCOMPARE(decoded.Encoding, TTextEncoding::EightBit);
    QCOMPARE(TextFile::Encode(decoded.Text, decoded.Encoding, "x.asm"), contents);
}

void TestTextFile::encodesLineBreaksAsCrLf()
{
    // Every LF becomes CRLF in either encoding; empty text gives no bytes at all.
    QCOMPARE(TextFile::Encode("a\n\nb", TTextEncoding::Utf8, "x"), QByteArray("a\r\n\r\nb"));
    QCOMPARE(TextFile::Encode("a\n", TTextEncoding::EightBit, "x"), QByteArray("a\r\n"));
    QCOMPARE(TextFile::Encode("", TTextEncoding::Utf8, "x"), QByteArray());
}

void TestTextFile::refusesNulByte()
{
    IsolatedEnvironment env;
    const QString name = env.Work("image.bin");
    // The length is given since the data holds a NUL byte.
    QVERIFY(WriteFile(name, QByteArray("MZ\x00\x01rest", 7)));
    try {
        TextFile::Load(name);
        QFAIL("a file holding a NUL byte was loaded");
    } catch (const ENotTextError& error) {
        QCOMPARE(error.Message(), "Cannot open file " + name + ": it holds a NUL byte, so it is not a text file");
    }
}

void TestTextFile::refusesCharacterTheEightBitSetCannotHold()
{
    try {
        TextFile::Encode(QString::fromUtf8("caf\xC3\xA9\nprice: \xE2\x82\xAC"), TTextEncoding::EightBit, "old.asm");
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

    // The permissions set here must survive the replacement; the User flags in the expected value
    // are the current user's access to the owner's file.
    QFile::setPermissions(name, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup);
    FileSystem::ReplaceWholeFile(name, "second");
    QCOMPARE(ReadFile(name), QByteArray("second"));
    QCOMPARE(QFile::permissions(name), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadUser
                                           | QFile::WriteUser);
    // No temporary or backup file, hidden ones included, is left beside the target.
    QCOMPARE(QDir(env.WorkDir()).entryList(QDir::Files | QDir::Hidden), QStringList{"hello.asm"});

    // A name that differs only in case writes the file that is there.
    FileSystem::ReplaceWholeFile(env.Work("HELLO.ASM"), "third");
    QCOMPARE(ReadFile(name), QByteArray("third"));
    // Still the one original file; no second file with the other case appears.
    QCOMPARE(QDir(env.WorkDir()).entryList(QDir::Files | QDir::Hidden), QStringList{"hello.asm"});
}

void TestTextFile::writeReportsWhatItCannotStore_data()
{
    QTest::addColumn<QString>("name");
    // Covers a missing parent folder, a folder in place of a file, a read-only file, and a device
    // where every write fails for lack of space.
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
        // The message carries the name as given, not a resolved path.
        QCOMPARE(error.Message(), "Cannot create file " + name);
    }
    // The failed replacement leaves the read-only file's old content in place.
    QCOMPARE(ReadFile(env.Work("readonly.asm")), QByteArray("kept"));
}

QTEST_MAIN(TestTextFile)
#include "tst_textfile.moc"
