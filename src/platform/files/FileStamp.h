#pragma once

#include <QString>
#include <QtGlobal>

// What tells one version of a file from another without reading it: the device and inode it
// lives in, its size and its modification time. A file that another program rewrote, or put
// in its place, has another stamp.
struct TFileStamp {
    bool Exists = false;
    quint64 Device = 0;
    quint64 Inode = 0;
    qint64 Size = 0;
    qint64 ModifiedSeconds = 0;
    qint64 ModifiedNanoseconds = 0;

    friend bool operator==(const TFileStamp&, const TFileStamp&) = default;
};

namespace FileSystem {

// The stamp of the file a save of Name would replace (looked up as SaveTarget does); a stamp
// that does not exist when there is no such file or it is no ordinary file (a save then fails
// or makes a new file: nobody's text is replaced).
TFileStamp StampOf(const QString& name);

} // namespace FileSystem
