#pragma once

#include "MiRecord.h"

#include <QHash>
#include <QObject>
#include <QProcessEnvironment>
#include <functional>

class QProcess;
class QTimer;

// The pipe to one gdb (machine interface): commands go out with a token, and each answer comes
// back to the function given with its command. A command whose answer is ^running stays
// attached to its token until the program stops, since gdb may still answer it with ^error
// (a record that cannot go on); waiting for a running program never counts as gdb's silence.
class TGdbChannel : public QObject {
    Q_OBJECT

public:
    using TAnswer = std::function<void(const TMiRecord&)>;
    static constexpr int AnswerTimeoutMs = 5000;

    TGdbChannel(QObject* parent, const QString& gdbProgram);
    ~TGdbChannel() override;

    void Start(const QString& folder, const QProcessEnvironment& environment);
    void Send(const QByteArray& command, TAnswer answer = {});
    void SendConsole(const QString& command, TAnswer answer = {});
    // The program stopped: commands that ran it are over.
    void ForgetRunning() { running_.clear(); }
    // Asks gdb to end (and, after a moment, ends it) and drops every answer still awaited.
    void Close();
    bool IsOpen() const { return !closed_; }
    qint64 ProcessId() const;

signals:
    // A record that answers no command: a stop, a notification, a stream.
    void Record(const TMiRecord& record);
    // gdb could not start, ended, or went silent; the text says which.
    void Failed(const QString& reason);

private:
    void ReadOutput();
    void Answer(const TMiRecord& record);
    void ProcessFailed();
    void ProcessFinished();

    QString program_;
    QProcess* gdb_;
    QTimer* answerTimer_;
    QByteArray received_;
    quint64 nextToken_ = 1;
    QHash<quint64, TAnswer> pending_;
    QHash<quint64, TAnswer> running_;
    QString lastComplaint_; // the last line gdb wrote to its error channel
    bool closed_ = false;
};
