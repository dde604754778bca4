/*
 * Works out, from the current file's name, which build products lie beside it, which extension the
 * road's program takes, and which products a clean-up deletes. LookUpBuildState asks the folder
 * index about all seven candidate names in one query, then derives every button and light from
 * that single answer set. CleanUpNames turns the settings' delete switches into full names, one
 * for each selected product.
 */
#include "BuildProducts.h"

#include "Roads.h"

bool IsAssemblerSource(const QString& F)
{
    return FileNames::ExtractFileExt(F).compare(QStringLiteral(".asm"), Qt::CaseInsensitive) == 0;
}

QString ProgramExtension(const TSettings& settings)
{
    return QString::fromLatin1(Roads::Info(settings.Road).Program);
}

TBuildState LookUpBuildState(TFolderIndex& index, const QString& F, const QString& makeCmd, const QString& program)
{
    // Swaps only the extension of F. For example, "/src/hello.asm" with ".obj" gives
    // "/src/hello.obj".
    const auto product = [&F](const QString& extension) { return FileNames::ChangeFileExt(F, extension); };
    const QString folder = FileNames::ExtractFilePath(F);
    const QString makeFile = folder + QStringLiteral("make.pif");
    const QString makeCommand = folder + makeCmd;
    // Every name goes to the index in a single call, and each test below is a set lookup rather
    // than a separate disk check.
    const QSet<QString> existing = index.ExistingFiles(
        {makeFile, product(".obj"), product(program), product(".lst"), product(".map"), product(".xrf"), makeCommand});
    TBuildState state;
    state.AsmEnabled = IsAssemblerSource(F);
    // The Make button needs make.pif in the folder, while the Make light (below) shows whether the
    // configured make command itself is there.
    state.MakeEnabled = existing.contains(makeFile);
    // Each tool is enabled by its own input: Link needs the object file, Run needs the program,
    // and List and Map need the listing and the map.
    state.LinkEnabled = state.ObjLit = existing.contains(product(".obj"));
    state.RunEnabled = state.ExeLit = existing.contains(product(program));
    state.ListEnabled = state.LstLit = existing.contains(product(".lst"));
    state.MapEnabled = state.MapLit = existing.contains(product(".map"));
    state.XRFLit = existing.contains(product(".xrf"));
    state.MakeLit = existing.contains(makeCommand);
    return state;
}

QStringList CleanUpNames(const QString& F, const TSettings& settings, PathSyntax syntax)
{
    const std::pair<bool, QString> steps[] = {{settings.DelObj, QStringLiteral(".obj")},
                                              {settings.DelMap, QStringLiteral(".map")},
                                              {settings.DelLst, QStringLiteral(".lst")},
                                              {settings.DelXRef, QStringLiteral(".xrf")},
                                              {settings.DelExe, ProgramExtension(settings)}};
    QStringList names;
    // Only switched-on products are named, in the order obj, map, lst, xrf and then the program.
    // With every switch off, the list is empty.
    for (const auto& [selected, extension] : steps) {
        if (selected)
            names.append(FileNames::ChangeFileExt(F, extension, syntax));
    }
    return names;
}
