/*
 * Names a signal by its abbreviation with "SIG" and its description, or by its number when no
 * abbreviation is known.
 */
#include "Signals.h"

#include <cstring>

QString SignalText(int signal)
{
    const char* abbreviation = sigabbrev_np(signal);
    const char* description = strsignal(signal);
    if (!abbreviation)
        return QStringLiteral("signal %1").arg(signal);
    return QStringLiteral("SIG%1 (%2)").arg(QString::fromLatin1(abbreviation), QString::fromLocal8Bit(description));
}
