/*
 * POSIX file operations that find a name without regard to case when its exact spelling does not
 * exist. LookUp tries the name with one stat and, on a miss, respells it part by part from folder
 * listings. Every public operation then works on the path LookUp gives. Reads, writes, deletes and
 * renames use raw file descriptors and report failure either by returning false or by throwing
 * EFOpenError or EFCreateError. TReplacement writes new content to a hidden file beside the target
 * and needs Write, Finish and PutInPlace in that order, as ReplaceWholeFile calls them; destroying
 * it earlier removes that file.
 */
#include "FileSystem.h"

#include "Errors.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileSystem {
namespace {

struct Found {
    QString path;      // as spelled on disk, as far as it could be found
    bool exists = false;
    // Filled only when exists is true.
    struct stat status {};
};

bool Status(const QString& path, struct stat* status)
{
    return ::stat(QFile::encodeName(path).constData(), status) == 0;
}

bool IsAscii(const char* text)
{
    for (; *text; ++text) {
        if (static_cast<unsigned char>(*text) >= 0x80)
            return false;
    }
    return true;
}

bool SameWithoutCase(const char* entry, const QByteArray& encodedPart, const QString& part)
{
    // ASCII names are compared with strcasecmp, without decoding; any other name is decoded and
    // compared by Qt.
    return IsAscii(encodedPart.constData()) && IsAscii(entry)
        ? ::strcasecmp(entry, encodedPart.constData()) == 0
        : QFile::decodeName(entry).compare(part, Qt::CaseInsensitive) == 0;
}

// The first entry of Folder that equals Part without regard to case; empty when there is none.
// Folders can hold thousands of entries, so names in ASCII are compared without decoding.
QString FindInFolder(const QString& folder, const QString& part)
{
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return QString();
    const QByteArray encodedPart = QFile::encodeName(part);
    QString match;
    while (const dirent* entry = ::readdir(dir)) {
        // The first entry in readdir order wins, so of two spellings differing only in case,
        // either may be chosen.
        if (SameWithoutCase(entry->d_name, encodedPart, part)) {
            match = QFile::decodeName(entry->d_name);
            break;
        }
    }
    ::closedir(dir);
    return match;
}

// Spells the name part by part; a part that does not exist exactly is looked for in its
// folder without regard to case. Parts after one that cannot be found stay as given.
QString SpellPartByPart(const QString& name)
{
    const QStringList parts = name.split(QLatin1Char('/'));
    QString spelled;
    bool found = true;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString& part = parts[i];
        const QString prefix = i == 0 ? QString() : spelled + QLatin1Char('/');
        struct stat status {};
        // After a part that could not be found, and for empty, "." and ".." parts, the rest stays
        // as given.
        if (!found || part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..")
            || Status(prefix + part, &status)) {
            spelled = prefix + part;
            continue;
        }
        // A relative first part is searched in "."; an empty spelling at a later part means the
        // absolute root. For example, "/Home/x" searches "/" for "home".
        const QString folder = i == 0 ? QStringLiteral(".") : (spelled.isEmpty() ? QStringLiteral("/") : spelled);
        const QString match = FindInFolder(folder, part);
        found = !match.isEmpty();
        spelled = prefix + (found ? match : part);
    }
    return spelled;
}

bool CanBeLookedUp(const QString& name)
{
    // A name holding NUL cannot reach a system call, so it is never looked up and its path stays
    // empty.
    return !name.isEmpty() && !name.contains(QChar(0));
}

// The exact name costs one status call; only a miss spells the name part by part.
Found LookUp(const QString& name)
{
    Found found;
    if (!CanBeLookedUp(name))
        return found;
    found.path = name;
    found.exists = Status(name, &found.status);
    if (!found.exists) {
        found.path = SpellPartByPart(name);
        // It counts as found only when respelling changed the name and the new spelling passes
        // stat.
        found.exists = found.path != name && Status(found.path, &found.status);
    }
    return found;
}

