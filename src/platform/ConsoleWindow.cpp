/*
 * Shows one command line's program in its own window and passes typed lines back to it. Output
 * arrives through Append and waits in a TOutputBuffer. A single-shot 50 ms timer then moves it
 * into the read-only view, at most BatchLines lines at a time. Run starts a fresh TProgramRun
 * whose Output, Failed and Finished signals feed Append, ShowFailure and ShowEnd. Attach and
 * Detach instead bracket a program run elsewhere, with typed lines going to the given writer. Both
 * reset the view and buffer first, and every ending goes through ShowEnding, which retitles the
 * window.
 */
#include "ConsoleWindow.h"

#include "ConsoleLinks.h"
#include "ProgramStarter.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

TConsoleWindow::TConsoleWindow(const QString& commandLine)
    : DroppedNote(new QLabel(this)), Output(new QPlainTextEdit(this)), Input(new QLineEdit(this)),
      commandLine_(commandLine), links_(new TConsoleLinks(Output)), batch_(new QTimer(this))
{
    setWindowTitle(commandLine);
    setAttribute(Qt::WA_DeleteOnClose);
    // Closing a console must not end the application, even when it is the last window shown.
    setAttribute(Qt::WA_QuitOnClose, false);
    Output->setReadOnly(true);
    Output->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // One block more than lines kept: the line still being written.
    Output->setMaximumBlockCount(int(MaxLines) + 1);
    DroppedNote->hide();
    // Append starts the timer only when it is idle, so a steady stream of output reaches the view
    // at most once per 50 ms.
    batch_->setSingleShot(true);
    batch_->setInterval(50);
    connect(batch_, &QTimer::timeout, this, &TConsoleWindow::ShowPending);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(DroppedNote);
    layout->addWidget(Output);
    layout->addWidget(Input);
    resize(640, 400);
    connect(Input, &QLineEdit::returnPressed, this, &TConsoleWindow::SendInput);
    // The programs end with the application rather than run on unseen.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { delete this; });
}

// Scans the top-level widgets and returns the first visible console with the same command line
// whose program is not running.
TConsoleWindow* TConsoleWindow::Reusable(const QString& commandLine)
{
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* console = qobject_cast<TConsoleWindow*>(window);
        if (console && console->isVisible() && !console->IsRunning() && console->CommandLine() == commandLine)
            return console;
    }
    return nullptr;
}

void TConsoleWindow::Run(int showMode, TDosScreen dosScreen)
{
    Output->clear();
    setWindowTitle(commandLine_);
    links_->SetFolder(QDir::currentPath());
    // A fresh buffer and line count drop everything left from the previous run; ShowPending's
    // dropped count relies on both starting at zero.
    pending_ = TOutputBuffer(MaxLines, MaxLineLength);
    linesShown_ = 0;
    DroppedNote->hide();
    if (showMode == SW_SHOWMINIMIZED)
        showMinimized();
    else
        ShowNormally();
    // Deleting the previous run also disconnects its signals, so late output from it cannot reach
    // the emptied view.
    delete run_;
    run_ = new TProgramRun(this);
    connect(run_, &TProgramRun::Output, this, &TConsoleWindow::Append);
    connect(run_, &TProgramRun::Failed, this, &TConsoleWindow::ShowFailure);
    connect(run_, &TProgramRun::Finished, this, &TConsoleWindow::ShowEnd);
    run_->Start(commandLine_, dosScreen);
    Input->setEnabled(run_->IsRunning());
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
        Output->moveCursor(QTextCursor::End);
        Output->insertPlainText(text);
        Output->ensureCursorVisible();
        // Counts the lines handed to the view, which the dropped count below compares with what
        // the view still holds.
        linesShown_ += text.count(u'\n');
    }
    // While output remains, the timer runs again, so a backlog drains one batch per shot.
    if (!pending_.IsEmpty())
        batch_->start();
    // The view holds the kept lines plus the block still being written. For example, with 10500
    // lines shown, none dropped in the buffer and 10001 blocks kept: 0 + 10500 + 1 - 10001 = 500
    // lines dropped.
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
    // The typed line is echoed through the buffer, so it keeps its place among the program's
    // output.
    Append(line + u'\n');
    // A run started by Run takes the line; otherwise the writer from Attach takes it; with
    // neither, the line is only echoed.
    if (run_)
        run_->WriteLine(line);
    else if (writeLine_)
        writeLine_(line);
}

void TConsoleWindow::Attach(std::function<void(const QString&)> writeLine)
{
    Output->clear();
    setWindowTitle(commandLine_);
    pending_ = TOutputBuffer(MaxLines, MaxLineLength);
    linesShown_ = 0;
    writeLine_ = std::move(writeLine);
    Input->setEnabled(true);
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
    const QString end = crashed ? QStringLiteral("[ended abnormally]\n")
                                : QStringLiteral("[exited with status %1]\n").arg(exitStatus);
    // The end marker starts on a line of its own, so a newline goes first when the program's last
    // output left a line unfinished.
    Append(pending_.AtLineStart() ? end : u'\n' + end);
    // A crash or a nonzero status counts as a failure, which brings the window forward.
    ShowEnding(crashed ? QStringLiteral("crashed") : QStringLiteral("exit %1").arg(exitStatus),
               crashed || exitStatus != 0);
}

// The title tells how the run ended; a failure is never left minimised or behind other windows.
void TConsoleWindow::ShowEnding(const QString& ending, bool failed)
{
    setWindowTitle(QStringLiteral("%1 [%2]").arg(commandLine_, ending));
    if (failed)
        ShowNormally();
}

void TConsoleWindow::ShowNormally()
{
    showNormal();
    raise();
}
