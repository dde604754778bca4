#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// What a DOS program did under DOSBox: its standard output as written (CR LF kept) and its
// errorlevel (none when DOSBox did not run it to its end), or why DOSBox could not be asked.
struct TDosBoxAnswer {
    QByteArray Output;
    std::optional<int> ReturnCode;
    QString Failure;
};

// Runs Program (in WorkFolder, which is drive C:) headless under DOSBox, with Input (when not
// empty) as its standard input, and waits for it to end.
TDosBoxAnswer AskDosBox(const QString& program, const QString& workFolder, const QByteArray& input = {});
