#pragma once

#include "WinHelpPhrases.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QList>

#include <optional>

// One record of the topic text: a topic header (type 2) or displayed text (0x20, a table
// 0x23), each in two parts: the layout codes and the text.
struct WinHelpLink {
    static constexpr quint8 TopicHeader = 0x02;
    static constexpr quint8 TextRecord = 0x20;
    static constexpr quint8 TableRecord = 0x23;

    quint8 Type = 0;
    QByteArray Codes;   // after the record's 21-byte header
    QByteArray Text;    // NUL-ended strings, phrases expanded
    qint32 Next = -1;   // where the next record starts; not above zero at the last
};

// The topic text (the internal file |TOPIC): blocks of 2 or 4 KB, each a 12-byte header and
// data, LZ77-packed or not, through which the records run one after another. A record's
// position counts 16 KB for each block before it (with unpacked 4 KB blocks, as some
// compilers write them, a block's data length) plus 12 plus its place in the block's data.
class WinHelpTopics {
public:
    WinHelpTopics(QByteArrayView file, int blockSize, bool packed, WinHelpPhrases phrases);

    enum class TextPart { Expanded, Left };
    // The record at Position, its text expanded or left empty. Raises EHelpFileError when it is
    // not in the file, does not hold together, or names a next record that does not lie behind it.
    WinHelpLink Read(qint32 position, TextPart text = TextPart::Expanded) const;
    // The position of the topic header of the topic that holds a topic offset (a block number
    // times 32768 plus the count of text characters in that block before it), or nothing.
    std::optional<qint32> TopicAt(qint32 topicOffset) const;
    // The topic offset of every topic, in the order the topics stand in the file.
    QList<qint32> TopicOffsets() const;

    // The number of characters a text record adds to topic offsets.
    static int TextLength(const WinHelpLink& link);

private:
    struct BlockHeader {
        qint32 FirstLink = -1;
        qint32 LastTopicHeader = -1;
    };
    BlockHeader HeaderOf(int block) const;
    QByteArrayView Data(int block) const;
    int BlockOf(qint32 position) const;
    QByteArray ReadBytes(qint32* position, qsizetype count) const;
    int ChooseStride() const;

    QByteArrayView file_;
    int blockSize_;
    bool packed_;
    WinHelpPhrases phrases_;
    int blockCount_;
    int stride_;
    mutable QHash<int, QByteArray> data_; // the blocks expanded so far
};
