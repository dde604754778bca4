/*
 * Serves the INT 21h file functions on a host folder. Call dispatches on AH to a handler that
 * reads its arguments from the registers and guest memory, does the work through Qt or POSIX
 * calls, and ends with SetDosError. Every DOS name goes through HostPath, which resolves it
 * against the current folder stored in guest memory, matches each part to the host without regard
 * to case, and refuses to climb above the root. Open handles are a map from number to a shared
 * file or a device, so duplicated handles share one file. A search is keyed by its disk transfer
 * area, whose bytes carry the pattern and the next index, so FindFirst must come before FindNext
 * on that area.
 */
#include "DosFiles.h"

#include "DosBox.h"
#include "DosMemory.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Handle numbers run from 0 to 19; the first five are open from the start.
constexpr int HandleCount = 20, ConsoleHandles = 5;
constexpr uint16_t FileNotFound = 2, PathNotFound = 3, TooManyFiles = 4, AccessDenied = 5, BadHandle = 6,
                   BadFunction = 1, NoMoreFiles = 18;
// Every file reports the archive bit, plus the read-only bit where IsReadOnly holds.
constexpr uint8_t DirectoryAttribute = 0x10, ArchiveAttribute = 0x20, ReadOnlyAttribute = 0x01;
// The current folder as DOS keeps it: 64 bytes with the zero that ends it.
constexpr qsizetype LongestFolder = 63;

// A name in the 11 characters of a directory entry, blank-padded, wildcards spread ("*" becomes
// "?" to the end of its part).
QByteArray EntryForm(const QByteArray& name)
{
    // Only the first dot splits the name, so "A.B.C" gets the extension "B.C", cut to "B.C" by the
    // width.
    const qsizetype dot = name.indexOf('.');
    auto part = [](QByteArray text, qsizetype width) {
        if (const qsizetype star = text.indexOf('*'); star >= 0)
            text = text.left(star) + QByteArray(width, '?');
        return text.leftJustified(width, ' ', true);
    };
    return part(dot < 0 ? name : name.left(dot), 8) + part(dot < 0 ? QByteArray() : name.mid(dot + 1), 3);
}

bool Matches(const QByteArray& pattern, const QByteArray& name)
{
    const QByteArray entry = EntryForm(name);
    for (int i = 0; i < 11; ++i) {
        if (pattern[i] != '?' && pattern[i] != entry[i])
            return false;
    }
    return true;
}

uint16_t DosTime(const QDateTime& when)
{
    const QTime time = when.time();
    // The hour is in bits 15-11, the minute in 10-5 and half the second in 4-0. For example,
    // 13:45:31 gives 26624 | 1440 | 15 = 0x6DAF.
    return uint16_t(time.hour() << 11 | time.minute() << 5 | time.second() / 2);
}

uint16_t DosDate(const QDateTime& when)
{
    const QDate date = when.date();
    // The year since 1980 is in bits 15-9, the month in 8-5 and the day in 4-0. Years before 1980
    // become 0.
    return uint16_t(std::max(0, date.year() - 1980) << 9 | date.month() << 5 | date.day());
}

QDateTime FromDos(uint16_t date, uint16_t time)
{
    // This reverses DosTime and DosDate. Seconds come back doubled, so they are always even.
    return QDateTime(QDate(1980 + (date >> 9), (date >> 5) & 15, date & 31),
                     QTime(time >> 11, (time >> 5) & 63, (time & 31) * 2));
}

// The entries of a folder that DOS can name, in capitals, in name order.
QFileInfoList DosEntries(const QString& folder)
{
    QFileInfoList entries;
    // Without QDir::Hidden, hidden entries are left out. The name order keeps the index that
    // FindNext resumes from pointing at the same entry while the folder is unchanged.
    for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
        if (IsDosName(entry.fileName()))
            entries.append(entry);
    }
    return entries;
}

// DOS's read-only attribute: the file's owner may not write it (which counts for a user the host
// lets write anyway, such as root), or this user may not.
bool IsReadOnly(const QFileInfo& info)
{
    return !info.permissions().testFlag(QFile::WriteOwner) || !info.isWritable();
}

uint8_t DosAttribute(const QFileInfo& info)
{
    if (info.isDir())
        return DirectoryAttribute;
    return IsReadOnly(info) ? ArchiveAttribute | ReadOnlyAttribute : ArchiveAttribute;
}

// Whether DOS sees the name at all: a FIFO, a socket or a device node is not a file it knows.
bool IsFileOrFolder(const QFileInfo& info)
{
    return info.isFile() || info.isDir();
}

