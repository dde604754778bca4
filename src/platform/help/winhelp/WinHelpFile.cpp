/*
 * Builds a WinHelpFile from all of a file's bytes. The internal file system is parsed first; then
 * |SYSTEM gives the title, the contents topic and the topic block layout, and |FONT gives the
 * fonts. The |CONTEXT tree and the keyword tables are read only when present, and |TOPIC is opened
 * last because it needs the block size, the packing flag and the phrases. Lookups go from a
 * context hash or a keyword to a topic offset. TopicPage then feeds the records of that topic into
 * a WinHelpRenderer, and the renderer's links to other contexts become TopicLink URLs through
 * LinkToContext.
 */
#include "WinHelpFile.h"

#include "WinHelpBytes.h"

#include <QUrlQuery>

#include <utility>

namespace {

constexpr quint16 systemMagic = 0x036C;
constexpr int lastWindows30Version = 16;
constexpr quint16 titleRecord = 1;
constexpr quint16 contentsRecord = 3;

QString TextUpToNul(QByteArrayView bytes)
{
    // A span with no NUL gives all of its bytes as text.
    const qsizetype end = bytes.indexOf('\0');
    return WindowsText(end < 0 ? bytes : bytes.first(end));
}

} // namespace

bool WinHelpFile::HasMagic(QByteArrayView bytes)
{
    return WinHelpFileSystem::HasMagic(bytes);
}

WinHelpFile::WinHelpFile(QByteArray bytes) : files_(std::move(bytes))
{
    // These defaults hold only until ReadSystem sets both values from the flags of |SYSTEM.
    int blockSize = 4096;
    bool packed = false;
    ReadSystem(&blockSize, &packed);
    ReadFonts();
    if (const std::optional<QByteArrayView> contexts = files_.File("|CONTEXT"))
        contexts_.emplace(*contexts, QStringLiteral("the internal file |CONTEXT"));
    const std::optional<QByteArrayView> keywordTree = files_.File("|KWBTREE");
    const std::optional<QByteArrayView> keywordTopics = files_.File("|KWDATA");
    // Keywords need both the tree and its topic table; with only one of them, the file has no
    // keywords.
    if (keywordTree && keywordTopics)
        keywords_ = WinHelpKeywords(*keywordTree, *keywordTopics);
    // |TOPIC must come last: it needs the block size and packing that ReadSystem found, and the
    // phrases to expand its text.
    topics_.emplace(RequiredFile("|TOPIC"), blockSize, packed, ReadPhrases());
}

WinHelpPhrases WinHelpFile::ReadPhrases() const
{
    // |Phrases is preferred. Failing that, the index and image pair is used. With neither, the
    // phrases are empty.
    if (const std::optional<QByteArrayView> phrases = files_.File("|Phrases"))
        return WinHelpPhrases(*phrases);
    const std::optional<QByteArrayView> index = files_.File("|PhrIndex");
    const std::optional<QByteArrayView> image = files_.File("|PhrImage");
    if (index && image)
        return WinHelpPhrases(*index, *image);
    return WinHelpPhrases();
}

QByteArrayView WinHelpFile::RequiredFile(const QByteArray& name) const
{
    const std::optional<QByteArrayView> file = files_.File(name);
    if (!file)
        HelpFileDamaged(QStringLiteral("it has no internal file %1").arg(QString::fromLatin1(name)));
    return *file;
}

// The header (version and flags), then records of a type and a length: the title, the
// contents topic and others that the viewer does not use.
void WinHelpFile::ReadSystem(int* blockSize, bool* packed)
{
    WinHelpReader system(RequiredFile("|SYSTEM"), QStringLiteral("the internal file |SYSTEM"));
    if (system.Word() != systemMagic)
        HelpFileDamaged(QStringLiteral("the internal file |SYSTEM has an unknown layout"));
    const int version = system.Word();
    system.Skip(2 + 4); // the major version, the date made
    const quint16 flags = system.Word();
    if (version <= lastWindows30Version)
        throw EHelpFileError(QStringLiteral("it was made for Windows 3.0, whose help files this viewer does not read."));
    *packed = (flags & 0x000C) != 0;
    *blockSize = (flags & 0x0008) != 0 ? 2048 : 4096;
    while (!system.AtEnd()) {
        const quint16 type = system.Word();
        // A record's length is read first, so a length that runs past the end of |SYSTEM raises
        // instead of being cut short.
        const QByteArrayView data = system.Bytes(system.Word());
        if (type == titleRecord)
            title_ = TextUpToNul(data);
        if (type == contentsRecord)
            contents_ = WinHelpReader(data, QStringLiteral("the contents record of |SYSTEM")).SignedLong();
    }
}

