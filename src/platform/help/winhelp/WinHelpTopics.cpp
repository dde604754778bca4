/*
 * Reads the topic text of a WinHelp file: a stream of records spread over fixed-size blocks, each
 * block a 12-byte header followed by data that may be LZ77-packed. A record position counts 12,
 * plus the block number times stride_, plus the offset in that block's data. This lets ReadBytes
 * follow a record across block ends and lets Read decode its header, codes and text. Topic offsets
 * count differently, as the block number times 32768 plus the characters of text before. TopicAt
 * and TopicOffsets map between the two kinds of position by walking records along their Next
 * links.
 */
#include "WinHelpTopics.h"

#include "WinHelpBytes.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace {

constexpr int blockHeaderSize = 12;
constexpr int linkHeaderSize = 21;
constexpr int packedBlockData = 16384;
constexpr int offsetsPerBlock = 32768;

} // namespace

// ChooseStride reads packed_, blockSize_, file_ and blockCount_, so stride_ must be initialized
// after them. blockCount_ rounds up, so a short last block still counts.
WinHelpTopics::WinHelpTopics(QByteArrayView file, int blockSize, bool packed, WinHelpPhrases phrases)
    : file_(file),
      blockSize_(blockSize),
      packed_(packed),
      phrases_(std::move(phrases)),
      blockCount_(int((file.size() + blockSize - 1) / blockSize)),
      stride_(ChooseStride())
{
}

// Unpacked blocks are counted either way; the first record of a later block tells which.
int WinHelpTopics::ChooseStride() const
{
    if (packed_)
        return packedBlockData;
    for (int block = 1; block < blockCount_; ++block) {
        const qint32 first = HeaderOf(block).FirstLink;
        // With 4096-byte blocks, a first record of block 1 at 4096 lies below 12 + 16384, so
        // positions count 4084 data bytes per block; at 16396 or later they count 16384.
        if (first > 0)
            return first >= blockHeaderSize + qint64(block) * packedBlockData ? packedBlockData
                                                                               : blockSize_ - blockHeaderSize;
    }
    return packedBlockData;
}

WinHelpTopics::BlockHeader WinHelpTopics::HeaderOf(int block) const
{
    WinHelpReader reader(file_.sliced(qsizetype(block) * blockSize_), QStringLiteral("a topic block"));
    reader.Skip(4); // the last record of the block before
    BlockHeader header;
    header.FirstLink = reader.SignedLong();
    header.LastTopicHeader = reader.SignedLong();
    return header;
}

QByteArrayView WinHelpTopics::Data(int block) const
{
    const qsizetype start = qsizetype(block) * blockSize_;
    const qsizetype length = std::min<qsizetype>(blockSize_, file_.size() - start);
    if (length < blockHeaderSize)
        HelpFileDamaged(QStringLiteral("a topic block is cut short"));
    const QByteArrayView stored = file_.sliced(start + blockHeaderSize, length - blockHeaderSize);
    if (!packed_)
        return stored;
    // Each block is expanded only once; the view returned points into the cached bytes.
    auto expanded = data_.find(block);
    if (expanded == data_.end())
        expanded = data_.insert(block, ExpandLz77(stored, packedBlockData));
    return *expanded;
}

int WinHelpTopics::BlockOf(qint32 position) const
{
    if (position < blockHeaderSize)
        HelpFileDamaged(QStringLiteral("a topic record is placed before the topic text"));
    return (position - blockHeaderSize) / stride_;
}

// Count bytes of the record stream from Position on, going over into the next blocks;
// Position moves on to just behind them.
QByteArray WinHelpTopics::ReadBytes(qint32* position, qsizetype count) const
{
    QByteArray bytes;
    bytes.reserve(count);
    int block = BlockOf(*position);
    qsizetype offset = (*position - blockHeaderSize) % stride_;
    for (;;) {
        if (block >= blockCount_)
            HelpFileDamaged(QStringLiteral("a topic record runs past the end of the topic text"));
        const QByteArrayView data = Data(block);
        if (offset > data.size())
            HelpFileDamaged(QStringLiteral("a topic record starts beyond the data of its block"));
        // With stride 16384, reading 10 bytes from position 12 + 16380 takes 4 bytes from block 0
        // and 6 from block 1, and leaves the position at 12 + 16384 + 6.
        const qsizetype taken = std::min(count - bytes.size(), data.size() - offset);
        bytes.append(data.sliced(offset, taken));
        offset += taken;
        if (bytes.size() == count)
            break;
        ++block;
        offset = 0;
    }
    const qint64 end = blockHeaderSize + qint64(block) * stride_ + offset;
    *position = qint32(std::min<qint64>(end, std::numeric_limits<qint32>::max()));
    return bytes;
}

