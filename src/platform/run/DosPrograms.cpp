/*
 * Tells DOS programs from others by suffix and by the first bytes of the file. A readable .COM
 * file always counts, a .BAT file counts unless it starts with "#!", and any other file counts
 * when it starts with "MZ" and the offset at 3Ch leads to no PE, NE or LX signature.
 */
#include "DosPrograms.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>

namespace {

bool HasSuffix(const QString& path, const char* suffix)
{
    return QFileInfo(path).suffix().compare(QLatin1String(suffix), Qt::CaseInsensitive) == 0;
}

// Windows and OS/2 programs begin with a DOS stub whose header points, at offset 3Ch, to a
// header of their own.
bool HasForeignHeader(QFile& file, const QByteArray& head)
{
    if (head.size() < 0x40)
        return false;
    const quint32 offset = qFromLittleEndian<quint32>(head.constData() + 0x3C);
    // An offset below 40h lies inside the DOS header already read, so it cannot point to a header
    // of its own.
    if (offset < 0x40 || !file.seek(offset))
        return false;
    const QByteArray signature = file.read(4);
    return signature == QByteArray("PE\0\0", 4) || signature.startsWith("NE") || signature.startsWith("LX");
}

} // namespace

bool IsBatchName(const QString& path)
{
    return HasSuffix(path, "bat");
}

bool IsDosProgram(const QString& path)
{
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return false;
    // A .COM file has no header to check, so the suffix alone decides.
    if (HasSuffix(path, "com"))
        return true;
    const QByteArray head = file.read(0x40);
    if (HasSuffix(path, "bat"))
        return !head.startsWith("#!");
    return head.startsWith("MZ") && !HasForeignHeader(file, head);
}