// Opens a regular file without ever waiting: a FIFO that no one writes would hold open() or
// read() for good, so the name is opened without blocking and checked for what it is before use.
// Unbuffered, so that what the program writes is in the file at once. Sets Error when it fails.
std::shared_ptr<QFile> OpenRegularFile(const QString& path, int flags, uint16_t& error)
{
    // The mode 0666 counts only when O_CREAT makes the file, and the umask still applies.
    // O_CLOEXEC keeps the descriptor out of child processes.
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd < 0) {
        // Any failure other than a missing name, such as a permission error, is reported as access
        // denied.
        error = errno == ENOENT ? FileNotFound : AccessDenied;
        return {};
    }
    struct stat status = {};
    // fstat checks the object actually opened rather than the name. A name that is a FIFO or
    // device node is closed again at this point, before anything is read from it.
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        error = FileNotFound;
        return {};
    }
    // Blocking is restored once the object is known to be a regular file, so reads and writes wait
    // as usual.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    const int access = flags & O_ACCMODE;
    const QIODevice::OpenMode mode = access == O_RDONLY ? QIODevice::ReadOnly
        : access == O_WRONLY                            ? QIODevice::WriteOnly
                                                        : QIODevice::ReadWrite;
    auto file = std::make_shared<QFile>();
    // AutoCloseHandle hands the descriptor to the QFile, which closes it when it is destroyed.
    // Only the failure path closes it here.
    if (!file->open(fd, mode | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        error = AccessDenied;
        return {};
    }
    return file;
}

// Opens a file of the folder as DOS does: AH=3Ch makes it empty, AH=3Dh keeps what it holds.
// A folder, a read-only file opened for writing and a name that is not a regular file are refused.
std::shared_ptr<QFile> OpenHostFile(const QString& path, bool create, uint8_t access, uint16_t& error)
{
    const QFileInfo info(path);
    // Error must be 0 on entry, because a nonzero value on return is taken to mean this function
    // refused the name. Example: a FIFO gets AccessDenied from 3Ch but FileNotFound from 3Dh.
    if (info.isDir() || (info.exists() && (create || access != 0) && IsReadOnly(info)))
        error = AccessDenied;
    else if (info.exists() && !info.isFile())
        error = create ? AccessDenied : FileNotFound;
    else if (!create && !info.exists())
        error = FileNotFound;
    if (error != 0)
        return {};
    // Access 0 reads, 1 writes, and 2 or 3 read and write; creating always reads and writes.
    const int flags = create ? O_RDWR | O_CREAT : access == 0 ? O_RDONLY : access == 1 ? O_WRONLY : O_RDWR;
    std::shared_ptr<QFile> file = OpenRegularFile(path, flags, error);
    // The file is emptied here rather than with O_TRUNC, so a name that turns out not to be a
    // regular file is left as it was.
    if (file && create)
        file->resize(0);
    return file;
}

} // namespace

// On success AX is left alone, for the caller to fill in.
void SetDosError(TDosRegisters& r, uint16_t error)
{
    if (error == 0) {
        r.Flags &= ~DosFlag::Carry;
        return;
    }
    r.AX = error;
    r.Flags |= DosFlag::Carry;
}

// The root is cleaned once, so the paths HostPath builds from it and relativeFilePath in
// ChangeFolder all work on one form.
TDosFiles::TDosFiles(TRealModeCpu& cpu, const QString& root)
    : cpu_(cpu)
    , root_(QDir::cleanPath(root))
    , handles_(StandardHandles())
{
}

TDosFiles::~TDosFiles() = default;

// A default TOpenFile has no file and the Standard device, so handles 0 to 4 all reach the console
// through ConsoleWrite and ConsoleReadLine.
std::map<int, TDosFiles::TOpenFile> TDosFiles::StandardHandles()
{
    std::map<int, TOpenFile> handles;
    for (int handle = 0; handle < ConsoleHandles; ++handle)
        handles[handle] = {};
    return handles;
}

void TDosFiles::CloseAll()
{
    // Dropping the map releases every shared QFile. Each file closes when its last handle,
    // duplicates included, is gone.
    handles_ = StandardHandles();
}

QByteArray TDosFiles::Text(uint16_t segment, uint16_t offset) const
{
    // At most 128 bytes are read. If no zero lies within them, left(-1) keeps all 128.
    const QByteArray bytes = cpu_.Read(Linear(segment, offset), 128);
    return bytes.left(bytes.indexOf('\0'));
}

