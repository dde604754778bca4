/*
 * Tests the settings-file reader and writer TIniFile against files built byte by byte in an
 * isolated environment, which init makes fresh before each test function and cleanup discards
 * after it. The data-driven pairs write a file with WriteFile, open a new TIniFile on it, and
 * compare what ReadInteger, ReadBool or ReadString return, or what ReadFile finds after a write.
 * Many tests open a separate TIniFile for each step, so a write must reach the file before the
 * next object reads it. The later tests cover file modes, paths taken from the environment,
 * folders, pipes and damaged input.
 */
#include "IniFile.h"
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QtTest>

#include <memory>
#include <sys/stat.h>
#include <unistd.h>

// Gives the permission bits of a file, with the file-type bits masked off by 07777. When stat
// fails it gives mode_t(-1), which no expected mode such as 0440 or 0640 equals.
static mode_t ModeOf(const QString& fileName)
{
    struct stat status {};
    return ::stat(QFile::encodeName(fileName).constData(), &status) == 0 ? status.st_mode & 07777 : mode_t(-1);
}

class TestIniFile : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void readInteger_data();
    void readInteger();
    void readBool_data();
    void readBool();
    void readString_data();
    void readString();
    void writeEncodings();
    void valuesReadBackAsWritten_data();
    void valuesReadBackAsWritten();
    void writePreservesOtherLines_data();
    void writePreservesOtherLines();
    void linesReadAsAPersonSeesThem_data();
    void linesReadAsAPersonSeesThem();
    void readDoesNotCreateTheFile();
    void readOnlyFileStaysUntouched();
    void writeKeepsModeAndLeavesNoTemporaryFile();
    void lineBreakInValue_data();
    void lineBreakInValue();
    void concurrentWritersKeepEachOthersKeys();
    void settingsFileName();
    void firstWriteCreatesTheConfigFolder();
    void badInput_data();
    void badInput();

private:
    // Path of the settings file inside the current isolated environment; it is valid only between
    // init and cleanup, while env_ is set.
    QString File() const { return env_->SettingsFile(); }

    // Replaced before every test function and released after it, so no file written by one test is
    // seen by the next.
    std::unique_ptr<IsolatedEnvironment> env_;
};

void TestIniFile::init()
{
    env_ = std::make_unique<IsolatedEnvironment>();
}

void TestIniFile::cleanup()
{
    env_.reset();
}

