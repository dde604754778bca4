/*
 * Decides, from which files exist beside a source file, which build commands are enabled and which
 * build products show as present, and lists the product files a clean-up removes according to the
 * settings. Each product's name is the source's name with its extension replaced, so everything
 * here assumes that the products share the source's base name and folder.
 */
#include "BuildProducts.h"

#include "FileSystem.h"

namespace {

// True when the file named F, with its extension replaced by Extension, exists; for "prog.asm" and
// ".obj" it looks for "prog.obj".
bool ProductExists(const QString& F, const char* extension)
{
    return FileSystem::FileExists(FileNames::ChangeFileExt(F, QString::fromLatin1(extension)));
}

} // namespace

bool IsAssemblerSource(const QString& F)
{
    // The extension is compared without regard to case, so "PROG.ASM" counts as a source as well.
    return FileNames::ExtractFileExt(F).compare(QStringLiteral(".asm"), Qt::CaseInsensitive) == 0;
}

TBuildState LookUpBuildState(const QString& F, const QString& makeCmd)
{
    const QString folder = FileNames::ExtractFilePath(F);
    TBuildState state;
    state.AsmEnabled = IsAssemblerSource(F);
    // Make is enabled by a "make.pif" in the source's folder, while MakeLit instead looks for
    // makeCmd in that same folder.
    state.MakeEnabled = FileSystem::FileExists(folder + QStringLiteral("make.pif"));
    // Each enabled flag and its matching lit flag come from the same check, made twice; only the
    // cross-reference file is never enabled, only lit.
    state.LinkEnabled = ProductExists(F, ".obj");
    state.RunEnabled = ProductExists(F, ".exe");
    state.ListEnabled = ProductExists(F, ".lst");
    state.MapEnabled = ProductExists(F, ".map");
    state.ObjLit = ProductExists(F, ".obj");
    state.ExeLit = ProductExists(F, ".exe");
    state.LstLit = ProductExists(F, ".lst");
    state.XRFLit = ProductExists(F, ".xrf");
    state.MapLit = ProductExists(F, ".map");
    state.MakeLit = FileSystem::FileExists(folder + makeCmd);
    return state;
}

QStringList CleanUpNames(const QString& F, const TSettings& settings, PathSyntax syntax)
{
    // Names come out in this order, and only for the selected steps; with nothing selected the
    // list is empty.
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
