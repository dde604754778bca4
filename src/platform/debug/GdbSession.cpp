#include "GdbSession.h"

#include "StopStateReader.h"

#include <QProcess>
#include <QTimer>

using namespace StopStateReader;

namespace {

QByteArray Quoted(const QString& text)
{
    return QuoteMiString(text);
}

QString Location(const QString& file, int line)
{
    return file + u':' + QString::number(line);
}

// The exit code of a stop record, which gdb writes in octal.
int ExitCode(const TMiValue& results)
{
    bool ok = false;
    const int code = results[u"exit-code"].Text.toInt(&ok, 8);
    return ok ? code : 0;
}

} // namespace

TGdbSession::TGdbSession(QObject* parent, const QString& gdbProgram)
    : QObject(parent), gdbProgram_(gdbProgram), gdb_(new QProcess(this)), answerTimer_(new QTimer(this))
{
    answerTimer_->setSingleShot(true);
    answerTimer_->setInterval(AnswerTimeoutMs);
    connect(answerTimer_, &QTimer::timeout, this, [this]() {
        End(QStringLiteral("gdb did not answer within %1 seconds; debugging has stopped.").arg(AnswerTimeoutMs / 1000));
    });
    connect(gdb_, &QProcess::readyReadStandardOutput, this, &TGdbSession::ReadOutput);
    // gdb's own complaints are kept to the last line: a full pipe would stop gdb.
    connect(gdb_, &QProcess::readyReadStandardError, this, [this]() {
        const QList<QByteArray> lines = gdb_->readAllStandardError().trimmed().split('\n');
        if (!lines.last().isEmpty())
            lastComplaint_ = QString::fromLocal8Bit(lines.last());
    });
    connect(gdb_, &QProcess::errorOccurred, this, &TGdbSession::ProcessFailed);
    connect(gdb_, &QProcess::finished, this, &TGdbSession::ProcessFinished);
}

TGdbSession::~TGdbSession()
{
    disconnect(gdb_, nullptr, this, nullptr);
    if (gdb_->state() != QProcess::NotRunning) {
        gdb_->kill();
        gdb_->waitForFinished(1000);
    }
}

qint64 TGdbSession::GdbProcessId() const
{
    return gdb_->processId();
}

void TGdbSession::Start(const TDebugLaunch& launch)
{
    phase_ = TPhase::Starting;
    gdb_->setWorkingDirectory(launch.Folder);
    gdb_->setProcessChannelMode(QProcess::SeparateChannels);
    gdb_->start(gdbProgram_, {QStringLiteral("--interpreter=mi3"), QStringLiteral("-q"), QStringLiteral("-nx")});
    Send("-gdb-set mi-async on");
    Send("-gdb-set confirm off");
    Send("-gdb-set disassembly-flavor intel");
    // Arguments go to the program as typed, never through a shell.
    Send("-gdb-set startup-with-shell off");
    Send("-file-exec-and-symbols " + Quoted(launch.Program), [this](const TMiRecord& answer) {
        if (answer.Class == u"error")
            End(answer.Results[u"msg"].Text);
    });
    if (!launch.TerminalName.isEmpty())
        Send("-inferior-tty-set " + Quoted(launch.TerminalName));
    QString arguments = launch.Arguments;
    SendConsole(QStringLiteral("set args ") + arguments.replace(u'\n', u' '));
    Send("-environment-cd " + Quoted(launch.Folder));
    for (const TBreakpoint& breakpoint : launch.Breakpoints)
        InsertBreakpoint(breakpoint);
    if (launch.Breakpoints.isEmpty())
        SetEntryBreakpoint({QStringLiteral("main"), QStringLiteral("_start")});
    else
        Send("-exec-run");
}

// Without breakpoints the program stops where it begins: at main, else at _start, else at its
// very first instruction.
void TGdbSession::SetEntryBreakpoint(const QStringList& places)
{
    if (places.isEmpty()) {
        SendConsole(QStringLiteral("starti"));
        return;
    }
    Send("-break-insert -t " + Quoted(places.first()), [this, places](const TMiRecord& answer) {
        if (answer.Class == u"error")
            SetEntryBreakpoint(places.mid(1));
        else
            Send("-exec-run");
    });
}

