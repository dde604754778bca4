#pragma once

#include "Roads.h"

#include <QByteArray>
#include <QString>

// The first programs New from Template writes, one for each road, and the make files that
// build them. The templates ship inside the program.
namespace RoadTemplates {

// The road's first program as it is written to disk: its lines end as the road's files do.
QByteArray Program(TRoad road);
// The road's make file for the source file SourceName (a name in the make file's folder), with
// LF line ends, since /bin/sh runs it; empty for a road that has none.
QByteArray MakeFile(TRoad road, const QString& sourceName);
// Writes the road's first program into the new file Source and, when its folder has no make
// file, the road's Make.PIF beside it. Raises EPlatformError when Source exists already, and
// EFCreateError when a file cannot be written.
void Write(TRoad road, const QString& source);

} // namespace RoadTemplates
