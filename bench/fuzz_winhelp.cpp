// Feeds the WinHelp reader random damage for a while: copies of a halibut-made help file and of
// written ones (LZ77-packed, phrase-compressed both ways) with bytes flipped, numbers made huge or
// negative, pieces cut, repeated or inserted. Each copy is opened, its contents topic and a
// few context strings and topic offsets are rendered. Built with the address and
// undefined-behaviour sanitizers over the reader's own sources, so a read outside the file
// stops the run with a report; run it under `timeout` so that a hang fails it too.
// Run: ./fuzz_winhelp [seconds, 600 by default]

#include "WinHelpBytes.h"
#include "WinHelpFile.h"
#include "WinHelpWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <cstdio>

namespace {

QByteArray HalibutHelp()
{
    // The help file is built in a temporary folder that is removed on return, so its bytes are
    // read into memory first; a halibut that does not finish within 60 seconds, or leaves no file,
    // stops the whole run.
    QTemporaryDir folder;
    const QString help = folder.filePath("x86.hlp");
    QProcess halibut;
    halibut.setWorkingDirectory(folder.path());
    halibut.start("halibut", {"--winhelp=" + help, QStringLiteral(FUZZ_BUT_SOURCE)});
    QFile file(help);
    if (!halibut.waitForFinished(60000) || !file.open(QIODevice::ReadOnly))
        qFatal("halibut did not make the help file");
    return file.readAll();
}

// Two topics that link to each other, with Intro as the contents; the phrases all occur in the
// paragraph text, so phrase compression has matches to replace.
QByteArray WrittenHelp(bool packed, bool phrases, bool indexedPhrases = false)
{
    WinHelpWriter writer;
    writer.Packed = packed;
    if (phrases)
        writer.Phrases = {"destination", "source", "the ", "its"};
    writer.IndexedPhrases = indexedPhrases;
    writer.ContentsContext = "Intro";
    writer.AddTopic("Intro", "Introduction");
    writer.AddParagraph({{"The introduction leads to ", WinHelpWriter::Plain, {}}, {"MOV", WinHelpWriter::Bold, "MOV"}});
    writer.AddTopic("MOV", "Move");
    writer.AddParagraph({{"MOV copies its source to its destination.\tTab", WinHelpWriter::Fixed, {}},
                         {" note", WinHelpWriter::Italic, "Intro", true}});
    return writer.Build();
}

// A fixed seed gives every run the same sequence of damage.
class Mutator {
public:
    QByteArray Damage(QByteArray bytes)
    {
        // One to eight changes in a row; the loop stops early once a truncation has emptied the
        // data.
        const int changes = 1 + int(random_.bounded(8));
        for (int i = 0; i < changes && !bytes.isEmpty(); ++i)
            Change(&bytes);
        return bytes;
    }

private:
    // An index in [0, size), so it needs non-empty data, which Damage checks before each change.
    qsizetype Place(const QByteArray& bytes) { return qsizetype(random_.bounded(quint32(bytes.size()))); }

    void Change(QByteArray* bytes)
    {
        // Boundary values of 16- and 32-bit fields, written little-endian in case 2 and cut short
        // at the end of the data: 0x8000 becomes the bytes 00 80 00 00.
        static const quint32 numbers[] = {0, 1, 12, 0x7FFF, 0x8000, 0xFFFF, 0x4000, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};
        const qsizetype at = Place(*bytes);
        switch (random_.bounded(7)) {
        case 0: (*bytes)[at] = char((*bytes)[at] ^ (1 << random_.bounded(8))); break;
        case 1: (*bytes)[at] = char(random_.bounded(256)); break;
        case 2: {
            const quint32 number = numbers[random_.bounded(quint32(std::size(numbers)))];
            for (int k = 0; k < 4 && at + k < bytes->size(); ++k)
                (*bytes)[at + k] = char(number >> (8 * k));
            break;
        }
        case 3: bytes->truncate(at); break;
        // Repeats up to 63 bytes taken from another place in the same data; mid clips the piece at
        // the end.
        case 4: bytes->insert(at, bytes->mid(Place(*bytes), random_.bounded(64))); break;
        case 5: bytes->remove(at, random_.bounded(64)); break;
        default: bytes->insert(at, QByteArray(int(random_.bounded(16)), char(random_.bounded(256)))); break;
        }
    }