void TGdbSession::InsertBreakpoint(const TBreakpoint& breakpoint)
{
    breakpoints_.append(breakpoint);
    Send("-break-insert " + Quoted(Location(breakpoint.File, breakpoint.Line)),
         [this, file = breakpoint.File, line = breakpoint.Line](const TMiRecord& answer) {
             for (qsizetype i = 0; i < breakpoints_.size(); ++i) {
                 TBreakpoint& b = breakpoints_[i];
                 if (b.File != file || b.Line != line || b.Number != 0)
                     continue;
                 if (answer.Class == u"error") {
                     emit Message(QStringLiteral("No breakpoint at line %1: %2").arg(line).arg(answer.Results[u"msg"].Text));
                     breakpoints_.removeAt(i);
                 } else {
                     b.Number = int(Number(answer.Results[u"bkpt"][u"number"].Text));
                     b.Address = Number(answer.Results[u"bkpt"][u"addr"].Text);
                 }
                 break;
             }
             emit BreakpointsChanged();
         });
}

void TGdbSession::SetBreakpoint(const QString& file, int line, bool set)
{
    for (qsizetype i = 0; i < breakpoints_.size(); ++i) {
        if (breakpoints_[i].File == file && breakpoints_[i].Line == line) {
            if (!set) {
                if (breakpoints_[i].Number > 0)
                    Send("-break-delete " + QByteArray::number(breakpoints_[i].Number));
                breakpoints_.removeAt(i);
                emit BreakpointsChanged();
            }
            return;
        }
    }
    if (set)
        InsertBreakpoint({file, line});
}

void TGdbSession::Send(const QByteArray& command, TAnswer answer)
{
    if (phase_ == TPhase::Ended || (gdb_->state() == QProcess::NotRunning && phase_ != TPhase::Starting))
        return;
    const quint64 token = nextToken_++;
    pending_.insert(token, std::move(answer));
    gdb_->write(QByteArray::number(token) + command + '\n');
    if (!answerTimer_->isActive())
        answerTimer_->start();
}

void TGdbSession::SendConsole(const QString& command, TAnswer answer)
{
    Send("-interpreter-exec console " + Quoted(command), std::move(answer));
}

void TGdbSession::ReadOutput()
{
    received_ += gdb_->readAllStandardOutput();
    qsizetype start = 0;
    for (qsizetype end; (end = received_.indexOf('\n', start)) >= 0; start = end + 1) {
        Handle(ParseMiRecord(QByteArrayView(received_).sliced(start, end - start)));
        if (phase_ == TPhase::Ended)
            return;
    }
    received_.remove(0, start);
}

void TGdbSession::Handle(const TMiRecord& record)
{
    switch (record.Type) {
    case TMiRecord::Kind::Result: {
        if (!record.Token)
            return;
        const TAnswer answer = pending_.take(*record.Token);
        if (pending_.isEmpty())
            answerTimer_->stop();
        else
            answerTimer_->start();
        if (answer)
            answer(record);
        else if (record.Class == u"error")
            emit Message(record.Results[u"msg"].Text);
        return;
    }
    case TMiRecord::Kind::ExecAsync:
        if (record.Class == u"stopped")
            HandleStop(record.Results);
        else if (record.Class == u"running" && phase_ != TPhase::Running) {
            phase_ = TPhase::Running;
            emit Resumed();
        }
        return;
    case TMiRecord::Kind::NotifyAsync:
        if (record.Class == u"thread-group-exited" && phase_ != TPhase::Starting)
            End(record.Results.Has(u"exit-code")
                    ? QStringLiteral("The program exited with status %1.").arg(ExitCode(record.Results))
                    : QStringLiteral("The program ended."));
        return;
    case TMiRecord::Kind::ConsoleStream:
        if (record.Text.contains(QStringLiteral("No more reverse-execution history")))
            stepBackReason_ = QStringLiteral("Step Back: the start of the record is reached (it keeps the last %1 "
                                             "instructions).")
                                  .arg(RecordLimit);
        return;
    default:
        return;
    }
}

