/*
 * Installs the build with CMake into a temporary staging folder under a /usr prefix, then checks
 * the staged tree. The checks cover each expected file and the look of the icons, stripped
 * programs, documentation openings and groff-clean manual pages, and a valid desktop entry.
 * initTestCase must run first, since every other test reads files through Staged, which resolves
 * paths inside the stage. Two tests run the installed program itself: one checks help, version and
 * bad-option answers with and without a display; the other drives its window through XDriver and
 * the clipboard, keeping the process in norvel_ so cleanupTestCase can end it.
 */
#include "TestSupport.h"
#include "XDriver.h"

#include <QClipboard>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QtTest>

// Installs the build into a staging folder, as a package build does, and checks what lands
// there and that the installed program works from it.
class TestInstalled : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void installsEachFile_data();
    void installsEachFile();
    void installsTheProgramStripped();
    void documentsThePackageAsDebianDoes_data();
    void documentsThePackageAsDebianDoes();
    void desktopEntryIsValidAndNamesWhatIsInstalled();
    void answersWithoutAWindow_data();
    void answersWithoutAWindow();
    void opensTheFileGivenAndFindsItsHelp();

private:
    // Maps a path under the /usr prefix onto the stage, e.g. "bin/norvel" becomes
    // <stage>/usr/bin/norvel, matching where the DESTDIR install put it.
    QString Staged(const QString& path) const { return stage_.filePath(QStringLiteral("usr/") + path); }
    QString CopyFocusedText(const QString& window);
    static QByteArray Run(const QString& program, const QStringList& arguments, const QByteArray& input,
                          QByteArray* errors = nullptr);

    // Receives the install; QTemporaryDir removes it with its contents when the test object is
    // destroyed.
    QTemporaryDir stage_;
    // Passed to the program as XDG_CONFIG_HOME, so it starts from an empty configuration folder
    // rather than the user's.
    QTemporaryDir config_;
    // Working folder of the GUI test; it receives src/hello.asm and holds no help file.
    QTemporaryDir work_;
    // A member rather than a local, so the program started by the GUI test keeps running after a
    // failed check returns early, until cleanupTestCase kills it.
    QProcess norvel_;
};

void TestInstalled::initTestCase()
{
    QProcess install;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // With DESTDIR set, cmake --install writes every /usr path under the stage instead of the real
    // system.
    environment.insert(QStringLiteral("DESTDIR"), stage_.path());
    install.setProcessEnvironment(environment);
    // Merges stdout and stderr so the failure message at the end carries the whole install log.
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral(CMAKE_COMMAND_PATH),
                  {QStringLiteral("--install"), QStringLiteral(NORVEL_BUILD_DIR), QStringLiteral("--prefix"),
                   QStringLiteral("/usr")});
    // Two-minute limit; if this fails, QtTest skips every other test, since none would have files
    // to read.
    QVERIFY(install.waitForFinished(120000));
    QVERIFY2(install.exitCode() == 0, install.readAll().constData());
}

void TestInstalled::cleanupTestCase()
{
    // Ends the program left by the GUI test whether that test passed or failed, and waits so it
    // does not outlive the test binary.
    norvel_.kill();
    norvel_.waitForFinished();
}

void TestInstalled::installsEachFile_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("iconSize"); // 0: not an icon
    QTest::newRow("program") << "bin/norvel" << 0;
    QTest::newRow("desktop entry") << "share/applications/norvel.desktop" << 0;
    QTest::newRow("MIME type of assembly sources") << "share/mime/packages/norvel.xml" << 0;
    QTest::newRow("help file") << "share/norvel/Norvel.hlp" << 0;
    QTest::newRow("x86 reference") << "share/norvel/X86.hlp" << 0;
    QTest::newRow("assembler adapter") << "bin/norvel-nasm" << 0;
    QTest::newRow("linker adapter") << "bin/norvel-ld" << 0;
    // One row per hicolor size, e.g. "icon 48" with share/icons/hicolor/48x48/apps/norvel.png and
    // size 48.
    for (int size : {16, 22, 24, 32, 48, 64, 128, 256})
        QTest::addRow("icon %d", size) << QStringLiteral("share/icons/hicolor/%1x%1/apps/norvel.png").arg(size) << size;
}

