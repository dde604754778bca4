/*
 * Qt Test cases for the workbench frame's build panel. They cover the tick (Label1Click), which
 * enables the tool buttons and lights the product lights from the files that exist beside the
 * current source, as well as UnMake's deletion of chosen products, the List and Map viewers, and
 * how a tool button hands the file name to a program. Each test gets a frame from OpenWorkbench
 * with its timer stopped. It writes real files into env_'s work folder and opens a TEditForm whose
 * caption is the source path. It then reads back button states, light colours or the files left
 * behind. Settings reach the code either through the global Settings or through a TIniFile written
 * before a panel button is clicked.
 */
#include "MDIEdit.h"
#include "MDIFrame.h"
#include "Roads.h"
#include "SettingKeys.h"
#include "TestSupport.h"
#include "TextArea.h"
#include "WorkbenchFixture.h"

#include <QFontDatabase>
#include <QLabel>
#include <QMdiArea>
#include <QPushButton>
#include <QtTest>
#include <functional>
#include <memory>

// The tick, the tool buttons, UnMake and the viewers, against real files in a temporary folder.
// A click on a panel button reloads the settings first, so the tests put settings in the file.
class TestBuildLights : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void tickFollowsProducts_data();
    void tickFollowsProducts();
    void exeLightFollowsTheRoadsProgram_data();
    void exeLightFollowsTheRoadsProgram();
    void noWindowLooksInCurrentFolder();
    void clockClickTicksAtOnce();
    void nextTickShowsEachChange();
    void idleTickChangesNothingButTheClock();
    void tickWritesMovedPlacement();
    void unMakeDeletesChosenProducts_data();
    void unMakeDeletesChosenProducts();
    void unMakeWithoutWindowSparesHiddenFiles();
    void listFileOpensViewer();
    void viewerThatCannotLoadIsReported();
    void viewersWithoutEditorWindowOpenNothing_data();
    void viewersWithoutEditorWindowOpenNothing();
    void toolButtonsPassNameAsOneArgument_data();
    void toolButtonsPassNameAsOneArgument();
    void nameWithDoubleQuoteIsRefused();

private:
    TEditForm* OpenWindow(const QString& caption);
    QString Tool(const QString& name);

    std::unique_ptr<IsolatedEnvironment> env_;
    std::unique_ptr<TFrameForm> frame_;
};

void TestBuildLights::init()
{
    OpenWorkbench(env_, frame_);
    // With the timer stopped, ticks happen only where a test calls Label1Click or clicks the
    // clock, so states cannot change between a step and its checks.
    frame_->Timer1->stop();
}

void TestBuildLights::cleanup()
{
    CloseWorkbench(env_, frame_);
}

TEditForm* TestBuildLights::OpenWindow(const QString& caption)
{
    // Only the caption is set, with no file loaded. The tick takes the current file from the
    // active window's title, so a test chooses the file by the title it passes.
    auto* window = new TEditForm(frame_.get());
    window->show();
    window->setWindowTitle(caption);
    frame_->MDIArea->setActiveSubWindow(window);
    return window;
}

// A stand-in tool that writes each argument it receives on a line of <name>.args.
QString TestBuildLights::Tool(const QString& name)
{
    const QString path = env_->Work(name);
    // The script loops over "$@" and prints each argument on its own line into "$0.args", which is
    // the tool's own path plus ".args". A name that arrives as one argument therefore gives
    // exactly one line, even if it contains blanks.
    WriteFile(path, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.args\"\n");
    // The owner execute bit is added so the tool can be started directly rather than through a
    // shell.
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
    return path;
}

namespace {

bool IsLit(const QLabel* light)
{
    // A light counts as lit only when its Window background is pure green; any other colour,
    // including the default, counts as dark.
    return light->palette().color(QPalette::Window) == QColor(0, 255, 0);
}

} // namespace

