#pragma once

#include <QByteArray>
#include <QString>

#include <sys/stat.h>

// Small helpers over the system's file calls, for the file functions that need more than Qt's
// files offer (modes, owners, flushing, renames in a chosen order).

// A descriptor closed when it goes out of scope.
class TFileDescriptor {
public:
    explicit TFileDescriptor(int fd = -1) : fd_(fd) {}
    ~TFileDescriptor();
    TFileDescriptor(const TFileDescriptor&) = delete;
    TFileDescriptor& operator=(const TFileDescriptor&) = delete;
    int Get() const { return fd_; }
    // Closes now, so that a failure of the close itself can be seen.
    bool Close();

private:
    int fd_;
};

namespace PosixFile {

QByteArray Encoded(const QString& name);
// The whole rest of the file; false on a read error.
bool ReadAll(int fd, QByteArray* data);
// All of Data; false when the file takes less.
bool WriteAll(int fd, const char* data, qsizetype size);
// The folder that holds Path ("." for a bare name).
QString FolderOf(const QString& path);
// Flushes the folder's entries to disk, so that renames in it survive a crash.
void FlushFolder(const QString& folder);
// A name for a new hidden file beside Path, not in use when chosen. It has the same short
// length whatever Path's own name, so that it fits wherever that name fits.
QByteArray HiddenNameBeside(const QString& path);
// Copies the whole of From (read from its start) over To from its start, cuts To to that
// length and flushes it to disk; false when any of it fails.
bool CopyOver(int from, int to);

} // namespace PosixFile
