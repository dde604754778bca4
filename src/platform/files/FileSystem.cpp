/*
 * Looks files up by name without regard to letter case and acts on what it finds. LookUp is the
 * shared path: one stat on the name as given, and only on a miss does SpellPartByPart walk the
 * parts, reading folders to find each part's spelling on disk. The public functions decide from
 * the resulting Found and hand its path to the POSIX calls; the save targets also follow symbolic
 * links through realpath.
 */
#include "FileSystem.h"

#include "Errors.h"
#include "PosixFile.h"

#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileSystem {
namespace {

// Result of LookUp: path is the spelling on disk when found, or the part-by-part spelling when
// not; status is filled only when exists is true.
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
    // strcasecmp is used only when both names are ASCII; otherwise both are compared as decoded
    // text, so a non-ASCII letter still matches its other case.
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
    // readdir lists entries in the folder's own order, so with several case variants the first one
    // listed wins.
    while (const dirent* entry = ::readdir(dir)) {
        if (SameWithoutCase(entry->d_name, encodedPart, part)) {
            match = QFile::decodeName(entry->d_name);
            break;
        }
    }
    ::closedir(dir);
    return match;
}

// Whether Folder holds an entry other than Part itself that equals Part without regard to case.
bool HasOtherSpellingInFolder(const QString& folder, const QString& part)
{
    DIR* dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return false;
    const QByteArray encodedPart = QFile::encodeName(part);
    bool found = false;
    while (const dirent* entry = ::readdir(dir)) {
        // The byte comparison skips the entry spelled exactly like Part, so only a different
        // spelling counts.
        if (encodedPart != entry->d_name && SameWithoutCase(entry->d_name, encodedPart, part)) {
            found = true;
            break;
        }
    }
    ::closedir(dir);
    return found;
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
        // For "/Home/x" the parts are "", "Home" and "x": the empty first part leaves spelled as
        // "", and later parts are joined behind a "/" prefix.
        const QString prefix = i == 0 ? QString() : spelled + QLatin1Char('/');
        struct stat status {};
        // After a part that was not found, later parts are appended unchanged, as is any empty,
        // "." or ".." part or one that stats as spelled.
        if (!found || part.isEmpty() || part == QLatin1String(".") || part == QLatin1String("..")
            || Status(prefix + part, &status)) {
            spelled = prefix + part;
            continue;
        }
        // An empty spelled after the first part means the name started at the root, so "/" is
        // read; a first part is searched in the current folder.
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
        // When spelling changed nothing, the second stat is skipped because it would fail again.
        found.exists = found.path != name && Status(found.path, &found.status);
    }
    return found;
}

bool IsHidden(const QString& name)
{
    // With no slash, lastIndexOf gives -1, so the whole name is checked; "a/.x" is hidden, ".a/x"
    // is not.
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
    // The new name must find no entry in any case, so a new name that differs from From only in
    // case finds From itself and is refused; an empty target path means it cannot be looked up.
    return IsChangeable(source, from) && !target.exists && !target.path.isEmpty()
        && ::rename(QFile::encodeName(source.path).constData(), QFile::encodeName(target.path).constData()) == 0;
}

QByteArray ReadWholeFile(const QString& name)
{
    const Found found = LookUp(name);
    if (!found.exists || !S_ISREG(found.status.st_mode))
        throw EFOpenError(name);
    TFileDescriptor file(::open(QFile::encodeName(found.path).constData(), O_RDONLY | O_CLOEXEC));
    QByteArray data;
    data.reserve(qsizetype(found.status.st_size));
    if (file.Get() < 0 || !PosixFile::ReadAll(file.Get(), &data))
        throw EFOpenError(name);
    return data;
}

void WriteWholeFile(const QString& name, const QByteArray& data)
{
    const Found found = LookUp(name);
    if (found.exists && ModeIsReadOnly(found.status))
        throw EFCreateError(name);
    // For a missing file, found.path holds the part-by-part spelling, so the file is made in the
    // existing folder as spelled on disk; the umask further narrows 0666.
    TFileDescriptor file(::open(QFile::encodeName(found.path).constData(),
                               O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
    // Close's result counts, so an error that shows only when closing also raises EFCreateError.
    if (file.Get() < 0 || !PosixFile::WriteAll(file.Get(), data.constData(), data.size()) || !file.Close())
        throw EFCreateError(name);
}

QString ResolveExistingPart(const QString& name)
{
    QString existing = SpellAsOnDisk(name);
    QString rest;
    while (!existing.isEmpty()) {
        char* resolved = ::realpath(QFile::encodeName(existing).constData(), nullptr);
        if (resolved) {
            QString path = QFile::decodeName(resolved);
            std::free(resolved);
            if (!rest.isEmpty())
                path += (path.endsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) + rest;
            return path;
        }
        // For "/home/u/new/f.txt" with only "/home/u" existing, "f.txt" and then "new" move into
        // rest, and "/home/u" resolved plus "/new/f.txt" is returned; a slash at index 0 or no
        // slash stops the search.
        const qsizetype slash = existing.lastIndexOf(QLatin1Char('/'));
        if (slash <= 0)
            break;
        rest = rest.isEmpty() ? existing.mid(slash + 1) : existing.mid(slash + 1) + QLatin1Char('/') + rest;
        existing.truncate(slash);
    }
    return name;
}

namespace {

// The file a symbolic link names; Found's path itself when it is no link or does not exist.
QString LinkTarget(const Found& found)
{
    if (!found.exists)
        return found.path;
    // realpath also resolves links among the folders and gives an absolute path; when it fails,
    // the path stays as found.
    char* resolved = ::realpath(QFile::encodeName(found.path).constData(), nullptr);
    const QString target = resolved ? QFile::decodeName(resolved) : found.path;
    std::free(resolved);
    return target;
}

} // namespace

bool HasOtherSpelling(const QString& name)
{
    const qsizetype slash = name.lastIndexOf(QLatin1Char('/'));
    return CanBeLookedUp(name) && HasOtherSpellingInFolder(PosixFile::FolderOf(name), name.mid(slash + 1));
}

QString SaveTarget(const QString& name)
{
    return LinkTarget(LookUp(name));
}

QString ExactSaveTarget(const QString& name)
{
    // Only the exact spelling is tried, with no search without regard to case; a missing name is
    // its own target.
    Found found;
    if (CanBeLookedUp(name)) {
        found.path = name;
        found.exists = Status(name, &found.status);
    }
    return LinkTarget(found);
}

} // namespace FileSystem
