#pragma once

#include <QObject>
#include <QString>
#include <exception>
#include <utility>

// The platform's failures. A handler that meets one is abandoned; the dispatcher shows the
// error box with the message and the program goes on.
class EPlatformError : public std::exception {
public:
    explicit EPlatformError(QString message) : message_(std::move(message)), utf8_(message_.toUtf8()) {}
    const QString& Message() const { return message_; }
    const char* what() const noexcept override { return utf8_.constData(); }

private:
    QString message_;
    QByteArray utf8_;
};

class ERangeError : public EPlatformError {
public:
    ERangeError() : EPlatformError(QStringLiteral("Range check error")) {}
};

class EFOpenError : public EPlatformError {
public:
    explicit EFOpenError(const QString& fileName)
        : EPlatformError(QStringLiteral("Cannot open file %1").arg(fileName)) {}
};

// With a reason, the message goes on after a colon: "Cannot create file NAME: REASON".
class EFCreateError : public EPlatformError {
public:
    explicit EFCreateError(const QString& fileName, const QString& reason = QString())
        : EPlatformError(QStringLiteral("Cannot create file %1").arg(fileName)
                         + (reason.isEmpty() ? QString() : QStringLiteral(": ") + reason)) {}
};

class EOutOfResources : public EPlatformError {
public:
    EOutOfResources() : EPlatformError(QStringLiteral("Not enough timers available")) {}
};

// The user cancelled what a handler was doing: the handler is abandoned and nothing is shown.
class ECancelled : public EPlatformError {
public:
    ECancelled() : EPlatformError(QString()) {}
};

// Shows the error box: title "Norvel", the message, an OK button.
void ShowErrorBox(const QString& message);

// Runs one event handler; a platform error it raises ends up in the error box.
template <typename Handler>
void Dispatch(Handler&& handler)
{
    try {
        handler();
    } catch (const ECancelled&) {
    } catch (const EPlatformError& error) {
        ShowErrorBox(error.Message());
    }
}

// Connects a signal to a handler that runs through the dispatcher.
template <typename Sender, typename Signal, typename Handler>
QMetaObject::Connection ConnectHandler(Sender* sender, Signal signal, QObject* context, Handler handler)
{
    return QObject::connect(sender, signal, context, [handler]() { Dispatch(handler); });
}
