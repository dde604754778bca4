#pragma once

#include <QString>

// The files the program ships beside itself (its own help file), found both where it was built
// and where it is installed.
namespace ProgramFiles {

// The data file Name of the program that runs from ProgramDir: beside the program (the build
// folder), else in the installation's data folder for the program (<prefix>/share/norvel when
// the program is <prefix>/bin/norvel). Empty when neither holds it.
QString FindDataFile(const QString& name, const QString& programDir);

// The same for the running program.
QString FindDataFile(const QString& name);

} // namespace ProgramFiles
