#pragma once

#include <QList>
#include <QString>

// A road: the toolchain a learner builds with, chosen in the configuration dialog. It fills the
// command lines it needs, names the program the buttons build and run, and gives new files
// their line ends.
enum class TRoad { DosTasm, Linux32, Linux64, DosCom, DosExe };

struct TRoadInfo {
    TRoad Road;
    const char* Name;      // as the settings file keeps it
    const char* Caption;   // as the dialog lists it
    const char* Assembler;
    const char* Linker;    // empty: the road links nothing, the linker's command is left as it is
    const char* Make;
    const char* Program;   // the extension of the program Run starts
    bool DosLineEnds;      // new files end their lines with CR LF, else with LF
    const char* Template;  // the stem of its templates' names
};

namespace Roads {

// Every road, in the order the dialog lists them; the first is the default.
const QList<TRoadInfo>& All();
const TRoadInfo& Info(TRoad road);
// Where the road stands in that order.
int IndexOf(TRoad road);
// The road a settings value names; an unknown value is the default road.
TRoad FromName(const QString& name);

} // namespace Roads
