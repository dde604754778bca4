#pragma once

#include "Errors.h"

#include <QByteArray>
#include <QString>

namespace FileSystem {

// The backup of a save cannot take the previous file: it is read-only, or not a file.
class EBackupError : public EPlatformError {
public:
    EBackupError(const QString& fileName, const QString& backupName);
};

// A new version of a file, written beside it and put in its place only once it is whole on
// disk, so that a failed or interrupted write leaves the file as it was. The new file keeps
// the previous file's mode and owner; saving through a symbolic link replaces the file the
// link names. Every failure raises EFCreateError with the name given. Until PutInPlace
// succeeds, the file beside is removed and its descriptor closed when the replacement ends,
// whatever failed.
class TReplacement {
public:
    // Refuses a read-only file and a name held by something other than an ordinary file.
    explicit TReplacement(const QString& name);
    ~TReplacement();
    TReplacement(const TReplacement&) = delete;
    TReplacement& operator=(const TReplacement&) = delete;

    const QString& Target() const { return target_; }
    void Write(const char* data, qsizetype size);
    // Flushes the new contents to disk; after this the previous file may be moved aside.
    void Finish();
    // Renames the new file to the target's name and flushes the folder. With a backup name,
    // the previous file becomes the backup; a previous backup is kept aside until everything
    // is in place and removed only then. Should any step fail, every rename done is undone:
    // the file and its backup are as they were. A backup that cannot be replaced (read-only,
    // a folder) raises EBackupError before anything is renamed.
    void PutInPlace(const QString& backupName = QString());

private:
    // The new file beside the target while it is written: closed and removed unless kept.
    struct TAside {
        QByteArray Name;
        int Fd = -1;
        ~TAside();
    };

    QString name_;
    QString target_;
    TAside aside_;
};

// Writes all of Data as the whole file through a TReplacement, without a backup.
void ReplaceWholeFile(const QString& name, const QByteArray& data);

} // namespace FileSystem
