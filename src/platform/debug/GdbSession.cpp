#include "GdbSession.h"

#include "CpuText.h"

#include "GdbChannel.h"
#include "GdbCommands.h"
#include "GdbStateReader.h"
#include "ProcessTree.h"
#include "StopStateReader.h"

#include <QFileInfo>
#include <QProcessEnvironment>

using namespace GdbCommands;
using StopStateReader::Number;
using StopStateReader::StartsLine;

namespace {

// The exit code of a stop record, which gdb writes in octal.
int ExitCode(const TMiValue& results)
{
    bool ok = false;
    const int code = results[u"exit-code"].Text.toInt(&ok, 8);
    return ok ? code : 0;
}

QByteArray Address(quint64 address)
{
    return "*0x" + QByteArray::number(address, 16);
}

const QString NotFollowed = QStringLiteral(
    "The record could not follow an instruction of this step, which went on without it: Step Back cannot go "
    "back past it.");

} // namespace

TGdbSession::TGdbSession(QObject* parent, const QString& gdbProgram)
    : TDebugBackEnd(parent), channel_(new TGdbChannel(this, gdbProgram)), reader_(new TGdbStateReader(this, channel_))
{
    connect(channel_, &TGdbChannel::Record, this, &TGdbSession::Handle);
    connect(channel_, &TGdbChannel::Failed, this, &TGdbSession::End);
}

qint64 TGdbSession::GdbProcessId() const
{
    return channel_->ProcessId();
}

void TGdbSession::Start(const TDebugLaunch& launch)
{
    phase_ = TPhase::Starting;
    if (const QString refusal = LaunchRefusal(launch.Program, launch.Folder, launch.Arguments); !refusal.isEmpty()) {
        End(refusal);
        return;
    }
    wanted_ = launch.Breakpoints;
    stopAtEntry_ = launch.StopAtEntry;
    // gdb starts the program through this shell, which reads the quoted arguments; the program
    // itself sees the user's own setting.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    const bool hadShell = environment.contains(QStringLiteral("SHELL"));
    const QString shell = environment.value(QStringLiteral("SHELL"));
    environment.insert(QStringLiteral("SHELL"), QStringLiteral("/bin/sh"));
    channel_->Start(launch.Folder, environment);
    channel_->Send("-gdb-set mi-async on");
    channel_->Send("-gdb-set confirm off");
    channel_->Send("-gdb-set disassembly-flavor intel");
    channel_->Send("-gdb-set startup-with-shell on");
    channel_->SendConsole(hadShell ? QStringLiteral("set environment SHELL=") + shell
                                   : QStringLiteral("unset environment SHELL"));
    channel_->Send("-file-exec-and-symbols " + QuoteMiString(launch.Program), [this](const TMiRecord& answer) {
        if (answer.Class == u"error")
            End(answer.Results[u"msg"].Text);
    });
    if (!launch.TerminalName.isEmpty())
        channel_->Send("-inferior-tty-set " + QuoteMiString(launch.TerminalName));
    channel_->Send("-exec-arguments " + ShellArguments(launch.Arguments).toUtf8());
    channel_->Send("-environment-cd " + QuoteMiString(launch.Folder));
    channel_->Send("-file-list-exec-source-files", [this](const TMiRecord& answer) {
        ReadSourceFiles(answer.Results);
        ApplyBreakpoints();
        if (stopAtEntry_ || breakpoints_.isEmpty())
            RunFromEntry({QStringLiteral("main"), QStringLiteral("_start")});
        else
            Run("-exec-run");
    });
}

void TGdbSession::ReadSourceFiles(const TMiValue& results)
{
    QStringList files;
    for (const TMiValue& file : results[u"files"].Values())
        files += SamePath(file[u"fullname"].Text);
    ownSources_ = files;
}