void TestBuildLights::tickFollowsProducts_data()
{
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("folders");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("makeCmd");
    // Asm Make Link Run List Map | Obj Exe Lst XRF Map Make
    QTest::addColumn<QString>("expected");
    QTest::newRow("nothing built") << QStringList() << QStringList() << "" << "Make.PIF" << "100000|000000";
    // Traced for "assembled": hello.obj, hello.lst and hello.xrf exist. The buttons read Asm on,
    // Make off, Link on (the object exists), Run off, List on and Map off, which gives 101010. The
    // lights Obj, Lst and XRF are on, which gives 101100.
    QTest::newRow("assembled") << QStringList{"hello.obj", "hello.lst", "hello.xrf"} << QStringList() << ""
                               << "Make.PIF" << "101010|101100";
    QTest::newRow("linked") << QStringList{"hello.obj", "hello.exe", "hello.map"} << QStringList() << ""
                            << "Make.PIF" << "101101|110010";
    QTest::newRow("upper-case product") << QStringList{"HELLO.OBJ"} << QStringList() << "" << "Make.PIF"
                                        << "101000|100000";
    // A folder named like the object file does not count: only regular files light a light or
    // enable a button.
    QTest::newRow("folder named like a product") << QStringList() << QStringList{"hello.obj"} << "" << "Make.PIF"
                                                 << "100000|000000";
    // A lower-case make.pif matches the default Make.PIF, so the match ignores case, and both the
    // Make button and the Make light come on.
    QTest::newRow("make file, default command") << QStringList{"make.pif"} << QStringList() << "" << "Make.PIF"
                                                << "110000|000001";
    // Here make.pif exists but the command names build.sh, which does not exist. The Make button
    // is on while the Make light stays off.
    QTest::newRow("make command naming another file") << QStringList{"make.pif"} << QStringList() << ""
                                                      << "build.sh" << "110000|000000";
    // When build.sh exists and is itself the make command, the Make light is on while the Make
    // button stays off.
    QTest::newRow("other make file only") << QStringList{"build.sh"} << QStringList() << "" << "build.sh"
                                          << "100000|000001";
    // With arguments after the name, the command is not matched to the existing build.sh, so the
    // Make light stays off.
    QTest::newRow("make command with arguments") << QStringList{"build.sh"} << QStringList() << ""
                                                 << "build.sh all" << "100000|000000";
    // With the " - modified" suffix in the title, the lights still follow hello.obj, but Asm is
    // disabled.
    QTest::newRow("modified keeps lights, disables Asm") << QStringList{"hello.obj"} << QStringList()
                                                         << " - modified" << "Make.PIF" << "001000|100000";
}

void TestBuildLights::tickFollowsProducts()
{
    QFETCH(QStringList, files);
    QFETCH(QStringList, folders);
    QFETCH(QString, suffix);
    QFETCH(QString, makeCmd);
    QFETCH(QString, expected);
    for (const QString& file : files)
        QVERIFY(WriteFile(env_->Work(file), "x"));
    for (const QString& folder : folders)
        QVERIFY(QDir(env_->WorkDir()).mkdir(folder));
    Settings.MakeCmd = makeCmd;
    const QString source = env_->Work(QStringLiteral("hello.asm"));
    OpenWindow(source + suffix);

    frame_->Label1Click();

    const QList<QPushButton*> buttons = {frame_->AsmButton, frame_->MakeButton, frame_->LinkButton,
                                         frame_->RunButton, frame_->ListButton, frame_->MapButton};
    const QList<QLabel*> lights = {frame_->LiteObj, frame_->LiteExe, frame_->LiteLst,
                                   frame_->LiteXRF, frame_->LiteMap, frame_->LiteMake};
    QString shown;
    for (QPushButton* button : buttons)
        shown += button->isEnabled() ? u'1' : u'0';
    shown += u'|';
    for (QLabel* light : lights)
        shown += IsLit(light) ? u'1' : u'0';
    QCOMPARE(shown, expected);
    // Label2 shows the whole title, suffix included.
    QCOMPARE(frame_->Label2->text(), source + suffix);
    // UnMake is enabled in every row, whatever exists.
    QVERIFY(frame_->UnMakeButton->isEnabled());
}

void TestBuildLights::exeLightFollowsTheRoadsProgram_data()
{
    QTest::addColumn<QString>("built");
    QTest::addColumn<int>("road");
    QTest::addColumn<bool>("lit");
    QTest::addColumn<QString>("unMade"); // what UnMake deletes of the program
    // The road decides which program file counts for the Exe light and the Run button. DosCom
    // takes .com and the other roads take .exe, in any letter case. An empty unMade means the file
    // must survive UnMake.
    QTest::newRow("DOS .COM road, .com built") << "hello.com" << int(TRoad::DosCom) << true << "hello.com";
    QTest::newRow("DOS .COM road, only an .exe") << "hello.exe" << int(TRoad::DosCom) << false << "";
    QTest::newRow("DOS .COM road, upper case") << "HELLO.COM" << int(TRoad::DosCom) << true << "HELLO.COM";
    QTest::newRow("DOS .EXE road, .exe built") << "hello.exe" << int(TRoad::DosExe) << true << "hello.exe";
    QTest::newRow("Linux road, only a .com") << "hello.com" << int(TRoad::Linux32) << false << "";
    QTest::newRow("Tasm road, .exe built") << "hello.exe" << int(TRoad::DosTasm) << true << "hello.exe";
}

