#include "DosSession.h"

#include "GdbCommands.h"

#include <QTimer>

namespace {

QList<std::pair<QString, int>> PlacesOf(const QList<TBreakpoint>& breakpoints)
{
    QList<std::pair<QString, int>> places;
    for (const TBreakpoint& breakpoint : breakpoints)
        places.append({breakpoint.File, breakpoint.Line});
    return places;
}

} // namespace

TDosSession::TDosSession(QObject* parent)
    : TDebugBackEnd(parent), worker_(new QObject), screenTimer_(new QTimer(this))
{
    worker_->moveToThread(&thread_);
    thread_.start();
    screenTimer_->setInterval(ScreenRefreshMs);
    connect(screenTimer_, &QTimer::timeout, this, [this]() { ShowScreen(debugger_.Screen()); });
}

// Whatever the machine's thread runs stops for the Break within a time slice: the wait is short.
TDosSession::~TDosSession()
{
    ending_ = true;
    userBreak_ = true;
    debugger_.Break();
    thread_.quit();
    thread_.wait();
    delete worker_;
}

// The program stops where it begins unless a breakpoint is set in its source, as under gdb; one
// without source lines has nowhere to stop and runs, as does one that is only run.
void TDosSession::Start(const TDebugLaunch& launch)
{
    wantedPlaces_ = PlacesOf(launch.Breakpoints);
    Post([this, launch]() {
        if (const QString failure = debugger_.Load(launch); !failure.isEmpty())
            return TDosStop{TDosStopReason::None, failure};
        Tell(debugger_.SetBreakpoints(launch.Breakpoints));
        const bool noBreakpointInSource = debugger_.Breakpoints().isEmpty() && !debugger_.SourceMap().IsEmpty();
        if (launch.StopAtEntry || (noBreakpointInSource && !launch.RunThrough))
            return TDosStop{TDosStopReason::Stepped, {}, -1, {}};
        QMetaObject::invokeMethod(this, [this]() {
            if (phase_ == TPhase::Starting)
                EnterPhase(TPhase::Running);
        }, Qt::QueuedConnection);
        return debugger_.Continue();
    }, TPhase::Starting);
}

// Whether the program can go on; a program stopped by a fault or a service the machine does
// not have is ended by going on, as DOS would end it.
bool TDosSession::Forward()
{
    if (phase_ != TPhase::Stopped)
        return false;
    if (state_.SignalName.isEmpty())
        return true;
    End(QStringLiteral("The program was ended: %1.").arg(state_.SignalName));
    return false;
}

void TDosSession::Continue()
{
    if (Forward())
        Post([this]() { return debugger_.Continue(); });
}

void TDosSession::Step(TStepKind kind, bool byInstruction)
{
    if (kind == TStepKind::Back) {
        if (phase_ == TPhase::Stopped)
            Post([this, byInstruction]() {
                debugger_.StepBack(byInstruction);
                return TDosStop{TDosStopReason::Stepped, {}, -1, {}};
            });
        return;
    }
    if (Forward())
        Post([this, kind, byInstruction]() { return debugger_.Step(kind, byInstruction); });
}

void TDosSession::RunToLine(const QString& file, int line)
{
    if (GdbCommands::SamePath(file) != debugger_.SourceMap().Source()) {
        emit Message(QStringLiteral("%1 is not the source of the program being debugged.").arg(file));
        return;
    }
    if (Forward())
        Post([this, line]() { return debugger_.RunToLine(line); });
}

void TDosSession::RunToAddress(quint64 address)
{
    if (Forward())
        Post([this, address]() { return debugger_.RunTo(uint32_t(address)); });
}

// The Debug menu hands the breakpoints over before every command; only a change reaches the machine.
void TDosSession::SetBreakpoints(const QList<TBreakpoint>& wanted)
{
    const QList<std::pair<QString, int>> places = PlacesOf(wanted);
    if (places == wantedPlaces_)
        return;
    wantedPlaces_ = places;
    if (busy_) {
        QMutexLocker lock(&inboxLock_);
        wantedBreakpoints_ = wanted;
        debugger_.Break();
    } else if (phase_ == TPhase::Stopped) {
        WhileStopped([this, wanted]() { return debugger_.SetBreakpoints(wanted); });
        emit BreakpointsChanged();
    }
}

void TDosSession::SetRegister(const QString& name, quint64 value)
{
    if (phase_ != TPhase::Stopped) {
        emit Message(QStringLiteral("%1 can be changed when the program is stopped.").arg(name.toUpper()));
        return;
    }
    WhileStopped([this, name, value]() { return debugger_.SetRegister(name, value); });
    emit Stopped();
}

void TDosSession::WatchMemory(const QString& expression, int length)
{
    if (phase_ != TPhase::Stopped) {
        QMutexLocker lock(&inboxLock_);
        watch_ = {expression, length};
        return;
    }
    WhileStopped([this, expression, length]() {
        debugger_.Watch(expression, length);
        return QString();
    });
    emit Stopped();
}

void TDosSession::Stop()
{
    if (!IsActive())
        return;
    ending_ = true;
    userBreak_ = true;
    debugger_.Break();
    End(QStringLiteral("Debugging stopped."));
}

void TDosSession::Break()
{
    if (phase_ != TPhase::Running)
        return;
    userBreak_ = true;
    if (busy_)
        debugger_.Break();
    else // waiting for a key: it stops where it waits
        Post([this]() { return TDosStop{TDosStopReason::Break, {}, -1, {}}; });
}

void TDosSession::TypeKey(quint16 key)
{
    {
        QMutexLocker lock(&inboxLock_);
        keys_.append(key);
    }
    if (busy_)
        debugger_.Break();
    else if (phase_ == TPhase::Running)
        Post([this]() { return debugger_.Resume(); });
}

