#include "ConsoleWindow.h"

#include "ConsoleLinks.h"
#include "ProgramStarter.h"

#include <QApplication>
#include <QDir>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QVBoxLayout>

TConsoleWindow::TConsoleWindow(const QString& commandLine)
    : Output(new QPlainTextEdit(this)), Input(new QLineEdit(this)), commandLine_(commandLine),
      links_(new TConsoleLinks(Output))
{
    setWindowTitle(commandLine);
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_QuitOnClose, false);
    Output->setReadOnly(true);
    Output->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Output);
    layout->addWidget(Input);
    resize(640, 400);
    connect(Input, &QLineEdit::returnPressed, this, &TConsoleWindow::SendInput);
    // The programs end with the application rather than run on unseen.
    connect(qApp, &QCoreApplication::aboutToQuit, this, [this] { delete this; });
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

void TConsoleWindow::Run(int showMode, TDosScreen dosScreen)
{
    Output->clear();
    setWindowTitle(commandLine_);
    links_->SetFolder(QDir::currentPath());
    if (showMode == SW_SHOWMINIMIZED)
        showMinimized();
    else
        ShowNormally();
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

void TConsoleWindow::Append(const QString& text)
{
    Output->moveCursor(QTextCursor::End);
    Output->insertPlainText(text);
    Output->ensureCursorVisible();
}

void TConsoleWindow::SendInput()
{
    const QString line = Input->text();
    Input->clear();
    Append(line + u'\n');
    run_->WriteLine(line);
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
    Append(Output->document()->lastBlock().text().isEmpty() ? end : u'\n' + end);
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
