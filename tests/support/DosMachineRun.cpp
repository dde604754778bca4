/*
 * Sets up and reads back the folders that the DOS machine tests run in, and runs a program on a
 * TDosMachine. PrepareFolder writes the given entries and then assembles the program beside them.
 * FolderFiles reads a folder back into the same TFiles form, so a test can compare what a run left
 * with what it expects. Folders and FIFOs are stored as the marks FolderMark and FifoMark instead
 * of contents: MakeEntry turns the marks into entries on the way in, and EntryMark turns entries
 * into marks on the way out.
 */
#include "DosMachineRun.h"

#include "DosStandIns.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace {

QByteArray EntryMark(const QFileInfo& entry)
{
    if (entry.isDir())
        return FolderMark;
    // lstat looks at the entry itself, not at what a link points to; an entry lstat cannot read
    // also becomes "<other>".
    struct stat status = {};
    const bool fifo = lstat(QFile::encodeName(entry.filePath()).constData(), &status) == 0 && S_ISFIFO(status.st_mode);
    return fifo ? FifoMark : QByteArray("<other>");
}

QString MakeEntry(const QString& path, const QByteArray& content)
{
    // The parent folders are made first, so a name such as "SUB/A.TXT" works even when "SUB" is
    // not among the entries.
    if (!QDir().mkpath(QFileInfo(path).path()))
        return QStringLiteral("Cannot make the folders of %1").arg(path);
    // The whole content is compared, so a file whose bytes are exactly the mark text is made as a
    // folder too.
    if (content == FolderMark)
        return QDir().mkpath(path) ? QString() : QStringLiteral("Cannot make %1").arg(path);
    if (content == FifoMark)
        return mkfifo(QFile::encodeName(path).constData(), 0644) == 0 ? QString() : QStringLiteral("Cannot make %1").arg(path);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return QStringLiteral("Cannot write %1").arg(path);
    return {};
}

} // namespace

TFiles FolderFiles(const QString& folder, const QString& program)
{
    TFiles files;
    const QDir root(folder);
    QDirIterator entries(folder, QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QFileInfo entry(entries.next());
        const QString name = root.relativeFilePath(entry.filePath());
        if (name == program)
            continue;
        // A file that cannot be opened is left out of the result rather than recorded as empty.
        if (!entry.isFile())
            files[name] = EntryMark(entry);
        else if (QFile file(entry.filePath()); file.open(QIODevice::ReadOnly))
            files[name] = file.readAll();
    }
    return files;
}

QString PrepareFolder(const QTemporaryDir& folder, const QString& source, const QString& program, const TFiles& files,
                      const QStringList& options)
{
    // QMap walks the names in sorted order; the first entry that fails stops the loop, its message
    // is returned and the program is not assembled.
    for (const auto& [name, content] : files.asKeyValueRange()) {
        if (QString failure = MakeEntry(folder.filePath(name), content); !failure.isEmpty())
            return failure;
    }
    return AssembleDos(QStringLiteral("machine/") + source, folder.filePath(program), options);
}

TMachineRun RunOnMachine(TDosMachine& machine, const QString& program, const QByteArray& input)
{
    TMachineRun run;
    machine.Output = [&run](const QByteArray& bytes) { run.Output += bytes; };
    // A load failure ends the whole test run through qFatal.
    const QString failure = machine.Load(program, {});
    if (!failure.isEmpty())
        qFatal("%s", qPrintable(failure));
    // The keys are queued before Continue, so the program finds them waiting.
    machine.FeedKeys(input);
    run.Stop = machine.Continue();
    return run;
}

QByteArray TextCells(const QByteArray& text, char attribute)
{
    // Example: "AB" with attribute 0x07 gives 'A', 0x07, 'B', 0x07.
    QByteArray cells;
    for (char character : text)
        cells.append(character).append(attribute);
    return cells;
}
