#include "WorkbenchDoor.h"

#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>

#include <sys/socket.h>
#include <unistd.h>

namespace {

// How long a knock waits for the running workbench to take the files, and a start for
// another start to finish knocking.
constexpr int AnswerMs = 10000;
constexpr int ConnectMs = 2000;
constexpr int LockMs = 15000;
// A visitor saying more than this is no workbench.
constexpr qint64 LongestMessage = qint64(64) << 20;
const QByteArray TakenReply = QByteArrayLiteral("1");

QString AbsoluteName(const QString& file)
{
    return QFileInfo(file).isRelative() ? QDir::currentPath() + u'/' + file : file;
}

// The display's name as it may stand in a file name.
QString SafeForFileName(QString display)
{
    for (QChar& c : display) {
        if (!c.isLetterOrNumber() && c != u'.' && c != u'-')
            c = u'_';
    }
    return display.isEmpty() ? QStringLiteral("none") : display;
}

// Whether the process at the other end of Door is this user's: a socket that someone else put
// at the door's path is no workbench of ours, and our files go to nobody else.
bool OwnUsersDoor(const QLocalSocket& door)
{
    ucred peer{};
    socklen_t size = sizeof peer;
    const int descriptor = int(door.socketDescriptor());
    return ::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == ::getuid();
}

} // namespace

TWorkbenchDoor::TWorkbenchDoor(const QString& display)
{
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    address_ = QStringLiteral("%1/norvel-%2-%3").arg(folder).arg(::getuid()).arg(SafeForFileName(display));
}

QString TWorkbenchDoor::DisplayOf(const QStringList& options)
{
    for (qsizetype i = 0; i + 1 < options.size(); ++i) {
        if (options[i] == u"-display" || options[i] == u"--display")
            return options[i + 1];
    }
    const QString x11 = qEnvironmentVariable("DISPLAY");
    return x11.isEmpty() ? qEnvironmentVariable("WAYLAND_DISPLAY") : x11;
}

TWorkbenchDoor::~TWorkbenchDoor() = default;

TWorkbenchDoor::TKnock TWorkbenchDoor::HandOver(const QStringList& files)
{
    auto lock = std::make_unique<QLockFile>(address_ + QStringLiteral(".lock"));
    // A start that cannot have the lock runs beside whatever holds it.
    if (!lock->tryLock(LockMs))
        return TKnock::NoAnswer;
    const TKnock knock = Knock(files);
    if (knock == TKnock::NobodyThere)
        lock_ = std::move(lock);
    return knock;
}

TWorkbenchDoor::TKnock TWorkbenchDoor::Knock(const QStringList& files) const
{
    QLocalSocket door;
    door.connectToServer(address_);
    if (!door.waitForConnected(ConnectMs) || !OwnUsersDoor(door))
        return TKnock::NobodyThere;
    QStringList absolute;
    for (const QString& file : files)
        absolute.append(AbsoluteName(file));
    QByteArray message;
    QDataStream stream(&message, QIODevice::WriteOnly);
    stream << absolute;
    door.write(message);
    if (!door.waitForBytesWritten(AnswerMs) || !door.waitForReadyRead(AnswerMs) || door.read(1) != TakenReply)
        return TKnock::NoAnswer;
    return TKnock::Taken;
}

void TWorkbenchDoor::Open()
{
    if (!lock_)
        return;
    // Whatever socket is there belongs to a workbench that no longer answers.
    QLocalServer::removeServer(address_);
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    const bool listening = server_->listen(address_);
    lock_.reset();
    if (!listening) {
        delete server_;
        server_ = nullptr;
        return;
    }
    connect(server_, &QLocalServer::newConnection, this, [this]() {
        while (QLocalSocket* visitor = server_->nextPendingConnection()) {
            connect(visitor, &QLocalSocket::readyRead, this, [this, visitor]() { Answer(visitor); });
            connect(visitor, &QLocalSocket::disconnected, visitor, &QObject::deleteLater);
            Answer(visitor);
        }
    });
}

// Takes the visitor's files once its whole message is there.
void TWorkbenchDoor::Answer(QLocalSocket* visitor)
{
    if (visitor->bytesAvailable() > LongestMessage) {
        visitor->abort();
        return;
    }
    QDataStream message(visitor);
    message.startTransaction();
    QStringList files;
    message >> files;
    if (!message.commitTransaction())
        return;
    visitor->write(TakenReply);
    visitor->flush();
    visitor->disconnectFromServer();
    emit FilesHandedIn(files);
}
