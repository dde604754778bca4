#include "BuildProducts.h"

bool IsAssemblerSource(const QString& F)
{
    return FileNames::ExtractFileExt(F).compare(QStringLiteral(".asm"), Qt::CaseInsensitive) == 0;
}

TBuildState LookUpBuildState(TFolderIndex& index, const QString& F, const QString& makeCmd)
{
    const auto product = [&F](const char* extension) {
        return FileNames::ChangeFileExt(F, QString::fromLatin1(extension));
    };
    const QString folder = FileNames::ExtractFilePath(F);
    const QString makeFile = folder + QStringLiteral("make.pif");
    const QString makeCommand = folder + makeCmd;
    const QSet<QString> existing = index.ExistingFiles(
        {makeFile, product(".obj"), product(".exe"), product(".lst"), product(".map"), product(".xrf"), makeCommand});
    TBuildState state;
    state.AsmEnabled = IsAssemblerSource(F);
    state.MakeEnabled = existing.contains(makeFile);
    state.LinkEnabled = state.ObjLit = existing.contains(product(".obj"));
    state.RunEnabled = state.ExeLit = existing.contains(product(".exe"));
    state.ListEnabled = state.LstLit = existing.contains(product(".lst"));
    state.MapEnabled = state.MapLit = existing.contains(product(".map"));
    state.XRFLit = existing.contains(product(".xrf"));
    state.MakeLit = existing.contains(makeCommand);
    return state;
}

QStringList CleanUpNames(const QString& F, const TSettings& settings, PathSyntax syntax)
{
    const std::pair<bool, const char*> steps[] = {{settings.DelObj, ".obj"},
                                                  {settings.DelMap, ".map"},
                                                  {settings.DelLst, ".lst"},
                                                  {settings.DelXRef, ".xrf"},
                                                  {settings.DelExe, ".exe"}};
    QStringList names;
    for (const auto& [selected, extension] : steps) {
        if (selected)
            names.append(FileNames::ChangeFileExt(F, QString::fromLatin1(extension), syntax));
    }
    return names;
}
