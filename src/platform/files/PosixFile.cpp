/*
 * Implements the descriptor owner and the raw file helpers declared beside it. The helpers work on
 * plain descriptors and share no state; reads and writes retry on EINTR and treat any other error
 * as failure, and the copy works by explicit offsets, so neither descriptor's file position
 * matters.
 */
#include "PosixFile.h"

#include <QFile>
#include <QRandomGenerator>

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

TFileDescriptor::~TFileDescriptor()
{
    if (fd_ >= 0)
        ::close(fd_);
}

// Marks the descriptor closed before calling close, so the destructor never closes it a second
// time, even when this close fails.
bool TFileDescriptor::Close()
{
    const int fd = fd_;
    fd_ = -1;
    return fd >= 0 && ::close(fd) == 0;
}

namespace PosixFile {

QByteArray Encoded(const QString& name)
{
    return QFile::encodeName(name);
}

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

bool WriteAll(int fd, const char* data, qsizetype size)
{
    qsizetype written = 0;
    while (written < size) {
        const ssize_t count = ::write(fd, data + written, size_t(size - written));
        // A write that takes no bytes ends with false instead of looping; only EINTR is retried.
        if (count > 0)
            written += count;
        else if (count == 0 || errno != EINTR)
            return false;
    }
    return true;
}

QString FolderOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // Example: "a/b.ini" gives "a", "/b.ini" gives "/", and "b.ini" gives ".".
    return slash < 0 ? QStringLiteral(".") : slash == 0 ? QStringLiteral("/") : path.left(slash);
}

void FlushFolder(const QString& folder)
{
    const TFileDescriptor entries(::open(Encoded(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (entries.Get() >= 0)
        ::fsync(entries.Get());
}

QByteArray HiddenNameBeside(const QString& path)
{
    const QString prefix = path.left(path.lastIndexOf(QLatin1Char('/')) + 1) + QStringLiteral(".norvel-");
    for (;;) {
        const quint64 random = QRandomGenerator::global()->generate64();
        // Sixteen zero-padded hex digits, so the name is always ".norvel-" plus 16 characters.
        const QByteArray name = Encoded(prefix + QStringLiteral("%1").arg(random, 16, 16, QLatin1Char('0')));
        struct stat status {};
        // Any lstat failure, not only a missing entry, counts as free; a dangling link counts as
        // taken, since lstat does not follow it.
        if (::lstat(name.constData(), &status) != 0)
            return name;
    }
}

bool CopyOver(int from, int to)
{
    char buffer[65536];
    off_t at = 0;
    for (;;) {
        const ssize_t count = ::pread(from, buffer, sizeof buffer, at);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return false;
        if (count == 0)
            break;
        for (ssize_t written = 0; written < count;) {
            const ssize_t put = ::pwrite(to, buffer + written, size_t(count - written), at + written);
            if (put < 0 && errno == EINTR)
                continue;
            if (put <= 0)
                return false;
            written += put;
        }
        at += count;
    }
    return ::ftruncate(to, at) == 0 && ::fsync(to) == 0;
}

} // namespace PosixFile
