#include "FileReplacement.h"

#include "FileSystem.h"
#include "PosixFile.h"

#include <QDir>
#include <QList>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileSystem {
namespace {

bool ModeIsReadOnly(const struct stat& status)
{
    return (status.st_mode & S_IWUSR) == 0;
}

// Whether a backup may be moved aside: nothing there yet, or an ordinary file (or a link) that
// is not read-only.
bool MayReplaceBackup(const QByteArray& backup, bool* exists)
{
    struct stat status {};
    *exists = ::lstat(backup.constData(), &status) == 0;
    if (!*exists)
        return errno == ENOENT;
    return S_ISLNK(status.st_mode) || (S_ISREG(status.st_mode) && !ModeIsReadOnly(status));
}

bool IsRefusal(int error)
{
    return error == EACCES || error == EPERM || error == EROFS;
}

bool IsSticky(const QString& folder)
{
    struct stat status {};
    return ::stat(PosixFile::Encoded(folder).constData(), &status) == 0 && (status.st_mode & S_ISVTX) != 0;
}

// A nameless file for the new text in a folder on the same file system as Target, which
// vanishes with its descriptor; -1 when there is none.
int OpenNamelessNear(const QString& target)
{
    struct stat file {};
    if (::stat(PosixFile::Encoded(target).constData(), &file) != 0)
        return -1;
    for (const QString& folder : {QDir::tempPath(), QStringLiteral("/var/tmp"), QDir::homePath()}) {
        struct stat place {};
        const QByteArray encoded = PosixFile::Encoded(folder);
        if (::stat(encoded.constData(), &place) != 0 || place.st_dev != file.st_dev)
            continue;
        const int fd = ::open(encoded.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
        if (fd >= 0)
            return fd;
    }
    return -1;
}

} // namespace

// Renames done so far, undone in reverse order unless kept.
class TRenames {
public:
    TRenames() = default;
    TRenames(const TRenames&) = delete;
    TRenames& operator=(const TRenames&) = delete;
    ~TRenames()
    {
        const int error = errno;
        for (qsizetype i = done_.size() - 1; i >= 0; --i)
            ::rename(done_[i].second.constData(), done_[i].first.constData());
        errno = error;
    }

    bool Rename(const QByteArray& from, const QByteArray& to)
    {
        if (::rename(from.constData(), to.constData()) != 0)
            return false;
        done_.append({from, to});
        return true;
    }