void TestInstalled::installsEachFile()
{
    QFETCH(QString, path);
    QFETCH(int, iconSize);
    const QFileInfo file(Staged(path));
    // Fails on a missing path, a folder or an empty file, naming the staged path.
    QVERIFY2(file.isFile() && file.size() > 0, qPrintable(file.filePath()));
    // Every row under bin/ must carry execute permission.
    if (path.startsWith(u"bin/"))
        QVERIFY(file.isExecutable());
    if (iconSize > 0) {
        const QImage icon(file.filePath());
        QCOMPARE(icon.size(), QSize(iconSize, iconSize));
        // Drawn from the program's picture: a red sphere in the middle, on nothing, with an edge that
        // fades rather than steps.
        QVERIFY(icon.hasAlphaChannel());
        // For a 16-pixel icon last is 15, so the corners checked are (0,0), (15,0), (0,15) and
        // (15,15), all fully transparent.
        const int last = iconSize - 1;
        for (const QPoint corner : {QPoint(0, 0), QPoint(last, 0), QPoint(0, last), QPoint(last, last)})
            QCOMPARE(qAlpha(icon.pixel(corner)), 0);
        // The centre, (8,8) for a 16-pixel icon, must be opaque and have a red component above
        // half.
        const QRgb middle = icon.pixel(iconSize / 2, iconSize / 2);
        QCOMPARE(qAlpha(middle), 255);
        QVERIFY(qRed(middle) > 128);
        bool softEdge = false;
        // Walks the middle row from the left border to the centre; one pixel with alpha strictly
        // between 0 and 255 is enough to pass.
        for (int x = 0; x < iconSize / 2; ++x) {
            const int alpha = qAlpha(icon.pixel(x, iconSize / 2));
            softEdge = softEdge || (alpha > 0 && alpha < 255);
        }
        QVERIFY2(softEdge, "the sphere's left edge has no half-transparent pixel");
    }
}

// Starts a program, feeds input on stdin and returns its stdout; a failure only warns, so callers
// find out through what comes back. Stderr goes to errors when that is given.
QByteArray TestInstalled::Run(const QString& program, const QStringList& arguments, const QByteArray& input,
                              QByteArray* errors)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted())
        qWarning().noquote() << program << "did not start:" << process.errorString();
    // Closing stdin after writing lets programs that read to end of input, such as gzip and groff
    // here, finish.
    process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(60000);
    const QByteArray complaints = process.readAllStandardError();
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        qWarning().noquote() << program << arguments << "failed:" << complaints;
    if (errors)
        *errors = complaints;
    return process.readAllStandardOutput();
}

// Stripped by the install itself, not only when packaged.
void TestInstalled::installsTheProgramStripped()
{
    // file -b prints the description without the file name; ", stripped" does not match ", not
    // stripped", so an unstripped binary fails.
    const QStringList arguments = {QStringLiteral("-b"), Staged(QStringLiteral("bin/norvel"))};
    const QString description = QString::fromUtf8(Run(QStringLiteral("file"), arguments, {}));
    QVERIFY2(description.contains(QStringLiteral("ELF")) && description.contains(QStringLiteral(", stripped")),
             qPrintable(description));
}

// Where and in what form a Debian user finds them: the changelog and the manual pages compressed.
void TestInstalled::documentsThePackageAsDebianDoes_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("opening");
    QTest::newRow("copyright in the machine-readable form") << "share/doc/norvel/copyright"
        << "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n";
    // The first changelog line: the package name, a version in parentheses starting with a digit,
    // a distribution word and an urgency.
    QTest::newRow("changelog") << "share/doc/norvel/changelog.gz" << "norvel \\(\\d[^)]*\\) \\w+; urgency=\\w+\n";
    for (const char* program : {"norvel", "norvel-nasm", "norvel-ld"}) {
        // Upper-cases the name and writes hyphens as roff's \-, e.g. "norvel-nasm" gives
        // "NORVEL\-NASM"; the whole ".TH … 1 " is then regex-escaped so its backslash and dot
        // match literally.
        const QString title = QString::fromLatin1(program).toUpper().replace(u'-', QStringLiteral("\\-"));
        QTest::addRow("manual page of %s", program) << QStringLiteral("share/man/man1/%1.1.gz").arg(program)
            << QRegularExpression::escape(QStringLiteral(".TH %1 1 ").arg(title));
    }
}

