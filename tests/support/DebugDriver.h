#pragma once

#include "TestSupport.h"

#include <QString>
#include <memory>

class TEditForm;
class TFrameForm;
class TDebugBackEnd;

// A workbench with the Debug menu driven by its keys, over the real gdb and the tools that
// build the sample programs (nasm and ld for .asm, gcc for .c), as the debugger's suites use it.
class TDebugDriver {
public:
    // Shows a new workbench and activates it; the suite waits until it is active.
    TDebugDriver();
    ~TDebugDriver();

    TFrameForm* Frame() const { return frame_.get(); }
    IsolatedEnvironment& Env() const { return *env_; }
    TDebugBackEnd* Session() const;
    // What the status bar shows as the last command.
    QString Status() const;

    // Builds Sample (a file name in the samples folder) into Folder (the work folder when
    // empty) as the workbench's tools would, with line information, and opens its source in an
    // editor that has the focus; null when it could not be built.
    TEditForm* OpenSample(const QString& sample, const QString& folder = QString());
    // Assembles Source, a DOS program of the machine's corpus (stepping.asm), with NASM into a
    // .COM (or an .EXE when its header is in the source) and a listing in the work folder, and
    // opens the source in an editor that has the focus; null when it could not be built.
    TEditForm* OpenDosProgram(const QString& source, const QString& program);
    // Opens Source (a full path) in an editor that has the focus; null when it could not.
    TEditForm* OpenEditor(const QString& source);
    // The sample of this name (steps32.asm) in the samples folder.
    static QString Sample(const QString& name);
    // Builds Source (a full path) into its .exe beside it; false when a tool failed.
    static bool Build(const QString& source);
    // The arguments the Debug menu gives the program, as Debug | Arguments sets them.
    static void SetArguments(const QString& arguments);
    // Runs a build tool to its end; false when it failed.
    static bool Tool(const QString& program, const QStringList& arguments);
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    // Until the program is stopped at Line; false when it never got there.
    bool WaitForStop(int line);
    // Until the session is over; false when it never ended.
    bool WaitForEnd();
    // Sets a breakpoint on Line of the editor's source, starts the program and waits until it
    // stops there.
    bool RunToBreakpoint(TEditForm* editor, int line);
    // A register of the stopped program; all ones when there is no such register.
    quint64 Register(const QString& name) const;

private:
    std::unique_ptr<IsolatedEnvironment> env_;
    std::unique_ptr<TFrameForm> frame_;
};
