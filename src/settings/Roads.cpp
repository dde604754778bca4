/*
 * Holds the fixed table of roads, built on the first call and kept for the life of the program. It
 * looks a road up by its enum value or by the name the settings file keeps, and a lookup that
 * finds nothing gives the first entry.
 */
#include "Roads.h"

const QList<TRoadInfo>& Roads::All()
{
    static const QList<TRoadInfo> roads = {
        {TRoad::DosTasm, "Tasm", "DOS: Tasm and TLink under DOSBox", "Tasm", "TLink", "Make.PIF", ".exe", true, "tasm"},
        {TRoad::Linux32, "Linux32", "Linux 32-bit: NASM and ld", "norvel-nasm", "norvel-ld", "Make.PIF", ".exe", false,
         "linux32"},
        {TRoad::Linux64, "Linux64", "Linux 64-bit: NASM and ld", "norvel-nasm -f elf64", "norvel-ld -m elf_x86_64",
         "Make.PIF", ".exe", false, "linux64"},
        // nasm -f bin assembles and links in one: the Asm button makes the program.
        {TRoad::DosCom, "DosCom", "DOS .COM: NASM", "norvel-nasm -f com", "", "Make.PIF", ".com", true, "doscom"},
        {TRoad::DosExe, "DosExe", "DOS .EXE: NASM", "norvel-nasm -f exe", "", "Make.PIF", ".exe", true, "dosexe"},
    };
    return roads;
}

int Roads::IndexOf(TRoad road)
{
    // A linear search: an unmatched value gives 0, so Info always indexes inside the five-entry
    // table.
    for (int index = 0; index < All().size(); ++index) {
        if (All()[index].Road == road)
            return index;
    }
    return 0;
}

const TRoadInfo& Roads::Info(TRoad road)
{
    return All()[IndexOf(road)];
}

TRoad Roads::FromName(const QString& name)
{
    for (const TRoadInfo& info : All()) {
        // Case is ignored, so "LINUX32" gives Linux32.
        if (name.compare(QLatin1String(info.Name), Qt::CaseInsensitive) == 0)
            return info.Road;
    }
    return All().constFirst().Road;
}
