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
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    const QString prefix = path.left(slash + 1) + QLatin1Char('.') + path.mid(slash + 1) + QLatin1Char('.');
    for (;;) {
        const QByteArray name = Encoded(prefix + QString::number(QRandomGenerator::global()->generate(), 36));
        struct stat status {};
        if (::lstat(name.constData(), &status) != 0)
            return name;
    }
}

} // namespace PosixFile
