/*
 * Recognizes DOS device names inside file names, and builds the record that the CLOCK$ device
 * reads.
 */
#include "DosDevices.h"

#include <algorithm>
#include <utility>

TDosDevice DosDeviceNamed(const QByteArray& dosName)
{
    static const std::pair<const char*, TDosDevice> devices[] = {
        {"CON", TDosDevice::Console},     {"NUL", TDosDevice::Null},        {"CLOCK$", TDosDevice::Clock},
        {"PRN", TDosDevice::Unattached},  {"AUX", TDosDevice::Unattached},  {"COM1", TDosDevice::Unattached},
        {"COM2", TDosDevice::Unattached}, {"COM3", TDosDevice::Unattached}, {"COM4", TDosDevice::Unattached},
        {"LPT1", TDosDevice::Unattached}, {"LPT2", TDosDevice::Unattached}, {"LPT3", TDosDevice::Unattached}};
    // The name starts after the last backslash, slash or colon, and a missing one counts as -1. So
    // "a:nul.dat" starts at n and, once upper-cased and cut at the dot, matches NUL.
    const qsizetype start = std::max({dosName.lastIndexOf('\\'), dosName.lastIndexOf('/'), dosName.lastIndexOf(':')}) + 1;
    QByteArray name = dosName.mid(start).toUpper();
    if (const qsizetype dot = name.indexOf('.'); dot >= 0)
        name.truncate(dot);
    for (const auto& [deviceName, device] : devices) {
        if (name == deviceName)
            return device;
    }
    return TDosDevice::None;
}

QByteArray ClockDeviceRecord(const QDateTime& now)
{
    // Days before 1980 come out negative, and only their low 16 bits are kept.
    const qint64 days = QDate(1980, 1, 1).daysTo(now.date());
    const QTime time = now.time();
    QByteArray record;
    record.append(char(days & 0xFF)).append(char(days >> 8 & 0xFF)).append(char(time.minute())).append(char(time.hour()));
    return record.append(char(time.msec() / 10)).append(char(time.second()));
}
