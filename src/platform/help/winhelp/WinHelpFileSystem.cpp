/*
 * Reads the container layout of a WinHelp file. WinHelpFileSystem checks the file header, then
 * opens the directory, a WinHelpBTree that maps internal file names to offsets. File turns a found
 * offset into a view of that internal file's used bytes. WinHelpBTree checks its tree header once;
 * each Find then descends from the root page through the index pages to one leaf and scans it.
 * Every view returned points into the bytes WinHelpFileSystem holds.
 */
#include "WinHelpFileSystem.h"

#include "WinHelpBytes.h"

#include <QList>

#include <utility>

namespace {

constexpr quint32 helpFileMagic = 0x00035F3F;
constexpr int helpFileHeaderSize = 16;
constexpr quint16 treeMagic = 0x293B;
constexpr int treeHeaderSize = 38;
constexpr int fileHeaderSize = 9; // reserved space, used space, flags

// Page entries carry no type tag, so the kind of key read follows the key sought: a NUL-ended name
// for a byte-array key, otherwise a signed 32-bit number.
WinHelpBTree::Key ReadKeyLike(WinHelpReader& reader, const WinHelpBTree::Key& sought)
{
    if (std::holds_alternative<QByteArray>(sought))
        return reader.Text().toByteArray();
    return reader.SignedLong();
}

// With unsignedNumbers, two numbers compare as unsigned, so -1 (0xFFFFFFFF) sorts after 5 rather
// than before it.
bool Less(const WinHelpBTree::Key& a, const WinHelpBTree::Key& b, bool unsignedNumbers)
{
    if (unsignedNumbers && std::holds_alternative<qint32>(a) && std::holds_alternative<qint32>(b))
        return quint32(std::get<qint32>(a)) < quint32(std::get<qint32>(b));
    return a < b;
}

} // namespace

WinHelpBTree::WinHelpBTree(QByteArrayView file, QString part) : file_(file), part_(std::move(part))
{
    WinHelpReader header(file, part_);
    if (header.Word() != treeMagic)
        HelpFileDamaged(QStringLiteral("%1 is not a tree").arg(part_));
    header.Word(); // flags
    pageSize_ = header.Word();
    header.Skip(16 + 2 + 2); // the entries' structure, a zero, the count of page splits
    rootPage_ = header.SignedWord();
    header.Skip(2);
    pageCount_ = header.SignedWord();
    levels_ = header.SignedWord();
    const qint32 entries = header.SignedLong();
    // A tree with entries needs its root among its pages, at least one level, and all of its pages
    // within the file, because Page slices them without checking the file's size.
    if (entries == 0)
        levels_ = 0; // an empty tree need not have pages
    else if (pageSize_ < 16 || rootPage_ < 0 || rootPage_ >= pageCount_ || levels_ < 1 || levels_ > pageCount_
             || treeHeaderSize + qint64(pageCount_) * pageSize_ > file.size())
        HelpFileDamaged(QStringLiteral("%1 does not fit its pages").arg(part_));
}

std::optional<qint32> WinHelpBTree::Find(const Key& key) const
{
    if (levels_ == 0)
        return std::nullopt;
    const std::optional<qint32> found = Descend(key, Order::Signed);
    // A single leaf is matched by equality, and names have only one order. So a search is repeated
    // unsigned only when it is for a number, the tree has index pages and the signed search
    // failed; the unsigned order may lead to other child pages.
    if (found || levels_ == 1 || std::holds_alternative<QByteArray>(key))
        return found;
    return Descend(key, Order::Unsigned);
}

std::optional<qint32> WinHelpBTree::Descend(const Key& key, Order order) const
{
    QList<int> passed;
    int page = rootPage_;
    // Above the leaf lie levels_ - 1 index pages; passed records each page visited, so a page that
    // leads back to an earlier one is reported.
    for (int level = 1; level < levels_; ++level) {
        passed.append(page);
        page = ChildPage(Page(page), key, order);
        if (passed.contains(page))
            HelpFileDamaged(QStringLiteral("a page of %1 points back at itself").arg(part_));
    }
    return FindInLeaf(Page(page), key);
}