void TestIniFile::readInteger_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<qint32>("number");

    // Matches the default that readInteger passes to ReadInteger, so every row expecting 10 is
    // input the reader must reject rather than read in part: a trailing unit, a trailing blank, a
    // tab, a second sign, a C-style prefix or a value outside 32 bits.
    const qint32 byDefault = 10;
    QTest::newRow("decimal") << QByteArray("12") << 12;
    QTest::newRow("hexadecimal") << QByteArray("$0C") << 12;
    QTest::newRow("hexadecimal, lower case") << QByteArray("$ff") << 255;
    QTest::newRow("leading spaces") << QByteArray("  12") << 12;
    QTest::newRow("plus") << QByteArray("+5") << 5;
    QTest::newRow("minus") << QByteArray("-5") << -5;
    QTest::newRow("minus zero") << QByteArray("-0") << 0;
    QTest::newRow("leading zeros") << QByteArray("0012") << 12;
    QTest::newRow("spaces, sign, hexadecimal") << QByteArray(" -$10") << -16;
    QTest::newRow("largest") << QByteArray("2147483647") << 2147483647;
    QTest::newRow("smallest") << QByteArray("-2147483648") << qint32(-2147483647 - 1);
    // A dollar sign marks hexadecimal, read as 32 bits in two's complement: $FFFFFFFF has all 32
    // bits set and reads as -1, and $80000000 sets only the sign bit and reads as the smallest
    // qint32.
    QTest::newRow("hexadecimal, all bits") << QByteArray("$FFFFFFFF") << -1;
    QTest::newRow("hexadecimal, sign bit") << QByteArray("$80000000") << qint32(-2147483647 - 1);
    // The limit is on the value, not on the count of digits: nine digits with leading zeros give
    // 1, while the nine-digit $100000000 needs 33 bits and falls back to the default.
    QTest::newRow("hexadecimal, zeros are not significant") << QByteArray("$000000001") << 1;
    QTest::newRow("too large") << QByteArray("2147483648") << byDefault;
    QTest::newRow("too small") << QByteArray("-2147483649") << byDefault;
    QTest::newRow("very long") << QByteArray(400, '9') << byDefault;
    QTest::newRow("nine hexadecimal digits") << QByteArray("$100000000") << byDefault;
    QTest::newRow("unit behind") << QByteArray("12pt") << byDefault;
    // Leading spaces are skipped, but nothing may follow the last digit, so "  12" reads as 12
    // while "12 " and "1 2" give the default.
    QTest::newRow("blank behind") << QByteArray("12 ") << byDefault;
    QTest::newRow("blank inside") << QByteArray("1 2") << byDefault;
    QTest::newRow("empty") << QByteArray("") << byDefault;
    QTest::newRow("blanks only") << QByteArray("   ") << byDefault;
    QTest::newRow("sign only") << QByteArray("-") << byDefault;
    QTest::newRow("dollar only") << QByteArray("$") << byDefault;
    QTest::newRow("two signs") << QByteArray("+-1") << byDefault;
    QTest::newRow("not a hexadecimal digit") << QByteArray("$1G") << byDefault;
    QTest::newRow("hexadecimal without dollar") << QByteArray("0C") << byDefault;
    QTest::newRow("C notation") << QByteArray("0x10") << byDefault;
    // Only spaces are skipped before the number, so a leading tab gives the default, as do the
    // non-ASCII bytes and the word in the next rows.
    QTest::newRow("tab before") << QByteArray("\t12") << byDefault;
    QTest::newRow("other digits") << QByteArray("\xd9\xa3") << byDefault;
    QTest::newRow("word") << QByteArray("yes") << byDefault;
}

void TestIniFile::readInteger()
{
    QFETCH(QByteArray, value);
    QFETCH(qint32, number);
    // The value is placed under [Font] Size, and the 10 passed to ReadInteger is the byDefault of
    // the rows.
    QVERIFY(WriteFile(File(), "[Font]\nSize=" + value + "\n"));
    QCOMPARE(TIniFile(File()).ReadInteger("Font", "Size", 10), number);
}

void TestIniFile::readBool_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<bool>("defaultValue");
    QTest::addColumn<bool>("result");

    // Any integer that the integer rows accept counts: zero is false and every other value,
    // negative or hexadecimal, is true. Each default is chosen opposite to the result, so a row
    // cannot pass by falling back.
    QTest::newRow("0") << QByteArray("[Selects]\nGenList=0\n") << true << false;
    QTest::newRow("1") << QByteArray("[Selects]\nGenList=1\n") << false << true;
    QTest::newRow("2") << QByteArray("[Selects]\nGenList=2\n") << false << true;
    QTest::newRow("-1") << QByteArray("[Selects]\nGenList=-1\n") << false << true;
    QTest::newRow("$10") << QByteArray("[Selects]\nGenList=$10\n") << false << true;
    QTest::newRow("$0") << QByteArray("[Selects]\nGenList=$0\n") << true << false;
    // A value that is not an integer, or is empty, gives the default whichever it is, so yes is
    // not read as true.
    QTest::newRow("yes, default true") << QByteArray("[Selects]\nGenList=yes\n") << true << true;
    QTest::newRow("yes, default false") << QByteArray("[Selects]\nGenList=yes\n") << false << false;
    QTest::newRow("empty, default true") << QByteArray("[Selects]\nGenList=\n") << true << true;
    QTest::newRow("missing, default false") << QByteArray("[Selects]\n") << false << false;
}

void TestIniFile::readBool()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, defaultValue);
    QFETCH(bool, result);
    QVERIFY(WriteFile(File(), file));
    QCOMPARE(TIniFile(File()).ReadBool("Selects", "GenList", defaultValue), result);
}