void TGdbSession::HandleStop(const TMiValue& results)
{
    const QString reason = results[u"reason"].Text;
    if (reason.startsWith(QStringLiteral("exited"))) {
        HandleExit(results);
        return;
    }
    // The record stops the program at its exit call (it cannot record past it): the record
    // ends and the program with it.
    if (results[u"signal-name"].Text == u"0") {
        SendConsole(QStringLiteral("record stop"));
        Send("-exec-continue");
        return;
    }
    if (steppingOut_ > 0 && reason == u"end-stepping-range") {
        StepOutOneInstruction();
        return;
    }
    steppingOut_ = -1;
    const TMiValue& frame = results[u"frame"];
    next_ = state_;
    next_.Reason = reason;
    next_.SignalName = results[u"signal-name"].Text;
    next_.SignalMeaning = results[u"signal-meaning"].Text;
    next_.Pc = Number(frame[u"addr"].Text);
    next_.File = frame[u"fullname"].Text;
    next_.Line = int(Number(frame[u"line"].Text));
    next_.Width = WidthOfArch(frame[u"arch"].Text);
    if (!recording_)
        StartRecording();
    Refresh();
}

void TGdbSession::HandleExit(const TMiValue& results)
{
    const QString reason = results[u"reason"].Text;
    if (reason == u"exited-signalled")
        End(QStringLiteral("The program was ended by %1 (%2).")
                .arg(results[u"signal-name"].Text, results[u"signal-meaning"].Text));
    else
        End(QStringLiteral("The program exited with status %1.").arg(ExitCode(results)));
}

// The record that Step Back walks back through, from the first stop on.
void TGdbSession::StartRecording()
{
    recording_ = true;
    SendConsole(QStringLiteral("set record full insn-number-max %1").arg(RecordLimit));
    // When full, the oldest instructions make room: the program never stops to ask.
    SendConsole(QStringLiteral("set record full stop-at-limit off"));
    SendConsole(QStringLiteral("record full"), [this](const TMiRecord& answer) {
        stepBackReason_ = answer.Class == u"error"
            ? QStringLiteral("Step Back is not available: %1").arg(answer.Results[u"msg"].Text)
            : QString();
    });
}

void TGdbSession::Refresh()
{
    refreshing_ = 1; // held until every part is asked for
    if (registerNames_.isEmpty()) {
        RefreshPart("-data-list-register-names", [this](const TMiValue& results) {
            for (const TMiValue& name : results[u"register-names"].Values())
                registerNames_.append(name.Text);
            ReadRegisterValues();
        });
    } else {
        ReadRegisterValues();
    }
    RefreshPart("-stack-list-frames 0 31", [this](const TMiValue& results) { next_.Frames = Frames(results[u"stack"]); });
    next_.Stack.Expression = QStringLiteral("$sp");
    next_.Stack.Length = StackWords * next_.Width;
    RefreshPart("-data-read-memory-bytes $sp " + QByteArray::number(next_.Stack.Length), [this](const TMiValue& results) {
        Memory(results[u"memory"], next_.Stack);
        MarkChanges(next_.Stack, state_.Stack);
    });
    RefreshCode();
    next_.Memory = watches_;
    for (qsizetype i = 0; i < watches_.size(); ++i)
        RefreshWatch(i);
    if (--refreshing_ == 0)
        FinishRefresh();
}

// One question of a refresh; an error leaves that part as it was.
void TGdbSession::RefreshPart(const QByteArray& command, std::function<void(const TMiValue&)> read)
{
    ++refreshing_;
    Send(command, [this, read = std::move(read)](const TMiRecord& answer) {
        if (answer.Class != u"error")
            read(answer.Results);
        if (--refreshing_ == 0)
            FinishRefresh();
    });
}

