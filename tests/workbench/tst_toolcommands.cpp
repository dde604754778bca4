/*
 * Checks the assembler, linker, make and run command builders against a table of editor captions,
 * settings switches and path syntaxes, and checks which folder a built command starts in. Each row
 * of composes_data goes through the Compose dispatcher, which picks a builder by the command
 * column; composes then compares the built command line, status text and show mode. A separate
 * test expects three of the builders to throw on a name holding a double quote. WorkFolder changes
 * the process's current folder to a temporary one and puts it back before comparing.
 */
#include "Errors.h"
#include "ToolCommands.h"

#include <QtTest>

class TestToolCommands : public QObject {
    Q_OBJECT

private slots:
    void composes_data();
    void composes();
    void refusesNameWithDoubleQuote();
    void workFolder_data();
    void workFolder();
};

namespace {

// Settings every row starts from, with list and cross-reference switches on and all three tools
// minimised; composes overwrites the switches, minimise flags and make command per row, while
// workFolder uses them unchanged.
TSettings DefaultSettings()
{
    TSettings settings;
    settings.AssemblerCmd = QStringLiteral("Tasm");
    settings.LinkerCmd = QStringLiteral("TLink");
    settings.MakeCmd = QStringLiteral("Make.PIF");
    settings.GenList = settings.GenXRef = true;
    settings.MinAsm = settings.MinLink = settings.MinMake = true;
    return settings;
}

// Any command text other than "Asm", "Link" or "Make" falls through to the run builder, which
// alone takes no settings.
TToolCommand Compose(const QString& command, const QString& F, const TSettings& settings, PathSyntax syntax)
{
    if (command == u"Asm")
        return ComposeAsm(F, settings, syntax);
    if (command == u"Link")
        return ComposeLink(F, settings, syntax);
    if (command == u"Make")
        return ComposeMake(F, settings, syntax);
    return ComposeRun(F, syntax);
}

} // namespace