QByteArray TDosFiles::CurrentFolderName() const
{
    // The current folder is stored without a drive or leading backslash and is empty at the root,
    // as ChangeFolder writes it.
    return Text(DosLayout::DosData, DosLayout::CurrentFolder);
}

// Example: with current folder "GAMES", "..\data\x.txt" becomes "..\DATA\X.TXT". The parts start
// as ["GAMES"], ".." removes it, then DATA and X.TXT are matched to host entries, giving
// root/data/X.TXT in the host's own case.
QString TDosFiles::HostPath(const QByteArray& dosName, uint16_t& error) const
{
    QByteArray name = dosName.toUpper().replace('/', '\\');
    // Only drive C exists. After "C:" is removed, "C:NAME" is still relative to the current
    // folder.
    if (name.size() >= 2 && name[1] == ':') {
        if (name[0] != 'C') {
            error = PathNotFound;
            return {};
        }
        name.remove(0, 2);
    }
    QList<QByteArray> parts;
    if (!name.startsWith('\\'))
        parts = CurrentFolderName().split('\\');
    for (const QByteArray& part : name.split('\\')) {
        if (part == "..") {
            // A ".." at the root fails instead of leading out of the folder.
            if (parts.isEmpty()) {
                error = PathNotFound;
                return {};
            }
            parts.removeLast();
        } else if (!part.isEmpty() && part != ".") {
            parts.append(part);
        }
    }
    // This drops the empty part left by splitting an empty current folder.
    parts.removeAll(QByteArray());
    QString path = root_;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const bool last = i == parts.size() - 1;
        const QString part = QString::fromLatin1(parts[i]);
        if (!IsDosName(part)) {
            error = last ? FileNotFound : PathNotFound;
            return {};
        }
        QString found = part;
        // The first entry equal to the part apart from case wins, unless one matches exactly,
        // which replaces it. With no match, the part stays in capitals, so new files are made in
        // capitals.
        for (const QString& entry : QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot)) {
            if (entry.compare(part, Qt::CaseInsensitive) == 0 && (found == part || entry == part))
                found = entry;
        }
        path += u'/' + found;
        // Every part but the last must be an existing folder; the last may be missing, so that 3Ch
        // can create it.
        if (!last && !QFileInfo(path).isDir()) {
            error = PathNotFound;
            return {};
        }
    }
    return path;
}

TDosFiles::TOpenFile* TDosFiles::Handle(uint16_t handle)
{
    const auto found = handles_.find(handle);
    return found == handles_.end() ? nullptr : &found->second;
}

// This returns the lowest number below 20 that no handle uses, or -1 when all are taken.
int TDosFiles::FreeHandle() const
{
    for (int handle = 0; handle < HandleCount; ++handle) {
        if (!handles_.count(handle))
            return handle;
    }
    return -1;
}

bool TDosFiles::Call(TDosRegisters& r, TServiceResult& result)
{
    switch (r.AH()) {
    case 0x3B: ChangeFolder(r); break;
    case 0x3C: Open(r, true); break;
    case 0x3D: Open(r, false); break;
    case 0x3E: Close(r); break;
    // Only a read can pause for keys, so only this case sets result.End.
    case 0x3F: result.End = Read(r); break;
    case 0x40: Write(r); break;
    case 0x41: Delete(r); break;
    case 0x42: Seek(r); break;
    case 0x43: Attributes(r); break;
    case 0x45: Duplicate(r, false); break;
    case 0x46: Duplicate(r, true); break;
    case 0x47: CurrentFolder(r); break;
    case 0x4E: FindFirst(r); break;
    case 0x4F: FindNext(r); break;
    case 0x56: Rename(r); break;
    case 0x57: FileTime(r); break;
    default: return false;
    }
    return true;
}

void TDosFiles::Open(TDosRegisters& r, bool create)
{
    uint16_t error = 0;
    const QByteArray name = Text(r.DS, r.DX);
    const QString path = HostPath(name, error);
    const int handle = FreeHandle();
    if (error == 0 && handle < 0)
        error = TooManyFiles;
    // A device name such as NUL opens the device in any folder, but its path must still resolve.
    // Only Device None opens a host file.
    TOpenFile open{nullptr, DosDeviceNamed(name)};
    if (error == 0 && open.Device == TDosDevice::None)
        open.File = OpenHostFile(path, create, r.AL() & 3, error);
    SetDosError(r, error);
    if (error == 0) {
        handles_[handle] = open;
        r.AX = uint16_t(handle);
    }
}

