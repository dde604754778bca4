#include "DosBox.h"

#include "DosDrives.h"
#include "DosPrograms.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>

namespace {

// Set only by tests, so that a DOSBox window closes as soon as its program ends.
const char* const NoKeyWaitVariable = "NORVEL_TEST_NO_KEY_WAIT";

const QString BatchFile = QStringLiteral("RUN.BAT");
const QString OutputFile = QStringLiteral("OUT.TXT");
const QString ErrorLevelFile = QStringLiteral("RC.TXT");
const QString SettingsFile = QStringLiteral("dosbox.conf");
const QChar ScratchDrive = u'Y';
const QString ScratchDriveFolder = QStringLiteral("y");
// The lines of DOSBox's log kept to tell why a start failed.
const int LogLinesShown = 6;
// DOS keeps a program's command tail in 127 bytes: a blank, the words and a carriage return.
const int LongestDosTail = 125;

bool IsDosNameCharacter(QChar c)
{
    return (c.unicode() < 0x80 && c.isLetterOrNumber()) || QStringLiteral("!#$%&'()-@^_`{}~").contains(c);
}

QString Unfit(const QString& name)
{
    return QStringLiteral("%1 is not a name DOS can hold: up to 8 characters, a dot and up to 3 more, "
                          "of letters, digits and !#$%&'()-@^_`{}~.")
        .arg(name);
}

bool IsCommandCharacter(QChar c)
{
    return c.unicode() < 0x20 || c == u'<' || c == u'>' || c == u'|';
}

// The DOS name an argument stands for: a file name on its drive, anything else as it is; a
// refusal sets Failure.
QString DosArgument(const QString& argument, const QString& workFolder, TDosDrives& drives, QString& failure)
{
    if (std::any_of(argument.begin(), argument.end(), IsCommandCharacter)) {
        failure = QStringLiteral("%1 cannot be passed to a DOS program: the DOS command line would take "
                                 "its < > | or control characters for commands.")
                      .arg(argument);
        return {};
    }
    const QString path = QDir::cleanPath(QDir(workFolder).absoluteFilePath(argument));
    failure = CaseTwinFailure(path);
    if (!failure.isEmpty() || !argument.contains(u'/') || !drives.IsFileName(path))
        return argument;
    if (!IsDosName(DosPath::Name(path))) {
        failure = Unfit(path);
        return {};
    }
    return drives.DosName(path, failure);
}

// The words after the program's name on the DOS command line; a refusal sets Failure.
QString DosTail(const TDosBoxRequest& request, TDosDrives& drives, QString& failure)
{
    QStringList words;
    for (const QString& argument : request.Arguments) {
        words.append(DosArgument(argument, request.WorkFolder, drives, failure));
        if (!failure.isEmpty())
            return {};
    }
    const QString tail = words.join(u' ');
    if (tail.size() > LongestDosTail)
        failure = QStringLiteral("The command line is too long for a DOS program: %1 characters after the "
                                 "program's name, where DOS takes %2.")
                      .arg(tail.size())
                      .arg(LongestDosTail);
    return tail;
}

QByteArray Line(const QString& text)
{
    return text.toLatin1() + "\r\n";
}

// Lines that write the errorlevel, known to lie in [Low, High), into File. IF ERRORLEVEL n holds
// for every errorlevel of n or more, so halving the range finds it in eight tests, where a test
// per value would cost a reading of the batch file each.
QByteArray KeepErrorLevel(int low, int high, const QString& file)
{
    if (high - low == 1)
        return Line(QStringLiteral("ECHO %1> %2").arg(low).arg(file)) + Line(QStringLiteral("GOTO KEPT"));
    const int middle = (low + high) / 2;
    return Line(QStringLiteral("IF ERRORLEVEL %1 GOTO L%1").arg(middle)) + KeepErrorLevel(low, middle, file)
        + Line(QStringLiteral(":L%1").arg(middle)) + KeepErrorLevel(middle, high, file);
}

// A batch file's lines are read with %1 and %NAME% put in: a % of its own is written %%.
QString Escaped(const QString& text)
{
    return QString(text).replace(u'%', QStringLiteral("%%"));
}

// Runs the program, then keeps its errorlevel in RC.TXT. A batch program runs under a
// COMMAND of its own, which, unlike CALL, sends its output where it is redirected.
QByteArray Batch(const TDosBoxRequest& request, const QString& program, const QString& tail)
{
    const bool window = request.Screen == TDosBoxScreen::Window;
    const QString scratch = QString(ScratchDrive) + QStringLiteral(":\\");
    QString command = Escaped(program);
    if (IsBatchName(request.Program))
        command.prepend(QStringLiteral("COMMAND /C "));
    if (!tail.isEmpty())
        command += u' ' + Escaped(tail);
    if (!window)
        command += QStringLiteral(" > ") + scratch + OutputFile;
    QByteArray batch = Line(QStringLiteral("@ECHO OFF")) + Line(QStringLiteral("C:"));
    if (window)
        batch += Line(QStringLiteral("CLS"));
    batch += Line(command) + KeepErrorLevel(0, 256, scratch + ErrorLevelFile) + Line(QStringLiteral(":KEPT"));
    if (window && request.WaitForKey)
        batch += Line(QStringLiteral("PAUSE"));
    return batch + Line(QStringLiteral("EXIT"));
}

// The drive's folder by the name of its link (or of the scratch drive's folder) in the scratch folder.
QString Mount(QChar letter)
{
    return QStringLiteral("mount %1 %1").arg(letter.toLower());
}

} // namespace

QString DosBoxProgram()
{
    return QStandardPaths::findExecutable(QStringLiteral("dosbox"));
}

