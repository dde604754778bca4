#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

// One workbench for each user and display. A workbench starting up first knocks at the door
// of the one already running there, a local socket in the user's runtime folder, and hands it
// its files; when none answers, it opens the door itself and takes the files of the workbenches
// started after it. A lock beside the socket makes two that start at once end as one, and a
// socket left by a workbench that died is taken over.
class TWorkbenchDoor : public QObject {
    Q_OBJECT

public:
    enum class TKnock { Taken, NobodyThere, NoAnswer };

    // Display names the desktop the workbench shows on.
    explicit TWorkbenchDoor(const QString& display);

    // Hands Files, relative names made absolute from the current folder, to the workbench
    // running for this user and display. When there is none, this one answers from now on;
    // when one is there but does not answer in time, this one runs beside it unannounced.
    TKnock HandOverOrOpen(const QStringList& files);
    // The socket's name: the user's runtime folder, the user and the display.
    const QString& Address() const { return address_; }

    // The display of a workbench started with the toolkit's Options: a "-display" among them,
    // else the desktop's.
    static QString DisplayOf(const QStringList& options);

signals:
    // A later workbench handed over its files (absolute names, perhaps none).
    void FilesHandedIn(const QStringList& files);

private:
    TKnock Knock(const QStringList& files) const;
    bool Open();
    void Answer(QLocalSocket* visitor);

    QString address_;
    QLocalServer* server_ = nullptr;
};