void TDosFiles::Close(TDosRegisters& r)
{
    // A standard handle can be closed too, which frees its number for the next open. A file stays
    // open while a duplicate of its handle remains.
    SetDosError(r, handles_.erase(r.BX) ? 0 : BadHandle);
}

TServiceEnd TDosFiles::Read(TDosRegisters& r)
{
    TOpenFile* open = Handle(r.BX);
    if (!open) {
        SetDosError(r, BadHandle);
        return TServiceEnd::Done;
    }
    QByteArray bytes;
    if (open->File) {
        // The read returns fewer bytes at the end of the file and none after it, so AX reports 0
        // there.
        bytes = open->File->read(r.CX);
    } else if (open->Device == TDosDevice::Standard || open->Device == TDosDevice::Console) {
        // A wait returns before any register changes, so the same call is made again once keys
        // arrive. ConsoleReadLine must be assigned before any console read.
        if (!ConsoleReadLine(bytes, r.CX))
            return TServiceEnd::WaitForKey;
    } else if (open->Device == TDosDevice::Clock) {
        bytes = ClockDeviceRecord(QDateTime::currentDateTime()).left(r.CX);
    } else if (open->Device == TDosDevice::Unattached) {
        SetDosError(r, AccessDenied);
        return TServiceEnd::Done;
    }
    // Any other device, such as NUL, leaves bytes empty and reads 0 bytes.
    cpu_.Write(Linear(r.DS, r.DX), bytes);
    SetDosError(r, 0);
    r.AX = uint16_t(bytes.size());
    return TServiceEnd::Done;
}

void TDosFiles::Write(TDosRegisters& r)
{
    TOpenFile* open = Handle(r.BX);
    if (!open) {
        SetDosError(r, BadHandle);
        return;
    }
    const QByteArray bytes = cpu_.Read(Linear(r.DS, r.DX), r.CX);
    qint64 written = bytes.size();
    // Writing 0 bytes to a file sets its size to the current position, which can shorten the file
    // or lengthen it.
    if (open->File && bytes.isEmpty())
        open->File->resize(open->File->pos());
    else if (open->File)
        written = open->File->write(bytes);
    else if (open->Device == TDosDevice::Standard)
        ConsoleWrite(bytes);
    else if (open->Device == TDosDevice::Console)
        ScreenWrite(bytes);
    else if (open->Device != TDosDevice::Null)
        written = -1; // CLOCK$ is not set from here; nothing is attached to the other devices
    // Only a failed write or a device that takes no writes gets here, with written at -1. A short
    // write reports its count in AX.
    if (written < 0) {
        SetDosError(r, AccessDenied);
        return;
    }
    SetDosError(r, 0);
    r.AX = uint16_t(written);
}

void TDosFiles::Seek(TDosRegisters& r)
{
    TOpenFile* open = Handle(r.BX);
    // AL picks the origin: 0 the start, 1 the current position, 2 the end.
    if (!open || r.AL() > 2) {
        SetDosError(r, open ? BadFunction : BadHandle);
        return;
    }
    qint64 position = 0;
    if (open->File) {
        // CX:DX is a signed distance. For example, CX=FFFFh, DX=FFF6h is -10, so from the end of a
        // 100-byte file the position is 90. Results below 0 become 0.
        const qint64 distance = int32_t(uint32_t(r.CX) << 16 | r.DX);
        const qint64 origin = r.AL() == 0 ? 0 : r.AL() == 1 ? open->File->pos() : open->File->size();
        position = std::max<qint64>(0, origin + distance);
        open->File->seek(position);
    }
    SetDosError(r, 0);
    // The new position is returned in DX:AX. Devices always report 0.
    r.AX = uint16_t(position);
    r.DX = uint16_t(position >> 16);
}

void TDosFiles::Delete(TDosRegisters& r)
{
    uint16_t error = 0;
    const QByteArray name = Text(r.DS, r.DX);
    const QString path = HostPath(name, error);
    const QFileInfo info(path);
    // Device names, folders and names that are not regular files all count as not found.
    if (error == 0 && (DosDeviceNamed(name) != TDosDevice::None || !info.isFile()))
        error = FileNotFound;
    // A read-only file is refused before any removal is tried.
    if (error == 0 && (IsReadOnly(info) || !QFile::remove(path)))
        error = AccessDenied;
    SetDosError(r, error);
}

