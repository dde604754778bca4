/*
 * Builds a road's first program and its make file from templates compiled into the program's
 * resources, and writes both for New from Template. The program's line ends follow the road's; the
 * make file gets the source's name and its base name, each quoted as one shell word.
 */
#include "RoadTemplates.h"

#include "Errors.h"
#include "FileNames.h"
#include "FileSystem.h"

#include <QFile>

namespace {

QByteArray Resource(const QString& name)
{
    // A template missing from the resources gives empty bytes; for the make file that means none
    // is written.
    QFile file(QStringLiteral(":/templates/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// One word for /bin/sh, whatever the name holds.
QByteArray ShellWord(const QString& name)
{
    // Each quote closes the word, adds an escaped quote and reopens it: it's.asm becomes
    // 'it'\''s.asm'.
    return "'" + name.toUtf8().replace("'", "'\\''") + "'";
}

} // namespace

QByteArray RoadTemplates::Program(TRoad road)
{
    const TRoadInfo& info = Roads::Info(road);
    QByteArray text = Resource(QString::fromLatin1(info.Template) + QStringLiteral(".asm"));
    return info.DosLineEnds ? text.replace("\n", "\r\n") : text;
}

QByteArray RoadTemplates::MakeFile(TRoad road, const QString& sourceName)
{
    QByteArray text = Resource(QString::fromLatin1(Roads::Info(road).Template) + QStringLiteral(".pif"));
    // The source's name without its extension, which replaces @BASE@.
    const QString base = FileNames::ChangeFileExt(sourceName, QString());
    return text.replace("@SOURCE@", ShellWord(sourceName)).replace("@BASE@", ShellWord(base));
}

void RoadTemplates::Write(TRoad road, const QString& source)
{
    if (!FileSystem::FindOnDisk(source).isEmpty())
        throw EPlatformError(QStringLiteral("%1 exists already: New from Template makes a new file. Choose "
                                            "another name, or open the file with Open.")
                                 .arg(source));
    FileSystem::WriteWholeFile(source, Program(road));
    const QString makeFile = FileNames::ExtractFilePath(source) + QStringLiteral("Make.PIF");
    const QByteArray make = MakeFile(road, FileNames::ExtractFileName(source));
    // A Make.PIF already in the folder is left untouched.
    if (!make.isEmpty() && !FileSystem::FileExists(makeFile))
        FileSystem::WriteWholeFile(makeFile, make);
}