bool IsHidden(const QString& name)
{
    return name.mid(name.lastIndexOf(QLatin1Char('/')) + 1).startsWith(QLatin1Char('.'));
}

bool ModeIsReadOnly(const struct stat& status)
{
    return (status.st_mode & S_IWUSR) == 0;
}

// An ordinary file that may be deleted or renamed.
bool IsChangeable(const Found& found, const QString& name)
{
    return found.exists && S_ISREG(found.status.st_mode) && !IsHidden(name) && !ModeIsReadOnly(found.status);
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int Get() const { return fd_; }
    // Closes now, so that a failure of the close itself can be seen.
    bool Close()
    {
        const int fd = fd_;
        fd_ = -1;
        // fd_ is cleared first, so the destructor will not close the descriptor again.
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

bool ReadAll(int fd, QByteArray* data)
{
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        // Reads interrupted by a signal are retried; zero bytes means end of file.
        if (count > 0)
            data->append(buffer, count);
        else if (count == 0)
            return true;
        else if (errno != EINTR)
            return false;
    }
}

bool WriteAll(int fd, const char* data, qsizetype size)
{
    qsizetype written = 0;
    while (written < size) {
        const ssize_t count = ::write(fd, data + written, size_t(size - written));
        if (count > 0)
            written += count;
        else if (count == 0 || errno != EINTR)
            return false;
    }
    return true;
}

} // namespace

QString FindOnDisk(const QString& name)
{
    const Found found = LookUp(name);
    return found.exists ? found.path : QString();
}

QString SpellAsOnDisk(const QString& name)
{
    return LookUp(name).path;
}

bool FileExists(const QString& name)
{
    const Found found = LookUp(name);
    return found.exists && S_ISREG(found.status.st_mode) && !IsHidden(name);
}

bool IsReadOnly(const QString& name)
{
    const Found found = LookUp(name);
    return found.exists && ModeIsReadOnly(found.status);
}

bool DeleteFile(const QString& name)
{
    const Found found = LookUp(name);
    // Only an ordinary, visible, writable file is unlinked, under its spelling on disk.
    return IsChangeable(found, name) && ::unlink(QFile::encodeName(found.path).constData()) == 0;
}

bool RenameFile(const QString& from, const QString& to)
{
    const Found source = LookUp(from);
    const Found target = LookUp(to);
    // The target is also looked up without regard to case, so renaming onto an existing "a.txt" as
    // "A.TXT" is refused.
    return IsChangeable(source, from) && !target.exists && !target.path.isEmpty()
        && ::rename(QFile::encodeName(source.path).constData(), QFile::encodeName(target.path).constData()) == 0;
}

QByteArray ReadWholeFile(const QString& name)
{
    const Found found = LookUp(name);
    if (!found.exists || !S_ISREG(found.status.st_mode))
        throw EFOpenError(name);
    FileDescriptor file(::open(QFile::encodeName(found.path).constData(), O_RDONLY | O_CLOEXEC));
    QByteArray data;
    // Reserving the size from stat spares growing the buffer while reading.
    data.reserve(qsizetype(found.status.st_size));
    if (file.Get() < 0 || !ReadAll(file.Get(), &data))
        throw EFOpenError(name);
    return data;
}

