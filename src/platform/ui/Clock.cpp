/*
 * Formats a time of day in the system locale's long time format, with the time-zone field and any
 * brackets round it taken out.
 */
#include "Clock.h"

#include <QLocale>
#include <QRegularExpression>

namespace {

QString LongTimeFormat()
{
    QString format = QLocale::system().timeFormat(QLocale::LongFormat);
    static const QRegularExpression zone(QStringLiteral("\\s*\\(?t+\\)?"));
    return format.remove(zone).trimmed();
}

} // namespace

QString LongTimeText(const QTime& time)
{
    // Built once per run, so a later change of system locale goes unseen.
    static const QString format = LongTimeFormat();
    return QLocale::system().toString(time, format);
}