    void Keep() { done_.clear(); }

private:
    QList<std::pair<QByteArray, QByteArray>> done_;
};

EBackupError::EBackupError(const QString& fileName, const QString& backupName)
    : EPlatformError(QStringLiteral("Cannot create file %1: its backup %2 cannot be replaced "
                                    "(it is read-only or not a file)")
                         .arg(fileName, backupName))
{
}

TReplacement::TAside::~TAside()
{
    if (Fd >= 0)
        ::close(Fd);
    if (!Name.isEmpty())
        ::unlink(Name.constData());
}

// A failure after the file beside is made leaves it to aside_, which removes it.
TReplacement::TReplacement(const QString& name, TLookUp lookUp)
    : name_(name), target_(lookUp == TLookUp::Exact ? ExactSaveTarget(name) : SaveTarget(name))
{
    struct stat previous {};
    exists_ = !target_.isEmpty() && ::stat(PosixFile::Encoded(target_).constData(), &previous) == 0;
    if (target_.isEmpty() || (exists_ && (!S_ISREG(previous.st_mode) || ModeIsReadOnly(previous))))
        throw EFCreateError(name_);
    if (OpenAsideBeside()) {
        KeepOwnerAndMode();
        return;
    }
    if (!IsRefusal(errno))
        throw EFCreateError(name_);
    if (!exists_ || ::faccessat(AT_FDCWD, PosixFile::Encoded(target_).constData(), W_OK, AT_EACCESS) != 0)
        throw FolderRefusal();
    inPlace_ = true;
    OpenAsideElsewhere();
}

TReplacement::~TReplacement() = default;

bool TReplacement::OpenAsideBeside()
{
    for (int attempt = 0; aside_.Fd < 0 && attempt < 100; ++attempt) {
        aside_.Name = PosixFile::HiddenNameBeside(target_);
        aside_.Fd = ::open(aside_.Name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (aside_.Fd < 0 && errno != EEXIST)
            break;
    }
    if (aside_.Fd < 0)
        aside_.Name.clear();
    return aside_.Fd >= 0;
}

void TReplacement::OpenAsideElsewhere()
{
    aside_.Fd = OpenNamelessNear(target_);
}

// Another owner's file stays theirs where the system lets it; the mode is kept exactly where
// the file system has modes. Neither is a reason to fail the save.
void TReplacement::KeepOwnerAndMode()
{
    struct stat previous {};
    if (!exists_ || ::stat(PosixFile::Encoded(target_).constData(), &previous) != 0)
        return;
    [[maybe_unused]] const int owner = ::fchown(aside_.Fd, previous.st_uid, previous.st_gid);
    [[maybe_unused]] const int mode = ::fchmod(aside_.Fd, previous.st_mode & 07777);
}

EFCreateError TReplacement::FolderRefusal() const
{
    const QString folder = PosixFile::FolderOf(target_);
    if (!exists_)
        return EFCreateError(name_, QStringLiteral("its folder %1 does not let you add files").arg(folder));
    return EFCreateError(name_, QStringLiteral("you may not write the file, and its folder %1 does not "
                                               "let you replace it")
                                    .arg(folder));
}

void TReplacement::Write(const char* data, qsizetype size)
{
    if (aside_.Fd < 0 && inPlace_) {
        held_.append(data, size);
        return;
    }
    if (aside_.Fd < 0 || !PosixFile::WriteAll(aside_.Fd, data, size))
        throw EFCreateError(name_);
}

void TReplacement::Finish()
{
    if (aside_.Name.isEmpty()) {
        if (aside_.Fd >= 0 && ::fsync(aside_.Fd) != 0)
            throw EFCreateError(name_);
        return;
    }
    TFileDescriptor file(aside_.Fd);
    aside_.Fd = -1;
    const bool flushed = file.Get() >= 0 && ::fsync(file.Get()) == 0;
    if (!file.Close() || !flushed)
        throw EFCreateError(name_);
}

void TReplacement::PutInPlace(const QString& backupName)
{
    if (!inPlace_ && (aside_.Fd >= 0 || aside_.Name.isEmpty()))
        throw EFCreateError(name_);
    if (inPlace_ || !RenameIntoPlace(backupName))
        WriteInPlace(backupName);
}

bool TReplacement::MakeBackup(TRenames& renames, const QString& backupName, QByteArray* previousBackup)
{
    if (backupName.isEmpty())
        return true;
    const QByteArray backup = PosixFile::Encoded(backupName);
    bool backupExists = false;
    if (!MayReplaceBackup(backup, &backupExists))
        throw EBackupError(name_, backupName);
    if (backupExists) {
        *previousBackup = PosixFile::HiddenNameBeside(backupName);
        if (!renames.Rename(backup, *previousBackup))
            return false;
    }
    const QByteArray target = PosixFile::Encoded(target_);
    struct stat status {};
    return ::lstat(target.constData(), &status) != 0 || renames.Rename(target, backup);
}

bool TReplacement::RenameIntoPlace(const QString& backupName)
{
    QByteArray previousBackup; // the previous backup while it is kept aside
    {
        TRenames renames;
        if (!MakeBackup(renames, backupName, &previousBackup) || !renames.Rename(aside_.Name, PosixFile::Encoded(target_))) {
            const bool refusedBySticky = IsRefusal(errno) && exists_ && IsSticky(PosixFile::FolderOf(target_));
            if (refusedBySticky)
                return false;
            throw EFCreateError(name_);
        }
        renames.Keep();
    }
    aside_.Name.clear();
    // The renames are made durable before the previous backup goes, so that a crash cannot
    // bring the old names back without it.
    PosixFile::FlushFolder(PosixFile::FolderOf(target_));
    if (!previousBackup.isEmpty())
        ::unlink(previousBackup.constData());
    return true;
}

// The file is written over only after its previous text is safe in the backup (where one can
// be made) and the new text is whole on disk or in memory.
void TReplacement::WriteInPlace(const QString& backupName)
{
    const TFileDescriptor file(::open(PosixFile::Encoded(target_).constData(), O_RDWR | O_CLOEXEC));
    if (file.Get() < 0)
        throw FolderRefusal();
    CopyToBackup(file.Get(), backupName);
    const TFileDescriptor named(aside_.Fd < 0 && !aside_.Name.isEmpty()
                                    ? ::open(aside_.Name.constData(), O_RDONLY | O_CLOEXEC)
                                    : -1);
    const int source = aside_.Fd >= 0 ? aside_.Fd : named.Get();
    const bool written = source >= 0 ? PosixFile::CopyOver(source, file.Get())
                                     : PosixFile::WriteAll(file.Get(), held_.constData(), held_.size())
                                         && ::ftruncate(file.Get(), held_.size()) == 0 && ::fsync(file.Get()) == 0;
    if (!written)
        throw EFCreateError(name_, QStringLiteral("writing over the file failed part way"));
}

// A backup that cannot be made (the folder refuses it, or it is read-only) is done without.
void TReplacement::CopyToBackup(int file, const QString& backupName)
{
    if (backupName.isEmpty())
        return;
    const TFileDescriptor backup(
        ::open(PosixFile::Encoded(backupName).constData(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0666));
    struct stat status {};
    if (backup.Get() >= 0 && ::fstat(backup.Get(), &status) == 0 && S_ISREG(status.st_mode)
        && !ModeIsReadOnly(status) && !PosixFile::CopyOver(file, backup.Get()))
        throw EFCreateError(name_, QStringLiteral("its previous text could not be kept in %1").arg(backupName));
}

void ReplaceWholeFile(const QString& name, const QByteArray& data)
{
    TReplacement replacement(name);
    replacement.Write(data.constData(), data.size());
    replacement.Finish();
    replacement.PutInPlace();
}

} // namespace FileSystem