// The program stops where it begins: at main, else at _start, else (for a step) at its very
// first instruction. A run of a program without source lines has nowhere to stop: it goes on.
void TGdbSession::RunFromEntry(const QStringList& places)
{
    if (places.isEmpty() && !stopAtEntry_ && ownSources_ && ownSources_->isEmpty()) {
        Run("-exec-run");
        return;
    }
    if (places.isEmpty()) {
        channel_->SendConsole(QStringLiteral("starti"), [this](const TMiRecord& answer) {
            if (answer.Class == u"error")
                End(answer.Results[u"msg"].Text);
        });
        return;
    }
    channel_->Send("-break-insert -t " + QuoteMiString(places.first()), [this, places](const TMiRecord& answer) {
        if (answer.Class == u"error") {
            RunFromEntry(places.mid(1));
            return;
        }
        temporaries_.append(int(Number(answer.Results[u"bkpt"][u"number"].Text)));
        Run("-exec-run");
    });
}

void TGdbSession::SetBreakpoints(const QList<TBreakpoint>& wanted)
{
    wanted_ = wanted;
    if (phase_ == TPhase::Stopped)
        ApplyBreakpoints();
}

// gdb gets the wanted breakpoints of the program's own sources: those no longer wanted (or
// wanted on another line, where an edit moved them) go, the others are set.
void TGdbSession::ApplyBreakpoints()
{
    if (!ownSources_)
        return;
    auto same = [](const TBreakpoint& a, const TBreakpoint& b) { return a.File == b.File && a.Line == b.Line; };
    bool changed = false;
    for (qsizetype i = breakpoints_.size() - 1; i >= 0; --i) {
        const TBreakpoint& set = breakpoints_[i];
        if (std::any_of(wanted_.cbegin(), wanted_.cend(), [&](const TBreakpoint& w) { return same(w, set); }))
            continue;
        if (set.Number > 0)
            channel_->Send("-break-delete " + QByteArray::number(set.Number));
        breakpoints_.removeAt(i);
        changed = true;
    }
    for (const TBreakpoint& wanted : wanted_) {
        if (ownSources_->contains(wanted.File)
            && std::none_of(breakpoints_.cbegin(), breakpoints_.cend(), [&](const TBreakpoint& b) { return same(b, wanted); }))
            InsertBreakpoint(wanted);
    }
    if (changed)
        emit BreakpointsChanged();
}

void TGdbSession::InsertBreakpoint(const TBreakpoint& breakpoint)
{
    breakpoints_.append({breakpoint.File, breakpoint.Line});
    channel_->Send("-break-insert " + SourceLocation(breakpoint.File, breakpoint.Line),
                   [this, file = breakpoint.File, line = breakpoint.Line](const TMiRecord& answer) {
                       const int number = int(Number(answer.Results[u"bkpt"][u"number"].Text));
                       auto waiting = std::find_if(breakpoints_.begin(), breakpoints_.end(), [&](const TBreakpoint& b) {
                           return b.File == file && b.Line == line && b.Number == 0;
                       });
                       if (waiting == breakpoints_.end()) { // cleared while gdb was setting it
                           if (number > 0)
                               channel_->Send("-break-delete " + QByteArray::number(number));
                           return;
                       }
                       if (answer.Class == u"error") {
                           emit Message(QStringLiteral("No breakpoint at line %1: %2").arg(line).arg(answer.Results[u"msg"].Text));
                           breakpoints_.erase(waiting);
                       } else {
                           waiting->Number = number;
                           waiting->Address = Number(answer.Results[u"bkpt"][u"addr"].Text);
                       }
                       emit BreakpointsChanged();
                   });
}

// A breakpoint of one command, removed at whatever stop ends it; Then runs once it is set.
void TGdbSession::InsertTemporary(const QByteArray& location, const QByteArray& condition, std::function<void()> then)
{
    const QByteArray when = condition.isEmpty() ? QByteArray() : "-c " + QuoteMiString(QString::fromUtf8(condition)) + ' ';
    channel_->Send("-break-insert -t " + when + location, [this, then = std::move(then)](const TMiRecord& answer) {
        if (answer.Class == u"error") {
            emit Message(answer.Results[u"msg"].Text);
            return;
        }
        temporaries_.append(int(Number(answer.Results[u"bkpt"][u"number"].Text)));
        then();
    });
}

void TGdbSession::RemoveTemporaries()
{
    for (int number : std::as_const(temporaries_)) // one that fired is gone already: its error says nothing
        channel_->Send("-break-delete " + QByteArray::number(number), [](const TMiRecord&) {});
    temporaries_.clear();
}