QByteArrayView WinHelpBTree::Page(int number) const
{
    if (number < 0 || number >= pageCount_)
        HelpFileDamaged(QStringLiteral("%1 points to a page it does not have").arg(part_));
    // Pages follow the 38-byte tree header one after another: page 3 of 1024-byte pages starts at
    // 38 + 3072 = 3110.
    return file_.sliced(treeHeaderSize + qsizetype(number) * pageSize_, pageSize_);
}

// An index page: the page before its first key, then pairs of a key and the page that holds
// that key and those after it.
int WinHelpBTree::ChildPage(QByteArrayView page, const Key& key, Order order) const
{
    WinHelpReader reader(page, part_);
    reader.Word(); // free bytes
    const int entries = reader.SignedWord();
    int child = reader.SignedWord();
    for (int i = 0; i < entries; ++i) {
        const Key entryKey = ReadKeyLike(reader, key);
        const int entryPage = reader.SignedWord();
        // The child kept belongs to the last entry key that is not above the sought one. With
        // first child 2 and entries B to page 3 and D to page 7, seeking C gives page 3.
        if (Less(key, entryKey, order == Order::Unsigned))
            break;
        child = entryPage;
    }
    return child;
}

std::optional<qint32> WinHelpBTree::FindInLeaf(QByteArrayView page, const Key& key) const
{
    WinHelpReader reader(page, part_);
    reader.Word(); // free bytes
    const int entries = reader.SignedWord();
    reader.Skip(4); // the previous and next leaf pages
    for (int i = 0; i < entries; ++i) {
        const Key entryKey = ReadKeyLike(reader, key);
        const qint32 value = reader.SignedLong();
        if (entryKey == key)
            return value;
    }
    return std::nullopt;
}

bool WinHelpFileSystem::HasMagic(QByteArrayView bytes)
{
    return bytes.size() >= 4 && bytes.first(4) == QByteArrayView("\x3F\x5F\x03\x00", 4);
}

WinHelpFileSystem::WinHelpFileSystem(QByteArray bytes) : bytes_(std::move(bytes))
{
    WinHelpReader header(bytes_, QStringLiteral("the file header"));
    if (header.Long() != helpFileMagic)
        throw EHelpFileError(QStringLiteral("it is not a WinHelp file."));
    const qint32 directoryStart = header.SignedLong();
    header.Long(); // the first free block
    const quint32 declaredSize = header.Long();
    if (bytes_.size() < declaredSize)
        throw EHelpFileError(QStringLiteral("the file is cut short: it holds %1 of its %2 bytes.")
                                 .arg(bytes_.size())
                                 .arg(declaredSize));
    const QString directory = QStringLiteral("the directory");
    directory_.emplace(InternalFile(directoryStart, directory), directory);
}

std::optional<QByteArrayView> WinHelpFileSystem::File(const QByteArray& name) const
{
    const std::optional<qint32> offset = directory_->Find(name);
    if (!offset)
        return std::nullopt;
    return InternalFile(*offset, QStringLiteral("the internal file %1").arg(WindowsText(name)));
}

QByteArrayView WinHelpFileSystem::InternalFile(qint64 offset, const QString& part) const
{
    // The offset must lie behind the 16-byte file header and leave room for the 9-byte internal
    // file header, and the used size must fit in the bytes left after that.
    if (offset < helpFileHeaderSize || offset > bytes_.size() - fileHeaderSize)
        HelpFileDamaged(QStringLiteral("%1 lies outside the file").arg(part));
    WinHelpReader header(QByteArrayView(bytes_).sliced(offset, fileHeaderSize), part);
    header.Long(); // reserved space
    const qint32 used = header.SignedLong();
    if (used < 0 || used > bytes_.size() - offset - fileHeaderSize)
        HelpFileDamaged(QStringLiteral("%1 runs past the end of the file").arg(part));
    return QByteArrayView(bytes_).sliced(offset + fileHeaderSize, used);
}