void TestIniFile::readString_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");

    // A shared file with a comment line, two sections, an empty value and a path with backslashes;
    // the rows below look up keys in it under various spellings.
    const QByteArray file("; settings\n[Command Lines]\nAssembler=Tasm /zi\nLinker=\n[Help]\nAsm=c:\\help\\tasm.hlp\n");
    QTest::newRow("present") << file << "Command Lines" << "Assembler" << "Tasm /zi";
    QTest::newRow("present and empty") << file << "Command Lines" << "Linker" << "";
    QTest::newRow("missing key") << file << "Command Lines" << "Make" << "(default)";
    QTest::newRow("missing section") << file << "Font" << "Name" << "(default)";
    QTest::newRow("key of another section") << file << "Help" << "Assembler" << "(default)";
    // Section and key names compare without regard to letter case, both in the file and in the
    // request.
    QTest::newRow("names in lower case") << file << "command lines" << "assembler" << "Tasm /zi";
    QTest::newRow("names in upper case") << file << "HELP" << "ASM" << "c:\\help\\tasm.hlp";
    QTest::newRow("file names in another case")
        << QByteArray("[COMMAND LINES]\nassembler=x\n") << "Command Lines" << "Assembler" << "x";
    // Blanks around the brackets and around the key name are dropped, but the value keeps its own
    // blanks, as the next row shows with " Courier New ".
    QTest::newRow("blanks around names") << QByteArray("  [ Font ]  \n  Name  =Courier\n") << "Font" << "Name"
                                         << "Courier";
    QTest::newRow("value as it stands") << QByteArray("[Font]\nName= Courier New \n") << "Font" << "Name"
                                        << " Courier New ";
    // Only the first = splits the key from the value; everything after it belongs to the value.
    QTest::newRow("equals sign in value") << QByteArray("[Font]\nName=a=b\n") << "Font" << "Name" << "a=b";
    QTest::newRow("CR LF lines") << QByteArray("[Font]\r\nName=Courier\r\n") << "Font" << "Name" << "Courier";
    QTest::newRow("no final line end") << QByteArray("[Font]\nName=Courier") << "Font" << "Name" << "Courier";
    // When a name appears twice, only the first match counts. A second key is not read, and a
    // second section spelt like the first is not searched, so Name under [font] gives the default.
    QTest::newRow("first of two keys") << QByteArray("[Font]\nName=A\nname=B\n") << "Font" << "Name" << "A";
    QTest::newRow("first of two sections") << QByteArray("[Font]\nSize=1\n[font]\nName=B\n") << "Font" << "Name"
                                           << "(default)";
    // A key above every section header belongs to no section, and a line starting with ; is a
    // comment, not a key.
    QTest::newRow("key before any section") << QByteArray("Name=A\n[Font]\n") << "Font" << "Name" << "(default)";
    QTest::newRow("commented out") << QByteArray("[Font]\n;Name=A\n") << "Font" << "Name" << "(default)";
    // Values longer than 255 characters are cut to their first 255, while exactly 255 pass whole.
    QTest::newRow("cut at 255") << "[Font]\nName=" + QByteArray(300, 'a') << "Font" << "Name" << QString(255, u'a');
    QTest::newRow("255 kept") << "[Font]\nName=" + QByteArray(255, 'b') << "Font" << "Name" << QString(255, u'b');
    // Values are decoded as UTF-8, and a value that is not valid UTF-8 is still read as
    // single-byte text, so both rows yield the same word.
    QTest::newRow("UTF-8") << QByteArray("[Font]\nName=Gr\xc3\xbc\xc3\x9f" "e\n") << "Font" << "Name"
                           << QStringLiteral("Grüße");
    QTest::newRow("8-bit") << QByteArray("[Font]\nName=Gr\xfc\xdf" "e\n") << "Font" << "Name"
                           << QStringLiteral("Grüße");
    QTest::newRow("UTF-8 section name") << QByteArray("[\xc3\x84]\nName=x\n") << QStringLiteral("ä") << "Name" << "x";
}

