/*
 * Turns a request to run a DOS program into a DOSBox invocation and reads back the results.
 * ComposeDosBoxCall mounts the work folder as C:, the program's folder as D: when it differs, and
 * a scratch folder as Y:. It checks names against the 8.3 rules and builds the arguments,
 * environment, settings text and RUN.BAT. TDosBoxRun::Prepare writes those files into its scratch
 * folder and sets up the QProcess. After the run, Output reads the redirected output and
 * ErrorLevel reads the errorlevel the batch file kept, both from that same folder. IsDosProgram
 * decides, from suffix and header, whether a file needs this path.
 */
#include "DosBox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QtEndian>
#include <algorithm>

namespace {

// Set only by tests, so that a DOSBox window closes as soon as its program ends.
const char* const NoKeyWaitVariable = "NORVEL_TEST_NO_KEY_WAIT";

const QString BatchFile = QStringLiteral("RUN.BAT");
const QString OutputFile = QStringLiteral("OUT.TXT");
const QString ErrorLevelFile = QStringLiteral("RC.TXT");
const QString SettingsFile = QStringLiteral("dosbox.conf");
const QChar ScratchDrive = u'Y';
const int LongestDosTail = 126;

bool HasSuffix(const QString& path, const char* suffix)
{
    return QFileInfo(path).suffix().compare(QLatin1String(suffix), Qt::CaseInsensitive) == 0;
}

// Windows and OS/2 programs begin with a DOS stub whose header points, at offset 3Ch, to a
// header of their own.
bool HasForeignHeader(QFile& file, const QByteArray& head)
{
    // The whole 64-byte DOS header must be there before the pointer at 3Ch can be read.
    if (head.size() < 0x40)
        return false;
    const quint32 offset = qFromLittleEndian<quint32>(head.constData() + 0x3C);
    // A pointer inside the DOS header, or one the file cannot seek to, means there is no header of
    // its own.
    if (offset < 0x40 || !file.seek(offset))
        return false;
    const QByteArray signature = file.read(4);
    // PE is compared with its two zero bytes; NE and LX by their first two bytes only.
    return signature == QByteArray("PE\0\0", 4) || signature.startsWith("NE") || signature.startsWith("LX");
}

bool IsDosNameCharacter(QChar c)
{
    // Only ASCII letters and digits count: isLetterOrNumber alone would also admit accented
    // letters.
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
    // Control characters and the redirection and pipe signs are refused in arguments.
    return c.unicode() < 0x20 || c == u'<' || c == u'>' || c == u'|';
}

struct TDrive {
    QChar Letter;
    QString Folder;
};

QString FolderOf(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    // A path directly under the root, such as "/HELLO.COM", has its slash at 0 and gets "/" rather
    // than an empty folder.
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

QString NameOf(const QString& path)
{
    // With no slash, lastIndexOf gives -1, so the whole path is the name.
    return path.mid(path.lastIndexOf(u'/') + 1);
}

// The DOS name of a path on one of the drives; empty when its folder is not mounted.
QString OnDrive(const QList<TDrive>& drives, const QString& path)
{
    const QString folder = FolderOf(path);
    for (const TDrive& drive : drives) {
        // Folders must match exactly, so only files directly inside a mounted folder get a DOS
        // name; "/w/data/in.txt" with C: at /w gives an empty result.
        if (drive.Folder == folder)
            return QString(drive.Letter) + QStringLiteral(":\\") + NameOf(path).toUpper();
    }
    return {};
}

// The words after the program's name on the DOS command line; a refusal sets Failure.
QString DosTail(const TDosBoxRequest& request, const QList<TDrive>& drives, QString& failure)
{
    QStringList words;
    for (const QString& argument : request.Arguments) {
        if (std::any_of(argument.begin(), argument.end(), IsCommandCharacter)) {
            failure = QStringLiteral("%1 cannot be passed to a DOS program: the DOS command line would take "
                                     "its < > | or control characters for commands.")
                          .arg(argument);
            return {};
        }
        const QString path = QDir::cleanPath(QDir(request.WorkFolder).absoluteFilePath(argument));
        // Only arguments with a slash are treated as paths. With the work folder /w, "./in.txt"
        // becomes "C:\IN.TXT", while "data/in.txt" and plain words pass as typed.
        const QString dosName = argument.contains(u'/') ? OnDrive(drives, path) : QString();
        if (!dosName.isEmpty() && !IsDosName(NameOf(path))) {
            failure = Unfit(path);
            return {};
        }
        words.append(dosName.isEmpty() ? argument : dosName);
    }
    const QString tail = words.join(u' ');
    // Length is checked after translation. The tail is still returned, and the caller checks
    // Failure.
    if (tail.size() > LongestDosTail)
        failure = QStringLiteral("The command line is too long for a DOS program: %1 characters after the "
                                 "program's name, where DOS takes %2.")
                      .arg(tail.size())
                      .arg(LongestDosTail);
    return tail;
}

QByteArray Line(const QString& text)
{
    // DOS batch lines are Latin-1 with CR LF endings.
    return text.toLatin1() + "\r\n";
}

// Lines that write the errorlevel, known to lie in [Low, High), into File. IF ERRORLEVEL n holds
// for every errorlevel of n or more, so halving the range finds it in eight tests, where a test
// per value would cost a reading of the batch file each.
QByteArray KeepErrorLevel(int low, int high, const QString& file)
{
    // A range of one value is the errorlevel itself: it is written, and the jump skips all other
    // branches.
    if (high - low == 1)
        return Line(QStringLiteral("ECHO %1> %2").arg(low).arg(file)) + Line(QStringLiteral("GOTO KEPT"));
    // From [0, 256) the first test is "IF ERRORLEVEL 128 GOTO L128". The lower half's lines
    // follow, then the label L128 and the upper half. Each split point 1 to 255 occurs once, so
    // labels never clash.
    const int middle = (low + high) / 2;
    return Line(QStringLiteral("IF ERRORLEVEL %1 GOTO L%1").arg(middle)) + KeepErrorLevel(low, middle, file)
        + Line(QStringLiteral(":L%1").arg(middle)) + KeepErrorLevel(middle, high, file);
}

// Runs the program, then keeps its errorlevel in RC.TXT.
QByteArray Batch(const TDosBoxRequest& request, const QString& program, const QString& tail)
{
    const bool window = request.Screen == TDosScreen::Window;
    const QString scratch = QString(ScratchDrive) + QStringLiteral(":\\");
    // A batch program is started with CALL, so that control comes back to RUN.BAT to keep the
    // errorlevel.
    QString command = HasSuffix(request.Program, "bat") ? QStringLiteral("CALL ") + program : program;
    if (!tail.isEmpty())
        command += u' ' + QString(tail).replace(u'%', QStringLiteral("%%"));
    // Headless runs redirect output to Y:\OUT.TXT, which Output reads afterwards; in a window,
    // output stays on the DOSBox screen.
    if (!window)
        command += QStringLiteral(" > ") + scratch + OutputFile;
    QByteArray batch = Line(QStringLiteral("@ECHO OFF")) + Line(QStringLiteral("C:"));
    if (window)
        batch += Line(QStringLiteral("CLS"));
    batch += Line(command) + KeepErrorLevel(0, 256, scratch + ErrorLevelFile) + Line(QStringLiteral(":KEPT"));
    // PAUSE keeps a DOSBox window open until a key is pressed; headless runs never wait.
    if (window && request.WaitForKey)
        batch += Line(QStringLiteral("PAUSE"));
    return batch + Line(QStringLiteral("EXIT"));
}

QString Mount(QChar letter, const QString& folder)
{
    // The folder is quoted, which is why ComposeDosBoxCall refuses folders holding a double quote.
    return QStringLiteral("mount %1 \"%2\"").arg(letter.toLower()).arg(folder);
}

} // namespace

bool IsDosProgram(const QString& path)
{
    QFile file(path);
    // A missing, non-regular or unreadable file is never taken for a DOS program.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return false;
    // A .com file counts by its suffix alone.
    if (HasSuffix(path, "com"))
        return true;
    const QByteArray head = file.read(0x40);
    if (HasSuffix(path, "bat"))
        return !head.startsWith("#!");
    // Any other file needs the MZ signature without a Windows or OS/2 header behind it.
    return head.startsWith("MZ") && !HasForeignHeader(file, head);
}

bool IsDosName(const QString& name)
{
    // Splitting at the first dot sends any further dot into the extension, where it fails the
    // character test: "a.b.c" is refused.
    const qsizetype dot = name.indexOf(u'.');
    const QString base = dot < 0 ? name : name.left(dot);
    const QString extension = dot < 0 ? QString() : name.mid(dot + 1);
    // An empty base is refused; an empty extension, as in "HELLO" or "HELLO.", is allowed.
    if (base.isEmpty() || base.size() > 8 || extension.size() > 3)
        return false;
    return std::all_of(base.begin(), base.end(), IsDosNameCharacter)
        && std::all_of(extension.begin(), extension.end(), IsDosNameCharacter);
}

TDosBoxCall ComposeDosBoxCall(const TDosBoxRequest& request)
{
    TDosBoxCall call;
    const QString program = QDir::cleanPath(request.Program);
    QList<TDrive> drives{{u'C', QDir::cleanPath(request.WorkFolder)}};
    // The program's folder gets D: only when it is not already C:, so D: is never a second mount
    // of the work folder.
    if (FolderOf(program) != drives.first().Folder)
        drives.append({u'D', FolderOf(program)});
    for (const QString& folder : {request.WorkFolder, FolderOf(program), request.ScratchFolder}) {
        if (folder.contains(u'"')) {
            call.Failure = QStringLiteral("The folder %1 holds a double quote and cannot be given to DOSBox.").arg(folder);
            return call;
        }
    }
    if (!IsDosName(NameOf(program))) {
        call.Failure = Unfit(program);
        return call;
    }
    const QString tail = DosTail(request, drives, call.Failure);
    if (!call.Failure.isEmpty())
        return call;

    // DOSBox runs its -c commands in order: both mounts come before the scratch mount and the call
    // of RUN.BAT.
    call.Arguments = QStringList{QStringLiteral("-conf"), QDir(request.ScratchFolder).filePath(SettingsFile)};
    for (const TDrive& drive : drives)
        call.Arguments << QStringLiteral("-c") << Mount(drive.Letter, drive.Folder);
    call.Arguments << QStringLiteral("-c") << Mount(ScratchDrive, request.ScratchFolder) << QStringLiteral("-c")
                   << QString(ScratchDrive) + QStringLiteral(":\\") + BatchFile;
    call.Environment = QStringList{QStringLiteral("HOME=") + request.ScratchFolder};
    call.Settings = "[sdl]\nfullscreen=false\n";
    if (request.Screen == TDosScreen::Headless) {
        // Dummy SDL drivers let a headless run go without any window or sound device.
        call.Environment << QStringLiteral("SDL_VIDEODRIVER=dummy") << QStringLiteral("SDL_AUDIODRIVER=dummy");
        call.Settings += "[mixer]\nnosound=true\n";
    }
    // The program's folder is always mounted as C: or D:, so OnDrive gives it a DOS name here.
    call.Batch = Batch(request, OnDrive(drives, program), tail);
    return call;
}

QString TDosBoxRun::Prepare(QProcess& process, const TProgramCall& call, TDosScreen screen)
{
    // Without a scratch folder, no files can be written.
    if (!scratch_.isValid())
        return QStringLiteral("Cannot make a folder for DOSBox: %1").arg(scratch_.errorString());
    const TDosBoxRequest request{call.Program, call.Arguments, QDir::currentPath(), scratch_.path(), screen,
                                 !qEnvironmentVariableIsSet(NoKeyWaitVariable)};
    const TDosBoxCall dosBoxCall = ComposeDosBoxCall(request);
    if (!dosBoxCall.Failure.isEmpty())
        return dosBoxCall.Failure;
    const QString dosBox = QStandardPaths::findExecutable(QStringLiteral("dosbox"));
    if (dosBox.isEmpty())
        return QStringLiteral("%1 is a DOS program and runs under DOSBox, which is not installed: "
                              "install the package dosbox (sudo apt install dosbox).")
            .arg(call.Program);
    const QList<std::pair<QString, QByteArray>> files{{BatchFile, dosBoxCall.Batch},
                                                       {SettingsFile, dosBoxCall.Settings}};
    for (const auto& [name, content] : files) {
        QFile file(scratch_.filePath(name));
        // A short write counts as a failure, like a failed open.
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            return QStringLiteral("Cannot write %1: %2").arg(file.fileName(), file.errorString());
    }
    QProcessEnvironment environment = process.processEnvironment();
    for (const QString& pair : dosBoxCall.Environment)
        environment.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
    process.setProcessEnvironment(environment);
    process.setProgram(dosBox);
    process.setArguments(dosBoxCall.Arguments);
    return {};
}

QString TDosBoxRun::Output() const
{
    QFile file(scratch_.filePath(OutputFile));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // DOS text is decoded as Latin-1 and its CRs removed, leaving LF-ended lines.
    return QString::fromLatin1(file.readAll()).remove(u'\r');
}

int TDosBoxRun::ErrorLevel(int dosBoxStatus) const
{
    QFile file(scratch_.filePath(ErrorLevelFile));
    bool read = false;
    // When RC.TXT is missing or does not hold a number, DOSBox's own exit status stands in for the
    // errorlevel.
    const int level = file.open(QIODevice::ReadOnly) ? file.readAll().trimmed().toInt(&read) : 0;
    return read ? level : dosBoxStatus;
}
