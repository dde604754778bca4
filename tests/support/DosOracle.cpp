/*
 * Runs a DOS program under DOSBox and collects what it left behind. ComposeDosBoxCall supplies the
 * batch file, the settings, the drive targets, the arguments and the environment. AskDosBox lays
 * these out in a temporary scratch folder: the drives become symbolic links named by their
 * lower-case letter, and the batch, the input and the results go in its "y" folder. It then runs
 * dosbox there and reads OUT.TXT and RC.TXT back. The scratch folder is removed when AskDosBox
 * returns.
 */
#include "DosOracle.h"

#include "DosBox.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

namespace {

bool WriteAll(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

} // namespace

TDosBoxAnswer AskDosBox(const QString& program, const QString& workFolder, const QByteArray& input)
{
    TDosBoxAnswer answer;
    QTemporaryDir scratch;
    const TDosBoxCall call = ComposeDosBoxCall({program, {}, workFolder, scratch.path(), TDosBoxScreen::Headless, false});
    if (!call.Failure.isEmpty()) {
        answer.Failure = call.Failure;
        return answer;
    }
    const QDir folder(scratch.path());
    folder.mkdir("y");
    for (const auto& [letter, target] : call.Drives)
        QFile::link(target, folder.filePath(QString(letter.toLower())));
    // Input is fed only by rewriting the batch's output redirection so that it also reads IN.TXT;
    // a batch without that exact text gets no input.
    QByteArray batch = call.Batch;
    if (!input.isEmpty()) {
        batch.replace("> Y:\\OUT.TXT", "< Y:\\IN.TXT > Y:\\OUT.TXT");
        WriteAll(folder.filePath("y/IN.TXT"), input);
    }
    if (!WriteAll(folder.filePath("y/RUN.BAT"), batch) || !WriteAll(folder.filePath("dosbox.conf"), call.Settings)) {
        answer.Failure = QStringLiteral("Cannot write DOSBox's files in %1").arg(scratch.path());
        return answer;
    }
    QProcess dosBox;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString& pair : call.Environment)
        environment.insert(pair.section(u'=', 0, 0), pair.section(u'=', 1));
    dosBox.setProcessEnvironment(environment);
    dosBox.setWorkingDirectory(scratch.path());
    dosBox.start(QStandardPaths::findExecutable("dosbox"), call.Arguments);
    // DOSBox gets two minutes at most; if it has not ended by then it is killed, and its own
    // standard output becomes the failure text.
    if (!dosBox.waitForFinished(120000)) {
        dosBox.kill();
        dosBox.waitForFinished();
        answer.Failure = QStringLiteral("DOSBox did not end: %1").arg(QString::fromLocal8Bit(dosBox.readAll()));
        return answer;
    }
    QFile output(folder.filePath("y/OUT.TXT"));
    if (output.open(QIODevice::ReadOnly))
        answer.Output = output.readAll();
    QFile level(folder.filePath("y/RC.TXT"));
    bool read = false;
    // ReturnCode stays empty when RC.TXT is missing or does not hold a whole number; for example "
    // 3\r\n" gives 3, but an empty file gives none.
    const int code = level.open(QIODevice::ReadOnly) ? level.readAll().trimmed().toInt(&read) : 0;
    if (read)
        answer.ReturnCode = code;
    return answer;
}
