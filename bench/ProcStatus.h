#pragma once

#include <QByteArray>
#include <QFile>

// A memory figure of this process in KiB, read from /proc/self/status: Field is "VmRSS:" for
// the resident set now, "VmHWM:" for its peak. -1 when it cannot be read.
inline long ProcStatusKiB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').constFirst().toLong();
    }
    return -1;
}
