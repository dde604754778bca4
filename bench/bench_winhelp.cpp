// Times opening a 2 MB WinHelp file (made by halibut) in the help viewer at a context string, as
// the editor's topic search does: the contents, then the jump. Side by side in the same run:
// reading the file's bytes whole, and the same two steps on an HTML help of the same text.
// "Cold" is the first open of each file in the process (the reader keeps nothing between
// opens; the system's file cache is warm, the files having just been written).
// Run: QT_QPA_PLATFORM=offscreen ./bench_winhelp

#include "HelpCommands.h"
#include "HelpEngine.h"
#include "HelpViewer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTextBrowser>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int topicCount = 2400;
constexpr int repeats = 9;

QByteArray TopicText(int topic)
{
    return QStringLiteral("Topic %1 tells how the instruction moves data between registers and memory. ")
        .arg(topic)
        .toLatin1()
        .repeated(10);
}

void WriteFile(const QString& name, const QByteArray& bytes)
{
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(name));
}

QString MakeWinHelp(const QTemporaryDir& folder)
{
    QByteArray source = "\\title Benchmark Reference\n\nThe contents.\n\n";
    for (int i = 0; i < topicCount; ++i)
        source += QStringLiteral("\\C{t%1} Topic %1\n\n\\cfg{winhelp-topic}{TOPIC_%1}\n\n").arg(i).toLatin1()
            + TopicText(i) + "\n\n";
    WriteFile(folder.filePath("big.but"), source);
    const QString help = folder.filePath("big.hlp");
    QProcess halibut;
    halibut.setWorkingDirectory(folder.path());
    halibut.start("halibut", {"--winhelp=" + help, folder.filePath("big.but")});
    if (!halibut.waitForFinished(600000) || halibut.exitCode() != 0)
        qFatal("halibut did not make the help file");
    return help;
}

QString MakeHtmlHelp(const QTemporaryDir& folder)
{
    QByteArray html = "<html><body><h1>Benchmark Reference</h1><p>The contents.</p>";
    for (int i = 0; i < topicCount; ++i)
        html += QStringLiteral("<h2><a name=\"TOPIC_%1\">Topic %1</a></h2><p>").arg(i).toLatin1() + TopicText(i) + "</p>";
    html += "</body></html>";
    const QString help = folder.filePath("big.html");
    WriteFile(help, html);
    return help;
}

double Milliseconds(const std::function<void()>& action)
{
    QElapsedTimer timer;
    timer.start();
    action();
    return double(timer.nsecsElapsed()) / 1e6;
}

// The contents, the jump, and the event processing that lays the page out.
void OpenAtTopic(const QString& help, const QString& topic)
{
    Application::SetHelpFile(help);
    Application::HelpCommand(HELP_CONTENTS, QString());
    Application::HelpCommand(HELP_COMMAND, QStringLiteral("JumpID(\"\",\"%1\")").arg(topic));
    QApplication::processEvents();
    if (HelpViewer()->CurrentTopic().isEmpty())
        qFatal("the jump to %s failed in %s: %s", qPrintable(topic), qPrintable(help),
               qPrintable(HelpViewer()->Browser->toPlainText().left(300)));
}

void ReadWhole(const QString& name)
{
    QFile file(name);
    if (!file.open(QIODevice::ReadOnly) || file.readAll().isEmpty())
        qFatal("cannot read %s", qPrintable(name));
}

struct Timing {
    double Cold = 0;
    double Median = 0;
};

Timing Measure(const std::function<void(int)>& run)
{
    Timing timing;
    timing.Cold = Milliseconds([&] { run(0); });
    QList<double> warm;
    for (int i = 1; i <= repeats; ++i)
        warm.append(Milliseconds([&] { run(i); }));
    std::sort(warm.begin(), warm.end());
    timing.Median = warm[warm.size() / 2];
    return timing;
}

void Print(const char* label, const Timing& timing, const Timing& reference)
{
    std::printf("%-44s cold %8.2f ms  warm median %8.2f ms   ratio to WinHelp cold %7.2f\n", label, timing.Cold,
                timing.Median, timing.Cold / reference.Cold);
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QTemporaryDir folder;
    const QString winHelp = MakeWinHelp(folder);
    const QString html = MakeHtmlHelp(folder);
    std::printf("WinHelp file %.2f MB (%d topics), HTML file %.2f MB\n", QFileInfo(winHelp).size() / 1048576.0,
                topicCount, QFileInfo(html).size() / 1048576.0);

    // The viewer and its fonts are made once before anything is timed.
    const QString small = folder.filePath("small.html");
    WriteFile(small, "<html><body><p><a name=\"a\">warm-up</a></p></body></html>");
    OpenAtTopic(small, "a");

    const auto topicOf = [](int run) { return QStringLiteral("topic_%1").arg((1777 + run * 97) % topicCount); };
    const Timing winHelpTiming = Measure([&](int run) { OpenAtTopic(winHelp, topicOf(run)); });
    const Timing bytesTiming = Measure([&](int) { ReadWhole(winHelp); });
    const Timing htmlTiming = Measure([&](int run) { OpenAtTopic(html, topicOf(run)); });

    Print("WinHelp: contents, then JumpID", winHelpTiming, winHelpTiming);
    Print("reference: the .hlp file's bytes read whole", bytesTiming, winHelpTiming);
    Print("reference: HTML help of the same text", htmlTiming, winHelpTiming);
    std::printf("goal: WinHelp cold under 50 ms: %s\n", winHelpTiming.Cold < 50 ? "met" : "NOT met");
    return 0;
}