// A region the user watches; when it cannot be read, the region says why.
void TGdbSession::RefreshWatch(qsizetype i)
{
    ++refreshing_;
    const TMemoryRegion& watch = watches_[i];
    Send("-data-read-memory-bytes " + Quoted(watch.Expression) + ' ' + QByteArray::number(watch.Length),
         [this, i](const TMiRecord& answer) {
             if (i < next_.Memory.size()) {
                 TMemoryRegion& region = next_.Memory[i];
                 if (answer.Class == u"error") {
                     region.Bytes.clear();
                     region.Error = answer.Results[u"msg"].Text;
                 } else {
                     Memory(answer.Results[u"memory"], region);
                     if (i < state_.Memory.size())
                         MarkChanges(region, state_.Memory[i]);
                 }
             }
             if (--refreshing_ == 0)
                 FinishRefresh();
         });
}

void TGdbSession::ReadRegisterValues()
{
    QByteArray command = "-data-list-register-values --skip-unavailable x";
    for (const QString& name : RegistersShown(next_.Width)) {
        const qsizetype number = registerNames_.indexOf(name);
        if (number >= 0)
            command += ' ' + QByteArray::number(number);
    }
    RefreshPart(command, [this](const TMiValue& results) {
        next_.Registers = Registers(results[u"register-values"], registerNames_);
        MarkChanges(next_.Registers, state_.Registers);
    });
}

// The listing is kept while the instruction pointer stays inside it.
void TGdbSession::RefreshCode()
{
    for (const TInstruction& instruction : next_.Code) {
        if (instruction.Address == next_.Pc)
            return;
    }
    next_.Code.clear();
    ++refreshing_;
    Send("-data-disassemble -a $pc -- 5", [this](const TMiRecord& answer) {
        if (answer.Class == u"error") {
            RefreshPart("-data-disassemble -s $pc -e \"$pc+96\" -- 5",
                        [this](const TMiValue& results) { next_.Code = Code(results[u"asm_insns"]); });
        } else {
            next_.Code = Code(answer.Results[u"asm_insns"]);
        }
        if (--refreshing_ == 0)
            FinishRefresh();
    });
}

void TGdbSession::FinishRefresh()
{
    state_ = next_;
    phase_ = TPhase::Stopped;
    emit Stopped();
}

void TGdbSession::Resume(const QByteArray& command)
{
    if (phase_ != TPhase::Stopped)
        return;
    Send(command, [this](const TMiRecord& answer) {
        if (answer.Class == u"error")
            emit Message(answer.Results[u"msg"].Text);
    });
}

void TGdbSession::Continue()
{
    Resume("-exec-continue");
}

void TGdbSession::Step(TStepKind kind, bool byInstruction)
{
    const bool byLine = !byInstruction && state_.Line > 0;
    switch (kind) {
    case TStepKind::Over:
        if (const std::optional<quint64> after = AfterCall())
            StepOverCall(*after);
        else
            Resume(byLine ? "-exec-next" : "-exec-next-instruction");
        break;
    case TStepKind::Into:
        Resume(byLine ? "-exec-step" : "-exec-step-instruction");
        break;
    case TStepKind::Out:
        StepOut();
        break;
    case TStepKind::Back:
        if (CanStepBack())
            Resume(byLine ? "-exec-next --reverse" : "-exec-step-instruction --reverse");
        else
            emit Message(stepBackReason_);
        return;
    }
    // Going forward makes room to step back again.
    if (recording_ && stepBackReason_.startsWith(QStringLiteral("Step Back: the start")))
        stepBackReason_.clear();
}

// gdb finishes a function it can unwind; where it cannot (code without frame information),
// the function is left one instruction at a time (calls stepped over) until a return has run.
void TGdbSession::StepOut()
{
    if (phase_ != TPhase::Stopped)
        return;
    Send("-exec-finish", [this](const TMiRecord& answer) {
        if (answer.Class != u"error")
            return;
        if (!answer.Results[u"msg"].Text.contains(QStringLiteral("outermost"))) {
            emit Message(answer.Results[u"msg"].Text);
            return;
        }
        steppingOut_ = 0;
        StepOutOneInstruction();
    });
}

