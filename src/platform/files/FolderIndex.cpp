/*
 * Answers which named files exist: first by one stat per name, and on a miss by searching a
 * per-folder index of entries keyed without regard to case. ExistingFiles drains inotify notices,
 * spells the folder with SpellFolder and asks Matches, which keeps the cached index or has Read
 * read the folder again. Indexes live in folders_, keyed by device and inode, and watched_ maps
 * watch descriptors back to them; folders that a call does not use are forgotten at its end.
 */
#include "FolderIndex.h"

#include <QFile>

#include <dirent.h>
#include <fcntl.h>
#include <sys/inotify.h>
#include <time.h>
#include <unistd.h>

namespace {

// A folder whose last change is older than this shows any later change in its status, on every
// file system's timestamp granularity (two seconds on the coarsest). A younger one could change
// again within the same timestamp unseen, so without notices it is read again at each look.
constexpr time_t TrustAfterSeconds = 3;

constexpr uint32_t NoticedChanges = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ONLYDIR;

bool IsAscii(const QByteArray& text)
{
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80)
            return false;
    }
    return true;
}

// Two names equal without regard to case exactly when their keys are equal, as the file
// functions compare them.
QByteArray Key(const QByteArray& name)
{
    // ASCII names are only lowercased; other names are decoded and case-folded, so "Ä" and "ä" get
    // one key.
    return IsAscii(name) ? name.toLower() : QFile::decodeName(name).toCaseFolded().toUtf8();
}

bool StatusOf(const QByteArray& name, struct stat* status)
{
    return ::stat(name.constData(), status) == 0;
}

bool SameTime(const timespec& a, const timespec& b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Entries added or removed change the modification time; a change of who may read the
// folder changes its mode or owner.
bool SameStatus(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && SameTime(a.st_mtim, b.st_mtim)
        && SameTime(a.st_ctim, b.st_ctim) && a.st_size == b.st_size && a.st_nlink == b.st_nlink
        && a.st_mode == b.st_mode && a.st_uid == b.st_uid && a.st_gid == b.st_gid;
}

bool ChangedLongAgo(const struct stat& status, const timespec& now)
{
    // With a change at second 100, a look at second 104 trusts the folder (100 < 101), but a look
    // at 103 does not.
    return status.st_mtim.tv_sec < now.tv_sec - TrustAfterSeconds;
}

// Folder is "." or ends in "/".
QByteArray Join(const QByteArray& folder, const QByteArray& entry)
{
    return folder == "." ? entry : folder + entry;
}

} // namespace

TFolderIndex::TFolderIndex(TNotices notices)
{
    if (notices == TNotices::Used)
        notices_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
}

TFolderIndex::~TFolderIndex()
{
    if (notices_ >= 0)
        ::close(notices_);
}

QSet<QString> TFolderIndex::ExistingFiles(const QStringList& names)
{
    ReadNotices();
    used_.clear();
    QSet<QString> existing;
    for (const QString& name : names) {
        const QByteArray encoded = QFile::encodeName(name);
        const qsizetype slash = encoded.lastIndexOf('/');
        const QByteArray part = encoded.mid(slash + 1);
        // Empty names, names holding a NUL, hidden names and folders never count.
        if (part.isEmpty() || part.startsWith('.') || encoded.contains('\0'))
            continue;
        struct stat status {};
        // A name that stats as given decides at once: a regular file counts, anything else does
        // not, and no folder is read.
        if (StatusOf(encoded, &status)) {
            if (S_ISREG(status.st_mode))
                existing.insert(name);
            continue;
        }
        // The folder keeps its trailing slash, which Join expects: "/x" gives "/", and "a/b" gives
        // "a/".
        const QByteArray folder = SpellFolder(slash < 0 ? QByteArray(".") : encoded.left(slash + 1));
        if (folder.isEmpty() || !StatusOf(folder, &status))
            continue;
        // Several entries may share the key; the first one that is a regular file decides.
        for (const QByteArray& entry : Matches(folder, status, Key(part))) {
            if (Exists(Join(folder, entry))) {
                existing.insert(name);
                break;
            }
        }
    }
    for (auto folder = folders_.begin(); folder != folders_.end();) {
        const auto next = std::next(folder);
        if (!used_.contains(folder->first))
            Forget(folder);
        folder = next;
    }
    return existing;
}

bool TFolderIndex::Exists(const QByteArray& name)
{
    struct stat status {};
    return StatusOf(name, &status) && S_ISREG(status.st_mode);
}

QByteArray TFolderIndex::SpellFolder(const QByteArray& folder, int depth)
{
    struct stat status {};
    if (StatusOf(folder, &status))
        return S_ISDIR(status.st_mode) ? folder : QByteArray();
    QByteArray trimmed = folder;
    while (trimmed.size() > 1 && trimmed.endsWith('/'))
        trimmed.chop(1);
    const qsizetype slash = trimmed.lastIndexOf('/');
    const QByteArray part = trimmed.mid(slash + 1);
    // depth caps the recursion; ".", ".." and empty parts have no case variants to look for.
    if (depth > 64 || part.isEmpty() || part == "." || part == "..")
        return QByteArray();
    const QByteArray parent = SpellFolder(slash < 0 ? QByteArray(".") : trimmed.left(slash + 1), depth + 1);
    if (parent.isEmpty() || !StatusOf(parent, &status))
        return QByteArray();
    for (const QByteArray& entry : Matches(parent, status, Key(part))) {
        const QByteArray candidate = Join(parent, entry) + '/';
        struct stat entryStatus {};
        if (StatusOf(candidate, &entryStatus) && S_ISDIR(entryStatus.st_mode))
            return candidate;
    }
    return QByteArray();
}