// Face names, then font descriptors of 11 bytes: attributes (bold 1, italic 2), size in half
// points, family (1 is the fixed-pitch "modern" one), face, colours. The later, longer
// descriptors of multimedia titles are not read: their text is shown plain.
void WinHelpFile::ReadFonts()
{
    const std::optional<QByteArrayView> file = files_.File("|FONT");
    if (!file)
        return;
    const QString part = QStringLiteral("the internal file |FONT");
    WinHelpReader header(*file, part);
    // Only the descriptor count and the two offsets are used; the first word is passed over.
    header.Word(); // the number of face names
    const int count = header.Word();
    const int facesStart = header.Word();
    const int descriptorsStart = header.Word();
    if (facesStart >= 12)
        return;
    WinHelpReader descriptors(*file, part);
    // The descriptor offset counts from the start of |FONT, so a new reader over the whole file
    // skips to it.
    descriptors.Skip(descriptorsStart);
    for (int i = 0; i < count; ++i) {
        const quint8 attributes = descriptors.Byte();
        WinHelpFont font;
        font.Bold = (attributes & 0x01) != 0;
        font.Italic = (attributes & 0x02) != 0;
        font.HalfPoints = descriptors.Byte();
        font.FixedPitch = descriptors.Byte() == 1;
        // Eight bytes are skipped, so with the three bytes read above each descriptor takes 11.
        descriptors.Skip(2 + 3 + 3); // face, colours
        fonts_.append(font);
    }
}

std::optional<qint32> WinHelpFile::FindContext(const QString& context) const
{
    // An empty context, or a file with no |CONTEXT, gives no topic.
    if (!contexts_ || context.isEmpty())
        return std::nullopt;
    // The tree is keyed by signed values, so the hash is cast to the same bits as a qint32.
    return contexts_->Find(qint32(ContextHash(context)));
}

std::optional<qint32> WinHelpFile::FindWord(const QString& word) const
{
    // A context string wins over a keyword with the same spelling.
    if (const std::optional<qint32> topic = FindContext(word))
        return topic;
    return keywords_.Find(word);
}

QString WinHelpFile::LinkToContext(quint32 hash) const
{
    const std::optional<qint32> topic = contexts_ ? contexts_->Find(qint32(hash)) : std::nullopt;
    return topic ? TopicLink(*topic) : QString();
}

WinHelpFile::Page WinHelpFile::TopicPage(qint32 topicOffset) const
{
    const std::optional<qint32> header = topics_->TopicAt(topicOffset);
    if (!header)
        HelpFileDamaged(QStringLiteral("a topic offset leads to no topic"));
    const WinHelpLink first = topics_->Read(*header);
    if (first.Type != WinHelpLink::TopicHeader)
        HelpFileDamaged(QStringLiteral("a topic offset leads to no topic header"));
    Page page;
    page.Title = TextUpToNul(first.Text);
    WinHelpRenderer renderer(fonts_, [this](quint32 hash) { return LinkToContext(hash); });
    // Follows each record's Next until the chain ends (0 or less), the next topic's header starts,
    // or the renderer is full.
    for (qint32 at = first.Next; at > 0 && !renderer.IsFull();) {
        const WinHelpLink link = topics_->Read(at);
        if (link.Type == WinHelpLink::TopicHeader)
            break;
        // Only text and table records reach the renderer; other record types are passed over.
        if (link.Type == WinHelpLink::TextRecord || link.Type == WinHelpLink::TableRecord)
            renderer.Add(link);
        at = link.Next;
    }
    page.Html = renderer.Html(page.Title);
    return page;
}

QString WinHelpFile::TopicLink(qint32 topicOffset)
{
    // Offset 1234 gives "?topic=1234", which resolves against the file's URL.
    return QStringLiteral("?topic=%1").arg(topicOffset);
}

std::optional<qint32> WinHelpFile::TopicOfLink(const QUrl& url)
{
    bool isNumber = false;
    // A link with no "topic" item gives an empty value, and toInt fails on it just as on a value
    // that is not a number, so both give nothing.
    const qint32 topic = QUrlQuery(url).queryItemValue(QStringLiteral("topic")).toInt(&isNumber);
    return isNumber ? std::optional<qint32>(topic) : std::nullopt;
}
