/*
 * Builds a file's stamp from one stat call on its save target; an empty target, a failed stat or
 * anything but a regular file gives the default stamp, whose Exists is false.
 */
#include "FileStamp.h"

#include "FileSystem.h"
#include "PosixFile.h"

#include <sys/stat.h>

namespace FileSystem {

TFileStamp StampOf(const QString& name)
{
    const QString target = SaveTarget(name);
    struct stat status {};
    if (target.isEmpty() || ::stat(PosixFile::Encoded(target).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return {};
    return {true,
            quint64(status.st_dev),
            quint64(status.st_ino),
            qint64(status.st_size),
            qint64(status.st_mtim.tv_sec),
            qint64(status.st_mtim.tv_nsec)};
}

} // namespace FileSystem
