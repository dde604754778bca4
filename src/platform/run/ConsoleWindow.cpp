#include "ConsoleWindow.h"

#include "ConsoleLinks.h"
#include "ConsoleRows.h"
#include "OuterSize.h"
#include "ProgramRun.h"
#include "Signals.h"
#include "WindowPlacement.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

TConsoleWindow::TConsoleWindow(const QString& commandLine)
    : DroppedNote(new QLabel(this)), Output(new QPlainTextEdit(this)), Input(new QLineEdit(this)),
      commandLine_(commandLine), links_(new TConsoleLinks(Output)), batch_(new QTimer(this))
{
    setWindowTitle(commandLine);
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_QuitOnClose, false);
    Output->setReadOnly(true);
    Output->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // One block more than lines kept: the line still being written.
    Output->setMaximumBlockCount(int(MaxLines) + 1);
    DroppedNote->hide();
    batch_->setSingleShot(true);
    batch_->setInterval(50);
    connect(batch_, &QTimer::timeout, this, &TConsoleWindow::ShowPending);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DroppedNote);
    layout->addWidget(Output);
    layout->addWidget(Input);
    resize(640, 400);
    connect(Input, &QLineEdit::returnPressed, this, &TConsoleWindow::SendInput);
    AddErrorKeys();
    // The programs end with the application rather than run on unseen.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { delete this; });
}

// F8 and Shift+F8 walk this console's error lines, as they walk the last tool's from the
// workbench.
void TConsoleWindow::AddErrorKeys()
{
    for (const auto& [key, forward] : {std::pair{QKeyCombination(Qt::Key_F8), true},
                                       std::pair{QKeyCombination(Qt::SHIFT | Qt::Key_F8), false}}) {
        auto* walk = new QAction(this);
        walk->setShortcut(QKeySequence(key));
        addAction(walk);
        connect(walk, &QAction::triggered, this, [this, forward = forward]() { ChooseNextSourceLine(forward); });
    }
}

TConsoleWindow* TConsoleWindow::Reusable(const QString& commandLine)
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* console = qobject_cast<TConsoleWindow*>(window);
        if (console && console->isVisible() && !console->IsRunning() && console->CommandLine() == commandLine)
            return console;
    }
    return nullptr;
}

QList<TConsoleWindow*> TConsoleWindow::Shown()
{
    QList<TConsoleWindow*> consoles;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (auto* console = qobject_cast<TConsoleWindow*>(window); console && console->isVisible())
            consoles.append(console);
    }
    return consoles;
}

namespace {

QPointer<TConsoleWindow> latestTool;
QPointer<TConsoleWindow> latestStarted;
QPointer<QWidget> consoleArea;

} // namespace

void TConsoleWindow::OpenOver(QWidget* area)
{
    consoleArea = area;
}

void TConsoleWindow::PlaceOnce()
{
    // A console inside a window of the workbench's window area is placed with that window.
    if (std::exchange(placed_, true) || !consoleArea || !isWindow())
        return;
    constexpr int Step = 24;
    const int others = int(Shown().size()) % 8;
    const QRect outer(consoleArea->mapToGlobal(QPoint(others * Step, others * Step)), frameGeometry().size());
    SetOuterBounds(this, WindowPlacement::FitInto(outer, WindowPlacement::AvailableAreaAt(outer)));
}

TConsoleWindow* TConsoleWindow::LatestTool()
{
    return latestTool && latestTool->isVisible() ? latestTool.data() : nullptr;
}

TConsoleWindow* TConsoleWindow::Latest()
{
    return latestStarted && latestStarted->isVisible() ? latestStarted.data() : nullptr;
}

void TConsoleWindow::Run(int showMode, TDosBoxScreen dosScreen, const QString& workFolder)
{
    Output->clear();
    setWindowTitle(commandLine_);
    links_->SetFolder(workFolder.isEmpty() ? QDir::currentPath() : workFolder);
    pending_ = NewBuffer();
    linesShown_ = 0;
    takesInput_ = dosScreen == TDosBoxScreen::Window;
    ended_ = false;
    if (!takesInput_)
        latestTool = this;
    latestStarted = this;
    DroppedNote->hide();
    PlaceOnce();
    if (showMode == SW_SHOWMINIMIZED)
        showMinimized();
    else
        ShowNormally();
    delete run_;
    run_ = new TProgramRun(this);
    connect(run_, &TProgramRun::Output, this, &TConsoleWindow::Append);
    connect(run_, &TProgramRun::Failed, this, &TConsoleWindow::ShowFailure);
    connect(run_, &TProgramRun::Finished, this, &TConsoleWindow::ShowEnd);
    run_->Start(commandLine_, dosScreen, workFolder);
    links_->SetDrives(run_->DosDrives());
    Input->setEnabled(run_->IsRunning());
    if (takesInput_ && Input->isEnabled() && !isMinimized()) {
        activateWindow();
        Input->setFocus();
    }
}

