#include "DosStandIns.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>

QString AssembleDos(const QString& source, const QString& output, const QStringList& options)
{
    QProcess nasm;
    // Merged channels put NASM's error messages into the text returned on failure.
    nasm.setProcessChannelMode(QProcess::MergedChannels);
    nasm.start(QStringLiteral("nasm"), QStringList{QStringLiteral("-f"), QStringLiteral("bin"),
                                                   QStringLiteral("-I") + NORVEL_DOS_SOURCES + u'/', QStringLiteral("-o"),
                                                   output}
                                           + options + QStringList{QStringLiteral(NORVEL_DOS_SOURCES "/") + source});
    // A run counts as failed if it is still going after a minute, crashes or exits with a non-zero
    // code.
    if (!nasm.waitForFinished(60000) || nasm.exitStatus() != QProcess::NormalExit || nasm.exitCode() != 0)
        return QStringLiteral("nasm %1: %2 %3").arg(source, nasm.errorString(), QString::fromLocal8Bit(nasm.readAll()));
    return {};
}

QString BuildDosStandIns(const QString& folder)
{
    const QDir dir(folder);
    // HELLO.BIN is built first because the TLINK.COM build receives its path as PROGRAM; it is
    // deleted at the end whether or not the builds succeeded.
    const QString program = dir.filePath(QStringLiteral("HELLO.BIN"));
    QString failure = AssembleDos(QStringLiteral("hello.asm"), program);
    if (failure.isEmpty())
        failure = AssembleDos(QStringLiteral("tasm.asm"), dir.filePath(QStringLiteral("TASM.COM")));
    for (const char* name : {"errlvl", "errasm", "taillen"}) {
        if (failure.isEmpty())
            failure = AssembleDos(QLatin1String(name) + QStringLiteral(".asm"),
                               dir.filePath(QString::fromLatin1(name).toUpper() + QStringLiteral(".COM")));
    }
    if (failure.isEmpty())
        failure = AssembleDos(QStringLiteral("tlink.asm"), dir.filePath(QStringLiteral("TLINK.COM")),
                           {QStringLiteral("-DPROGRAM='%1'").arg(program)});
    QFile::remove(program);
    return failure;
}

QString MissingDosTools()
{
    // dosbox is checked before nasm, and only the first missing one is named.
    for (const char* package : {"dosbox", "nasm"}) {
        if (QStandardPaths::findExecutable(QLatin1String(package)).isEmpty())
            return QStringLiteral("%1 is not installed (package %1)").arg(QLatin1String(package));
    }
    return {};
}

QString SamplesFolder()
{
    return QStringLiteral(NORVEL_SAMPLES);
}
