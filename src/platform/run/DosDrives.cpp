/*
 * Maps the host folders of one DOS run to drive letters and finds names that DOS could not tell
 * apart. TDosDrives begins with C: for the working folder, adds D: for the program's folder when
 * it differs, and DosName mounts each new folder at the letter after the last one, up to X:.
 * IsFileName decides whether an argument can be read as a path, and CaseTwinFailure names two
 * entries of one folder that differ only in case. All of them find a file's folder through
 * DosPath, which splits a path at its last slash.
 */
#include "DosDrives.h"

#include <QDir>
#include <QFileInfo>

namespace {

// Drives E: to X:; Y: holds the run's own files and Z: is DOSBox's.
constexpr char16_t LastExtraDrive = u'X';

} // namespace

QString DosPath::Folder(const QString& path)
{
    const qsizetype slash = path.lastIndexOf(u'/');
    // A slash at index 0 means the file lies in the root: "/a.asm" gives "/", while "/w/a.asm"
    // gives "/w".
    return slash == 0 ? QStringLiteral("/") : path.left(slash);
}

QString DosPath::Name(const QString& path)
{
    // With no slash lastIndexOf gives -1, so the name starts at 0 and is the whole path.
    return path.mid(path.lastIndexOf(u'/') + 1);
}

TDosDrives::TDosDrives(const QString& workFolder, const QString& programFolder)
{
    drives_.append({u'C', QDir::cleanPath(workFolder)});
    // Both sides are cleaned so that "/w/" and "/w" compare equal and one folder is never mounted
    // as two drives.
    if (QDir::cleanPath(programFolder) != drives_.first().second)
        drives_.append({u'D', QDir::cleanPath(programFolder)});
}

bool TDosDrives::IsFileName(const QString& path) const
{
    const QString folder = DosPath::Folder(path);
    for (const TDriveFolder& drive : drives_) {
        if (drive.second == folder)
            return true;
    }
    // The root is left out because an option such as "/zi" splits into the folder "/" and the name
    // "zi".
    return folder != u"/" && QFileInfo(folder).isDir();
}

QString TDosDrives::DosName(const QString& path, QString& failure)
{
    const QString folder = DosPath::Folder(path);
    QChar letter;
    for (const TDriveFolder& drive : drives_) {
        if (drive.second == folder)
            letter = drive.first;
    }
    if (letter.isNull()) {
        // With only C: (the program's folder is the working folder) the next drive is D:;
        // otherwise it is one past the last letter, so C:, D:, E: gives F:.
        letter = QChar(drives_.size() < 2 ? u'D' : char16_t(drives_.last().first.unicode() + 1));
        // Once X: is taken, the next letter would be Y:, which is past LastExtraDrive.
        if (letter.unicode() > LastExtraDrive) {
            failure = QStringLiteral("%1 cannot be given to a DOS program: its folder would need one drive more "
                                     "than DOS has letters for.")
                          .arg(path);
            return {};
        }
        drives_.append({letter, folder});
    }
    // "/w/hello.asm" with "/w" on C: gives "C:\HELLO.ASM": the drive stands for the folder, so
    // only the upper-cased name follows it.
    return QString(letter) + QStringLiteral(":\\") + DosPath::Name(path).toUpper();
}

QString CaseTwinFailure(const QString& path)
{
    const QString name = DosPath::Name(path);
    const QDir folder(DosPath::Folder(path));
    QStringList twins;
    // Hidden and system entries are listed too, and the comparison ignores case, so the file
    // itself is one match and only a second match is a twin.
    for (const QString& entry : folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            twins.append(folder.filePath(entry));
    }
    if (twins.size() < 2)
        return {};
    return QStringLiteral("%1 and %2 differ only in letter case, which DOS ignores: a DOS program cannot tell "
                          "them apart. Rename one of them.")
        .arg(twins[0], twins[1]);
}