    QRandomGenerator random_{20261212};
};

// Refused means the reader threw EHelpFileError for the file as a whole; OutOfMemory is counted
// apart, and it alone makes the exit status 1.
enum class Outcome { Shown, Refused, OutOfMemory };

Outcome Exercise(const QByteArray& bytes, QString* why = nullptr)
{
    try {
        const WinHelpFile help(bytes);
        help.TopicPage(help.ContentsTopic());
        for (const char* context : {"MOV", "add", "Intro", "Loop_1.x"}) {
            if (const std::optional<qint32> topic = help.FindContext(QString::fromLatin1(context)))
                help.TopicPage(*topic);
        }
        // Each offset has its own try, so one offset that leads nowhere does not count as refusing
        // the file and the other offsets are still tried.
        for (const qint32 offset : {1, 200, 32768, -1}) {
            try {
                help.TopicPage(offset); // may lead nowhere even in a sound file
            } catch (const EHelpFileError&) {
            }
        }
        return Outcome::Shown;
    } catch (const EHelpFileError& error) {
        if (why)
            *why = error.Message();
        return Outcome::Refused;
    } catch (const std::bad_alloc&) {
        return Outcome::OutOfMemory;
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const double seconds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toDouble() : 600;
    const QList<QByteArray> seeds = {HalibutHelp(), WrittenHelp(false, false), WrittenHelp(true, false),
                                     WrittenHelp(false, true), WrittenHelp(true, true), WrittenHelp(true, true, true)};
    for (const QByteArray& seed : seeds) {
        QString why;
        // Each undamaged seed must render in full before any damage is applied, so a refusal in
        // the loop comes from the damage and not from its seed.
        if (Exercise(seed, &why) != Outcome::Shown)
            qFatal("an undamaged seed file was refused: %s", qPrintable(why));
    }

    Mutator mutator;
    QElapsedTimer total;
    total.start();
    qint64 iterations = 0, refused = 0, outOfMemory = 0, slowestNs = 0;
    QByteArray slowest;
    while (total.elapsed() < seconds * 1000) {
        // The seeds are damaged in turn; with six seeds, iteration 7 damages a new copy of the
        // second seed.
        const QByteArray damaged = mutator.Damage(seeds[iterations % seeds.size()]);
        QElapsedTimer one;
        one.start();
        const Outcome outcome = Exercise(damaged);
        const qint64 ns = one.nsecsElapsed();
        // Keeps the bytes of the slowest case seen, so a near-hang can be replayed from the file
        // written after the loop.
        if (ns > slowestNs) {
            slowestNs = ns;
            slowest = damaged;
        }
        refused += outcome == Outcome::Refused;
        outOfMemory += outcome == Outcome::OutOfMemory;
        ++iterations;
    }
    QFile keep(QDir::temp().filePath("fuzz_winhelp_slowest.hlp"));
    if (keep.open(QIODevice::WriteOnly))
        keep.write(slowest);
    std::printf("%lld iterations in %.0f s: %lld refused with a message, %lld shown, %lld out of memory, 0 crashes\n"
                "slowest case %.2f ms (kept in %s)\n",
                iterations, total.elapsed() / 1000.0, refused, iterations - refused - outOfMemory, outOfMemory,
                slowestNs / 1e6, qPrintable(keep.fileName()));
    // A crash or a sanitizer report ends the process before this line, so reaching it means none
    // happened; any allocation failure still fails the run.
    return outOfMemory == 0 ? 0 : 1;
}
