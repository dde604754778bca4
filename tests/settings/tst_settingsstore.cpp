/*
 * Checks how LoadSettingsStore reads the settings file into the global Settings and how
 * SaveFrameSettings writes it back. Each test runs in a fresh IsolatedEnvironment, and init resets
 * Settings to TSettings(), so the file written by the test is the only input. decodes is
 * table-driven: each row writes a small file, loads it and picks one decoded field by name.
 * outOfRangeStopsTheLoad checks what a rejected value leaves behind. The save test checks that the
 * window's geometry goes to the file while the in-memory store keeps its own values.
 */
#include "Errors.h"
#include "SettingsStore.h"
#include "TestSupport.h"

#include <QWidget>
#include <QtTest>
#include <memory>

class TestSettingsStore : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void decodes_data();
    void decodes();
    void outOfRangeStopsTheLoad_data();
    void outOfRangeStopsTheLoad();
    void saveWritesWindowPlacementButKeepsStore();

private:
    // Owns the isolated environment for one test; init creates it and cleanup releases it, so each
    // row starts with its own.
    std::unique_ptr<IsolatedEnvironment> env_;
};

void TestSettingsStore::init()
{
    env_ = std::make_unique<IsolatedEnvironment>();
    // Resets the global store so values loaded by an earlier row cannot carry over into the next.
    Settings = TSettings();
}

void TestSettingsStore::cleanup()
{
    env_.reset();
}

void TestSettingsStore::decodes_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("GenList 0") << QByteArray("[Selects]\nGenList=0\n") << "GenList" << QVariant(false);
    QTest::newRow("GenList 2") << QByteArray("[Selects]\nGenList=2\n") << "GenList" << QVariant(true);
    QTest::newRow("GenList $0") << QByteArray("[Selects]\nGenList=$0\n") << "GenList" << QVariant(false);
    QTest::newRow("GenList yes") << QByteArray("[Selects]\nGenList=yes\n") << "GenList" << QVariant(true);
    QTest::newRow("GenList empty") << QByteArray("[Selects]\nGenList=\n") << "GenList" << QVariant(true);
    QTest::newRow("DelObj yes") << QByteArray("[Selects]\nDelObj=yes\n") << "DelObj" << QVariant(false);
    // Leading spaces are accepted and $ marks a hexadecimal value, so both $0C and "  12" give 12.
    QTest::newRow("Size $0C") << QByteArray("[Font]\nSize=$0C\n") << "FontSize" << QVariant(12);
    QTest::newRow("Size spaces") << QByteArray("[Font]\nSize=  12\n") << "FontSize" << QVariant(12);
    // A trailing unit keeps the value from loading as 12; the row expects 10 instead.
    QTest::newRow("Size 12pt") << QByteArray("[Font]\nSize=12pt\n") << "FontSize" << QVariant(10);
    QTest::newRow("Size -0") << QByteArray("[Font]\nSize=-0\n") << "FontSize" << QVariant(0);
    QTest::newRow("Assembler empty") << QByteArray("[Command Lines]\nAssembler=\n") << "AssemblerCmd"
                                     << QVariant(QString());
    // $FFFFFFFF comes out as -1 in the signed FontColor, and a negative decimal such as -22 loads
    // unchanged.
    QTest::newRow("Color $FFFFFFFF") << QByteArray("[Font]\nColor=$FFFFFFFF\n") << "FontColor" << QVariant(-1);
    QTest::newRow("Color -22 loads") << QByteArray("[Font]\nColor=-22\n") << "FontColor" << QVariant(-22);
    // Section and key names match regardless of case, as this row and the next show.
    QTest::newRow("lower-case names") << QByteArray("[command lines]\nlinker=tl\n") << "LinkerCmd"
                                      << QVariant(QStringLiteral("tl"));
    QTest::newRow("upper-case names") << QByteArray("[POSITION]\nHEIGHT=300\n") << "FrameHeight" << QVariant(300);
    // A missing Road key and an unknown name both give DosTasm, while a known name matches in any
    // case.
    QTest::newRow("Road missing") << QByteArray("[Command Lines]\nMake=x\n") << "Road" << QVariant(int(TRoad::DosTasm));
    QTest::newRow("Road Linux64") << QByteArray("[Command Lines]\nRoad=Linux64\n") << "Road"
                                  << QVariant(int(TRoad::Linux64));
    QTest::newRow("Road in other case") << QByteArray("[Command Lines]\nRoad=doscom\n") << "Road"
                                        << QVariant(int(TRoad::DosCom));
    QTest::newRow("Road unknown") << QByteArray("[Command Lines]\nRoad=Amiga\n") << "Road"
                                  << QVariant(int(TRoad::DosTasm));
    // FrameMaximized is true only when the key sets it; a missing key gives false.
    QTest::newRow("Maximized 1") << QByteArray("[Position]\nMaximized=1\n") << "FrameMaximized" << QVariant(true);
    QTest::newRow("Maximized missing") << QByteArray("[Position]\nWidth=700\n") << "FrameMaximized" << QVariant(false);
}

