/*
 * Builds the Debian package from the build tree with CPack into a temporary folder, then inspects
 * it with dpkg-deb. initTestCase keeps the --info report, the --contents listing and an extracted
 * copy, and every test reads one of these. The tests check declared dependencies, listed files, a
 * changelog whose newest entry matches the package version and maintainer, a stripped program, and
 * clean reports from lintian and the metadata and desktop validators. passesTheCheckers_data uses
 * deb_ and unpacked_, so it relies on QtTest running initTestCase before any data function.
 */
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>

// Makes the Debian package of the build and reads what it declares and holds.
class TestPackage : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void declaresWhatTheProgramNeeds_data();
    void declaresWhatTheProgramNeeds();
    void holdsTheInstalledFiles_data();
    void holdsTheInstalledFiles();
    void changelogBeginsWithThisVersion();
    void maintainerSignsTheChangelog();
    void holdsTheProgramStripped();
    void passesTheCheckers_data();
    void passesTheCheckers();

private:
    // Exit code and merged output of one run; exitCode is -1 when the program did not start, timed
    // out or crashed.
    struct TRun {
        int exitCode;
        QString output;
    };
    static TRun Execute(const QString& program, const QStringList& arguments, const QString& folder = QString());
    static QString Run(const QString& program, const QStringList& arguments, const QString& folder = QString());
    QString Field(const QString& name) const;
    QString Changelog() const;

    // Holds the built .deb and the unpacked tree; both go when the object is destroyed.
    QTemporaryDir packages_;
    QString deb_;
    QString unpacked_;
    // dpkg-deb --info report that Field searches.
    QString info_;
    // dpkg-deb --contents listing: one line per entry, ending in its path.
    QString contents_;
};

// Runs a program to its end; a program that cannot start or crashes counts as exit code -1.
TestPackage::TRun TestPackage::Execute(const QString& program, const QStringList& arguments, const QString& folder)
{
    QProcess process;
    // An empty folder leaves QProcess in the test's own working folder.
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    // A timeout and a crash both take the -1 branch, where errorString tells them apart.
    const bool finished = process.waitForFinished(300000) && process.exitStatus() == QProcess::NormalExit;
    const QString output = QString::fromUtf8(process.readAll());
    if (!finished)
        return {-1, program + QStringLiteral(": ") + process.errorString() + QLatin1Char('\n') + output};
    return {process.exitCode(), output};
}

// Returns the output even after a failure, only warning, so the caller's checks fail on the
// content.
QString TestPackage::Run(const QString& program, const QStringList& arguments, const QString& folder)
{
    const TRun run = Execute(program, arguments, folder);
    if (run.exitCode != 0)
        qWarning().noquote() << program << "failed:" << run.output;
    return run.output;
}

void TestPackage::initTestCase()
{
    Run(QStringLiteral(CPACK_COMMAND_PATH),
        {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
         QStringLiteral(NORVEL_BUILD_DIR "/CPackConfig.cmake"), QStringLiteral("-B"), packages_.path()},
        packages_.path());
    const QStringList debs = QDir(packages_.path()).entryList({QStringLiteral("*.deb")}, QDir::Files);
    // Exactly one .deb must come out; otherwise QtTest skips every test.
    QCOMPARE(debs.size(), 1);
    deb_ = packages_.filePath(debs.constFirst());
    info_ = Run(QStringLiteral("dpkg-deb"), {QStringLiteral("--info"), deb_});
    contents_ = Run(QStringLiteral("dpkg-deb"), {QStringLiteral("--contents"), deb_});
    unpacked_ = packages_.filePath(QStringLiteral("unpacked"));
    Run(QStringLiteral("dpkg-deb"), {QStringLiteral("--extract"), deb_, unpacked_});
}

// The value of a control field in dpkg-deb's report, on one line.
QString TestPackage::Field(const QString& name) const
{
    // dpkg-deb indents each control field by one space, e.g. " Recommends: dosbox, nasm";
    // MultilineOption lets ^ and $ match per line, only the field's first line is captured, and a
    // missing field gives an empty string.
    const QRegularExpression line(QStringLiteral("^ %1: (.*)$").arg(name), QRegularExpression::MultilineOption);
    return line.match(info_).captured(1);
}

void TestPackage::declaresWhatTheProgramNeeds_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("package");
    for (const char* qtLibrary : {"libqt6core6", "libqt6gui6", "libqt6widgets6", "libqt6printsupport6", "libqt6network6"})
        QTest::addRow("Depends %s", qtLibrary) << "Depends" << qtLibrary;
    QTest::newRow("Depends libc6") << "Depends" << "libc6";
    QTest::newRow("Recommends dosbox") << "Recommends" << "dosbox";
    QTest::newRow("Recommends nasm") << "Recommends" << "nasm";
    QTest::newRow("Recommends binutils, whose ld the linker adapter runs") << "Recommends" << "binutils";
    QTest::newRow("Recommends gdb, which the Debug menu runs") << "Recommends" << "gdb";
}

void TestPackage::declaresWhatTheProgramNeeds()
{
    QFETCH(QString, field);
    QFETCH(QString, package);
    // Splits entries on ", "; an entry matches when it is the package alone or the package
    // followed by " (", so "libc6 (…)" matches libc6 while "libc6-dev" does not.
    const QStringList declared = Field(field).split(QStringLiteral(", "));
    const bool found = std::any_of(declared.cbegin(), declared.cend(), [&package](const QString& entry) {
        return entry == package || entry.startsWith(package + QStringLiteral(" ("));
    });
    QVERIFY2(found, qPrintable(info_));
}

