/*
 * Shared test helpers. They include an environment that points the settings folder and the current
 * folder at temporary folders for one test, handlers for modal dialogs, file helpers and runners
 * for external tools. MessageBoxAnswers answers message boxes from a timer, giving each box the
 * next listed button in order, and records the text of each box.
 */
#include "TestSupport.h"

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QTest>

IsolatedEnvironment::IsolatedEnvironment()
    : oldConfigHome_(qgetenv("XDG_CONFIG_HOME")), oldCurrentDir_(QDir::currentPath())
{
    // The previous values were saved in the initializers before these lines change them, so the
    // destructor can put them back.
    qputenv("XDG_CONFIG_HOME", config_.path().toLocal8Bit());
    QDir::setCurrent(work_.path());
}

IsolatedEnvironment::~IsolatedEnvironment()
{
    QDir::setCurrent(oldCurrentDir_);
    // An empty saved value is treated as unset, so an XDG_CONFIG_HOME that was originally set but
    // empty comes back unset.
    if (oldConfigHome_.isEmpty())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", oldConfigHome_);
}

QString IsolatedEnvironment::SettingsFile() const
{
    return config_.filePath(QStringLiteral("Norvel.ini"));
}

QString IsolatedEnvironment::Work(const QString& name) const
{
    return work_.filePath(name);
}

void CatchErrorBox(QString* message)
{
    WhenModal<QMessageBox>([message](QMessageBox* box) {
        *message = box->text();
        box->accept();
    });
}

void TypeFileName(QFileDialog* dialog, const QString& name)
{
    auto* box = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    dialog->activateWindow();
    // If the name box never takes the focus, this only warns; the name is still typed.
    if (!QTest::qWaitFor([box]() { return box->hasFocus(); }))
        qWarning("The name box of the file dialog never took the focus");
    QTest::keyClicks(box, name);
    // The list of completions the box may show takes Return for itself: it is closed first, as
    // a person does with Escape. Nothing can open it again before the Return.
    if (QWidget* completions = QApplication::activePopupWidget())
        completions->hide();
    QTest::keyClick(box, Qt::Key_Return);
}

bool WriteFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    // Truncate makes a shorter write replace the whole old file.
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(data) == data.size();
}

QByteArray ReadFile(const QString& path)
{
    QFile file(path);
    // A missing file and an empty file both give empty bytes.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray RunProgram(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    // Waits at most QProcess's default of thirty seconds; only standard output is returned, and a
    // program that cannot start gives empty output.
    process.waitForFinished();
    return process.readAllStandardOutput();
}

bool MakeWinHelp(const QString& source, const QString& target)
{
    QProcess halibut;
    halibut.setWorkingDirectory(QFileInfo(target).path()); // for the contents file it writes too
    halibut.start(QStringLiteral("halibut"), {QStringLiteral("--winhelp=") + target, source});
    // Success needs the run to end within two minutes with exit code 0, and the target file to
    // exist.
    return halibut.waitForFinished(120000) && halibut.exitCode() == 0 && QFileInfo::exists(target);
}

QList<QStringList> PdfPages(const QString& pdf)
{
    const QString text = QString::fromUtf8(
        RunProgram(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")}));
    QList<QStringList> pages;
    for (const QString& page : text.split(QLatin1Char('\f'))) {
        QStringList lines = page.split(QLatin1Char('\n'));
        for (QString& line : lines)
            line = line.trimmed();
        // Each page's lines keep their order and are trimmed, and its trailing blank lines are
        // dropped.
        while (!lines.isEmpty() && lines.last().isEmpty())
            lines.removeLast();
        pages.append(lines);
    }
    // Example: "A\fB\f" splits into "A", "B" and "", and the last piece is dropped, leaving two
    // pages; empty text gives no pages.
    pages.removeLast(); // after the last form feed
    return pages;
}

MessageBoxAnswers::MessageBoxAnswers(QList<QMessageBox::StandardButton> answers) : answers_(std::move(answers))
{
    QObject::connect(&timer_, &QTimer::timeout, &timer_, [this]() { Poll(); });
    // Every 20 ms the timer checks for a visible modal message box.
    timer_.start(20);
}

void MessageBoxAnswers::Poll()
{
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (!box || !box->isVisible())
        return;
    Texts << box->text();
    // Each box takes the next answer; a box is rejected when the answers have run out or the box
    // has no button for its answer.
    QAbstractButton* button = answers_.isEmpty() ? nullptr : box->button(answers_.takeFirst());
    if (button)
        button->click();
    else
        box->reject();
}
