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
    void holdsTheProgramStripped();

private:
    static QString Run(const QString& program, const QStringList& arguments, const QString& folder = QString());
    QString Field(const QString& name) const;

    QTemporaryDir packages_;
    QString unpacked_;
    QString info_;
    QString contents_;
};

QString TestPackage::Run(const QString& program, const QStringList& arguments, const QString& folder)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        qWarning().noquote() << program << "failed:" << process.errorString() << process.readAll();
    return QString::fromUtf8(process.readAll());
}

void TestPackage::initTestCase()
{
    Run(QStringLiteral(CPACK_COMMAND_PATH),
        {QStringLiteral("-G"), QStringLiteral("DEB"), QStringLiteral("--config"),
         QStringLiteral(NORVEL_BUILD_DIR "/CPackConfig.cmake"), QStringLiteral("-B"), packages_.path()},
        packages_.path());
    const QStringList debs = QDir(packages_.path()).entryList({QStringLiteral("*.deb")}, QDir::Files);
    QCOMPARE(debs.size(), 1);
    const QString deb = packages_.filePath(debs.constFirst());
    info_ = Run(QStringLiteral("dpkg-deb"), {QStringLiteral("--info"), deb});
    contents_ = Run(QStringLiteral("dpkg-deb"), {QStringLiteral("--contents"), deb});
    unpacked_ = packages_.filePath(QStringLiteral("unpacked"));
    Run(QStringLiteral("dpkg-deb"), {QStringLiteral("--extract"), deb, unpacked_});
}

// The value of a control field in dpkg-deb's report, on one line.
QString TestPackage::Field(const QString& name) const
{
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
}

void TestPackage::declaresWhatTheProgramNeeds()
{
    QFETCH(QString, field);
    QFETCH(QString, package);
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
    QVERIFY2(contents_.contains(QLatin1Char(' ') + path + QLatin1Char('\n')), qPrintable(contents_));
}

// The package's version and the newest entry of its changelog are one.
void TestPackage::changelogBeginsWithThisVersion()
{
    const QString changelog = Run(QStringLiteral("gzip"), {QStringLiteral("-d"), QStringLiteral("-c"),
                                  unpacked_ + QStringLiteral("/usr/share/doc/norvel/changelog.gz")});
    const QString version = Field(QStringLiteral("Version"));
    QVERIFY(!version.isEmpty());
    QVERIFY2(changelog.startsWith(QStringLiteral("norvel (%1) ").arg(version)), qPrintable(changelog.left(200)));
}

void TestPackage::holdsTheProgramStripped()
{
    const QString description = Run(QStringLiteral("file"), {QStringLiteral("-b"),
                                    unpacked_ + QStringLiteral("/usr/bin/norvel")});
    QVERIFY2(description.contains(QStringLiteral("ELF")) && description.contains(QStringLiteral(", stripped")),
             qPrintable(description));
}

QTEST_GUILESS_MAIN(TestPackage)
#include "tst_package.moc"