void WriteWholeFile(const QString& name, const QByteArray& data)
{
    const Found found = LookUp(name);
    // A read-only file is refused before open; a missing one is created with 0666, less the umask.
    if (found.exists && ModeIsReadOnly(found.status))
        throw EFCreateError(name);
    FileDescriptor file(::open(QFile::encodeName(found.path).constData(),
                               O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (file.Get() < 0 || !WriteAll(file.Get(), data.constData(), data.size()) || !file.Close())
        throw EFCreateError(name);
}

QString SaveTarget(const QString& name)
{
    const Found found = LookUp(name);
    if (!found.exists)
        return found.path;
    // realpath follows symbolic links, so the replacement lands on the link's target instead of
    // replacing the link.
    char* resolved = ::realpath(QFile::encodeName(found.path).constData(), nullptr);
    const QString target = resolved ? QFile::decodeName(resolved) : found.path;
    std::free(resolved);
    return target;
}

TReplacement::TReplacement(const QString& name) : name_(name), target_(SaveTarget(name))
{
    struct stat previous {};
    const bool exists = !target_.isEmpty() && Status(target_, &previous);
    // An empty target, or an existing target that is not an ordinary writable file, is refused
    // before anything is created.
    if (target_.isEmpty() || (exists && (!S_ISREG(previous.st_mode) || ModeIsReadOnly(previous))))
        throw EFCreateError(name_);
    const qsizetype slash = target_.lastIndexOf(QLatin1Char('/'));
    // The aside file is a hidden name in the target's folder, such as ".a.txt." plus a random
    // base-36 number for "/w/a.txt". Being in that folder, it can be renamed over the target.
    const QString prefix = target_.left(slash + 1) + QLatin1Char('.') + target_.mid(slash + 1) + QLatin1Char('.');
    for (int attempt = 0; fd_ < 0 && attempt < 100; ++attempt) {
        aside_ = QFile::encodeName(prefix + QString::number(QRandomGenerator::global()->generate(), 36));
        fd_ = ::open(aside_.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // O_EXCL refuses names already taken; up to 100 random names are tried, and any error
        // other than EEXIST stops the attempts at once.
        if (fd_ < 0 && errno != EEXIST)
            break;
    }
    if (fd_ < 0)
        throw EFCreateError(name_);
    if (exists) {
        // Another owner's file stays theirs where the system lets it; the mode is kept exactly.
        [[maybe_unused]] const int ignored = ::fchown(fd_, previous.st_uid, previous.st_gid);
        // Permission bits and the setuid, setgid and sticky bits are copied; a failure to set them
        // aborts the replacement.
        if (::fchmod(fd_, previous.st_mode & 07777) != 0)
            throw EFCreateError(name_);
    }
}

TReplacement::~TReplacement()
{
    if (fd_ >= 0)
        ::close(fd_);
    // The aside file is removed unless PutInPlace has already renamed it.
    if (!aside_.isEmpty())
        ::unlink(aside_.constData());
}

void TReplacement::Write(const char* data, qsizetype size)
{
    if (fd_ < 0 || !WriteAll(fd_, data, size))
        throw EFCreateError(name_);
}

void TReplacement::Finish()
{
    const int fd = fd_;
    // The data is synced before close, so it is on disk before PutInPlace's rename makes it the
    // file.
    fd_ = -1;
    if (fd < 0 || ::fsync(fd) != 0 || ::close(fd) != 0)
        throw EFCreateError(name_);
}

void TReplacement::PutInPlace()
{
    // Finish must have closed the descriptor, and the aside file must not have been placed yet.
    if (fd_ >= 0 || aside_.isEmpty() || ::rename(aside_.constData(), QFile::encodeName(target_).constData()) != 0)
        throw EFCreateError(name_);
    aside_.clear();
    // The rename itself is made durable, so that a crash cannot bring the old name back.
    const qsizetype slash = target_.lastIndexOf(QLatin1Char('/'));
    const QString folderName = slash < 0 ? QStringLiteral(".") : slash == 0 ? QStringLiteral("/") : target_.left(slash);
    FileDescriptor folder(::open(QFile::encodeName(folderName).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // A failure to sync the folder is ignored; the file is already in place.
    if (folder.Get() >= 0)
        ::fsync(folder.Get());
}

void ReplaceWholeFile(const QString& name, const QByteArray& data)
{
    TReplacement replacement(name);
    replacement.Write(data.constData(), data.size());
    replacement.Finish();
    replacement.PutInPlace();
}

} // namespace FileSystem
