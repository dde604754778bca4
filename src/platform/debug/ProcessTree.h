#pragma once

#include <QByteArray>
#include <QList>

// The processes a debugged program started, found from what the system lists of each process.
namespace ProcessTree {

struct TProcess {
    qint64 Pid = 0;
    qint64 Parent = 0;
    qint64 Group = 0;
};

// One line of /proc/PID/stat; Pid 0 when the line cannot be read.
TProcess ParseStat(const QByteArray& line);

// Of these processes: those in Leader's process group, and every descendant of Leader or of
// them (children that moved to a group of their own are found through their parents).
QList<qint64> GroupAndDescendants(const QList<TProcess>& processes, qint64 leader);

// Ends (SIGKILL) the program Leader, its process group and its descendants, never this
// process itself.
void EndAll(qint64 leader);

} // namespace ProcessTree