TOutputBuffer TConsoleWindow::NewBuffer()
{
    return TOutputBuffer(MaxLines, MaxLineLength, ConsoleRows::ContinuedBreak());
}

// The line is shown in its editor, which comes up with the workbench; the console stays in
// front of it, so that the line's message is read beside the source.
bool TConsoleWindow::ChooseNextSourceLine(bool forward)
{
    if (!links_->ChooseNext(forward))
        return false;
    BringToFront(this);
    return true;
}

bool TConsoleWindow::IsRunning() const
{
    return run_ && run_->IsRunning();
}

// Everything shown goes through the buffer, in the order it came.
void TConsoleWindow::Append(const QString& text)
{
    pending_.Add(text);
    if (!batch_->isActive())
        batch_->start();
}

// Shows the oldest batch of the output waiting, at the end of the window.
void TConsoleWindow::ShowPending()
{
    const QString text = pending_.Take(BatchLines);
    if (!text.isEmpty()) {
        ConsoleRows::Append(Output, text);
        Output->moveCursor(QTextCursor::End);
        Output->ensureCursorVisible();
        linesShown_ += text.count(u'\n');
    }
    if (!pending_.IsEmpty())
        batch_->start();
    else if (std::exchange(ended_, false) && links_->HasLinks())
        ShowNormally();
    const qint64 dropped = pending_.Dropped() + linesShown_ + 1 - Output->blockCount();
    if (dropped > 0) {
        DroppedNote->setText(
            QStringLiteral("Only the last %1 lines are kept; earlier lines dropped: %2.").arg(MaxLines).arg(dropped));
        DroppedNote->show();
    }
}

void TConsoleWindow::SendInput()
{
    const QString line = Input->text();
    Input->clear();
    Append(line + u'\n');
    if (run_)
        run_->WriteLine(line);
    else if (writeLine_)
        writeLine_(line);
}

void TConsoleWindow::Attach(std::function<void(const QString&)> writeLine)
{
    Output->clear();
    setWindowTitle(commandLine_);
    pending_ = NewBuffer();
    linesShown_ = 0;
    // The debugged program is the program the workbench built, no tool.
    takesInput_ = true;
    ended_ = false;
    writeLine_ = std::move(writeLine);
    Input->setEnabled(true);
    PlaceOnce();
    ShowNormally();
}

void TConsoleWindow::Detach(const QString& ending)
{
    writeLine_ = {};
    Input->setEnabled(false);
    ShowEnding(ending, false);
}

void TConsoleWindow::ShowFailure(const QString& reason)
{
    Input->setEnabled(false);
    Append(reason + u'\n');
    ShowEnding(QStringLiteral("failed to start"), true);
}

void TConsoleWindow::ShowEnd(int exitStatus, bool crashed)
{
    Input->setEnabled(false);
    // A program that crashed ended by a signal, whose number stands in for its status.
    const QString end = crashed ? QStringLiteral("[ended by %1]\n").arg(SignalText(exitStatus))
                                : QStringLiteral("[exited with status %1]\n").arg(exitStatus);
    Append(pending_.AtLineStart() ? end : u'\n' + end);
    ShowEnding(crashed ? QStringLiteral("crashed") : QStringLiteral("exit %1").arg(exitStatus),
               crashed || exitStatus != 0);
}

// The title tells how the run ended; a failure, or output that names an error or a warning, is
// never left minimised or behind other windows.
void TConsoleWindow::ShowEnding(const QString& ending, bool failed)
{
    setWindowTitle(QStringLiteral("%1 [%2]").arg(commandLine_, ending));
    if (failed)
        ShowNormally();
    // The output's links are known once its last batch is shown.
    ended_ = !failed;
}

void TConsoleWindow::ShowNormally()
{
    // Inside the workbench's window area (while a program is debugged) the area's window holds it.
    BringToFront(isWindow() ? this : parentWidget());
}
