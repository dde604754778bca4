#include "FileSystem.h"

#include "Errors.h"

#include <QFile>
#include <QSaveFile>

#include <cerrno>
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
        if (!found || part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..")
            || Status(prefix + part, &status)) {
            spelled = prefix + part;
            continue;
        }
        const QString folder = i == 0 ? QStringLiteral(".") : (spelled.isEmpty() ? QStringLiteral("/") : spelled);
        const QString match = FindInFolder(folder, part);
        found = !match.isEmpty();
        spelled = prefix + (found ? match : part);
    }
    return spelled;
}

bool CanBeLookedUp(const QString& name)
{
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
        if (count > 0)
            data->append(buffer, count);
        else if (count == 0)
            return true;
        else if (errno != EINTR)
            return false;
    }
}

bool WriteAll(int fd, const QByteArray& data)
{
    qsizetype written = 0;
    while (written < data.size()) {
        const ssize_t count = ::write(fd, data.constData() + written, size_t(data.size() - written));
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
    return IsChangeable(found, name) && ::unlink(QFile::encodeName(found.path).constData()) == 0;
}

bool RenameFile(const QString& from, const QString& to)
{
    const Found source = LookUp(from);
    const Found target = LookUp(to);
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
    data.reserve(qsizetype(found.status.st_size));
    if (file.Get() < 0 || !ReadAll(file.Get(), &data))
        throw EFOpenError(name);
    return data;
}

void WriteWholeFile(const QString& name, const QByteArray& data)
{
    const Found found = LookUp(name);
    if (found.exists && ModeIsReadOnly(found.status))
        throw EFCreateError(name);
    FileDescriptor file(::open(QFile::encodeName(found.path).constData(),
                               O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    if (file.Get() < 0 || !WriteAll(file.Get(), data) || !file.Close())
        throw EFCreateError(name);
}

void ReplaceWholeFile(const QString& name, const QByteArray& data)
{
    if (IsReadOnly(name))
        throw EFCreateError(name);
    const QString onDisk = FindOnDisk(name);
    QSaveFile file(onDisk.isEmpty() ? name : onDisk);
    if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size() || !file.commit())
        throw EFCreateError(name);
}

} // namespace FileSystem
