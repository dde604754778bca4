#pragma once

#include <QString>
#include <QTime>

// The time of day in the system's long time format, without the time-zone text.
QString LongTimeText(const QTime& time);
