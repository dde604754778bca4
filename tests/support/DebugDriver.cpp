/*
 * Drives a full workbench in tests of the debugger. It builds sample programs with external tools,
 * opens their source in the frame's editor, presses the Debug menu's keys and polls the gdb
 * session until it reaches an expected state. The constructor opens the workbench into env_ and
 * frame_, and the destructor closes both, so one driver serves one test. Builds go through Tool,
 * which waits for each process. OpenSample and OpenDosProgram copy the source into a work folder,
 * build it and pass it to OpenEditor, which waits for the frame to become active so that key
 * presses reach it.
 */
#include "DebugDriver.h"

#include "DebugCommands.h"
#include "GdbSession.h"
#include "IniFile.h"
#include "MDIEdit.h"
#include "MDIFrame.h"
#include "SettingKeys.h"
#include "SettingsStore.h"
#include "WorkbenchFixture.h"

#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QtTest>

// Succeeds only when the process starts, finishes within 60 seconds, exits normally and returns 0;
// a program that cannot start fails the wait.
bool TDebugDriver::Tool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

void TDebugDriver::SetArguments(const QString& arguments)
{
    // The value goes into the settings file, and the frame then rereads its settings so the Debug
    // menu picks it up.
    TIniFile file;
    Write(file, SettingKeys::DebugArguments, arguments);
    FrameForm->LoadSettings();
}

TDebugDriver::TDebugDriver()
{
    OpenWorkbench(env_, frame_);
    frame_->show();
    frame_->activateWindow();
}

QString TDebugDriver::Sample(const QString& name)
{
    return QStringLiteral(DEBUG_SAMPLES "/") + name;
}

TDebugDriver::~TDebugDriver()
{
    delete frame_->Debug->Console();
    CloseWorkbench(env_, frame_);
}

TDebugBackEnd* TDebugDriver::Session() const
{
    return frame_->Debug->Session();
}

QString TDebugDriver::Status() const
{
    return frame_->Label3->text();
}

bool TDebugDriver::Build(const QString& source)
{
    const QFileInfo info(source);
    // Outputs sit beside the source under its base name; for example, /w/steps32.asm builds
    // /w/steps32.obj and /w/steps32.exe.
    const QString base = info.path() + u'/' + info.completeBaseName();
    // C sources are built with -g -O0, which keeps debug information and unoptimised code for
    // stepping.
    if (info.suffix() == u"c")
        return Tool(QStringLiteral("gcc"), {QStringLiteral("-g"), QStringLiteral("-O0"), QStringLiteral("-o"),
                                             base + QStringLiteral(".exe"), source});
    // Assembly is 64-bit only when the base name ends in 64: steps64.asm uses elf64 and
    // elf_x86_64, while steps32.asm uses elf32 and elf_i386. The && skips linking when nasm fails.
    const bool wide = info.completeBaseName().endsWith(QStringLiteral("64"));
    return Tool(QStringLiteral("nasm"), {QStringLiteral("-f"), wide ? QStringLiteral("elf64") : QStringLiteral("elf32"),
                                         QStringLiteral("-g"), QStringLiteral("-F"), QStringLiteral("dwarf"),
                                         QStringLiteral("-o"), base + QStringLiteral(".obj"), source})
        && Tool(QStringLiteral("ld"), QStringList{QStringLiteral("-m"), wide ? QStringLiteral("elf_x86_64")
                                                                            : QStringLiteral("elf_i386"),
                                                  QStringLiteral("-o"), base + QStringLiteral(".exe"),
                                                  base + QStringLiteral(".obj")});
}

TEditForm* TDebugDriver::OpenSample(const QString& sample, const QString& folder)
{
    const QString into = folder.isEmpty() ? env_->WorkDir() : folder;
    const QString source = into + u'/' + sample;
    // QFile::copy does not overwrite an existing file, so a copy left by an earlier run is removed
    // first.
    QFile::remove(source);
    if (!QFile::copy(Sample(sample), source) || !Build(source))
        return nullptr;
    return OpenEditor(source);
}

TEditForm* TDebugDriver::OpenDosProgram(const QString& source, const QString& program)
{
    const QString copy = env_->WorkDir() + u'/' + source;
    const QString base = env_->WorkDir() + u'/' + QFileInfo(source).completeBaseName();
    QFile::remove(copy);
    // -f bin makes a flat binary named Program in the work folder, and the listing takes the
    // copied source's base name.
    if (!QFile::copy(QStringLiteral(NORVEL_DOS_SOURCES "/machine/") + source, copy)
        || !Tool(QStringLiteral("nasm"), {QStringLiteral("-f"), QStringLiteral("bin"), QStringLiteral("-l"),
                                          base + QStringLiteral(".lst"), QStringLiteral("-o"),
                                          env_->WorkDir() + u'/' + program, copy}))
        return nullptr;
    return OpenEditor(copy);
}

TEditForm* TDebugDriver::OpenEditor(const QString& source)
{
    TEditForm* editor = frame_->OpenSourceFile(source);
    // A window manager passes over an activation that comes before it has taken the window on,
    // which on a busy machine can take a while: ask again until it is done.
    const bool active = QTest::qWaitFor([this]() {
        if (frame_->isActiveWindow())
            return true;
        frame_->activateWindow();
        return QTest::qWaitForWindowActive(frame_.get(), 1000);
    }, 60000);
    // The editor stays open either way, but null is returned when the frame did not become active
    // within 60 seconds.
    return active ? editor : nullptr;
}

void TDebugDriver::Key(int key, Qt::KeyboardModifiers modifiers)
{
    // Falls back to the frame when no widget has the focus.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : frame_.get();
    QTest::keyClick(target, Qt::Key(key), modifiers);
}

bool TDebugDriver::WaitForStop(int line)
{
    return QTest::qWaitFor([this, line]() {
        // Session() is null until a session exists, so it is checked before each use; the phase
        // must be Stopped on exactly the given line.
        return Session() && Session()->Phase() == TDebugBackEnd::TPhase::Stopped && Session()->State().Line == line;
    }, 20000);
}

bool TDebugDriver::WaitForEnd()
{
    return QTest::qWaitFor([this]() { return Session() && !Session()->IsActive(); }, 20000);
}

bool TDebugDriver::RunToBreakpoint(TEditForm* editor, int line)
{
    // Brings the line into view before F9 sets the breakpoint; F5 then starts the program.
    editor->ShowLine(line);
    Key(Qt::Key_F9);
    Key(Qt::Key_F5);
    return WaitForStop(line);
}

quint64 TDebugDriver::Register(const QString& name) const
{
    // Dereferences Session() without a check, so call this only while a session exists, after a
    // stop.
    const TRegisterValue* value = Session()->State().Register(name);
    return value ? value->Value : ~quint64(0);
}