void TDosFiles::Attributes(TDosRegisters& r)
{
    uint16_t error = 0;
    const QString path = HostPath(Text(r.DS, r.DX), error);
    const QFileInfo info(path);
    if (error == 0 && !IsFileOrFolder(info))
        error = FileNotFound;
    // Only the read-only bit of CX is applied, and to files alone. Clearing it gives owner and
    // user write permission; folders and the other bits pass without change.
    if (error == 0 && r.AL() == 1 && !info.isDir()) {
        QFile::Permissions permissions = info.permissions();
        const QFile::Permissions writable = QFile::WriteOwner | QFile::WriteUser;
        QFile::setPermissions(path, (r.CX & ReadOnlyAttribute) ? permissions & ~writable : permissions | writable);
    }
    SetDosError(r, error);
    if (error == 0 && r.AL() == 0)
        r.CX = DosAttribute(info);
}

void TDosFiles::Duplicate(TDosRegisters& r, bool toChosen)
{
    TOpenFile* open = Handle(r.BX);
    // 45h takes the lowest free number; 46h takes the number in CX and replaces whatever was open
    // there.
    const int handle = toChosen ? r.CX : FreeHandle();
    if (!open || handle < 0 || handle >= HandleCount) {
        SetDosError(r, !open ? BadHandle : TooManyFiles);
        return;
    }
    // Both handles share one QFile, and so one position.
    handles_[handle] = *open;
    SetDosError(r, 0);
    if (!toChosen)
        r.AX = uint16_t(handle);
}

void TDosFiles::CurrentFolder(TDosRegisters& r)
{
    // DL 0 is the default drive and 3 is C; no other drive exists.
    if (r.DL() != 0 && r.DL() != 3) {
        SetDosError(r, 15);
        return;
    }
    // The name goes to DS:SI with no drive letter or leading backslash.
    cpu_.Write(Linear(r.DS, r.SI), CurrentFolderName() + '\0');
    SetDosError(r, 0);
    r.AX = 0x0100;
}

void TDosFiles::ChangeFolder(TDosRegisters& r)
{
    uint16_t error = 0;
    const QString path = HostPath(Text(r.DS, r.DX), error);
    if (error == 0 && !QFileInfo(path).isDir())
        error = PathNotFound;
    // Example: root /r and path /r/games/data give "GAMES\DATA". The root itself gives ".", which
    // becomes empty.
    QByteArray folder = QDir(root_).relativeFilePath(path).toUpper().toLatin1().replace('/', '\\');
    if (folder == ".")
        folder.clear();
    // 63 characters, so the ending zero fits in DOS's 64 bytes.
    if (error == 0 && folder.size() > LongestFolder)
        error = PathNotFound;
    SetDosError(r, error);
    if (error == 0)
        cpu_.Write(Linear(DosLayout::DosData, DosLayout::CurrentFolder), folder + '\0');
}

void TDosFiles::FindFirst(TDosRegisters& r)
{
    const QByteArray name = Text(r.DS, r.DX);
    // The folder part ends at the last backslash or colon. Adding "." makes HostPath resolve that
    // folder itself, as in "C:*.*" becoming "C:.". Every failure here is reported as 3.
    const qsizetype slash = std::max(name.lastIndexOf('\\'), name.lastIndexOf(':'));
    uint16_t error = 0;
    const QString folder = slash < 0 ? HostPath(".", error) : HostPath(name.left(slash + 1) + ".", error);
    if (error != 0 || !QFileInfo(folder).isDir()) {
        SetDosError(r, PathNotFound);
        return;
    }
    // The DTA's far pointer is kept in DOS data as an offset word followed by a segment word.
    const uint32_t dta = Linear(cpu_.Word(Linear(DosLayout::DosData, DosLayout::DiskTransferAddress + 2)),
                                cpu_.Word(Linear(DosLayout::DosData, DosLayout::DiskTransferAddress)));
    // The DTA layout is byte 0 the drive (3), bytes 1-11 the pattern, byte 12 CL's attribute mask,
    // and bytes 13-14 the next index, which FindFrom writes.
    QByteArray state = char(3) + EntryForm(name.mid(slash + 1).toUpper()) + char(r.CL());
    cpu_.Write(dta, state);
    // A second FindFirst on the same DTA replaces the earlier search.
    searchFolders_[dta] = folder;
    FindFrom(r, dta, 0);
}