WinHelpLink WinHelpTopics::Read(qint32 position, TextPart text) const
{
    qint32 at = position;
    const QByteArray header = ReadBytes(&at, linkHeaderSize);
    WinHelpReader reader(header, QStringLiteral("a topic record"));
    const qint32 size = reader.SignedLong();
    const qint32 textLength = reader.SignedLong();
    reader.Skip(4); // the record before
    WinHelpLink link;
    link.Next = reader.SignedLong();
    const qint32 codesLength = reader.SignedLong();
    link.Type = reader.Byte();
    // The codes must include the 21-byte header and lie within the record, and both sizes are
    // capped by largestHelpRecord, so a damaged header cannot ask for huge reads.
    if (codesLength < linkHeaderSize || size < codesLength || size > largestHelpRecord || textLength < 0
        || textLength > largestHelpRecord)
        HelpFileDamaged(QStringLiteral("a topic record has impossible lengths"));
    link.Codes = ReadBytes(&at, codesLength - linkHeaderSize);
    QByteArray stored = ReadBytes(&at, size - codesLength);
    stored.truncate(textLength); // bytes behind the text are unused
    // Text is filled only for TextPart::Expanded; TopicAt and TopicOffsets ask for Left and use
    // only the codes. Phrases are expanded only when the stored text is shorter than its declared
    // length.
    if (text == TextPart::Expanded)
        link.Text = textLength > stored.size() && !phrases_.IsEmpty() ? phrases_.Expand(stored, textLength) : stored;
    // A positive Next must lie behind the end of this record, so every walk along Next moves
    // forward and ends.
    if (link.Next > 0 && link.Next < at)
        HelpFileDamaged(QStringLiteral("a topic record points back to an earlier one"));
    return link;
}

std::optional<qint32> WinHelpTopics::TopicAt(qint32 topicOffset) const
{
    // An offset of 2 * 32768 + 100 means character 100 of block 2.
    if (topicOffset < 0 || topicOffset / offsetsPerBlock >= blockCount_)
        return std::nullopt;
    const int block = topicOffset / offsetsPerBlock;
    const int wanted = topicOffset % offsetsPerBlock;
    const BlockHeader header = HeaderOf(block);
    std::optional<qint32> topic;
    // The block header names the topic in effect where the block starts, before any topic header
    // inside the block.
    if (header.LastTopicHeader > 0)
        topic = header.LastTopicHeader;
    int count = 0;
    for (qint32 at = header.FirstLink; at > 0 && BlockOf(at) == block;) {
        const WinHelpLink link = Read(at, TextPart::Left);
        if (link.Type == WinHelpLink::TopicHeader) {
            topic = at;
        } else if (link.Type == WinHelpLink::TextRecord || link.Type == WinHelpLink::TableRecord) {
            const int length = TextLength(link);
            // With text lengths 60 and 80 and character 100 wanted, the walk stops at the second
            // record and keeps the latest topic header before it.
            if (count + length > wanted)
                break;
            count += length;
        }
        at = link.Next;
    }
    return topic;
}

QList<qint32> WinHelpTopics::TopicOffsets() const
{
    QList<qint32> offsets;
    int block = -1;
    int count = 0;
    // A topic counts once text follows its header: the help compiler ends the file with a
    // header of an empty topic, which is no page to browse to.
    std::optional<qint32> header;
    // Read refuses a record whose next one does not lie behind it, so the walk ends.
    for (qint32 at = blockCount_ > 0 ? HeaderOf(0).FirstLink : -1; at > 0;) {
        const WinHelpLink link = Read(at, TextPart::Left);
        // The character count restarts in each block, because TopicAt counts characters within one
        // block.
        if (BlockOf(at) != block) {
            block = BlockOf(at);
            count = 0;
        }
        if (link.Type == WinHelpLink::TopicHeader) {
            header = block * offsetsPerBlock + count;
        } else if (link.Type == WinHelpLink::TextRecord || link.Type == WinHelpLink::TableRecord) {
            if (header)
                offsets.append(*std::exchange(header, std::nullopt));
            count += TextLength(link);
        }
        at = link.Next;
    }
    return offsets;
}

int WinHelpTopics::TextLength(const WinHelpLink& link)
{
    WinHelpReader reader(link.Codes, QStringLiteral("a topic record"));
    reader.PackedLong(); // the size of the topic so far
    // The second packed field of the codes is the record's character count, the unit in which
    // topic offsets are measured.
    return reader.PackedWord();
}