void TestIniFile::readString()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QVERIFY(WriteFile(File(), file));
    QCOMPARE(TIniFile(File()).ReadString(section, key, "(default)"), value);
}

void TestIniFile::writeEncodings()
{
    TIniFile file(File());
    file.WriteInteger("Position", "Left", -5);
    file.WriteInteger("Position", "Width", 640);
    file.WriteBool("Selects", "GenList", true);
    file.WriteBool("Selects", "DelObj", false);
    // An empty string is still written, as Dir= with nothing after it, and it reads back as an
    // empty string rather than as the default.
    file.WriteString("Directories", "Dir", "");
    // New sections go to the end of the file in the order they were first written, each after a
    // blank line except the first. Integers are written in decimal and bools as 1 or 0.
    QCOMPARE(ReadFile(File()),
             QByteArray("[Position]\nLeft=-5\nWidth=640\n\n[Selects]\nGenList=1\nDelObj=0\n\n[Directories]\nDir=\n"));
    const TIniFile again(File());
    QCOMPARE(again.ReadInteger("Position", "Left", 0), -5);
    QCOMPARE(again.ReadBool("Selects", "DelObj", true), false);
    QCOMPARE(again.ReadString("Directories", "Dir", "(default)"), QString());
}

void TestIniFile::valuesReadBackAsWritten_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("blanks around") << "  Tasm /zi  ";
    QTest::newRow("signs of the format") << "[x]=;y=";
    QTest::newRow("other letters") << QStringLiteral("Grüße €");
    QTest::newRow("path") << "/home/ann/Work/";
}

void TestIniFile::valuesReadBackAsWritten()
{
    QFETCH(QString, value);
    // Each write uses a new TIniFile, so the second write must find the first one's key in the
    // file and keep it. The values include blanks, brackets, = and ;, which must come back
    // unchanged.
    TIniFile(File()).WriteString("Command Lines", "Assembler", value);
    TIniFile(File()).WriteString("Command Lines", "Linker", "TLink");
    const TIniFile file(File());
    QCOMPARE(file.ReadString("Command Lines", "Assembler", "?"), value);
    QCOMPARE(file.ReadString("Command Lines", "Linker", "?"), QStringLiteral("TLink"));
}

