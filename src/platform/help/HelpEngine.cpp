/*
 * Reads a help file or folder into a HelpDocument and answers topic lookups for it. ReadHelpFile
 * resolves the name on disk, then hands a folder to ReadHelpFolder and a file to ReadHelpText,
 * which reads it through ReadBounded and picks WinHelp, HTML or text by content. Failures are
 * reported as a sentence in the document's Error. CanShowPage and NestingDepth hold pages to size
 * and depth limits, and IsInside and TopicPage keep lookups within the help's own folder.
 */
#include "HelpEngine.h"

#include "FileSystem.h"
#include "WinHelpBytes.h"
#include "WinHelpFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// UTF-8 when the bytes are valid UTF-8, otherwise one character per byte.
QString DecodeText(const QByteArray& bytes)
{
    // A decoder that meets invalid bytes sets hasError, which triggers the Latin-1 fallback, where
    // every byte maps to one character.
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8(bytes);
    return utf8.hasError() ? QString::fromLatin1(bytes) : text;
}

QString UnixLineEnds(QString text)
{
    // CRLF is replaced first; otherwise each pair would turn into two line breaks.
    return text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
}

bool LooksLikeHtml(const QString& text)
{
    for (const QChar c : text) {
        // Only the first non-blank character is checked for "<"; failing that, "<html" anywhere in
        // the text still counts. Blank or empty text is never HTML.
        if (!c.isSpace())
            return c == QLatin1Char('<') || text.contains(QLatin1String("<html"), Qt::CaseInsensitive);
    }
    return false;
}

QString TooLarge(const QString& shown, qint64 limit)
{
    // The limit is shown in whole megabytes by integer division, e.g. 4194304 gives 4.
    return QStringLiteral("The help file %1 is larger than %2 MB, the most the help viewer shows.")
        .arg(shown)
        .arg(limit / (1024 * 1024));
}

QString FindFileIn(const QString& folder, const QStringList& names)
{
    for (const QString& name : names) {
        const QString found = FileSystem::FindOnDisk(folder + QLatin1Char('/') + name);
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
    if (document->Contents.isEmpty())
        document->Error = QStringLiteral("The help folder %1 has no contents page (index.html or contents.html).").arg(name);
}

void ReadWinHelp(HelpEngine::HelpDocument* document, const QByteArray& bytes, const QString& name)
{
    document->Format = HelpEngine::HelpFormat::WinHelp;
    try {
        // A constructor that throws EHelpFileError leaves WinHelp null and Error set; other
        // exceptions pass on to the caller.
        document->WinHelp = std::make_shared<const WinHelpFile>(bytes);
    } catch (const EHelpFileError& error) {
        document->Error = QStringLiteral("Cannot show the help file %1: %2").arg(name, error.Message());
    }
}

void ReadHelpText(HelpEngine::HelpDocument* document, const QString& name)
{
    // Read against the WinHelp limit first, since the format is not yet known; text and HTML then
    // get their own smaller limits.
    const std::optional<QByteArray> bytes =
        HelpEngine::ReadBounded(document->Path, HelpEngine::MaxWinHelpBytes, name, &document->Error);
    if (!bytes)
        return;
    if (WinHelpFile::HasMagic(*bytes)) {
        ReadWinHelp(document, *bytes, name);
        return;
    }
    // Example: a 5 MB file without the magic number is refused here although it passed the 64 MB
    // read.
    if (bytes->size() > HelpEngine::MaxTextBytes) {
        document->Error = TooLarge(name, HelpEngine::MaxTextBytes);
        return;
    }
    const QString text = DecodeText(*bytes);
    if (LooksLikeHtml(text)) {
        if (!HelpEngine::CanShowPage(*bytes, name, &document->Error))
            return;
        document->Format = HelpEngine::HelpFormat::Html;
        document->Contents = document->Path;
    } else {
        document->Format = HelpEngine::HelpFormat::Text;
        document->Text = UnixLineEnds(text);
    }
}

} // namespace

namespace HelpEngine {

std::optional<QByteArray> ReadBounded(const QString& path, qint64 limit, const QString& shown, QString* error)
{
    // Opened without waiting, so that a pipe with no writer cannot hold the program up.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat status {};
    if (fd < 0 || ::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        *error = fd < 0 ? QStringLiteral("Cannot read the help file %1: %2.").arg(shown, QString::fromLocal8Bit(std::strerror(errno)))
                        : QStringLiteral("Cannot read the help file %1: it is not an ordinary file.").arg(shown);
        if (fd >= 0)
            ::close(fd);
        return std::nullopt;
    }
    QFile file;
    QByteArray bytes;
    // Once open succeeds, AutoCloseHandle leaves closing the descriptor to QFile. Reading one byte
    // past the limit tells a file just over it from one exactly at it: 2097153 bytes under a 2 MB
    // limit is refused.
    if (file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle))
        bytes = file.read(limit + 1);
    if (file.error() != QFileDevice::NoError) {
        *error = QStringLiteral("Cannot read the help file %1: %2.").arg(shown, file.errorString());
        return std::nullopt;
    }
    if (bytes.size() > limit) {
        *error = TooLarge(shown, limit);
        return std::nullopt;
    }
    return bytes;
}

