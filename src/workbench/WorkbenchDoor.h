#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QLocalServer;
class QLockFile;
class QLocalSocket;

// One workbench for each user and display. A workbench starting up first knocks at the door
// of the one already running there, a local socket in the user's runtime folder, and hands it
// its files; when none answers, it opens the door itself and takes the files of the workbenches
// started after it. A lock beside the socket makes two that start at once end as one, and a
// socket left by a workbench that died, or put there by another user, is taken over.
class TWorkbenchDoor : public QObject {
    Q_OBJECT

public:
    enum class TKnock { Taken, NobodyThere, NoAnswer };

    // Display names the desktop the workbench shows on.
    explicit TWorkbenchDoor(const QString& display);
    ~TWorkbenchDoor() override;

    // Hands Files, relative names made absolute from the current folder, to the workbench
    // running for this user and display. Needs no application object, so that a start that
    // hands over ends before the toolkit starts. When nobody is there, the start is expected
    // to Open the door, and no other start may knock until it has.
    TKnock HandOver(const QStringList& files);
    // Answers the starts after this one from now on (once the application object exists). When
    // the door cannot be opened, this one runs unannounced.
    void Open();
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
    void Answer(QLocalSocket* visitor);

    QString address_;
    QLocalServer* server_ = nullptr;
    std::unique_ptr<QLockFile> lock_; // held from a knock that found nobody until Open
};
