// Times looking a word up in the shipped x86 reference as F1 does (the contents, the jump, the
// page laid out), cold (the first open in the process) and warm, for a word found by context
// string (MOV) and one found by keyword (JNZ). Side by side in the same run: the same topic's
// page written out as one HTML file and opened the same way in the same viewer.
// Run from the build folder: QT_QPA_PLATFORM=offscreen bench/bench_x86help [X86.hlp]

#include "HelpCommands.h"
#include "HelpEngine.h"
#include "HelpViewer.h"
#include "WinHelpFile.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int repeats = 9;

double OpenAtTopic(const QString& help, const QString& word)
{
    QElapsedTimer timer;
    timer.start();
    Application::SetHelpFile(help);
    Application::HelpCommand(HELP_CONTENTS, QString());
    Application::HelpCommand(HELP_COMMAND, QStringLiteral("JumpID(\"\",\"%1\")").arg(word));
    QApplication::processEvents();
    const double elapsed = double(timer.nsecsElapsed()) / 1e6;
    if (HelpViewer()->CurrentTopic().isEmpty())
        qFatal("the jump to %s failed in %s", qPrintable(word), qPrintable(help));
    return elapsed;
}

// The first open, then the median of the repeats.
std::pair<double, double> Measure(const QString& help, const QString& word)
{
    const double cold = OpenAtTopic(help, word);
    QList<double> warm;
    for (int i = 0; i < repeats; ++i)
        warm.append(OpenAtTopic(help, word));
    std::sort(warm.begin(), warm.end());
    return {cold, warm[warm.size() / 2]};
}

// The topic of Word as one HTML file whose anchor is the word.
QString TopicAsHtml(const QByteArray& reference, const QString& word, const QTemporaryDir& folder)
{
    const WinHelpFile help(reference);
    const WinHelpFile::Page page = help.TopicPage(*help.FindWord(word));
    const QString name = folder.filePath(word + QStringLiteral(".html"));
    QFile file(name);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(name));
    file.write(QStringLiteral("<html><head><title>%1</title></head><body><a name=\"%2\"></a>%3</body></html>")
                   .arg(page.Title, word, page.Html)
                   .toUtf8());
    return name;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const QString reference = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("X86.hlp");
    QFile file(reference);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("cannot read %s", qPrintable(reference));
    const QByteArray bytes = file.readAll();
    QTemporaryDir folder;
    std::printf("x86 reference: %lld bytes\n", qlonglong(bytes.size()));
    for (const QString word : {QStringLiteral("MOV"), QStringLiteral("JNZ")}) {
        const QString html = TopicAsHtml(bytes, word, folder);
        const auto [helpCold, helpWarm] = Measure(reference, word);
        const auto [htmlCold, htmlWarm] = Measure(html, word);
        std::printf("%s  WinHelp cold %7.2f ms warm %7.2f ms | HTML topic (%lld bytes) cold %7.2f ms warm %7.2f ms"
                    " | ratio cold %5.2f warm %5.2f\n",
                    qPrintable(word), helpCold, helpWarm, qlonglong(QFileInfo(html).size()), htmlCold, htmlWarm,
                    helpCold / htmlCold, helpWarm / htmlWarm);
    }
    HelpViewer()->close();
    return 0;
}