void TestToolCommands::composes_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("F");
    // True selects DOS path syntax, false POSIX.
    QTest::addColumn<bool>("dos");
    QTest::addColumn<bool>("genList");
    QTest::addColumn<bool>("genXRef");
    // One flag drives all three minimise settings together.
    QTest::addColumn<bool>("minimised");
    QTest::addColumn<QString>("makeCmd");
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("status");
    // In every row the expected show mode is 2 for minimised assembler, linker and make rows and 1
    // otherwise; run rows expect 1 even when minimised is true.
    QTest::addColumn<int>("show");

    const QString hello = QStringLiteral("c:\\work\\hello.asm");
    const QString make = QStringLiteral("Make.PIF");
    // The switches only add a suffix: none adds nothing, list alone appends " ,,", and
    // cross-reference alone or with list appends " ,,,".
    QTest::newRow("asm, no switches") << "Asm" << hello << true << false << false << true << make
                                      << "Tasm c:\\work\\hello.asm" << "Tasm c:\\work\\hello.asm" << 2;
    QTest::newRow("asm, list only") << "Asm" << hello << true << true << false << true << make
                                    << "Tasm c:\\work\\hello.asm ,," << "Tasm c:\\work\\hello.asm ,," << 2;
    QTest::newRow("asm, xref only") << "Asm" << hello << true << false << true << false << make
                                    << "Tasm c:\\work\\hello.asm ,,," << "Tasm c:\\work\\hello.asm ,,," << 1;
    QTest::newRow("asm, both switches") << "Asm" << hello << true << true << true << true << make
                                        << "Tasm c:\\work\\hello.asm ,,," << "Tasm c:\\work\\hello.asm ,,," << 2;
    // Under DOS syntax the assembler gets the whole name lowercased, so "C:\\WORK\\HELLO.ASM"
    // becomes "c:\\work\\hello.asm"; the POSIX row below keeps its case.
    QTest::newRow("asm lowers a DOS name") << "Asm" << "C:\\WORK\\HELLO.ASM" << true << false << false << false
                                           << make << "Tasm c:\\work\\hello.asm" << "Tasm c:\\work\\hello.asm" << 1;
    // The " - modified" caption suffix stays in the assembler's argument, and because the name
    // then holds blanks it is wrapped in double quotes.
    QTest::newRow("asm keeps the modified suffix")
        << "Asm" << "c:\\work\\hello.asm - modified" << true << true << true << true << make
        << "Tasm \"c:\\work\\hello.asm - modified\" ,,," << "Tasm \"c:\\work\\hello.asm - modified\" ,,," << 2;
    // With no editor window the name is empty, which leaves two blanks between the command and the
    // switches.
    QTest::newRow("asm, no window") << "Asm" << "" << true << true << true << true << make << "Tasm  ,,,"
                                    << "Tasm  ,,," << 2;
    QTest::newRow("asm, no window, no switches") << "Asm" << "" << true << false << false << true << make
                                                 << "Tasm " << "Tasm " << 2;
    QTest::newRow("asm keeps a POSIX name's case") << "Asm" << "/home/ann/Work/HELLO.asm" << false << false << true
                                                   << true << make << "Tasm /home/ann/Work/HELLO.asm ,,,"
                                                   << "Tasm /home/ann/Work/HELLO.asm ,,," << 2;

    // The linker gets the name without its extension, so "c:\\work\\hello.asm" becomes
    // "c:\\work\\hello", and it ignores both switches.
    QTest::newRow("link") << "Link" << hello << true << true << true << true << make << "TLink c:\\work\\hello"
                          << "TLink c:\\work\\hello" << 2;
    QTest::newRow("link, normal window") << "Link" << hello << true << true << true << false << make
                                         << "TLink c:\\work\\hello" << "TLink c:\\work\\hello" << 1;
    // The " - modified" suffix is cut along with the extension, giving the same line as the plain
    // name.
    QTest::newRow("link drops the modified suffix") << "Link" << "c:\\work\\hello.asm - modified" << true << true
                                                    << true << true << make << "TLink c:\\work\\hello"
                                                    << "TLink c:\\work\\hello" << 2;
    // Unlike the assembler, the linker keeps the case of a DOS name.
    QTest::newRow("link keeps case") << "Link" << "C:\\Work\\Hello.ASM" << true << true << true << true << make
                                     << "TLink C:\\Work\\Hello" << "TLink C:\\Work\\Hello" << 2;
    QTest::newRow("link, untitled") << "Link" << "Untitled" << true << true << true << true << make
                                    << "TLink Untitled" << "TLink Untitled" << 2;
    QTest::newRow("link, no window") << "Link" << "" << true << true << true << true << make << "TLink "
                                     << "TLink " << 2;
    // Only a dot in the last path part counts as an extension: "c:\\my.dir\\hello" has none there
    // and stays whole.
    QTest::newRow("link, dotted folder") << "Link" << "c:\\my.dir\\hello" << true << true << true << true << make
                                         << "TLink c:\\my.dir\\hello" << "TLink c:\\my.dir\\hello" << 2;
    QTest::newRow("link, POSIX") << "Link" << "/home/ann/work/hello.asm" << false << true << true << true << make
                                 << "TLink /home/ann/work/hello" << "TLink /home/ann/work/hello" << 2;

    // Make runs the make command from the file's folder: the folder of "c:\\work\\hello.asm" plus
    // the command gives "c:\\work\\Make.PIF".
    QTest::newRow("make") << "Make" << hello << true << true << true << true << make << "c:\\work\\Make.PIF"
                          << "c:\\work\\Make.PIF" << 2;
    QTest::newRow("make, modified") << "Make" << "c:\\work\\hello.asm - modified" << true << true << true << false
                                    << make << "c:\\work\\Make.PIF" << "c:\\work\\Make.PIF" << 1;
    // With no window or an "Untitled" caption there is no folder, so the make command stands
    // alone.
    QTest::newRow("make, no window") << "Make" << "" << true << true << true << true << make << "Make.PIF"
                                     << "Make.PIF" << 2;
    QTest::newRow("make, untitled") << "Make" << "Untitled" << true << true << true << true << make << "Make.PIF"
                                    << "Make.PIF" << 2;
    QTest::newRow("make command holding a path")
        << "Make" << hello << true << true << true << true << "c:\\tools\\make.exe"
        << "c:\\work\\c:\\tools\\make.exe" << "c:\\work\\c:\\tools\\make.exe" << 2;
    // Only the folder part is quoted when it holds a blank; the closing quote comes before the
    // command name.
    QTest::newRow("make, POSIX folder with a blank")
        << "Make" << "/home/ann/my work/hello.asm" << false << true << true << true << make
        << "\"/home/ann/my work/\"Make.PIF" << "\"/home/ann/my work/\"Make.PIF" << 2;

    // Run swaps the extension for ".exe" and its status text puts "Run " before the line.
    QTest::newRow("run") << "Run" << hello << true << true << true << true << make << "c:\\work\\hello.exe"
                         << "Run c:\\work\\hello.exe" << 1;
    QTest::newRow("run lowers a DOS name") << "Run" << "C:\\WORK\\HELLO.ASM - modified" << true << true << true
                                           << true << make << "c:\\work\\hello.exe" << "Run c:\\work\\hello.exe"
                                           << 1;
    // "Untitled" is lowercased under DOS to "untitled.exe"; an empty name leaves just ".exe".
    QTest::newRow("run, untitled") << "Run" << "Untitled" << true << true << true << true << make << "untitled.exe"
                                   << "Run untitled.exe" << 1;
    QTest::newRow("run, no window") << "Run" << "" << true << true << true << true << make << ".exe"
                                    << "Run .exe" << 1;
    QTest::newRow("run, dotted folder") << "Run" << "c:\\my.dir\\hello" << true << true << true << true << make
                                        << "c:\\my.dir\\hello.exe" << "Run c:\\my.dir\\hello.exe" << 1;
    QTest::newRow("run keeps a POSIX name's case") << "Run" << "/home/ann/Work/Hello.asm" << false << true << true
                                                   << true << make << "/home/ann/Work/Hello.exe"
                                                   << "Run /home/ann/Work/Hello.exe" << 1;
    // A blank in the name gets the whole run path quoted, and the status text keeps those quotes.
    QTest::newRow("run, name with blanks") << "Run" << "/tmp/my prog.asm" << false << true << true << true << make
                                           << "\"/tmp/my prog.exe\"" << "Run \"/tmp/my prog.exe\"" << 1;
}