void TestInstalled::documentsThePackageAsDebianDoes()
{
    QFETCH(QString, path);
    QFETCH(QString, opening);
    QFile file(Staged(path));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    QByteArray text = file.readAll();
    // Compressed files are piped through gzip -d -c so the opening and groff see plain text.
    if (path.endsWith(u".gz"))
        text = Run(QStringLiteral("gzip"), {QStringLiteral("-d"), QStringLiteral("-c")}, text);
    const QString content = QString::fromUtf8(text);
    // \A anchors at the very start of the text, so the opening must be the first bytes, not a
    // later line.
    const QRegularExpression expected(QStringLiteral("\\A") + opening);
    QVERIFY2(expected.match(content).hasMatch(), qPrintable(content.left(200)));
    if (path.startsWith(u"share/man/")) {
        // The page as man shows it, with every warning groff has.
        QByteArray warnings;
        // -man selects the man macros, -Tutf8 renders for a terminal, -P-bou tells the output
        // driver to drop bold, overstrike and underline so words like NAME appear plainly, and -ww
        // turns on all warnings.
        const QStringList arguments = {QStringLiteral("-man"), QStringLiteral("-Tutf8"), QStringLiteral("-P-bou"),
                                         QStringLiteral("-ww")};
        const QString shown = QString::fromUtf8(Run(QStringLiteral("groff"), arguments, text, &warnings));
        QVERIFY2(warnings.isEmpty(), warnings.constData());
        QVERIFY2(shown.contains(QStringLiteral("NAME")) && shown.contains(QStringLiteral("SYNOPSIS")),
                 qPrintable(shown));
        // Any '@' in the rendered page fails, so a page may not show an at-sign for any reason.
        QVERIFY2(!shown.contains(u'@'), "a value was not filled in");
    }
}

void TestInstalled::desktopEntryIsValidAndNamesWhatIsInstalled()
{
    const QString entry = Staged(QStringLiteral("share/applications/norvel.desktop"));
    QProcess validate;
    // Output merged, so any line from the validator, even with exit code 0, fails the check below.
    validate.setProcessChannelMode(QProcess::MergedChannels);
    validate.start(QStringLiteral("desktop-file-validate"), {entry});
    // A start failure means the tool is not installed; the message names its package.
    QVERIFY2(validate.waitForStarted(), "desktop-file-validate (package desktop-file-utils) is missing");
    QVERIFY(validate.waitForFinished());
    const QByteArray complaints = validate.readAll();
    QVERIFY2(validate.exitCode() == 0 && complaints.isEmpty(), complaints.constData());

    QSettings desktop(entry, QSettings::IniFormat);
    desktop.beginGroup(QStringLiteral("Desktop Entry"));
    // Takes the first word of Exec, e.g. "norvel %F" gives "norvel", and requires that program to
    // be executable in the staged bin.
    const QString program = desktop.value(QStringLiteral("Exec")).toString().section(u' ', 0, 0);
    QVERIFY(QFileInfo(Staged(QStringLiteral("bin/") + program)).isExecutable());
    const QString icon = desktop.value(QStringLiteral("Icon")).toString();
    // The named icon is looked up only at the 48x48 size.
    QVERIFY(QFileInfo::exists(Staged(QStringLiteral("share/icons/hicolor/48x48/apps/%1.png").arg(icon))));
    QVERIFY(desktop.value(QStringLiteral("MimeType")).toString().contains(QStringLiteral("text/x-asm")));
}

// Help and version must come without a display: with none there, a window could not even be tried.
void TestInstalled::answersWithoutAWindow_data()
{
    QTest::addColumn<QString>("argument");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("printed");
    QTest::addColumn<QString>("complaint");
    QTest::addColumn<bool>("display");
    QTest::newRow("--help") << "--help" << 0 << "Usage: norvel [FILE]..." << "" << false;
    QTest::newRow("--version") << "--version" << 0 << "Norvel " << "" << false;
    // The toolkit takes its own options out first, so a wrong one is known only with a display.
    QTest::newRow("unknown option") << "--frobnicate" << 2 << "" << "unknown option --frobnicate" << true;
}

