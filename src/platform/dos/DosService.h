#pragma once

#include <QString>

// How a built-in service answered: done (the program goes on), waiting for a key that has not
// been typed yet (the service runs again once it has), the program ended, or a function the
// machine does not have, named in Text.
enum class TServiceEnd { Done, WaitForKey, Ended, Unsupported };

struct TServiceResult {
    TServiceEnd End = TServiceEnd::Done;
    QString Text = {};
};

// Two hexadecimal digits, as DOS books write them: "5F".
inline QString HexByte(int value)
{
    return QStringLiteral("%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
}

// A function the machine does not have: "INT 21h function 5Fh is not supported".
inline TServiceResult Unsupported(int vector, int function)
{
    return {TServiceEnd::Unsupported,
            QStringLiteral("INT %1h function %2h is not supported").arg(HexByte(vector), HexByte(function))};
}
