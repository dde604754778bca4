#include "FileReplacement.h"

#include "FileSystem.h"
#include "PosixFile.h"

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

// Renames done so far, undone in reverse order unless kept.
class TRenames {
public:
    TRenames() = default;
    TRenames(const TRenames&) = delete;
    TRenames& operator=(const TRenames&) = delete;
    ~TRenames()
    {
        for (qsizetype i = done_.size() - 1; i >= 0; --i)
            ::rename(done_[i].second.constData(), done_[i].first.constData());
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

} // namespace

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
TReplacement::TReplacement(const QString& name) : name_(name), target_(SaveTarget(name))
{
    struct stat previous {};
    const bool exists = !target_.isEmpty() && ::stat(PosixFile::Encoded(target_).constData(), &previous) == 0;
    if (target_.isEmpty() || (exists && (!S_ISREG(previous.st_mode) || ModeIsReadOnly(previous))))
        throw EFCreateError(name_);
    for (int attempt = 0; aside_.Fd < 0 && attempt < 100; ++attempt) {
        aside_.Name = PosixFile::HiddenNameBeside(target_);
        aside_.Fd = ::open(aside_.Name.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (aside_.Fd < 0 && errno != EEXIST)
            break;
    }
    if (aside_.Fd < 0) {
        aside_.Name.clear();
        throw EFCreateError(name_);
    }
    if (exists) {
        // Another owner's file stays theirs where the system lets it; the mode is kept exactly.
        [[maybe_unused]] const int ignored = ::fchown(aside_.Fd, previous.st_uid, previous.st_gid);
        if (::fchmod(aside_.Fd, previous.st_mode & 07777) != 0)
            throw EFCreateError(name_);
    }
}

TReplacement::~TReplacement() = default;

void TReplacement::Write(const char* data, qsizetype size)
{
    if (aside_.Fd < 0 || !PosixFile::WriteAll(aside_.Fd, data, size))
        throw EFCreateError(name_);
}

void TReplacement::Finish()
{
    TFileDescriptor file(aside_.Fd);
    aside_.Fd = -1;
    const bool flushed = file.Get() >= 0 && ::fsync(file.Get()) == 0;
    if (!file.Close() || !flushed)
        throw EFCreateError(name_);
}

void TReplacement::PutInPlace(const QString& backupName)
{
    if (aside_.Fd >= 0 || aside_.Name.isEmpty())
        throw EFCreateError(name_);
    const QByteArray target = PosixFile::Encoded(target_);
    const QByteArray backup = PosixFile::Encoded(backupName);
    TRenames renames;
    QByteArray previousBackup; // the previous backup while it is kept aside
    if (!backupName.isEmpty()) {
        bool backupExists = false;
        if (!MayReplaceBackup(backup, &backupExists))
            throw EBackupError(name_, backupName);
        if (backupExists) {
            previousBackup = PosixFile::HiddenNameBeside(backupName);
            if (!renames.Rename(backup, previousBackup))
                throw EFCreateError(name_);
        }
        struct stat status {};
        if (::lstat(target.constData(), &status) == 0 && !renames.Rename(target, backup))
            throw EFCreateError(name_);
    }
    if (!renames.Rename(aside_.Name, target))
        throw EFCreateError(name_);
    renames.Keep();
    aside_.Name.clear();
    // The renames are made durable before the previous backup goes, so that a crash cannot
    // bring the old names back without it.
    PosixFile::FlushFolder(PosixFile::FolderOf(target_));
    if (!previousBackup.isEmpty())
        ::unlink(previousBackup.constData());
}

void ReplaceWholeFile(const QString& name, const QByteArray& data)
{
    TReplacement replacement(name);
    replacement.Write(data.constData(), data.size());
    replacement.Finish();
    replacement.PutInPlace();
}

} // namespace FileSystem