void TestIniFile::writePreservesOtherLines_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");

    // Each row writes [Font] Size = 12.
    QTest::newRow("replaced where it stands")
        << QByteArray("; my settings\n[Font]\nName=Arial\nSize=10\nColor=0\n\n[Other]\nx=1\n")
        << QByteArray("; my settings\n[Font]\nName=Arial\nSize=12\nColor=0\n\n[Other]\nx=1\n");
    // A replacement keeps the line's text up to and including the =, with its case and blanks, and
    // swaps only what follows. A trailing blank after the old value goes with it, as the next row
    // shows.
    QTest::newRow("names in another case keep their spelling")
        << QByteArray("[FONT]\n  size = 10\n") << QByteArray("[FONT]\n  size =12\n");
    QTest::newRow("comments, unknown keys and odd lines stay")
        << QByteArray("odd line\n[Font]\n;Size=99\nUnknown=?\n  \nSize=10 \n# end\n")
        << QByteArray("odd line\n[Font]\n;Size=99\nUnknown=?\n  \nSize=12\n# end\n");
    // A new key goes right after the section's last key line, ahead of the blank line and comment
    // that lead into the next section.
    QTest::newRow("appended behind the section's last key")
        << QByteArray("[Font]\nName=Arial\n\n; position\n[Position]\nLeft=0\n")
        << QByteArray("[Font]\nName=Arial\nSize=12\n\n; position\n[Position]\nLeft=0\n");
    QTest::newRow("appended to a section without keys")
        << QByteArray("[Font]\n[Other]\n") << QByteArray("[Font]\nSize=12\n[Other]\n");
    // A new section is set off by one blank line, unless the file already ends with one; a missing
    // final line end is added first.
    QTest::newRow("section appended to the file")
        << QByteArray("[Other]\nx=1\n") << QByteArray("[Other]\nx=1\n\n[Font]\nSize=12\n");
    QTest::newRow("section appended behind a blank line")
        << QByteArray("[Other]\nx=1\n\n") << QByteArray("[Other]\nx=1\n\n[Font]\nSize=12\n");
    QTest::newRow("section appended to a file without final line end")
        << QByteArray("[Other]\nx=1") << QByteArray("[Other]\nx=1\n\n[Font]\nSize=12\n");
    QTest::newRow("key appended to a file without final line end")
        << QByteArray("[Font]\nName=Arial") << QByteArray("[Font]\nName=Arial\nSize=12\n");
    // The file's own line-end style is used for every line the write adds.
    QTest::newRow("CR LF: replaced") << QByteArray("[Font]\r\nSize=10\r\nName=A\r\n")
                                     << QByteArray("[Font]\r\nSize=12\r\nName=A\r\n");
    QTest::newRow("CR LF: key appended") << QByteArray("[Font]\r\nName=A\r\n")
                                         << QByteArray("[Font]\r\nName=A\r\nSize=12\r\n");
    QTest::newRow("CR LF: section appended") << QByteArray("[Other]\r\nx=1")
                                             << QByteArray("[Other]\r\nx=1\r\n\r\n[Font]\r\nSize=12\r\n");
    // Only the first section of a name gets the key, and only the first key of a name is replaced;
    // later duplicates are left alone.
    QTest::newRow("first of two sections") << QByteArray("[Font]\nName=A\n[font]\nSize=10\n")
                                           << QByteArray("[Font]\nName=A\nSize=12\n[font]\nSize=10\n");
    QTest::newRow("first of two keys") << QByteArray("[Font]\nSize=1\nSize=2\n")
                                       << QByteArray("[Font]\nSize=12\nSize=2\n");
    // The lengths are given because the data holds a zero byte. The 9-byte junk line, 7 bytes for
    // [Font] and 7 for Size=1 make 23, and the longer value makes 24. Lines that are not text are
    // copied through byte for byte.
    QTest::newRow("bytes of other lines") << QByteArray("\xff\xfe\x00junk\x01\n[Font]\nSize=1\n", 23)
                                          << QByteArray("\xff\xfe\x00junk\x01\n[Font]\nSize=12\n", 24);
    // An empty file gets the section with no blank line before it.
    QTest::newRow("empty file") << QByteArray("") << QByteArray("[Font]\nSize=12\n");
}

void TestIniFile::linesReadAsAPersonSeesThem_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QByteArray>("after");

    // Each row reads [Other] x, then writes [Position] Left = 5 twice. A line the write adds
    // completes the line end of the file's last line.
    QTest::newRow("CR LF, last line without its LF")
        << QByteArray("[Position]\r\nTop=1\r\n[Other]\r\nx=1\r")
        << QByteArray("[Position]\r\nTop=1\r\nLeft=5\r\n[Other]\r\nx=1\r\n");
    // Even with a lone CR at the very end, the file's CR LF style decides how the added section
    // and its blank line are written.
    QTest::newRow("CR LF, section appended behind a last line without its LF")
        << QByteArray("[Other]\r\nx=1\r") << QByteArray("[Other]\r\nx=1\r\n\r\n[Position]\r\nLeft=5\r\n");
    // The three bytes before the first header are kept and do not hide that header, so Left joins
    // the existing [Position] section.
    QTest::newRow("byte order mark before the first section")
        << QByteArray("\xEF\xBB\xBF[Position]\nTop=1\n[Other]\nx=1\n")
        << QByteArray("\xEF\xBB\xBF[Position]\nTop=1\nLeft=5\n[Other]\nx=1\n");
    // Here the header that follows those bytes is the one read, and the bytes stay at the front
    // when a section is appended.
    QTest::newRow("byte order mark before the section read")
        << QByteArray("\xEF\xBB\xBF[Other]\r\nx=1\r\n")
        << QByteArray("\xEF\xBB\xBF[Other]\r\nx=1\r\n\r\n[Position]\r\nLeft=5\r\n");
    // A lone CR also counts as a line end, and the lines added follow that style.
    QTest::newRow("CR only") << QByteArray("[Position]\rTop=1\r[Other]\rx=1\r")
                             << QByteArray("[Position]\rTop=1\rLeft=5\r[Other]\rx=1\r");
    QTest::newRow("CR only, last line without its CR")
        << QByteArray("[Other]\rx=1") << QByteArray("[Other]\rx=1\r\r[Position]\rLeft=5\r");
}

