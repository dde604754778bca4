#include "WinHelpKeywords.h"

#include "WinHelpBytes.h"

#include <QSet>

namespace {

constexpr quint16 treeMagic = 0x293B;
constexpr int treeHeaderSize = 38;
const QString treePart = QStringLiteral("the internal file |KWBTREE");

} // namespace

// The tree's leaves are read in order: from the root down the first child of every index page,
// then along the leaves' chain.
WinHelpKeywords::WinHelpKeywords(QByteArrayView tree, QByteArrayView topics)
{
    WinHelpReader header(tree, treePart);
    if (header.Word() != treeMagic)
        HelpFileDamaged(QStringLiteral("%1 is not a tree").arg(treePart));
    header.Word(); // flags
    const int pageSize = header.Word();
    header.Skip(16 + 2 + 2);
    int page = header.SignedWord();
    header.Skip(2);
    const int pageCount = header.SignedWord();
    const int levels = header.SignedWord();
    if (header.SignedLong() == 0)
        return;
    auto pageAt = [&](int number) {
        if (pageSize < 16 || number < 0 || number >= pageCount
            || treeHeaderSize + qint64(number + 1) * pageSize > tree.size())
            HelpFileDamaged(QStringLiteral("%1 points to a page it does not have").arg(treePart));
        return tree.sliced(treeHeaderSize + qsizetype(number) * pageSize, pageSize);
    };
    for (int level = 1; level < levels && level <= pageCount; ++level) {
        WinHelpReader index(pageAt(page), treePart);
        index.Skip(4); // free bytes, entries
        page = index.SignedWord();
    }
    QSet<int> passed;
    while (page >= 0 && !passed.contains(page)) {
        passed.insert(page);
        const QByteArrayView leaf = pageAt(page);
        ReadLeaf(leaf, topics);
        WinHelpReader links(leaf, treePart);
        links.Skip(6); // free bytes, entries, the previous leaf
        page = links.SignedWord();
    }
}

// A leaf page: for each keyword, how many topics list it and where in |KWDATA they start.
void WinHelpKeywords::ReadLeaf(QByteArrayView page, QByteArrayView topics)
{
    WinHelpReader reader(page, treePart);
    reader.Word(); // free bytes
    const int entries = reader.SignedWord();
    reader.Skip(4);
    for (int i = 0; i < entries; ++i) {
        const QString word = WindowsText(reader.Text());
        const QString keyword = word.toCaseFolded();
        const int count = reader.SignedWord();
        const qint32 start = reader.SignedLong();
        if (count < 1 || topics_.contains(keyword))
            continue;
        words_.append(word);
        WinHelpReader list(topics, QStringLiteral("the internal file |KWDATA"));
        if (start < 0)
            HelpFileDamaged(QStringLiteral("a keyword's topics lie outside |KWDATA"));
        list.Skip(start);
        topics_.insert(keyword, list.SignedLong());
    }
}

std::optional<qint32> WinHelpKeywords::Find(const QString& keyword) const
{
    const auto found = topics_.constFind(keyword.trimmed().toCaseFolded());
    if (found == topics_.cend())
        return std::nullopt;
    return *found;
}
