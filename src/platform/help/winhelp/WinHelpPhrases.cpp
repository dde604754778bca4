#include "WinHelpPhrases.h"

#include "WinHelpBytes.h"

#include <algorithm>

WinHelpPhrases::WinHelpPhrases(QByteArrayView file)
{
    const QString part = QStringLiteral("the phrase table");
    WinHelpReader reader(file, part);
    const int count = reader.Word();
    if (reader.Word() != 0x0100)
        HelpFileDamaged(QStringLiteral("%1 has an unknown layout").arg(part));
    const quint32 textSize = reader.Long();
    QList<int> offsets;
    for (int i = 0; i <= count; ++i)
        offsets.append(reader.Word());
    const QByteArray text = ExpandLz77(file.sliced(reader.Position()), std::min<quint32>(textSize, largestHelpRecord));
    for (int i = 0; i < count; ++i) {
        const int start = offsets[i] - offsets[0];
        const int end = offsets[i + 1] - offsets[0];
        if (start < 0 || end < start || end > text.size())
            HelpFileDamaged(QStringLiteral("%1 places a phrase outside its text").arg(part));
        phrases_.append(text.mid(start, end - start));
    }
}

// The lengths of the phrases: for each, a one bit for every 2^BitCount, a zero bit, then
// BitCount bits of the rest, low bit first; each length one more than the sum.
WinHelpPhrases::WinHelpPhrases(QByteArrayView index, QByteArrayView image) : indexed_(true)
{
    const QString part = QStringLiteral("the phrase index");
    WinHelpReader reader(index, part);
    if (reader.Long() != 1)
        HelpFileDamaged(QStringLiteral("%1 has an unknown layout").arg(part));
    const quint32 count = reader.Long();
    reader.Skip(4); // the packed size of the index
    const quint32 imageSize = reader.Long();
    const quint32 packedImageSize = reader.Long();
    reader.Skip(4);
    const int bitCount = reader.Word() & 0x0F;
    reader.Skip(2);
    const QByteArray text = packedImageSize != imageSize
        ? ExpandLz77(image, std::min<quint32>(imageSize, largestHelpRecord))
        : image.first(std::min<qsizetype>(imageSize, image.size())).toByteArray();
    const QByteArrayView bits = index.sliced(reader.Position());
    qsizetype bit = 0;
    const auto nextBit = [&]() {
        if (bit >= bits.size() * 8)
            HelpFileDamaged(QStringLiteral("%1 runs past its end").arg(part));
        const bool set = (bits[bit / 8] >> (bit % 8)) & 1;
        ++bit;
        return set;
    };
    qsizetype start = 0;
    for (quint32 i = 0; i < count; ++i) {
        qsizetype length = 1;
        while (nextBit() && length <= text.size())
            length += qsizetype(1) << bitCount;
        for (int weight = 0; weight < std::clamp(bitCount, 1, 5); ++weight)
            length += nextBit() ? qsizetype(1) << weight : 0;
        if (start + length > text.size())
            HelpFileDamaged(QStringLiteral("%1 places a phrase outside its text").arg(part));
        phrases_.append(text.mid(start, length));
        start += length;
    }
}

const QByteArray& WinHelpPhrases::Phrase(int number) const
{
    if (number >= phrases_.size())
        HelpFileDamaged(QStringLiteral("the text refers to a phrase the file does not have"));
    return phrases_[number];
}

QByteArray WinHelpPhrases::Expand(QByteArrayView packed, qsizetype limit) const
{
    QByteArray out;
    out.reserve(std::min<qsizetype>(limit, packed.size() * 4));
    if (indexed_)
        ExpandIndexed(packed, limit, &out);
    else
        ExpandListed(packed, limit, &out);
    out.truncate(limit);
    return out;
}

// A byte from 1 to 15 and the next make a phrase number times two, plus one for a space after.
void WinHelpPhrases::ExpandListed(QByteArrayView packed, qsizetype limit, QByteArray* out) const
{
    for (qsizetype i = 0; i < packed.size() && out->size() < limit;) {
        const quint8 c = static_cast<quint8>(packed[i++]);
        if (c == 0 || c > 15) {
            out->append(char(c));
            continue;
        }
        if (i >= packed.size())
            HelpFileDamaged(QStringLiteral("a phrase reference is cut short"));
        const int reference = (c - 1) * 256 + static_cast<quint8>(packed[i++]);
        out->append(Phrase(reference / 2));
        if (reference % 2 != 0)
            out->append(' ');
    }
}

// By the low bits of each byte: xxxxxxx0 a phrase below 128; xxxxxx01 and the next byte a phrase
// from 128 on; xxxxx011 so many bytes as they are; xxxx0111 so many spaces; xxxx1111 so many NULs.
void WinHelpPhrases::ExpandIndexed(QByteArrayView packed, qsizetype limit, QByteArray* out) const
{
    for (qsizetype i = 0; i < packed.size() && out->size() < limit;) {
        const quint8 c = static_cast<quint8>(packed[i++]);
        if ((c & 1) == 0) {
            out->append(Phrase(c / 2));
        } else if ((c & 3) == 1) {
            if (i >= packed.size())
                HelpFileDamaged(QStringLiteral("a phrase reference is cut short"));
            out->append(Phrase((c >> 2) * 256 + 128 + static_cast<quint8>(packed[i++])));
        } else if ((c & 7) == 3) {
            const qsizetype length = std::min<qsizetype>((c >> 3) + 1, packed.size() - i);
            out->append(packed.sliced(i, length));
            i += length;
        } else {
            out->append(QByteArray((c >> 4) + 1, (c & 15) == 7 ? ' ' : '\0'));
        }
    }
}
