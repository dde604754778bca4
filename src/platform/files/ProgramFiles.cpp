/*
 * Searches for a shipped data file beside the program, then under NORVEL_DATA_FROM_BIN relative to
 * it; the running program's folder is the default.
 */
#include "ProgramFiles.h"

#include "FileSystem.h"

#include <QCoreApplication>
#include <QDir>

namespace ProgramFiles {

QString FindDataFile(const QString& name, const QString& programDir)
{
    const QDir folder(programDir);
    const QString installedData = QStringLiteral(NORVEL_DATA_FROM_BIN);
    for (const QString& candidate : {folder.filePath(name), folder.filePath(installedData + u'/' + name)}) {
        // cleanPath folds any ".." steps of the relative data path, so the result names the file
        // directly.
        const QString path = QDir::cleanPath(candidate);
        if (FileSystem::FileExists(path))
            return path;
    }
    return QString();
}

QString FindDataFile(const QString& name)
{
    return FindDataFile(name, QCoreApplication::applicationDirPath());
}

} // namespace ProgramFiles