// Steps are recorded, runs are not: a run goes at full speed, and from where Step Back left
// the program (the record's future is dropped).
void TGdbSession::Forward(const QByteArray& command, bool recorded)
{
    if (phase_ != TPhase::Stopped)
        return;
    ApplyBreakpoints();
    if (recorded)
        StartRecording();
    else
        StopRecording(QString());
    Resume(command);
}

void TGdbSession::Resume(const QByteArray& command)
{
    current_ = command;
    back_ = command.contains("--reverse");
    finishingStep_ = false;
    replayEnded_ = false;
    Run(command);
}

void TGdbSession::Run(const QByteArray& command)
{
    channel_->Send(command, [this](const TMiRecord& answer) {
        if (answer.Class == u"error")
            ResumeFailed(answer.Results[u"msg"].Text);
    });
}

void TGdbSession::ResumeFailed(const QString& message)
{
    if (phase_ == TPhase::Starting) {
        End(message);
        return;
    }
    // The record stops the program where it cannot go on (the exit call): the command goes on
    // without it.
    if (recording_ && message.startsWith(QStringLiteral("Process record"))) {
        StopRecording(NotFollowed);
        Run(current_);
        return;
    }
    emit Message(message);
    RemoveTemporaries();
    if (phase_ == TPhase::Running) { // the program stands where it stopped
        next_ = state_;
        Refresh();
    }
}

void TGdbSession::Continue()
{
    Forward("-exec-continue", false);
}

void TGdbSession::RunToLine(const QString& file, int line)
{
    if (phase_ == TPhase::Stopped)
        InsertTemporary(SourceLocation(file, line), {}, [this]() { Forward("-exec-continue", false); });
}

void TGdbSession::RunToAddress(quint64 address)
{
    if (phase_ == TPhase::Stopped)
        InsertTemporary(Address(address), {}, [this]() { Forward("-exec-continue", false); });
}

void TGdbSession::Step(TStepKind kind, bool byInstruction)
{
    if (phase_ != TPhase::Stopped)
        return;
    const bool byLine = !byInstruction && state_.Line > 0;
    switch (kind) {
    case TStepKind::Over:
        // A call is stepped over by running to its return (in this frame, not a deeper one of
        // the same code): this needs no frame information, which assembly code seldom has.
        if (const std::optional<quint64> after = AfterCall()) {
            const TRegisterValue* sp = state_.Register(state_.Width == 8 ? u"rsp" : u"esp");
            InsertTemporary(Address(*after), ReturnedCondition(sp ? sp->Value : 0),
                            [this]() { Forward("-exec-continue", true); });
        } else {
            Forward(byLine ? "-exec-next" : "-exec-next-instruction", true);
        }
        return;
    case TStepKind::Into:
        Forward(byLine ? "-exec-step" : "-exec-step-instruction", true);
        return;
    case TStepKind::Out:
        StepOut();
        return;
    case TStepKind::Back:
        if (CanStepBack())
            Resume(byLine ? "-exec-next --reverse" : "-exec-step-instruction --reverse");
        else
            emit Message(StepBackReason());
        return;
    }
}

// gdb finishes a function it can unwind; where it cannot (code without frame information),
// the function is left one instruction at a time (calls stepped over) until a return has run.
void TGdbSession::StepOut()
{
    ApplyBreakpoints();
    StartRecording();
    current_ = "-exec-finish";
    back_ = false;
    channel_->Send(current_, [this](const TMiRecord& answer) {
        if (answer.Class != u"error")
            return;
        if (!answer.Results[u"msg"].Text.contains(QStringLiteral("outermost"))) {
            ResumeFailed(answer.Results[u"msg"].Text);
            return;
        }
        steppingOut_ = 0;
        StepOutOneInstruction();
    });
}

