#include "ProcessTree.h"

#include <QDir>
#include <QFile>
#include <csignal>
#include <unistd.h>

namespace ProcessTree {

// "pid (name) state ppid pgrp ...": the name may hold blanks and parentheses, so the fields
// are read after its last closing parenthesis.
TProcess ParseStat(const QByteArray& line)
{
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0)
        return {};
    const QList<QByteArray> fields = line.mid(close + 1).simplified().split(' ');
    bool ok = false;
    const qint64 pid = line.left(line.indexOf(' ')).toLongLong(&ok);
    if (!ok || fields.size() < 3)
        return {};
    return {pid, fields[1].toLongLong(), fields[2].toLongLong()};
}

QList<qint64> GroupAndDescendants(const QList<TProcess>& processes, qint64 leader)
{
    // The group's members; the leader itself only while it leads the group (its number may
    // have gone to another process once it ended).
    QList<qint64> found;
    for (const TProcess& process : processes) {
        if (process.Group == leader)
            found.append(process.Pid);
    }
    for (qsizetype i = 0; i < found.size(); ++i) {
        for (const TProcess& process : processes) {
            if (process.Parent == found[i] && !found.contains(process.Pid))
                found.append(process.Pid);
        }
    }
    return found;
}

namespace {

QList<TProcess> Processes()
{
    QList<TProcess> processes;
    const QStringList names = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(name));
        if (!name.front().isDigit() || !stat.open(QIODevice::ReadOnly))
            continue;
        if (const TProcess process = ParseStat(stat.readAll()); process.Pid > 0)
            processes.append(process);
    }
    return processes;
}

} // namespace

void EndAll(qint64 leader)
{
    if (leader <= 0)
        return;
    const qint64 self = ::getpid();
    for (qint64 pid : GroupAndDescendants(Processes(), leader)) {
        if (pid != self && pid > 1)
            ::kill(pid_t(pid), SIGKILL);
    }
}

} // namespace ProcessTree