void TestIniFile::linesReadAsAPersonSeesThem()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QVERIFY(WriteFile(File(), before));
    QCOMPARE(TIniFile(File()).ReadString("Other", "x", "(default)"), QStringLiteral("1"));
    // The second write must find the key the first one added and replace it, so the file looks the
    // same as after a single write.
    TIniFile(File()).WriteInteger("Position", "Left", 5);
    TIniFile(File()).WriteInteger("Position", "Left", 5);
    QCOMPARE(ReadFile(File()), after);
    // Reading again after the writes shows the key that was found before is still found.
    QCOMPARE(TIniFile(File()).ReadString("Other", "x", "(default)"), QStringLiteral("1"));
    QCOMPARE(TIniFile(File()).ReadInteger("Position", "Left", 0), 5);
}

void TestIniFile::writePreservesOtherLines()
{
    QFETCH(QByteArray, before);
    QFETCH(QByteArray, after);
    QVERIFY(WriteFile(File(), before));
    TIniFile(File()).WriteString("Font", "Size", "12");
    QCOMPARE(ReadFile(File()), after);
    QCOMPARE(TIniFile(File()).ReadInteger("Font", "Size", 0), 12);
}

void TestIniFile::readDoesNotCreateTheFile()
{
    // The path lies in a folder that does not exist. The reads below neither create that folder
    // nor fail; each returns its default.
    const QString file = env_->ConfigDir() + "/missing/Norvel.ini";
    const TIniFile ini(file);
    QCOMPARE(ini.ReadString("Command Lines", "Assembler", "Tasm"), QStringLiteral("Tasm"));
    QCOMPARE(ini.ReadInteger("Position", "Width", 640), 640);
    QCOMPARE(ini.ReadBool("Selects", "DelObj", false), false);
    QVERIFY(!QFileInfo::exists(env_->ConfigDir() + "/missing"));

    // An absent settings file also stays absent after a read; only the write below creates it.
    TIniFile(File()).ReadString("Font", "Name", "");
    QVERIFY(!QFileInfo::exists(File()));
    TIniFile(File()).WriteString("Font", "Name", "Courier");
    QCOMPARE(ReadFile(File()), QByteArray("[Font]\nName=Courier\n"));
}

void TestIniFile::readOnlyFileStaysUntouched()
{
    const QByteArray before("[Font]\nSize=10\n");
    QVERIFY(WriteFile(File(), before));
    // Read-only for owner and group, mode 0440.
    QVERIFY(QFile::setPermissions(File(), QFile::ReadOwner | QFile::ReadGroup));
    TIniFile file(File());
    // Both writes, one to an existing key and one to a new section, must leave the file as it was.
    file.WriteInteger("Font", "Size", 12);
    file.WriteString("Help", "Asm", "x");
    QCOMPARE(ReadFile(File()), before);
    QCOMPARE(ModeOf(File()), mode_t(0440));
    QCOMPARE(file.ReadInteger("Font", "Size", 0), 10);
    // Listing hidden files as well shows that the writes left no other file in the folder,
    // temporary or otherwise.
    QCOMPARE(QDir(env_->ConfigDir()).entryList(QDir::Files | QDir::Hidden), QStringList{"Norvel.ini"});
}

void TestIniFile::writeKeepsModeAndLeavesNoTemporaryFile()
{
    QVERIFY(WriteFile(File(), "[Font]\nSize=10\n"));
    // 0640 is set explicitly so that the check below tells whether the write kept the mode of the
    // file it changed.
    QVERIFY(::chmod(QFile::encodeName(File()).constData(), 0640) == 0);
    TIniFile(File()).WriteInteger("Font", "Size", 12);
    QCOMPARE(ModeOf(File()), mode_t(0640));
    QCOMPARE(QDir(env_->ConfigDir()).entryList(QDir::Files | QDir::Hidden), QStringList{"Norvel.ini"});
}