void TGdbSession::StepOutOneInstruction()
{
    ++steppingOut_;
    channel_->Send("-data-read-memory-bytes $pc 2", [this](const TMiRecord& answer) {
        const QByteArray code = QByteArray::fromHex(
            answer.Results[u"memory"].Values().value(0)[u"contents"].Text.toLatin1());
        const auto isReturn = [](char byte) { return quint8(byte) == 0xC3 || quint8(byte) == 0xC2; };
        const bool returns = !code.isEmpty()
            && (isReturn(code[0]) || (quint8(code[0]) == 0xF3 && code.size() > 1 && isReturn(code[1])));
        // After the return (or at the limit) the stop is shown as any other.
        if (returns || steppingOut_ >= RecordLimit)
            steppingOut_ = -1;
        current_ = "-exec-next-instruction";
        Run(current_);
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

void TGdbSession::Handle(const TMiRecord& record)
{
    switch (record.Type) {
    case TMiRecord::Kind::Result:
        if (record.Class == u"error")
            emit Message(record.Results[u"msg"].Text);
        return;
    case TMiRecord::Kind::ExecAsync:
        if (record.Class == u"stopped") {
            HandleStop(record.Results);
        } else if (record.Class == u"running" && phase_ != TPhase::Running) {
            phase_ = TPhase::Running;
            emit Resumed();
        }
        return;
    case TMiRecord::Kind::NotifyAsync:
        if (record.Class == u"thread-group-started")
            programPid_ = qint64(Number(record.Results[u"pid"].Text));
        // Without an exit code the program was ended by a signal, which its stop record names.
        else if (record.Class == u"thread-group-exited" && record.Results.Has(u"exit-code") && phase_ != TPhase::Starting)
            End(QStringLiteral("The program exited with status %1.").arg(ExitCode(record.Results)));
        return;
    default:
        return;
    }
}

void TGdbSession::HandleStop(const TMiValue& results)
{
    channel_->ForgetRunning();
    const QString reason = results[u"reason"].Text;
    if (reason.startsWith(QStringLiteral("exited"))) {
        HandleExit(results);
        return;
    }
    // gdb's own stop (signal 0): under the record, at an instruction it cannot follow.
    if (results[u"signal-name"].Text == u"0" && recording_) {
        GoOnWithoutRecord();
        return;
    }
    // Going forward after Step Back, the replay reached the present: the step goes on there.
    if (reason == u"no-history" && !back_ && !replayEnded_) {
        replayEnded_ = true;
        Run(current_);
        return;
    }
    if (finishingStep_ && reason == u"function-finished") {
        finishingStep_ = false;
        FinishStepAfterReturn(results);
        return;
    }
    if (steppingOut_ > 0 && reason == u"end-stepping-range") {
        StepOutOneInstruction();
        return;
    }
    TakeStop(results);
}

void TGdbSession::TakeStop(const TMiValue& results)
{
    steppingOut_ = -1;
    finishingStep_ = false;
    RemoveTemporaries();
    const QString reason = results[u"reason"].Text;
    CountStep(reason);
    const TMiValue& frame = results[u"frame"];
    // Signal 0 is no signal of the program's: gdb stopped it (at its first instruction).
    const bool ownStop = results[u"signal-name"].Text == u"0";
    next_ = state_;
    next_.Reason = reason;
    next_.SignalName = ownStop ? QString() : results[u"signal-name"].Text;
    next_.SignalMeaning = ownStop ? QString() : results[u"signal-meaning"].Text;
    next_.Pc = Number(frame[u"addr"].Text);
    next_.File = frame[u"fullname"].Text;
    next_.Line = int(Number(frame[u"line"].Text));
    next_.Width = StopStateReader::WidthOfArch(frame[u"arch"].Text);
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

// The record stopped at an instruction it cannot follow (in the C library, say): the step goes
// on without it, and a step by line first returns to the frame it began in.
void TGdbSession::GoOnWithoutRecord()
{
    StopRecording(NotFollowed);
    emit Message(QStringLiteral("The record cannot follow an instruction here: the step goes on without it."));
    const bool byLine = current_ == "-exec-next" || current_ == "-exec-step";
    if (!byLine || state_.Depth <= 0) {
        Run(current_);
        return;
    }
    channel_->Send("-stack-info-depth 100000", [this](const TMiRecord& answer) {
        const int depth = int(Number(answer.Results[u"depth"].Text));
        if (answer.Class == u"error" || depth <= state_.Depth) {
            Run(current_);
            return;
        }
        finishingStep_ = true;
        Run("-exec-finish --thread 1 --frame " + QByteArray::number(depth - state_.Depth - 1));
    });
}

// Back in the frame the step began in, after a call the record could not follow: a return to
// the first instruction of another line ends the step there; one into a line finishes that line.
void TGdbSession::FinishStepAfterReturn(const TMiValue& results)
{
    const TMiValue& frame = results[u"frame"];
    const QString file = frame[u"fullname"].Text;
    const int line = int(Number(frame[u"line"].Text));
    if (line <= 0 || (line == state_.Line && file == state_.File)) {
        Run(current_);
        return;
    }
    channel_->Send("-symbol-list-lines " + QuoteMiString(file), [this, results](const TMiRecord& answer) {
        if (StartsLine(answer.Results[u"lines"], Number(results[u"frame"][u"addr"].Text)))
            TakeStop(results);
        else
            Run(current_);
    });
}

void TGdbSession::StartRecording()
{
    if (recording_)
        return;
    if (!recordSetUp_) {
        channel_->SendConsole(QStringLiteral("set record full insn-number-max %1").arg(RecordLimit));
        // When full, the oldest instructions make room: the program never stops to ask.
        channel_->SendConsole(QStringLiteral("set record full stop-at-limit off"));
        recordSetUp_ = true;
    }
    recording_ = true;
    recordNote_.clear();
    channel_->SendConsole(QStringLiteral("record full"), [this](const TMiRecord& answer) {
        if (answer.Class != u"error")
            return;
        recording_ = false;
        stepsBack_ = 0;
        recordNote_ = QStringLiteral("Step Back is not available: %1").arg(answer.Results[u"msg"].Text);
    });
}

void TGdbSession::StopRecording(const QString& why)
{
    if (recording_)
        channel_->SendConsole(QStringLiteral("record stop"));
    recording_ = false;
    stepsBack_ = 0;
    recordNote_ = why;
}

void TGdbSession::CountStep(const QString& reason)
{
    if (back_ && reason == u"no-history") {
        stepsBack_ = 0;
        recordNote_ = QStringLiteral("Step Back: the start of the record is reached.");
    } else if (back_) {
        stepsBack_ = std::max(0, stepsBack_ - 1);
        if (stepsBack_ == 0)
            recordNote_ = QStringLiteral("Step Back: the start of the record is reached.");
    } else if (recording_) {
        ++stepsBack_;
    }
}

QString TGdbSession::StepBackReason() const
{
    if (stepsBack_ > 0)
        return {};
    if (!recordNote_.isEmpty())
        return recordNote_;
    return QStringLiteral("Step Back undoes steps; runs (Start/Continue, Run to Cursor) are not recorded.");
}

void TGdbSession::Refresh()
{
    reader_->Read(next_, state_, watches_, programPid_, [this](const TStopState& read) {
        state_ = read;
        phase_ = TPhase::Stopped;
        emit Stopped();
    });
}

void TGdbSession::SetRegister(const QString& name, quint64 value)
{
    if (phase_ != TPhase::Stopped) {
        emit Message(QStringLiteral("%1 can be changed when the program is stopped.").arg(name.toUpper()));
        return;
    }
    channel_->Send("-data-evaluate-expression " + QuoteMiString(QStringLiteral("$%1=0x%2").arg(name).arg(value, 0, 16)),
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
    region.Expression = CpuText::MemoryExpression(expression);
    region.Length = length;
    watches_ = {region};
    if (phase_ == TPhase::Stopped) {
        next_ = state_;
        Refresh();
    }
}

void TGdbSession::Break()
{
    if (phase_ == TPhase::Running)
        channel_->Send("-exec-interrupt");
}

void TGdbSession::Stop()
{
    if (IsActive())
        End(QStringLiteral("Debugging stopped."));
}

// Whatever ends the session ends the program and all it started, left running or not.
void TGdbSession::End(const QString& reason)
{
    if (phase_ == TPhase::Ended)
        return;
    phase_ = TPhase::Ended;
    ProcessTree::EndAll(programPid_);
    channel_->Close();
    emit Ended(reason);
}
