#pragma once

#include "FileNames.h"
#include "FolderIndex.h"
#include "SettingsStore.h"

#include <QString>
#include <QStringList>

// What the tick finds for the current file name F: which tool buttons are enabled and which
// lights are lit. Every call looks on disk afresh, each name once, through an index that spares
// reading a folder of thousands of files again while nothing in it has changed.
struct TBuildState {
    bool AsmEnabled = false;
    bool MakeEnabled = false;
    bool LinkEnabled = false;
    bool RunEnabled = false;
    bool ListEnabled = false;
    bool MapEnabled = false;
    bool ObjLit = false;
    bool ExeLit = false;
    bool LstLit = false;
    bool XRFLit = false;
    bool MapLit = false;
    bool MakeLit = false;
};

// Whether F's extension is ".asm", without regard to case, so that HELLO.ASM qualifies on this
// case-sensitive file system too; a " - modified" suffix never does.
bool IsAssemblerSource(const QString& F);
// The Exe light and the Run button follow F with the extension Program: ".exe", or on the DOS
// .COM road ".com".
TBuildState LookUpBuildState(TFolderIndex& index, const QString& F, const QString& makeCmd,
                             const QString& program = QStringLiteral(".exe"));
// The extension of the program the road of Settings builds.
QString ProgramExtension(const TSettings& settings);

// The build products that UnMake deletes, in the order it deletes them; the program is the
// road's.
QStringList CleanUpNames(const QString& F, const TSettings& settings, PathSyntax syntax = PathSyntax::Posix);
