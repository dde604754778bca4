/*
 * Reads a help file into a HelpDocument of one of four formats and answers topic look-ups within
 * it. ReadHelpFile finds the name regardless of case. A folder becomes Pages with a contents page,
 * a file with the WinHelp magic becomes WinHelp, and other text becomes Html or plain Text.
 * Failures are recorded in the document's Error instead of being thrown. The Application functions
 * keep the program's help file in a file-scope string and route help commands to the shared
 * viewer.
 */
#include "HelpEngine.h"

#include "FileSystem.h"
#include "HelpViewer.h"
#include "WinHelpBytes.h"
#include "WinHelpFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

namespace {

QString applicationHelpFile;

// UTF-8 when the bytes are valid UTF-8, otherwise one character per byte.
QString DecodeText(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    // For example, a lone byte 0xE9 is not valid UTF-8, so the whole text is decoded as Latin-1
    // and shows as "é".
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

QString UnixLineEnds(QString text)
{
    // "\r\n" is replaced first, so "a\r\nb" gives one line end, not two; only lone "\r" characters
    // are left for the second replace.
    return text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

bool LooksLikeHtml(const QString& text)
{
    // The first non-blank character decides: "<" means HTML, otherwise "<html" must occur
    // somewhere; empty or all-blank text is not HTML.
    for (const QChar c : text) {
        if (!c.isSpace())
            return c == QLatin1Char('<') || text.contains(QLatin1String("<html"), Qt::CaseInsensitive);
    }
    return false;
}

QString FindFileIn(const QString& folder, const QStringList& names)
{
    for (const QString& name : names) {
        const QString found = FileSystem::FindOnDisk(folder + QLatin1Char('/') + name);
        // Each name is looked up regardless of case, in list order. A folder that happens to carry
        // one of the names is skipped.
        if (!found.isEmpty() && QFileInfo(found).isFile())
            return found;
    }
    return QString();
}

void ReadHelpFolder(HelpEngine::HelpDocument* document, const QString& name)
{
    document->Format = HelpEngine::HelpFormat::Pages;
    document->Contents = FindFileIn(document->Path, {QStringLiteral("index.html"), QStringLiteral("index.htm"),
                                                     QStringLiteral("contents.html"), QStringLiteral("contents.htm")});
    // Format stays Pages even when no contents page is found, so the error is reported for a known
    // format.
    if (document->Contents.isEmpty())
        document->Error = QStringLiteral("The help folder %1 has no contents page (index.html or contents.html).").arg(name);
}

void ReadWinHelp(HelpEngine::HelpDocument* document, const QByteArray& bytes, const QString& name)
{
    document->Format = HelpEngine::HelpFormat::WinHelp;
    // A malformed file makes the WinHelpFile constructor throw; its message goes into Error and
    // WinHelp stays unset.
    try {
        document->WinHelp = std::make_shared<const WinHelpFile>(bytes);
    } catch (const EHelpFileError& error) {
        document->Error = QStringLiteral("Cannot show the help file %1: %2").arg(name, error.Message());
    }
}

void ReadHelpText(HelpEngine::HelpDocument* document, const QString& name)
{
    QFile file(document->Path);
    // A failed open leaves the file's error set, so the check below catches failures of both open
    // and readAll.
    const QByteArray bytes = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    if (file.error() != QFileDevice::NoError) {
        document->Error = QStringLiteral("Cannot read the help file %1: %2.").arg(name, file.errorString());
        return;
    }
    // The magic is checked before any text decoding, because a WinHelp file is binary.
    if (WinHelpFile::HasMagic(bytes)) {
        ReadWinHelp(document, bytes, name);
        return;
    }
    const QString text = DecodeText(bytes);
    if (LooksLikeHtml(text)) {
        document->Format = HelpEngine::HelpFormat::Html;
        document->Contents = document->Path;
    } else {
        document->Format = HelpEngine::HelpFormat::Text;
        document->Text = UnixLineEnds(text);
    }
}

} // namespace

namespace Application {

void SetHelpFile(const QString& file)
{
    applicationHelpFile = file;
}

QString HelpFile()
{
    return applicationHelpFile;
}

// Returns true only when something was shown: always for HELP_CONTENTS, and for HELP_COMMAND only
// when its data is a JumpID macro.
bool HelpCommand(unsigned command, const QString& data)
{
    if (command == HELP_CONTENTS) {
        HelpViewer()->ShowContents(HelpFile());
        return true;
    }
    if (command == HELP_COMMAND) {
        const std::optional<QString> topic = HelpEngine::JumpIDTopic(data);
        if (topic)
            HelpViewer()->ShowTopic(HelpFile(), *topic);
        return topic.has_value();
    }
    return false;
}

} // namespace Application

namespace HelpEngine {

HelpDocument ReadHelpFile(const QString& name)
{
    HelpDocument document;
    const QString found = FileSystem::FindOnDisk(name);
    if (found.isEmpty()) {
        document.Error = QStringLiteral("Cannot find the help file %1.").arg(name);
        return document;
    }
    const QFileInfo info(found);
    // The absolute path, spelled as on disk, is what the viewer later reports as its current file.
    document.Path = info.absoluteFilePath();
    if (info.isDir())
        ReadHelpFolder(&document, name);
    else
        ReadHelpText(&document, name);
    return document;
}

std::optional<QString> JumpIDTopic(const QString& macro)
{
    // Matches up to the opening quote of the second argument. For `JumpID("a.hlp", "Intro")` the
    // rest is `Intro")`, its last quote is at index 5, and the result is "Intro". A rest with no
    // quote is returned whole.
    static const QRegularExpression head(QStringLiteral(R"(^\s*JumpID\s*\(\s*"[^"]*"\s*,\s*")"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = head.match(macro);
    if (!match.hasMatch())
        return std::nullopt;
    const QString rest = macro.mid(match.capturedEnd());
    const qsizetype closingQuote = rest.lastIndexOf(QLatin1Char('"'));
    return closingQuote < 0 ? rest : rest.left(closingQuote);
}

QString MatchTopic(const QStringList& names, const QString& topic)
{
    // An exact match is preferred; the first name that differs only in case comes next, and an
    // empty string means none.
    if (names.contains(topic))
        return topic;
    for (const QString& name : names) {
        if (name.compare(topic, Qt::CaseInsensitive) == 0)
            return name;
    }
    return QString();
}

QString TopicPage(const QString& folder, const QString& topic)
{
    // A topic is a page of the folder itself, never a path into or out of it.
    if (topic.isEmpty() || topic.contains(QLatin1Char('/')))
        return QString();
    // For the topic "Intro", Intro.html is tried before Intro.htm, each found regardless of case.
    return FindFileIn(folder, {topic + QStringLiteral(".html"), topic + QStringLiteral(".htm")});
}

int TopicLine(const QString& text, const QString& topic)
{
    // Without this check, a blank topic would match the first blank line.
    if (topic.trimmed().isEmpty())
        return -1;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        // Both sides are trimmed and compared regardless of case. The index is zero-based, which
        // the viewer uses as a block number.
        if (lines[i].trimmed().compare(topic.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace HelpEngine