void TestIniFile::lineBreakInValue_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("stored");
    // Each CR and each LF becomes one blank, so CR LF yields two, and the value stays on one line.
    QTest::newRow("CR LF") << "a\r\nb" << "a  b";
    QTest::newRow("LF") << "a\nb" << "a b";
    QTest::newRow("CR") << "a\rb" << "a b";
    // A value holding a header line and a key line ends up as plain text of Name, so [Position]
    // Left below still reads 5.
    QTest::newRow("section smuggled in") << "x\n[Position]\nLeft=999" << "x [Position] Left=999";
}

void TestIniFile::lineBreakInValue()
{
    QFETCH(QString, value);
    QFETCH(QString, stored);
    QVERIFY(WriteFile(File(), "[Font]\nName=A\n[Position]\nLeft=5\n"));
    TIniFile(File()).WriteString("Font", "Name", value);
    QCOMPARE(ReadFile(File()), "[Font]\nName=" + stored.toUtf8() + "\n[Position]\nLeft=5\n");
    const TIniFile file(File());
    QCOMPARE(file.ReadString("Font", "Name", "?"), stored);
    QCOMPARE(file.ReadInteger("Position", "Left", 0), 5);
}

void TestIniFile::concurrentWritersKeepEachOthersKeys()
{
    // Two objects share one file. The first reads before the second writes, so a copy kept from
    // that read would lack Name.
    TIniFile first(File());
    TIniFile second(File());
    QCOMPARE(first.ReadString("Font", "Name", "?"), QStringLiteral("?"));
    second.WriteString("Font", "Name", "Courier");
    // This write must start from the file as the second object left it, keeping Name=Courier.
    first.WriteInteger("Font", "Size", 12);
    QCOMPARE(first.ReadString("Font", "Name", "?"), QStringLiteral("Courier"));
    QCOMPARE(ReadFile(File()), QByteArray("[Font]\nName=Courier\nSize=12\n"));
}

void TestIniFile::settingsFileName()
{
    // In the isolated environment, both the settings path and a default-constructed TIniFile point
    // into ConfigDir.
    QCOMPARE(SettingsFileName(), env_->ConfigDir() + "/Norvel.ini");
    QCOMPARE(TIniFile().FileName(), env_->ConfigDir() + "/Norvel.ini");

    const QByteArray oldHome = qgetenv("HOME");
    // With HOME pointed at WorkDir, an unset, empty or relative XDG_CONFIG_HOME each falls back to
    // .config in that home, since the XDG base directory rules accept only absolute paths.
    qputenv("HOME", env_->WorkDir().toLocal8Bit());
    const QString inHome = env_->WorkDir() + "/.config/Norvel.ini";
    qunsetenv("XDG_CONFIG_HOME");
    QCOMPARE(SettingsFileName(), inHome);
    qputenv("XDG_CONFIG_HOME", "");
    QCOMPARE(SettingsFileName(), inHome);
    qputenv("XDG_CONFIG_HOME", "relative/config");
    QCOMPARE(SettingsFileName(), inHome);
    // HOME is put back so that later tests see the value it had before.
    qputenv("HOME", oldHome);
}

void TestIniFile::firstWriteCreatesTheConfigFolder()
{
    const QString folder = env_->ConfigDir() + "/new/config";
    // Two folder levels that do not exist yet; the first write must create both before it writes
    // the file.
    qputenv("XDG_CONFIG_HOME", folder.toLocal8Bit());
    TIniFile().WriteString("Font", "Name", "Courier");
    QCOMPARE(ReadFile(folder + "/Norvel.ini"), QByteArray("[Font]\nName=Courier\n"));
}

void TestIniFile::badInput_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("folder") << "folder";
    QTest::newRow("pipe") << "pipe";
    QTest::newRow("unreadable") << "unreadable";
    QTest::newRow("binary") << "binary";
    QTest::newRow("10 MB") << "10 MB";
    QTest::newRow("100,000-character line") << "long line";
}