void TestInstalled::answersWithoutAWindow()
{
    QFETCH(QString, argument);
    QFETCH(int, exitCode);
    QFETCH(QString, printed);
    QFETCH(QString, complaint);
    QFETCH(bool, display);
    QProcess norvel;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Removing both display variables leaves the program no display to connect to, so help and
    // version must be answered before any window is tried.
    if (!display) {
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    }
    // Forces the xcb platform, so without DISPLAY any attempt to open a window fails rather than
    // falling back to another platform.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    norvel.setProcessEnvironment(environment);
    norvel.start(Staged(QStringLiteral("bin/norvel")), {argument});
    QVERIFY(norvel.waitForFinished(30000));
    QCOMPARE(norvel.exitStatus(), QProcess::NormalExit);
    const QString out = QString::fromUtf8(norvel.readAllStandardOutput());
    const QString err = QString::fromUtf8(norvel.readAllStandardError());
    QVERIFY2(norvel.exitCode() == exitCode, qPrintable(err));
    // An empty expected text means stdout must be empty; otherwise stdout must begin with it, e.g.
    // "Norvel " before the version.
    if (printed.isEmpty())
        QVERIFY(out.isEmpty());
    else
        QVERIFY2(out.startsWith(printed), qPrintable(out));
    if (complaint.isEmpty())
        QVERIFY2(err.isEmpty(), qPrintable(err));
    else
        QVERIFY2(err.contains(complaint) && err.contains(QStringLiteral("Usage:")), qPrintable(err));
}

QString TestInstalled::CopyFocusedText(const QString& window)
{
    // Clearing first means an earlier copy cannot satisfy the caller; ctrl+a then ctrl+c copy
    // everything in the focused widget, and the 300 ms wait gives the program time to publish it.
    QApplication::clipboard()->clear();
    XDriver::Keys(window, {QStringLiteral("ctrl+a"), QStringLiteral("ctrl+c")});
    QTest::qWait(300);
    return QApplication::clipboard()->text();
}

// Started from a folder that holds no help file, with a source named relative to that folder.
void TestInstalled::opensTheFileGivenAndFindsItsHelp()
{
    QVERIFY(QDir(work_.path()).mkdir(QStringLiteral("src")));
    // The file exists only under the working folder, so opening it proves the relative argument
    // was resolved against that folder.
    QVERIFY(WriteFile(work_.filePath(QStringLiteral("src/hello.asm")), "mov ax, 4c00h\r\nint 21h\r\n"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config_.path());
    norvel_.setProcessEnvironment(environment);
    norvel_.setWorkingDirectory(work_.path());
    norvel_.start(Staged(QStringLiteral("bin/norvel")), {QStringLiteral("src/hello.asm")});
    QVERIFY(norvel_.waitForStarted());
    const QString window = XDriver::WaitForWindow(QStringLiteral("^Norvel$"));
    QVERIFY2(!window.isEmpty(), "no window titled Norvel appeared");
    // Retried for up to ten seconds until the editor shows the file's second line.
    QTRY_VERIFY_WITH_TIMEOUT(CopyFocusedText(window).contains(QStringLiteral("int 21h")), 10000);

    // Help, Norvel Help: the File menu is the first, the Help menu the last.
    XDriver::Keys(window, {QStringLiteral("alt+f")});
    // Gives the File menu time to open before Left moves along the menu bar.
    QTest::qWait(300);
    XDriver::Keys(window, {QStringLiteral("Left"), QStringLiteral("Return")});
    const QString help = XDriver::WaitForWindow(QStringLiteral("^Norvel Help$"));
    QVERIFY2(!help.isEmpty(), "Norvel Help showed no help window");
    XDriver::Keys(help, {QStringLiteral("shift+Tab")}); // from the Contents button into the text
    // Text containing "Norvel" shows the help file was found in the install, since the working
    // folder has none.
    QTRY_VERIFY_WITH_TIMEOUT(CopyFocusedText(help).contains(QStringLiteral("Norvel")), 10000);
}

// QTEST_MAIN creates the application object that the clipboard calls in CopyFocusedText need.
QTEST_MAIN(TestInstalled)
#include "tst_installed.moc"