void TestToolCommands::composes()
{
    QFETCH(QString, command);
    QFETCH(QString, F);
    QFETCH(bool, dos);
    QFETCH(bool, genList);
    QFETCH(bool, genXRef);
    QFETCH(bool, minimised);
    QFETCH(QString, makeCmd);
    // Only the columns the table varies are overwritten, so the assembler and linker commands keep
    // their defaults.
    TSettings settings = DefaultSettings();
    settings.GenList = genList;
    settings.GenXRef = genXRef;
    settings.MinAsm = settings.MinLink = settings.MinMake = minimised;
    settings.MakeCmd = makeCmd;

    const TToolCommand result = Compose(command, F, settings, dos ? PathSyntax::Dos : PathSyntax::Posix);

    QTEST(result.CommandLine, "line");
    QTEST(result.StatusText, "status");
    QTEST(result.ShowMode, "show");
}

// A double quote inside a name is expected to make the assembler, linker and run builders throw
// EPlatformError; these calls leave out the syntax argument and use its default.
void TestToolCommands::refusesNameWithDoubleQuote()
{
    const TSettings settings = DefaultSettings();
    const QString F = QStringLiteral("/tmp/say \"hi\".asm");
    QVERIFY_THROWS_EXCEPTION(EPlatformError, ComposeAsm(F, settings));
    QVERIFY_THROWS_EXCEPTION(EPlatformError, ComposeLink(F, settings));
    QVERIFY_THROWS_EXCEPTION(EPlatformError, ComposeRun(F));
}

void TestToolCommands::workFolder_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<bool>("currentGone");
    QTest::addColumn<QString>("folder"); // %C: the current folder, %F: the file's folder
    // Make expects the file's folder with a trailing slash; the other commands expect the current
    // folder, unless it has been deleted, when they fall back to the file's folder.
    QTest::newRow("Make, its own folder") << "Make" << false << "%F";
    QTest::newRow("Asm, the current folder") << "Asm" << false << "%C";
    QTest::newRow("Link, the current folder") << "Link" << false << "%C";
    QTest::newRow("Run, the current folder") << "Run" << false << "%C";
    QTest::newRow("Asm, the current folder gone") << "Asm" << true << "%F";
    QTest::newRow("Run, the current folder gone") << "Run" << true << "%F";
}

void TestToolCommands::workFolder()
{
    QFETCH(QString, command);
    QFETCH(bool, currentGone);
    QFETCH(QString, folder);
    // Two separate temporary folders keep the file's folder and the current folder apart, so the
    // comparison shows which one was chosen.
    QTemporaryDir files;
    QTemporaryDir current;
    const QString F = files.filePath(QStringLiteral("hello.asm"));
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(current.path()));
    if (currentGone)
        QVERIFY(current.remove());
    const QString shown = ToolWorkFolder(Compose(command, F, DefaultSettings(), PathSyntax::Posix), F);
    // The current folder is process-wide, so it is put back before the comparison rather than left
    // for later rows.
    QDir::setCurrent(before);
    // %F expands with a trailing slash and %C without one, matching the two forms the expected
    // rows use.
    folder.replace(QStringLiteral("%C"), current.path()).replace(QStringLiteral("%F"), files.path() + u'/');
    QCOMPARE(shown, folder);
}

// Runs without a GUI application, since composing commands needs no widgets; the moc include is
// needed because the Q_OBJECT class is declared in this source file.
QTEST_GUILESS_MAIN(TestToolCommands)
#include "tst_toolcommands.moc"