int NestingDepth(QByteArrayView html)
{
    static const QByteArrayList uncounted = {"area", "base", "br", "col", "colgroup", "dd", "dt", "embed", "hr",
                                             "img", "input", "li", "link", "meta", "option", "p", "param",
                                             "source", "tbody", "td", "tfoot", "th", "thead", "tr", "wbr"};
    int depth = 0;
    int deepest = 0;
    // Visits each "<": a comment is skipped whole, an unterminated one ends the scan, and a "<" as
    // the last byte is ignored.
    for (qsizetype at = html.indexOf('<'); at >= 0 && at + 1 < html.size(); at = html.indexOf('<', at + 1)) {
        if (html.sliced(at).startsWith("<!--")) {
            at = html.indexOf("-->", at);
            if (at < 0)
                break;
            continue;
        }
        const bool closing = html[at + 1] == '/';
        // The tag name is the run of letters and digits after "<" or "</"; "<!DOCTYPE" or "< b"
        // give an empty name and are skipped, as is a tag whose ">" follows a "/".
        qsizetype end = at + (closing ? 2 : 1);
        while (end < html.size() && std::isalnum(static_cast<unsigned char>(html[end])))
            ++end;
        const QByteArray name = html.sliced(at + (closing ? 2 : 1), end - at - (closing ? 2 : 1)).toByteArray().toLower();
        const qsizetype tagEnd = html.indexOf('>', end);
        if (name.isEmpty() || uncounted.contains(name) || (tagEnd > 0 && html[tagEnd - 1] == '/'))
            continue;
        // Closing tags never take the depth below zero, so stray end tags cannot hide later
        // nesting. Example: "<div><div></div>" reaches 2.
        depth = closing ? std::max(0, depth - 1) : depth + 1;
        deepest = std::max(deepest, depth);
    }
    return deepest;
}

bool CanShowPage(QByteArrayView html, const QString& shown, QString* error)
{
    if (html.size() > MaxPageBytes)
        *error = TooLarge(shown, MaxPageBytes);
    else if (NestingDepth(html) > MaxPageDepth)
        *error = QStringLiteral("The help page %1 nests its elements more than %2 levels deep, the most the help "
                                "viewer shows.")
                     .arg(shown)
                     .arg(MaxPageDepth);
    else
        return true;
    return false;
}

bool IsInside(const QString& folder, const QString& path)
{
    // Both paths are resolved through links; a missing file gives an empty canonical path, which
    // never matches.
    const QString root = QFileInfo(folder).canonicalFilePath();
    const QString file = QFileInfo(path).canonicalFilePath();
    // The added slash stops a sibling such as /help2 from matching the root /help, and the root
    // itself is never inside; for the root "/" the slash is already there.
    return !root.isEmpty() && file.startsWith(root == u"/" ? root : root + QLatin1Char('/'));
}

HelpDocument ReadHelpFile(const QString& name)
{
    HelpDocument document;
    const QString found = FileSystem::FindOnDisk(name);
    if (found.isEmpty()) {
        document.Error = QStringLiteral("Cannot find the help file %1.").arg(name);
        return document;
    }
    const QFileInfo info(found);
    document.Path = info.absoluteFilePath();
    if (info.isDir())
        ReadHelpFolder(&document, name);
    else
        ReadHelpText(&document, name);
    return document;
}

std::optional<QString> JumpIDTopic(const QString& macro)
{
    // Only the head up to the opening quote of the id is matched; the first argument must be a
    // quoted string without quotes inside.
    static const QRegularExpression head(QStringLiteral(R"(^\s*JumpID\s*\(\s*"[^"]*"\s*,\s*")"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = head.match(macro);
    if (!match.hasMatch())
        return std::nullopt;
    const QString rest = macro.mid(match.capturedEnd());
    const qsizetype closingQuote = rest.lastIndexOf(QLatin1Char('"'));
    // Example: JumpID("","a") gives a, and the cut-short JumpID("","a also gives a.
    return closingQuote < 0 ? rest : rest.left(closingQuote);
}

QString MatchTopic(const QStringList& names, const QString& topic)
{
    // The exact match is checked over the whole list first, so an earlier case-insensitive match
    // cannot shadow it.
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
    return FindFileIn(folder, {topic + QStringLiteral(".html"), topic + QStringLiteral(".htm")});
}

int TopicLine(const QString& text, const QString& topic)
{
    if (topic.trimmed().isEmpty())
        return -1;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        if (lines[i].trimmed().compare(topic.trimmed(), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

} // namespace HelpEngine