void TestSettingsStore::decodes()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, field);
    QFETCH(QVariant, expected);
    QVERIFY(WriteFile(env_->SettingsFile(), file));
    // Setting the flag first shows that the load itself clears it.
    Settings.SettingsChanged = true;
    LoadSettingsStore();
    QVERIFY(!Settings.SettingsChanged);
    // Maps each row's field name to its loaded value; the narrow integer fields are cast to int to
    // match the type of the expected QVariant.
    const QHash<QString, QVariant> fields = {
        {"GenList", Settings.GenList},         {"DelObj", Settings.DelObj},
        {"FontSize", int(Settings.FontSize)},  {"AssemblerCmd", Settings.AssemblerCmd},
        {"FontColor", Settings.FontColor},     {"LinkerCmd", Settings.LinkerCmd},
        {"FrameHeight", int(Settings.FrameHeight)}, {"Road", int(Settings.Road)},
        {"FrameMaximized", Settings.FrameMaximized},
    };
    // An unknown field name gives an invalid QVariant, which does not compare equal to any of the
    // expected values.
    QCOMPARE(fields.value(field), expected);
}

void TestSettingsStore::outOfRangeStopsTheLoad_data()
{
    QTest::addColumn<bool>("changedBefore");
    QTest::newRow("flag set before") << true;
    QTest::newRow("flag clear before") << false;
}

void TestSettingsStore::outOfRangeStopsTheLoad()
{
    QFETCH(bool, changedBefore);
    // Width=70000 lies outside the qint16 frame fields: keys read before it are applied, and
    // Height after it is not.
    QVERIFY(WriteFile(env_->SettingsFile(), "[Command Lines]\nAssembler=A\n[Help]\nX86=x.hlp\n"
                                            "[Position]\nLeft=1\nTop=2\nWidth=70000\nHeight=3\n"));
    // These values must survive the failed load, which shows that neither width nor height was
    // touched.
    Settings.FrameWidth = 11;
    Settings.FrameHeight = 12;
    Settings.SettingsChanged = changedBefore;
    QVERIFY_THROWS_EXCEPTION(ERangeError, LoadSettingsStore());
    QCOMPARE(Settings.AssemblerCmd, QStringLiteral("A"));
    QCOMPARE(Settings.X86HelpFile, QStringLiteral("x.hlp"));
    QCOMPARE(Settings.FrameLeft, qint16(1));
    QCOMPARE(Settings.FrameTop, qint16(2));
    QCOMPARE(Settings.FrameWidth, qint16(11));
    QCOMPARE(Settings.FrameHeight, qint16(12));
    // A load that throws neither sets nor clears the change flag, whichever way it started.
    QCOMPARE(Settings.SettingsChanged, changedBefore);
    // A second load of the same file is expected to throw again, so its message can be checked.
    try {
        LoadSettingsStore();
    } catch (const ERangeError& error) {
        QCOMPARE(error.Message(), QStringLiteral("Range check error"));
    }
}

void TestSettingsStore::saveWritesWindowPlacementButKeepsStore()
{
    // Loads before saving, with no settings file written yet.
    LoadSettingsStore();
    QWidget window;
    window.setGeometry(30, 40, 500, 300);
    Settings.LastDir = QStringLiteral("/home/ann/work/");
    Settings.SettingsChanged = true;
    SaveFrameSettings(&window);
    QVERIFY(!Settings.SettingsChanged);
    // FrameWidth stays 640 although the window is 500 wide: saving writes the geometry to the
    // file, not to the store.
    QCOMPARE(Settings.FrameWidth, qint16(640));
    const QByteArray file = ReadFile(env_->SettingsFile());
    QVERIFY2(file.contains("Dir=/home/ann/work/"), file);
    QVERIFY2(file.contains("Width=500"), file);
    QVERIFY2(file.contains("Height=300"), file);
    // Left is compared with window.x() rather than 30, so it matches the position the widget
    // reports after setGeometry.
    QVERIFY2(file.contains("Left=" + QByteArray::number(window.x())), file);
}

QTEST_MAIN(TestSettingsStore)
#include "tst_settingsstore.moc"