void TDosFiles::FindNext(TDosRegisters& r)
{
    const uint32_t dta = Linear(cpu_.Word(Linear(DosLayout::DosData, DosLayout::DiskTransferAddress + 2)),
                                cpu_.Word(Linear(DosLayout::DosData, DosLayout::DiskTransferAddress)));
    if (!searchFolders_.count(dta)) {
        SetDosError(r, NoMoreFiles);
        return;
    }
    // The search resumes at the index that the last match left at offset 13.
    FindFrom(r, dta, cpu_.Word(dta + 13));
}

void TDosFiles::FindFrom(TDosRegisters& r, uint32_t dta, uint16_t index)
{
    const QByteArray pattern = cpu_.Read(dta + 1, 11);
    const uint8_t attributes = cpu_.Byte(dta + 12);
    // The folder is listed anew on each call, and the index counts into that sorted listing.
    const QFileInfoList entries = DosEntries(searchFolders_[dta]);
    for (qsizetype i = index; i < entries.size(); ++i) {
        const QFileInfo& entry = entries[i];
        const QByteArray name = entry.fileName().toUpper().toLatin1();
        // Folders are listed only when the mask has the directory bit. Files are listed whatever
        // the mask holds.
        if (!Matches(pattern, name) || (entry.isDir() && !(attributes & DirectoryAttribute)))
            continue;
        const QDateTime modified = entry.lastModified();
        // Folders report size 0, and larger files are capped at FFFFFFFFh.
        const uint32_t size = uint32_t(std::min<qint64>(entry.isDir() ? 0 : entry.size(), 0xFFFFFFFF));
        // The record lays out offset 21 the attribute, 22 the time, 24 the date, 26 and 28 the
        // size's low and high words, and 30 the name with its zero.
        QByteArray found(43, '\0');
        found[21] = char(DosAttribute(entry));
        const uint16_t words[] = {DosTime(modified), DosDate(modified), uint16_t(size), uint16_t(size >> 16)};
        for (int w = 0; w < 4; ++w) {
            found[22 + w * 2] = char(words[w] & 0xFF);
            found[23 + w * 2] = char(words[w] >> 8);
        }
        found.replace(30, name.size() + 1, name + '\0');
        // A name longer than 12 characters would grow the array; this cuts it back to 43 bytes.
        found.truncate(43);
        // Only offsets 21 to 42 are written, so the search state in bytes 0 to 20 stays as it was.
        cpu_.Write(dta + 21, found.mid(21));
        cpu_.WriteWord(dta + 13, uint16_t(i + 1));
        SetDosError(r, 0);
        return;
    }
    // At the end the search is dropped, so every later FindNext on this DTA also gets 18.
    searchFolders_.erase(dta);
    SetDosError(r, NoMoreFiles);
}

void TDosFiles::Rename(TDosRegisters& r)
{
    uint16_t error = 0;
    const QByteArray fromName = Text(r.DS, r.DX), toName = Text(r.ES, r.DI);
    const QString from = HostPath(fromName, error);
    // Once one lookup fails, the rest are skipped, so the first error is the one reported.
    const QString to = error ? QString() : HostPath(toName, error);
    const QString current = error ? QString() : HostPath(".", error);
    if (error == 0 && (DosDeviceNamed(fromName) != TDosDevice::None || DosDeviceNamed(toName) != TDosDevice::None))
        error = AccessDenied;
    if (error == 0 && !IsFileOrFolder(QFileInfo(from)))
        error = FileNotFound;
    // The current folder and the folders it is in ("." and "..", the root) keep their names.
    if (error == 0 && (current == from || current.startsWith(from + u'/')))
        error = AccessDenied;
    // An existing target is never overwritten. The rename may move the name into another folder
    // under the root.
    if (error == 0 && (QFileInfo::exists(to) || !QFile::rename(from, to)))
        error = AccessDenied;
    SetDosError(r, error);
}

void TDosFiles::FileTime(TDosRegisters& r)
{
    TOpenFile* open = Handle(r.BX);
    // AL 0 reads the time into CX and the date into DX; AL 1 sets them. Devices have no time and
    // count as bad handles.
    if (!open || !open->File || r.AL() > 1) {
        SetDosError(r, !open || !open->File ? BadHandle : BadFunction);
        return;
    }
    if (r.AL() == 0) {
        const QDateTime modified = open->File->fileTime(QFileDevice::FileModificationTime);
        r.CX = DosTime(modified);
        r.DX = DosDate(modified);
    } else {
        // Pending data is written first, so a later flush does not change the time just set.
        open->File->flush();
        open->File->setFileTime(FromDos(r.DX, r.CX), QFileDevice::FileModificationTime);
    }
    SetDosError(r, 0);
}