bool IsDosName(const QString& name)
{
    const qsizetype dot = name.indexOf(u'.');
    const QString base = dot < 0 ? name : name.left(dot);
    const QString extension = dot < 0 ? QString() : name.mid(dot + 1);
    if (base.isEmpty() || base.size() > 8 || extension.size() > 3)
        return false;
    return std::all_of(base.begin(), base.end(), IsDosNameCharacter)
        && std::all_of(extension.begin(), extension.end(), IsDosNameCharacter);
}

TDosBoxCall ComposeDosBoxCall(const TDosBoxRequest& request)
{
    TDosBoxCall call;
    const QString program = QDir::cleanPath(request.Program);
    TDosDrives drives(request.WorkFolder, DosPath::Folder(program));
    if (!IsDosName(DosPath::Name(program))) {
        call.Failure = Unfit(program);
        return call;
    }
    call.Failure = CaseTwinFailure(program);
    const QString tail = call.Failure.isEmpty() ? DosTail(request, drives, call.Failure) : QString();
    if (!call.Failure.isEmpty())
        return call;
    const QString programName = drives.DosName(program, call.Failure);

    call.Arguments = QStringList{QStringLiteral("-conf"), SettingsFile};
    for (const TDriveFolder& drive : drives.Drives())
        call.Arguments << QStringLiteral("-c") << Mount(drive.first);
    call.Arguments << QStringLiteral("-c") << Mount(ScratchDrive) << QStringLiteral("-c")
                   << QString(ScratchDrive) + QStringLiteral(":\\") + BatchFile;
    call.Drives = drives.Drives();
    call.Environment = QStringList{QStringLiteral("HOME=") + request.ScratchFolder};
    call.Settings = "[sdl]\nfullscreen=false\n";
    if (request.Screen == TDosBoxScreen::Headless) {
        call.Environment << QStringLiteral("SDL_VIDEODRIVER=dummy") << QStringLiteral("SDL_AUDIODRIVER=dummy");
        call.Settings += "[mixer]\nnosound=true\n";
    }
    call.Batch = Batch(request, programName, tail);
    return call;
}

QString TDosBoxRun::Prepare(QProcess& process, const TProgramCall& call, TDosBoxScreen screen, const QString& workFolder)
{
    if (!scratch_.isValid())
        return QStringLiteral("Cannot make a folder for DOSBox: %1").arg(scratch_.errorString());
    const TDosBoxRequest request{call.Program, call.Arguments, workFolder, scratch_.path(), screen,
                                 !qEnvironmentVariableIsSet(NoKeyWaitVariable)};
    const TDosBoxCall dosBoxCall = ComposeDosBoxCall(request);
    if (!dosBoxCall.Failure.isEmpty())
        return dosBoxCall.Failure;
    const QString dosBox = DosBoxProgram();
    if (dosBox.isEmpty())
        return QStringLiteral("%1 is a DOS program and runs under DOSBox, which is not installed: "
                              "install the package dosbox (sudo apt install dosbox).")
            .arg(call.Program);
    if (QString failure = MakeLinks(dosBoxCall.Drives); !failure.isEmpty())
        return failure;
    const QList<std::pair<QString, QByteArray>> files{{ScratchDriveFolder + u'/' + BatchFile, dosBoxCall.Batch},
                                                       {SettingsFile, dosBoxCall.Settings}};
    for (const auto& [name, content] : files) {
        QFile file(scratch_.filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            return QStringLiteral("Cannot write %1: %2").arg(file.fileName(), file.errorString());
    }
    QProcessEnvironment environment = process.processEnvironment();
    for (const QString& pair : dosBoxCall.Environment)
        environment.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
    process.setProcessEnvironment(environment);
    process.setProgram(dosBox);
    process.setArguments(dosBoxCall.Arguments);
    process.setWorkingDirectory(scratch_.path());
    drives_ = dosBoxCall.Drives;
    program_ = call.Program;
    return {};
}

// The drives' links, and the scratch drive's folder, in the scratch folder.
QString TDosBoxRun::MakeLinks(const QList<TDriveFolder>& drives)
{
    const QDir scratch(scratch_.path());
    if (!scratch.mkdir(ScratchDriveFolder))
        return QStringLiteral("Cannot make a folder in %1 for DOSBox.").arg(scratch_.path());
    for (const auto& [letter, folder] : drives) {
        const QString link = scratch.filePath(QString(letter.toLower()));
        if (!QFile::link(folder, link))
            return QStringLiteral("Cannot make the link %1 to %2 for DOSBox.").arg(link, folder);
    }
    return {};
}

QString TDosBoxRun::Output() const
{
    QFile file(scratch_.filePath(ScratchDriveFolder + u'/' + OutputFile));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(file.readAll()).remove(u'\r');
}

std::optional<int> TDosBoxRun::ErrorLevel() const
{
    QFile file(scratch_.filePath(ScratchDriveFolder + u'/' + ErrorLevelFile));
    bool read = false;
    const int level = file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toInt(&read) : 0;
    return read ? std::optional<int>(level) : std::nullopt;
}

void TDosBoxRun::KeepLog(const QByteArray& log)
{
    log_ += log;
    if (log_.size() > 8192)
        log_.remove(0, log_.size() - 4096);
}

QString TDosBoxRun::LastLogLines() const
{
    const QStringList lines = QString::fromLocal8Bit(log_).remove(u'\r').split(u'\n', Qt::SkipEmptyParts);
    return lines.mid(std::max<qsizetype>(0, lines.size() - LogLinesShown)).join(u'\n');
}