void TestBuildLights::exeLightFollowsTheRoadsProgram()
{
    QFETCH(QString, built);
    QFETCH(int, road);
    QFETCH(bool, lit);
    QFETCH(QString, unMade);
    QVERIFY(WriteFile(env_->Work(built), "x"));
    QVERIFY(WriteFile(env_->Work(QStringLiteral("hello.asm")), "x"));
    // The road is stored under its name from Roads::Info. LoadSettings below reads it into
    // Settings before the tick uses it.
    QVERIFY(WriteFile(env_->SettingsFile(), "[Command Lines]\nRoad=" + QByteArray(Roads::Info(TRoad(road)).Name)
                                                 + "\n"));
    OpenWindow(env_->Work(QStringLiteral("hello.asm")));
    frame_->LoadSettings();
    frame_->Label1Click();
    QCOMPARE(IsLit(frame_->LiteExe), lit);
    QCOMPARE(frame_->RunButton->isEnabled(), lit);
    QTest::mouseClick(frame_->UnMakeButton, Qt::LeftButton);
    // The built file is gone exactly when the row names it in unMade.
    QCOMPARE(!QFile::exists(env_->Work(built)), !unMade.isEmpty());
}

void TestBuildLights::noWindowLooksInCurrentFolder()
{
    QVERIFY(WriteFile(env_->Work(QStringLiteral("make.pif")), "true\n"));
    QVERIFY(WriteFile(env_->Work(QStringLiteral("Untitled.obj")), "x"));
    frame_->Label1Click();
    // With no window, the current file name is empty, and the Make file is looked for in the
    // current folder.
    QCOMPARE(frame_->Label2->text(), QString());
    QVERIFY(!frame_->AsmButton->isEnabled());
    QVERIFY(frame_->MakeButton->isEnabled());
    QVERIFY(IsLit(frame_->LiteMake));
    QVERIFY(!IsLit(frame_->LiteObj));

    // Untitled.obj did not light with no window, but it does once a window titled Untitled is
    // active; Asm stays disabled either way.
    OpenWindow(QStringLiteral("Untitled"));
    frame_->Label1Click();
    QVERIFY(!frame_->AsmButton->isEnabled());
    QVERIFY(frame_->LinkButton->isEnabled());
    QVERIFY(IsLit(frame_->LiteObj));
}

void TestBuildLights::clockClickTicksAtOnce()
{
    QVERIFY(ShowWorkbench(*frame_));
    // Before the first tick the clock label still holds its design text.
    QCOMPARE(frame_->Label1->text(), QStringLiteral("Label1"));
    QVERIFY(WriteFile(env_->Work(QStringLiteral("hello.exe")), "x"));
    OpenWindow(env_->Work(QStringLiteral("hello.asm")));
    // A click on the clock runs the tick at once. The time it then shows contains a colon, and the
    // Exe state follows the file created just before.
    QTest::mouseClick(frame_->Label1, Qt::LeftButton);
    QVERIFY(frame_->Label1->text().contains(u':'));
    QVERIFY(frame_->RunButton->isEnabled());
    QVERIFY(IsLit(frame_->LiteExe));
    QFile::remove(env_->Work(QStringLiteral("hello.exe")));
    QTest::mouseClick(frame_->Label1, Qt::LeftButton);
    QVERIFY(!frame_->RunButton->isEnabled());
    QVERIFY(!IsLit(frame_->LiteExe));
}

