#pragma once

#include "DosBox.h"
#include "FileNames.h"
#include "SettingsStore.h"

#include <QString>

// What one tool button starts: the command line, the status bar's text, the show mode, how a
// DOS program is shown (the tools headless, the built program in a window), and the folder it
// runs in (a make file in its own; empty for the current folder).
struct TToolCommand {
    QString CommandLine;
    QString StatusText;
    int ShowMode = 1;
    TDosBoxScreen DosScreen = TDosBoxScreen::Headless;
    QString WorkFolder = {};
};

// The command lines of the tool buttons for the current file name F. A file name holding a
// blank is put in double quotes so that the tool receives it as one argument; a name holding a
// double quote cannot be passed and raises EPlatformError.
TToolCommand ComposeAsm(const QString& F, const TSettings& settings, PathSyntax syntax = PathSyntax::Posix);
TToolCommand ComposeLink(const QString& F, const TSettings& settings, PathSyntax syntax = PathSyntax::Posix);
TToolCommand ComposeMake(const QString& F, const TSettings& settings, PathSyntax syntax = PathSyntax::Posix);
// Run starts F with the extension Program, the road's program.
TToolCommand ComposeRun(const QString& F, PathSyntax syntax = PathSyntax::Posix,
                        const QString& program = QStringLiteral(".exe"));

// Whether the program Run starts goes to the workbench's own DOS machine: a DOS program, and
// DOSBox is not installed.
bool RunsOnDosMachine(const QString& program);

// The folder a command runs in: its own, else the current folder, else, when that is gone, the
// folder of the current file F.
QString ToolWorkFolder(const TToolCommand& command, const QString& F);