QString TDosSession::StepBackReason() const
{
    if (stepsBack_ > 0)
        return {};
    return QStringLiteral("Step Back goes back over the steps taken since the program last ran with Start/Continue.");
}

void TDosSession::Post(std::function<TDosStop()> command, TPhase phase)
{
    busy_ = true;
    EnterPhase(phase);
    screenTimer_->start();
    QMetaObject::invokeMethod(worker_, [this, command]() {
        const TOutcome outcome = RunOnMachine(command);
        QMetaObject::invokeMethod(this, [this, outcome]() { Finished(outcome); }, Qt::QueuedConnection);
    }, Qt::QueuedConnection);
}

void TDosSession::EnterPhase(TPhase phase)
{
    phase_ = phase;
    if (phase == TPhase::Running)
        emit Resumed();
}

// On the machine's thread: the command, and again after each break that only took in keys or
// breakpoints; then the stop as the CPU window shows it.
TDosSession::TOutcome TDosSession::RunOnMachine(const std::function<TDosStop()>& command)
{
    if (ending_)
        return {};
    TakeInbox();
    TDosStop stop = command();
    for (;;) {
        if (ending_)
            return {};
        const bool keysCame = TakeInbox();
        if (stop.Reason == TDosStopReason::Break && !userBreak_)
            stop = debugger_.Resume();
        else if (stop.Reason == TDosStopReason::WaitingForKey && keysCame)
            stop = debugger_.Resume();
        else
            break;
    }
    TOutcome outcome;
    outcome.Stop = stop;
    if (stop.Reason != TDosStopReason::None && stop.Reason != TDosStopReason::Ended
        && stop.Reason != TDosStopReason::WaitingForKey)
        outcome.State = debugger_.State(stop);
    outcome.Screen = debugger_.Screen();
    outcome.StepsBack = debugger_.StepsBack();
    outcome.Breakpoints = debugger_.Breakpoints();
    return outcome;
}

bool TDosSession::TakeInbox()
{
    QMutexLocker lock(&inboxLock_);
    const bool keysCame = !keys_.isEmpty();
    for (quint16 key : std::as_const(keys_))
        debugger_.FeedKey(key);
    keys_.clear();
    if (wantedBreakpoints_)
        Tell(debugger_.SetBreakpoints(*wantedBreakpoints_));
    wantedBreakpoints_.reset();
    if (watch_) {
        debugger_.Watch(watch_->first, watch_->second);
        watch_.reset();
    }
    return keysCame;
}

// On the machine's thread: a notice for the status bar now, kept to go with the end of the
// program should the command end it.
void TDosSession::Tell(const QString& notice)
{
    if (notice.isEmpty())
        return;
    QMetaObject::invokeMethod(this, [this, notice]() {
        notice_ = notice;
        emit Message(notice);
    }, Qt::QueuedConnection);
}

void TDosSession::Finished(const TOutcome& outcome)
{
    busy_ = false;
    screenTimer_->stop();
    const QString notice = std::exchange(notice_, QString());
    // A Break the user gave while the program ran is answered by this stop, whatever its reason.
    const bool broken = userBreak_.exchange(false);
    debugger_.ClearBreak();
    if (phase_ == TPhase::Ended)
        return;
    ShowScreen(outcome.Screen);
    stepsBack_ = outcome.StepsBack;
    breakpoints_ = outcome.Breakpoints;
    const TDosStop& stop = outcome.Stop;
    switch (stop.Reason) {
    case TDosStopReason::None:
        End(stop.Text);
        return;
    case TDosStopReason::Ended:
        End(QStringLiteral("The program exited with status %1. %2").arg(stop.ReturnCode).arg(notice).trimmed());
        return;
    case TDosStopReason::WaitingForKey:
        phase_ = TPhase::Running;
        if (broken) {
            Break();
            return;
        }
        emit Message(QStringLiteral("The program waits for a key: type it in its screen."));
        if (QMutexLocker lock(&inboxLock_); !keys_.isEmpty()) {
            lock.unlock();
            Post([this]() { return debugger_.Resume(); });
        }
        return;
    default:
        stop_ = stop;
        state_ = outcome.State;
        phase_ = TPhase::Stopped;
        emit Stopped();
        // What was told while the command ran (a breakpoint not set) stands over its stop.
        if (!notice.isEmpty())
            emit Message(notice);
    }
}

void TDosSession::WhileStopped(const std::function<QString()>& work)
{
    QString message;
    TStopState state;
    QList<TBreakpoint> breakpoints;
    const TDosStop stop = stop_;
    QMetaObject::invokeMethod(worker_, [&]() {
        message = work();
        state = debugger_.State(stop, false);
        breakpoints = debugger_.Breakpoints();
    }, Qt::BlockingQueuedConnection);
    state_ = state;
    breakpoints_ = breakpoints;
    if (!message.isEmpty())
        emit Message(message);
}

void TDosSession::ShowScreen(const TDosScreenImage& screen)
{
    if (screen.Mode == screen_.Mode && screen.Text == screen_.Text && screen.Pixels == screen_.Pixels
        && screen.Palette == screen_.Palette && screen.CursorRow == screen_.CursorRow
        && screen.CursorColumn == screen_.CursorColumn)
        return;
    screen_ = screen;
    emit ScreenChanged();
}

void TDosSession::End(const QString& reason)
{
    if (phase_ == TPhase::Ended)
        return;
    phase_ = TPhase::Ended;
    screenTimer_->stop();
    emit Ended(reason);
}