void TestBuildLights::nextTickShowsEachChange()
{
    OpenWindow(env_->Work(QStringLiteral("hello.asm")));
    frame_->Label1Click();
    QVERIFY(!IsLit(frame_->LiteObj));
    // The lambda builds a path in the work folder from a Latin-1 name.
    const auto path = [this](const char* name) { return env_->Work(QString::fromLatin1(name)); };
    struct Step {
        const char* Change;
        std::function<bool()> Make;
        bool Lit;
    };
    // The steps run in order on one file, and each relies on the one before. For example, the
    // case-only rename needs the HELLO.OBJ of the first step. A file created and removed between
    // two ticks must leave the light off.
    const Step steps[] = {
        {"created in other case", [&]() { return WriteFile(path("HELLO.OBJ"), "x"); }, true},
        {"renamed in case only", [&]() { return QFile::rename(path("HELLO.OBJ"), path("Hello.obj")); }, true},
        {"deleted", [&]() { return QFile::remove(path("Hello.obj")); }, false},
        {"created and deleted within one tick",
         [&]() { return WriteFile(path("hello.OBJ"), "x") && QFile::remove(path("hello.OBJ")); }, false},
        {"created", [&]() { return WriteFile(path("hello.obj"), "x"); }, true},
        {"renamed away", [&]() { return QFile::rename(path("hello.obj"), path("hello.old")); }, false},
    };
    for (const Step& step : steps) {
        // QVERIFY2 reports the step's label, so a failure names the change that was not shown.
        QVERIFY2(step.Make(), step.Change);
        frame_->Label1Click();
        QVERIFY2(IsLit(frame_->LiteObj) == step.Lit, step.Change);
        QVERIFY2(frame_->LinkButton->isEnabled() == step.Lit, step.Change);
    }
}

// Counts the changes that make a control repaint.
class TChangeCounter : public QObject {
public:
    int Changes = 0;

protected:
    // Returning false lets every event through to the control. The filter only counts palette and
    // enabled changes, the two that repaint a button or a light.
    bool eventFilter(QObject*, QEvent* event) override
    {
        const QEvent::Type type = event->type();
        if (type == QEvent::PaletteChange || type == QEvent::EnabledChange)
            ++Changes;
        return false;
    }
};

void TestBuildLights::idleTickChangesNothingButTheClock()
{
    QVERIFY(WriteFile(env_->Work(QStringLiteral("hello.obj")), "x"));
    OpenWindow(env_->Work(QStringLiteral("hello.asm")));
    frame_->Label1Click();
    TChangeCounter counter;
    const QList<QWidget*> controls = {frame_->AsmButton, frame_->MakeButton, frame_->LinkButton,
                                      frame_->RunButton, frame_->ListButton, frame_->MapButton,
                                      frame_->LiteObj,   frame_->LiteExe,    frame_->LiteLst,
                                      frame_->LiteXRF,   frame_->LiteMap,    frame_->LiteMake};
    for (QWidget* control : controls)
        control->installEventFilter(&counter);
    const QString file = frame_->Label2->text();
    frame_->Label1Click();
    // A tick where nothing changed must not even re-set the same palette or enabled state, since
    // each setting would be counted here.
    QCOMPARE(counter.Changes, 0);
    QCOMPARE(frame_->Label2->text(), file);

    QFile::remove(env_->Work(QStringLiteral("hello.obj")));
    frame_->Label1Click();
    // Removing the object file must raise the count, which shows that the counter does see real
    // changes and that the zero above means something.
    QCOMPARE(counter.Changes, 2); // the Link button and the Obj light
}

void TestBuildLights::tickWritesMovedPlacement()
{
    QVERIFY(ShowWorkbench(*frame_));
    frame_->Label1Click();
    // The frame is moved by 37,11 and the last folder is changed directly, so the next tick has
    // placement and folder changes to write to the settings file.
    frame_->move(frame_->x() + 37, frame_->y() + 11);
    Settings.LastDir = QStringLiteral("/somewhere/");
    frame_->Label1Click();
    const QByteArray file = ReadFile(env_->SettingsFile());
    QVERIFY2(file.contains("Left=" + QByteArray::number(frame_->x())), file);
    QVERIFY2(file.contains("Top=" + QByteArray::number(frame_->y())), file);
    QVERIFY2(file.contains("Dir=/somewhere/"), file);
    // Once the tick has written the file, the change flag is cleared.
    QVERIFY(!Settings.SettingsChanged);
}

void TestBuildLights::unMakeDeletesChosenProducts_data()
{
    QTest::addColumn<QString>("switches"); // Obj Map Lst XRef Exe
    QTest::addColumn<QString>("remaining");
    // Traced for "defaults": 01111 keeps the object file and deletes the map, listing,
    // cross-reference and exe, which leaves hello.asm and hello.obj.
    QTest::newRow("defaults") << "01111" << "hello.asm hello.obj";
    QTest::newRow("object and exe") << "10001" << "hello.asm hello.lst hello.map hello.xrf";
    QTest::newRow("none") << "00000" << "hello.asm hello.exe hello.lst hello.map hello.obj hello.xrf";
    QTest::newRow("all") << "11111" << "hello.asm";
}