void TestPackage::holdsTheInstalledFiles_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("program") << "./usr/bin/norvel";
    QTest::newRow("desktop entry") << "./usr/share/applications/norvel.desktop";
    QTest::newRow("MIME type") << "./usr/share/mime/packages/norvel.xml";
    QTest::newRow("software-centre metadata") << "./usr/share/metainfo/org.example.norvel.metainfo.xml";
    QTest::newRow("help file") << "./usr/share/norvel/Norvel.hlp";
    QTest::newRow("x86 reference") << "./usr/share/norvel/X86.hlp";
    QTest::newRow("small icon") << "./usr/share/icons/hicolor/16x16/apps/norvel.png";
    QTest::newRow("large icon") << "./usr/share/icons/hicolor/256x256/apps/norvel.png";
    QTest::newRow("copyright") << "./usr/share/doc/norvel/copyright";
    QTest::newRow("changelog") << "./usr/share/doc/norvel/changelog.gz";
    for (const char* program : {"norvel", "norvel-nasm", "norvel-ld"})
        QTest::addRow("manual page of %s", program) << QStringLiteral("./usr/share/man/man1/%1.1.gz").arg(program);
}

void TestPackage::holdsTheInstalledFiles()
{
    QFETCH(QString, path);
    // Framing the path with a space and a newline matches the whole path column, so
    // "./usr/bin/norvel" is not found inside "./usr/bin/norvel-nasm".
    QVERIFY2(contents_.contains(QLatin1Char(' ') + path + QLatin1Char('\n')), qPrintable(contents_));
}

QString TestPackage::Changelog() const
{
    // Reads the changelog from the extracted tree, decompressed to text.
    return Run(QStringLiteral("gzip"), {QStringLiteral("-d"), QStringLiteral("-c"),
               unpacked_ + QStringLiteral("/usr/share/doc/norvel/changelog.gz")});
}

// The package's version and the newest entry of its changelog are one.
void TestPackage::changelogBeginsWithThisVersion()
{
    const QString changelog = Changelog();
    const QString version = Field(QStringLiteral("Version"));
    QVERIFY(!version.isEmpty());
    // The newest entry is the first, and its line must read "norvel (<version>) " with the version
    // exactly as in the control field.
    QVERIFY2(changelog.startsWith(QStringLiteral("norvel (%1) ").arg(version)), qPrintable(changelog.left(200)));
}

// The maintainer is a name with a mail address, the one who signed the changelog's newest entry.
void TestPackage::maintainerSignsTheChangelog()
{
    const QString maintainer = Field(QStringLiteral("Maintainer"));
    QVERIFY2(QRegularExpression(QStringLiteral("^\\S.* <[^@<> ]+@[^@<> ]+\\.[a-z]+>$")).match(maintainer).hasMatch(),
             qPrintable(maintainer));
    // Matches the sign-off line " -- Name <mail>  date"; the first match belongs to the newest
    // entry, and the capture ends at the '>' before the two spaces.
    const QRegularExpression signature(QStringLiteral("^ -- (.*>)  "), QRegularExpression::MultilineOption);
    QCOMPARE(signature.match(Changelog()).captured(1), maintainer);
}

void TestPackage::holdsTheProgramStripped()
{
    const QString description = Run(QStringLiteral("file"), {QStringLiteral("-b"),
                                    unpacked_ + QStringLiteral("/usr/bin/norvel")});
    QVERIFY2(description.contains(QStringLiteral("ELF")) && description.contains(QStringLiteral(", stripped")),
             qPrintable(description));
}

// Debian's package checker and the validators of the software-centre metadata and the menu entry,
// each without an error or a warning.
void TestPackage::passesTheCheckers_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("lintian") << "lintian"
        << QStringList{QStringLiteral("--fail-on"), QStringLiteral("error,warning"), deb_};
    QTest::newRow("appstreamcli") << "appstreamcli"
        << QStringList{QStringLiteral("validate"), QStringLiteral("--no-net"), QStringLiteral("--pedantic"),
                       unpacked_ + QStringLiteral("/usr/share/metainfo/org.example.norvel.metainfo.xml")};
    QTest::newRow("desktop-file-validate") << "desktop-file-validate"
        << QStringList{unpacked_ + QStringLiteral("/usr/share/applications/norvel.desktop")};
}

void TestPackage::passesTheCheckers()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    // Execute rather than Run, so the output is always at hand for the failure message.
    const TRun run = Execute(program, arguments);
    QVERIFY2(run.exitCode == 0, qPrintable(run.output));
    // Catches lintian's "E: " and "W: " line prefixes and ": error: " or ": warning: " forms, so a
    // complaint fails the row even when the exit code is 0.
    const QRegularExpression complaint(QStringLiteral("^(E|W): |: (error|warning): "),
                                       QRegularExpression::MultilineOption);
    QVERIFY2(!complaint.match(run.output).hasMatch(), qPrintable(run.output));
}

// QTEST_GUILESS_MAIN runs without a GUI application, since this test only runs command-line tools.
QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"