QList<QByteArray> TFolderIndex::Matches(const QByteArray& path, const struct stat& status, const QByteArray& key)
{
    const TIdentity identity{status.st_dev, status.st_ino};
    used_.insert(identity);
    // operator[] adds a new folder with Current false, so the first look at a folder always reads
    // it.
    TFolder& folder = folders_[identity];
    // A changed status keeps the index only when the folder is watched and notices arrived since
    // the last look; an unwatched folder too young to be trusted is read again at every look.
    if (folder.Current && !SameStatus(folder.Status, status))
        folder.Current = folder.Watch >= 0 && folder.Noticed;
    else if (folder.Current && folder.Watch < 0 && !folder.Trusted)
        folder.Current = false;
    folder.Noticed = false;
    if (folder.Current)
        folder.Status = status;
    else
        Read(path, status, folder);
    return folder.Entries.values(key);
}

void TFolderIndex::Read(const QByteArray& path, const struct stat& status, TFolder& folder)
{
    // Clearing first leaves Current false on every early return, so the next look tries again.
    folder.Entries.clear();
    folder.Current = false;
    // Reading through one descriptor makes sure that the entries, the status and the notices
    // all belong to the folder that was looked at, even if it is being replaced meanwhile.
    const int descriptor = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    struct stat opened {};
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // A folder replaced between the caller's stat and this open has another identity, and the read
    // is dropped rather than filed under the wrong one.
    if (::fstat(descriptor, &opened) != 0 || opened.st_dev != status.st_dev || opened.st_ino != status.st_ino) {
        ::close(descriptor);
        return;
    }
    if (notices_ >= 0 && folder.Watch < 0) {
        // The watch is placed on the opened folder through its /proc descriptor path, not on
        // whatever Path names by now.
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(descriptor);
        folder.Watch = ::inotify_add_watch(notices_, self.constData(), NoticedChanges);
        if (folder.Watch >= 0)
            watched_.insert(folder.Watch, {status.st_dev, status.st_ino});
    }
    // On success the DIR owns the descriptor and closedir closes it; only on failure is the
    // descriptor closed directly.
    DIR* entries = ::fdopendir(descriptor);
    if (!entries) {
        ::close(descriptor);
        return;
    }
    while (const dirent* entry = ::readdir(entries)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            folder.Entries.insert(Key(name), name);
    }
    ::closedir(entries);
    folder.Status = opened;
    folder.Trusted = ChangedLongAgo(opened, now);
    folder.Current = true;
}

void TFolderIndex::ReadNotices()
{
    if (notices_ < 0)
        return;
    alignas(inotify_event) char buffer[16384];
    for (;;) {
        const ssize_t size = ::read(notices_, buffer, sizeof buffer);
        // The descriptor does not block: when no notices are pending, read fails and the loop
        // ends.
        if (size <= 0)
            return;
        for (ssize_t offset = 0; offset < size;) {
            const auto* notice = reinterpret_cast<const inotify_event*>(buffer + offset);
            offset += ssize_t(sizeof(inotify_event) + notice->len);
            // An overflowed queue lost notices, so every index must be read again.
            if (notice->mask & IN_Q_OVERFLOW) {
                for (auto& [identity, folder] : folders_)
                    folder.Current = false;
                continue;
            }
            const auto watched = watched_.constFind(notice->wd);
            // Notices for a watch missing from watched_, such as one just forgotten, are skipped.
            const auto found = watched == watched_.cend() ? folders_.end() : folders_.find(*watched);
            if (found == folders_.end())
                continue;
            TFolder& folder = found->second;
            // The kernel dropped the watch, so the folder goes unwatched and is read again at its
            // next look.
            if (notice->mask & IN_IGNORED) {
                watched_.remove(notice->wd);
                folder.Watch = -1;
                folder.Current = false;
                continue;
            }
            if (notice->len == 0)
                continue;
            const QByteArray name(notice->name);
            const QByteArray key = Key(name);
            if ((notice->mask & (IN_CREATE | IN_MOVED_TO)) && !folder.Entries.contains(key, name))
                folder.Entries.insert(key, name);
            if (notice->mask & (IN_DELETE | IN_MOVED_FROM))
                folder.Entries.remove(key, name);
            folder.Noticed = true;
        }
    }
}

void TFolderIndex::Forget(std::map<TIdentity, TFolder>::iterator folder)
{
    // watched_ is cleaned here, so the IN_IGNORED that inotify_rm_watch causes later finds no
    // folder.
    if (folder->second.Watch >= 0) {
        ::inotify_rm_watch(notices_, folder->second.Watch);
        watched_.remove(folder->second.Watch);
    }
    folders_.erase(folder);
}