void TestBuildLights::unMakeDeletesChosenProducts()
{
    QFETCH(QString, switches);
    QFETCH(QString, remaining);
    for (const char* name : {"hello.asm", "hello.obj", "hello.map", "hello.lst", "hello.xrf", "hello.exe"})
        QVERIFY(WriteFile(env_->Work(QString::fromLatin1(name)), "x"));
    // other.obj, a product of another source, is dropped from the listing below, so only hello's
    // files are compared.
    QVERIFY(WriteFile(env_->Work(QStringLiteral("other.obj")), "x"));
    TIniFile file;
    Write(file, SettingKeys::DelObj, switches[0] == u'1');
    Write(file, SettingKeys::DelMap, switches[1] == u'1');
    Write(file, SettingKeys::DelLst, switches[2] == u'1');
    Write(file, SettingKeys::DelXRef, switches[3] == u'1');
    Write(file, SettingKeys::DelExe, switches[4] == u'1');
    // UnMake finds hello's products even with the " - modified" suffix in the title.
    OpenWindow(env_->Work(QStringLiteral("hello.asm")) + QStringLiteral(" - modified"));
    QTest::mouseClick(frame_->UnMakeButton, Qt::LeftButton);
    // Sorting by name makes the joined listing match the alphabetical order of remaining.
    QStringList left = QDir(env_->WorkDir()).entryList(QDir::Files, QDir::Name);
    left.removeOne(QStringLiteral("other.obj"));
    QCOMPARE(left.join(u' '), remaining);
}

void TestBuildLights::unMakeWithoutWindowSparesHiddenFiles()
{
    // DelObj is switched on in the file, so UnMake would delete a product if it found one.
    QVERIFY(WriteFile(env_->SettingsFile(), "[Selects]\nDelObj=1\n"));
    for (const char* name : {".obj", ".map", ".lst", ".xrf", ".exe"})
        QVERIFY(WriteFile(env_->Work(QString::fromLatin1(name)), "keep"));
    QTest::mouseClick(frame_->UnMakeButton, Qt::LeftButton);
    // QDir::Hidden is needed to list dot files at all; all five must still be there.
    QCOMPARE(QDir(env_->WorkDir()).entryList(QDir::Files | QDir::Hidden).size(), 5);
}

