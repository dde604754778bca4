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

class TRenames;

// A new version of a file, written beside it and put in its place only once it is whole on
// disk, so that a failed or interrupted write leaves the file as it was. The new file keeps
// the previous file's mode and owner where the file system allows; saving through a symbolic
// link replaces the file the link names. Every failure raises EFCreateError with the name given.
// Until PutInPlace succeeds, the file beside is removed and its descriptor closed when the
// replacement ends, whatever failed.
//
// A folder that refuses new files, or the renames of its sticky bit, cannot take a file beside:
// a file that can be written is then written over in place. The new text waits in a hidden
// file elsewhere on the same file system (in memory when there is none), the previous text is
// copied to the backup where one can be made, and only then is the file written over.
class TReplacement {
public:
    // How the name given is looked up: as on disk (without regard to case, as for a name the
    // program composed) or exactly as spelled (a name the user typed).
    enum class TLookUp { AsOnDisk, Exact };

    // Refuses a read-only file and a name held by something other than an ordinary file.
    explicit TReplacement(const QString& name, TLookUp lookUp = TLookUp::AsOnDisk);
    ~TReplacement();
    TReplacement(const TReplacement&) = delete;
    TReplacement& operator=(const TReplacement&) = delete;

    const QString& Target() const { return target_; }
    void Write(const char* data, qsizetype size);
    // Flushes the new contents to disk; after this the previous file may be moved aside.
    void Finish();
    // Puts the new text in the target's place and flushes the folder. With a backup name, the
    // previous file becomes the backup; a previous backup is kept aside until everything is in
    // place and removed only then. Should any step fail, every rename done is undone: the file
    // and its backup are as they were. A backup that cannot be replaced (read-only, a folder)
    // raises EBackupError before anything is renamed.
    void PutInPlace(const QString& backupName = QString());

private:
    // The new text while it is written: closed, and removed when it has a name, unless kept.
    struct TAside {
        QByteArray Name;
        int Fd = -1;
        ~TAside();
    };

    bool OpenAsideBeside();
    void OpenAsideElsewhere();
    void KeepOwnerAndMode();
    // Moves the previous backup aside into PreviousBackup and the file to the backup name.
    bool MakeBackup(TRenames& renames, const QString& backupName, QByteArray* previousBackup);
    // False, with nothing changed, when only the folder's sticky bit refused a rename.
    bool RenameIntoPlace(const QString& backupName);
    void WriteInPlace(const QString& backupName);
    void CopyToBackup(int file, const QString& backupName);
    EFCreateError FolderRefusal() const;

    QString name_;
    QString target_;
    bool exists_ = false;
    bool inPlace_ = false;
    TAside aside_;
    QByteArray held_; // the new text, when it has no file to wait in
};

// Writes all of Data as the whole file through a TReplacement, without a backup.
void ReplaceWholeFile(const QString& name, const QByteArray& data);

} // namespace FileSystem