void TGdbSession::StepOutOneInstruction()
{
    ++steppingOut_;
    Send("-data-read-memory-bytes $pc 2", [this](const TMiRecord& answer) {
        const QByteArray code = QByteArray::fromHex(
            answer.Results[u"memory"].Values().value(0)[u"contents"].Text.toLatin1());
        const auto isReturn = [](char byte) { return quint8(byte) == 0xC3 || quint8(byte) == 0xC2; };
        const bool returns = !code.isEmpty()
            && (isReturn(code[0]) || (quint8(code[0]) == 0xF3 && code.size() > 1 && isReturn(code[1])));
        // After the return (or at the limit) the stop is shown as any other.
        if (returns || steppingOut_ >= RecordLimit)
            steppingOut_ = -1;
        Send("-exec-next-instruction");
    });
}

// The address after the call instruction the program stopped at; none when it stopped at
// another instruction.
std::optional<quint64> TGdbSession::AfterCall() const
{
    bool atCall = false;
    std::optional<quint64> after;
    for (const TInstruction& instruction : state_.Code) {
        if (instruction.Address == state_.Pc)
            atCall = instruction.Text.startsWith(QStringLiteral("call"));
        else if (instruction.Address > state_.Pc && (!after || instruction.Address < *after))
            after = instruction.Address;
    }
    return atCall ? after : std::nullopt;
}

// A call is stepped over by running to the instruction after it: this needs no frame
// information, which code written in assembly seldom has.
void TGdbSession::StepOverCall(quint64 after)
{
    RunTo(QStringLiteral("*0x%1").arg(after, 0, 16));
}

// Runs to a temporary breakpoint (the program stops earlier at another breakpoint or a fault).
void TGdbSession::RunTo(const QString& location)
{
    if (phase_ != TPhase::Stopped)
        return;
    Send("-break-insert -t " + Quoted(location), [this](const TMiRecord& answer) {
        if (answer.Class == u"error")
            emit Message(answer.Results[u"msg"].Text);
        else
            Send("-exec-continue");
    });
}

void TGdbSession::SetRegister(const QString& name, quint64 value)
{
    if (phase_ != TPhase::Stopped)
        return;
    Send("-data-evaluate-expression " + Quoted(QStringLiteral("$%1=0x%2").arg(name).arg(value, 0, 16)),
         [this](const TMiRecord& answer) {
             if (answer.Class == u"error")
                 emit Message(answer.Results[u"msg"].Text);
             next_ = state_;
             Refresh();
         });
}

void TGdbSession::WatchMemory(const QString& expression, int length)
{
    TMemoryRegion region;
    region.Expression = expression;
    region.Length = length;
    watches_ = {region};
    if (phase_ == TPhase::Stopped) {
        next_ = state_;
        Refresh();
    }
}

void TGdbSession::Stop()
{
    if (!IsActive())
        return;
    End(QStringLiteral("Debugging stopped."));
}

void TGdbSession::End(const QString& reason)
{
    if (phase_ == TPhase::Ended)
        return;
    phase_ = TPhase::Ended;
    answerTimer_->stop();
    pending_.clear();
    if (gdb_->state() != QProcess::NotRunning) {
        gdb_->write("-gdb-exit\n");
        // gdb gets a moment to end the program itself; after that it is ended.
        QTimer::singleShot(2000, gdb_, [gdb = gdb_]() {
            if (gdb->state() != QProcess::NotRunning)
                gdb->kill();
        });
    }
    emit Ended(reason);
}

void TGdbSession::ProcessFailed()
{
    if (gdb_->error() == QProcess::FailedToStart)
        End(QStringLiteral("The debugger gdb could not be started (%1): install the Debian package gdb "
                           "(sudo apt install gdb).")
                .arg(gdb_->errorString()));
}

void TGdbSession::ProcessFinished()
{
    const QString how = gdb_->exitStatus() == QProcess::CrashExit
        ? QStringLiteral("gdb ended unexpectedly (%1); debugging has stopped.").arg(gdb_->errorString())
        : QStringLiteral("gdb ended unexpectedly; debugging has stopped.");
    End(lastComplaint_.isEmpty() ? how : how + QStringLiteral(" gdb said: ") + lastComplaint_);
}