void TestBuildLights::listFileOpensViewer()
{
    // The listing is upper case and uses CRLF. Below it must be found for hello.asm and shown with
    // plain newlines.
    QVERIFY(WriteFile(env_->Work(QStringLiteral("HELLO.LST")), "listing\r\nline 2"));
    // Dir and a font name are stored. LastDir must come back as /kept/, while the viewer must not
    // take the stored font.
    QVERIFY(WriteFile(env_->SettingsFile(), "[Directories]\nDir=/kept/\n[Font]\nName=DejaVu Serif\n"));
    OpenWindow(env_->Work(QStringLiteral("hello.asm")));
    // The button may still be enabled from an earlier tick; the handler looks for the file itself.
    frame_->MapButton->setEnabled(true);
    // There is no map file, so the click opens nothing and the editor stays the only child.
    QTest::mouseClick(frame_->MapButton, Qt::LeftButton);
    QCOMPARE(frame_->MDIChildCount(), 1);

    frame_->ListButton->setEnabled(true);
    QTest::mouseClick(frame_->ListButton, Qt::LeftButton);
    QCOMPARE(frame_->MDIChildCount(), 2);
    TEditForm* viewer = frame_->ActiveMDIChild();
    QCOMPARE(viewer->windowTitle(), env_->Work(QStringLiteral("HELLO.LST")));
    QCOMPARE(viewer->Memo1->toPlainText(), QStringLiteral("listing\nline 2"));
    // The viewer keeps the design font, not the stored one.
    QCOMPARE(viewer->Memo1->font().family(), QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    // The expected 17 pixels is the viewer's design size.
    QCOMPARE(viewer->Memo1->font().pixelSize(), 17);
    QCOMPARE(Settings.LastDir, QStringLiteral("/kept/"));

    // A second click opens a second viewer rather than reusing the first.
    QTest::mouseClick(frame_->ListButton, Qt::LeftButton);
    QCOMPARE(frame_->MDIChildCount(), 3);
}

void TestBuildLights::viewerThatCannotLoadIsReported()
{
    // The explicit length keeps the NUL byte in the file; a plain C string would end at it.
    QVERIFY(WriteFile(env_->Work(QStringLiteral("hello.map")), QByteArray("map\0binary", 10)));
    OpenWindow(env_->Work(QStringLiteral("hello.asm")));
    frame_->MapButton->setEnabled(true);
    QString message;
    // CatchErrorBox stores the text of the next error box in message, so the test does not block
    // on a dialog.
    CatchErrorBox(&message);
    QTest::mouseClick(frame_->MapButton, Qt::LeftButton);
    QVERIFY2(message.startsWith(QStringLiteral("Cannot open file ")), qPrintable(message));
    // The failed load leaves no viewer behind, only the editor.
    QCOMPARE(frame_->MDIChildCount(), 1);
}

void TestBuildLights::viewersWithoutEditorWindowOpenNothing_data()
{
    QTest::addColumn<bool>("map");
    QTest::newRow("List File") << false;
    QTest::newRow("Map File") << true;
}

// With no editor window the current file name is empty: its products would be the hidden
// ".lst" and ".map" of the current folder, which count as missing.
void TestBuildLights::viewersWithoutEditorWindowOpenNothing()
{
    QFETCH(bool, map);
    QVERIFY(WriteFile(env_->Work(QStringLiteral(".lst")), "hidden"));
    QVERIFY(WriteFile(env_->Work(QStringLiteral(".map")), "hidden"));
    QPushButton* button = map ? frame_->MapButton : frame_->ListButton;
    // No tick ran, so the button is enabled by hand.
    button->setEnabled(true);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(frame_->MDIChildCount(), 0);
}

void TestBuildLights::toolButtonsPassNameAsOneArgument_data()
{
    QTest::addColumn<QString>("fileName");
    QTest::newRow("blanks") << "my prog.asm";
    // The rows hold shell metacharacters. A name that went through a shell would run the embedded
    // touch and create a file named injected or injected.asm.
    QTest::newRow("semicolon") << "a;touch injected.asm";
    QTest::newRow("command substitution") << "$(touch injected).asm";
    QTest::newRow("backquotes") << "`touch injected`.asm";
    QTest::newRow("star") << "*.asm";
}

void TestBuildLights::toolButtonsPassNameAsOneArgument()
{
    QFETCH(QString, fileName);
    const QString tool = Tool(QStringLiteral("asm.sh"));
    TIniFile file;
    Write(file, SettingKeys::Assembler, tool);
    // With listing and cross-reference off, the source name is expected to be the tool's only
    // argument, which is what the recorded file is compared with.
    Write(file, SettingKeys::GenList, false);
    Write(file, SettingKeys::GenXRef, false);
    const QString source = env_->Work(fileName);
    OpenWindow(source);
    frame_->AsmButton->setEnabled(true);
    QTest::mouseClick(frame_->AsmButton, Qt::LeftButton);
    // Label3 shows the started command: the tool path, a blank and then its arguments.
    QVERIFY(frame_->Label3->text().startsWith(tool + u' '));
    const QString recorded = env_->Work(QStringLiteral("asm.sh.args"));
    // The tool runs as a separate process, so its record appears later; QTRY polls until it does.
    QTRY_VERIFY(QFile::exists(recorded));
    QTRY_COMPARE(QString::fromUtf8(ReadFile(recorded)), source + u'\n');
    // Neither file exists, so no metacharacter in the name was acted on.
    QVERIFY(!QFile::exists(env_->Work(QStringLiteral("injected"))));
    QVERIFY(!QFile::exists(env_->Work(QStringLiteral("injected.asm"))));
}

void TestBuildLights::nameWithDoubleQuoteIsRefused()
{
    TIniFile file;
    Write(file, SettingKeys::Linker, Tool(QStringLiteral("link.sh")));
    // The file name contains double quotes.
    OpenWindow(env_->Work(QStringLiteral("say \"hi\".asm")));
    frame_->LinkButton->setEnabled(true);
    QString message;
    CatchErrorBox(&message);
    QTest::mouseClick(frame_->LinkButton, Qt::LeftButton);
    QVERIFY2(message.contains(QStringLiteral("double quote")), qPrintable(message));
    // After the refusal Label3 holds only three blanks, so no command line is shown.
    QCOMPARE(frame_->Label3->text(), QStringLiteral("   "));
    // The wait gives a tool that had been started anyway time to write its record.
    QTest::qWait(300);
    QVERIFY(!QFile::exists(env_->Work(QStringLiteral("link.sh.args"))));
}

QTEST_MAIN(TestBuildLights)
#include "tst_buildlights.moc"
