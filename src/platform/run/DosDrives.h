#pragma once

#include <QList>
#include <QString>
#include <utility>

// A DOS drive of a run and the folder it stands for.
using TDriveFolder = std::pair<QChar, QString>;

// The drives of one DOS run: C: the working folder, D: the program's folder when it differs,
// then E:, F: and on for the folders of other files the run is given. DOSBox reaches each
// drive through a short link of the run's own, so no real path enters its command language.
class TDosDrives {
public:
    TDosDrives(const QString& workFolder, const QString& programFolder);

    // The DOS name (C:\HELLO.ASM) of a file, its folder mounted as the next drive when it is on
    // none yet; empty, with Failure set, when no drive letter is left.
    QString DosName(const QString& path, QString& failure);
    // Whether Path lies in a folder that is or could be a drive: a folder already mounted, or an
    // existing folder other than the root (where "/zi" is an option, not a file).
    bool IsFileName(const QString& path) const;
    const QList<TDriveFolder>& Drives() const { return drives_; }

private:
    QList<TDriveFolder> drives_;
};

// Why DOS, which ignores letter case, cannot tell a file from another in its folder whose name
// differs only in case (naming both), or an empty text.
QString CaseTwinFailure(const QString& path);

// The folder and the name of a path.
namespace DosPath {
QString Folder(const QString& path);
QString Name(const QString& path);
} // namespace DosPath