// Reads give what can be read, or the defaults; a write either takes effect with every other
// byte kept, or is lost and leaves the input as it was. Nothing crashes or hangs.
void TestIniFile::badInput()
{
    QFETCH(QString, kind);
    const QByteArray keys("\n[Font]\nName=Courier\nSize=11\n");
    QByteArray content;
    if (kind == "folder") {
        // A folder occupies the settings path, so there is no file to open or replace.
        QVERIFY(QDir().mkpath(File()));
    } else if (kind == "pipe") {
        // A named pipe with no writer sits at the settings path. A blocking open for reading would
        // wait for a writer, so this row shows the reader does not hang on it.
        QVERIFY(::mkfifo(QFile::encodeName(File()).constData(), 0644) == 0);
    } else if (kind == "unreadable") {
        content = keys;
        QVERIFY(WriteFile(File(), content));
        // All permission bits are cleared after the file is written, which is why the write
        // further down skips this kind.
        QVERIFY(QFile::setPermissions(File(), {}));
    } else if (kind == "binary") {
        // The fixed seed makes the 100,000 random bytes the same on every run. keys starts with a
        // line end, so [Font] begins a fresh line after them.
        QRandomGenerator random(42);
        for (int i = 0; i < 100000; ++i)
            content.append(char(random.bounded(256)));
        content += keys;
    } else if (kind == "10 MB") {
        const QByteArray line("[Section]\nKey=Value of a line that is repeated\n");
        // The 47-byte line, repeated 10485760 / 47 = 223101 times, gives 10,485,747 bytes before
        // the keys.
        content = line.repeated(10 * 1024 * 1024 / line.size()) + keys;
    } else {
        // A single value line of 100,000 characters, followed by the Size key on its own line.
        content = "[Font]\nName=" + QByteArray(100000, 'a') + "\nSize=11\n";
    }
    if (!content.isEmpty() && kind != "unreadable")
        QVERIFY(WriteFile(File(), content));
    // Folder and pipe leave content empty, so they count as unreadable; otherwise access with R_OK
    // decides.
    const bool readable = !content.isEmpty() && ::access(QFile::encodeName(File()).constData(), R_OK) == 0;
    // A file whose permissions were cleared is not expected to take the write, even where access
    // lets it be read.
    const bool writable = readable && kind != "unreadable";

    TIniFile file(File());
    // In the long-line case, Name reads cut to 255 characters.
    const QString name = kind == "long line" ? QString(255, u'a') : QStringLiteral("Courier");
    QCOMPARE(file.ReadString("Font", "Name", "?"), readable ? name : QStringLiteral("?"));
    QCOMPARE(file.ReadInteger("Font", "Size", 10), readable ? 11 : 10);
    // No input has a [Selects] section, so GenList always gives its default.
    QCOMPARE(file.ReadBool("Selects", "GenList", true), true);

    file.WriteInteger("Font", "Size", 12);
    // The value is read back by a new object: 12 where the write took effect, the old 11 where it
    // was lost, and 10 where nothing could be read.
    QCOMPARE(TIniFile(File()).ReadInteger("Font", "Size", 10), writable ? 12 : readable ? 11 : 10);
    if (kind == "folder")
        QVERIFY(QFileInfo(File()).isDir());
    if (kind == "pipe")
        QVERIFY(!QFileInfo(File()).isFile());
    if (!content.isEmpty()) {
        // Owner read and write are given back so that ReadFile can see the content, whatever mode
        // the test set.
        QVERIFY(QFile::setPermissions(File(), QFile::ReadOwner | QFile::WriteOwner));
        // lastIndexOf picks the Size=11 of the keys at the end. Size=12 has the same 7 bytes, so
        // the expected file is every other byte unchanged, with the new value only where the write
        // was possible.
        content.replace(content.lastIndexOf("Size=11"), 7, writable ? "Size=12" : "Size=11");
        QVERIFY(ReadFile(File()) == content);
    }
}

QTEST_GUILESS_MAIN(TestIniFile)
#include "tst_inifile.moc"
