/*
 * Runs one gdb process in machine-interface mode and matches each answer to the command that asked
 * for it. Send writes every command behind a fresh number token and keeps its callback in
 * pending_. ReadOutput cuts standard output into whole lines, parses each one, and passes result
 * records that carry a token to Answer; every other record goes out through the Record signal. A
 * single-shot timer runs while answers are pending and emits Failed if none arrives in time. Close
 * sets closed_, after which Send does nothing, reading stops, and gdb's exit is not reported.
 */
#include "GdbChannel.h"

#include <QProcess>
#include <QTimer>

TGdbChannel::TGdbChannel(QObject* parent, const QString& gdbProgram)
    : QObject(parent), program_(gdbProgram), gdb_(new QProcess(this)), answerTimer_(new QTimer(this))
{
    answerTimer_->setSingleShot(true);
    answerTimer_->setInterval(AnswerTimeoutMs);
    connect(answerTimer_, &QTimer::timeout, this, [this]() {
        emit Failed(QStringLiteral("gdb did not answer within %1 seconds; debugging has stopped.")
                        .arg(AnswerTimeoutMs / 1000));
    });
    connect(gdb_, &QProcess::readyReadStandardOutput, this, &TGdbChannel::ReadOutput);
    // gdb's own complaints are kept to the last line: a full pipe would stop gdb.
    connect(gdb_, &QProcess::readyReadStandardError, this, [this]() {
        const QList<QByteArray> lines = gdb_->readAllStandardError().trimmed().split('\n');
        if (!lines.last().isEmpty())
            lastComplaint_ = QString::fromLocal8Bit(lines.last());
    });
    connect(gdb_, &QProcess::errorOccurred, this, &TGdbChannel::ProcessFailed);
    connect(gdb_, &QProcess::finished, this, &TGdbChannel::ProcessFinished);
}

TGdbChannel::~TGdbChannel()
{
    // Cut first, so that killing gdb during destruction cannot emit Failed to whoever is
    // listening.
    disconnect(gdb_, nullptr, this, nullptr);
    if (gdb_->state() != QProcess::NotRunning) {
        gdb_->kill();
        gdb_->waitForFinished(1000);
    }
}

qint64 TGdbChannel::ProcessId() const
{
    return gdb_->processId();
}

void TGdbChannel::Start(const QString& folder, const QProcessEnvironment& environment)
{
    gdb_->setWorkingDirectory(folder);
    gdb_->setProcessEnvironment(environment);
    gdb_->setProcessChannelMode(QProcess::SeparateChannels);
    // -q drops the banner and -nx skips gdb's init files, so only the commands sent here shape the
    // session.
    gdb_->start(program_, {QStringLiteral("--interpreter=mi3"), QStringLiteral("-q"), QStringLiteral("-nx")});
}

void TGdbChannel::Send(const QByteArray& command, TAnswer answer)
{
    if (closed_)
        return;
    // Tokens start at 1 and only grow: the first Send of "-gdb-set confirm off" writes "1-gdb-set
    // confirm off", and gdb repeats the 1 in front of its answer.
    const quint64 token = nextToken_++;
    pending_.insert(token, std::move(answer));
    gdb_->write(QByteArray::number(token) + command + '\n');
    // A timer that is already running keeps its start time, so a burst of commands is timed from
    // the first one, not the last.
    if (!answerTimer_->isActive())
        answerTimer_->start();
}

void TGdbChannel::SendConsole(const QString& command, TAnswer answer)
{
    Send("-interpreter-exec console " + QuoteMiString(command), std::move(answer));
}

void TGdbChannel::ReadOutput()
{
    received_ += gdb_->readAllStandardOutput();
    qsizetype start = 0;
    // Only complete lines are parsed; a partial last line stays in received_ until the next read
    // brings its end.
    for (qsizetype end; (end = received_.indexOf('\n', start)) >= 0; start = end + 1) {
        const TMiRecord record = ParseMiRecord(QByteArrayView(received_).sliced(start, end - start));
        if (record.Type == TMiRecord::Kind::Result && record.Token)
            Answer(record);
        else
            emit Record(record);
        // A handler may have closed the channel, for example by ending the session, so the
        // remaining lines are not handled.
        if (closed_)
            return;
    }
    received_.remove(0, start);
}

void TGdbChannel::Answer(const TMiRecord& record)
{
    const quint64 token = *record.Token;
    // running_ is checked first because a command that already answered ^running can still answer
    // ^error on the same token. A token found in neither map yields an empty function.
    TAnswer answer = running_.contains(token) ? running_.take(token) : pending_.take(token);
    // Each answer gives the commands still pending a fresh timeout.
    if (pending_.isEmpty())
        answerTimer_->stop();
    else
        answerTimer_->start();
    if (record.Class == u"running")
        running_.insert(token, answer);
    if (answer)
        answer(record);
    else if (record.Class == u"error")
        emit Record(record);
}

void TGdbChannel::Close()
{
    if (closed_)
        return;
    closed_ = true;
    answerTimer_->stop();
    pending_.clear();
    running_.clear();
    if (gdb_->state() != QProcess::NotRunning) {
        gdb_->write("-gdb-exit\n");
        // gdb gets a moment to end the program itself; after that it is ended.
        QTimer::singleShot(2000, gdb_, [gdb = gdb_]() {
            if (gdb->state() != QProcess::NotRunning)
                gdb->kill();
        });
    }
}

void TGdbChannel::ProcessFailed()
{
    // Only a failed start is reported here; a crash also finishes the process and is reported in
    // ProcessFinished.
    if (gdb_->error() == QProcess::FailedToStart)
        emit Failed(QStringLiteral("The debugger gdb could not be started (%1): install the Debian package gdb "
                                   "(sudo apt install gdb).")
                        .arg(gdb_->errorString()));
}

void TGdbChannel::ProcessFinished()
{
    if (closed_)
        return;
    const QString how = gdb_->exitStatus() == QProcess::CrashExit
        ? QStringLiteral("gdb ended unexpectedly (%1); debugging has stopped.").arg(gdb_->errorString())
        : QStringLiteral("gdb ended unexpectedly; debugging has stopped.");
    emit Failed(lastComplaint_.isEmpty() ? how : how + QStringLiteral(" gdb said: ") + lastComplaint_);
}
