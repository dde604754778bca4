/*
 * Builds a small WinHelp file in memory. AddTopic and AddParagraph queue records. Build turns the
 * records into the topic file and a context tree of ContextHash keys with each topic's character
 * offset. It adds the system and font files and, when Phrases is set, phrase files. It then lays
 * all these files out behind a directory tree and a header. Text can be shortened with phrases;
 * the topic block is packed with PackLz77 when Packed is set, and the phrase text of the
 * non-indexed form always is.
 */
#include "WinHelpWriter.h"

#include "WinHelpBytes.h"

#include <QMap>
#include <algorithm>

namespace {

// Little-endian, low byte first; for example, 0x1234 gives 34 12.
void PutWord(QByteArray* out, quint16 value)
{
    out->append(char(value & 0xFF)).append(char(value >> 8));
}

// Low word first, so all four bytes are little-endian.
void PutLong(QByteArray* out, quint32 value)
{
    PutWord(out, quint16(value & 0xFFFF));
    PutWord(out, quint16(value >> 16));
}

// A value below 128 takes one byte holding twice the value. A larger value takes a word holding
// twice the value plus one, so the low bit tells the size. For example, 5 gives 0A and 200 gives
// 91 01.
QByteArray PackedWord(int value)
{
    QByteArray out;
    if (value < 128)
        out.append(char(value * 2));
    else
        PutWord(&out, quint16(value * 2 + 1));
    return out;
}

// A B+ tree of one leaf page holding Entries (already in key order).
QByteArray OneLeafTree(const QByteArray& structure, int pageSize, const QList<QByteArray>& entries)
{
    QByteArray tree;
    PutWord(&tree, 0x293B);
    PutWord(&tree, pageSize == 1024 ? 0x0402 : 0x0002);
    PutWord(&tree, quint16(pageSize));
    tree.append(structure.leftJustified(16, '\0'));
    PutWord(&tree, 0);      // zero
    PutWord(&tree, 0);      // page splits
    PutWord(&tree, 0);      // root page
    PutWord(&tree, 0xFFFF);
    PutWord(&tree, 1);      // pages
    PutWord(&tree, 1);      // levels
    PutLong(&tree, quint32(entries.size()));
    QByteArray page;
    PutWord(&page, 0);
    PutWord(&page, quint16(entries.size()));
    PutWord(&page, 0xFFFF);
    PutWord(&page, 0xFFFF);
    for (const QByteArray& entry : entries)
        page.append(entry);
    // The entries and the 8-byte page head must fit in one page, which is then padded with zeros
    // to pageSize.
    Q_ASSERT(page.size() <= pageSize);
    return tree + page.leftJustified(pageSize, '\0');
}

// The contents offset is written only when namesContents is true; Build passes -1 when no topic
// has ContentsContext.
QByteArray SystemFile(bool packed, qint32 contents, bool namesContents)
{
    QByteArray system;
    PutWord(&system, 0x036C);
    PutWord(&system, 21);
    PutWord(&system, 1);
    PutLong(&system, 0);
    PutWord(&system, packed ? 4 : 0);
    const QByteArray title = "Written Help";
    // A record is a word, then the length of its data including the closing zero, then the data.
    PutWord(&system, 1);
    PutWord(&system, quint16(title.size() + 1));
    system.append(title).append('\0');
    if (namesContents) {
        PutWord(&system, 3);
        PutWord(&system, 4);
        PutLong(&system, quint32(contents));
    }
    return system;
}

QByteArray FontFile()
{
    QByteArray font;
    PutWord(&font, 1);  // face names
    PutWord(&font, 4);  // descriptors
    PutWord(&font, 8);  // face names' start
    // The descriptors start after the 8-byte head and the 32-byte name.
    PutWord(&font, 8 + 32);
    font.append(QByteArray("Arial").leftJustified(32, '\0'));
    const quint8 attributes[] = {0, 1, 2, 0};
    // Descriptors are written in index order 0 to 3; only the one at WinHelpWriter::Fixed differs
    // in its third byte.
    for (int i = 0; i < 4; ++i) {
        font.append(char(attributes[i])).append(char(20)).append(char(i == WinHelpWriter::Fixed ? 1 : 2));
        PutWord(&font, 0);
        font.append(QByteArray(6, '\0'));
    }
    return font;
}

} // namespace

void WinHelpWriter::AddTopic(const QByteArray& context, const QByteArray& title)
{
    QByteArray codes;
    for (int i = 0; i < 7; ++i)
        PutLong(&codes, 0xFFFFFFFF);
    // A topic record has seven all-ones longs as its codes, the title and a closing zero as its
    // text, and the context that Build hashes.
    records_.append({0x02, codes, title + '\0', context});
}

// Strings of the text and layout codes take turns: each code follows the string before it.
void WinHelpWriter::AddParagraph(const QList<Run>& runs)
{
    QByteArray codes;
    QByteArray text;
    QByteArray string;
    // Each code closes the string gathered so far with a zero, even an empty string, so text holds
    // exactly one string per code and the two can be paired in order. For example, "a\tb" gives
    // the strings a and b around a tab code.
    const auto code = [&](const QByteArray& bytes) {
        text.append(string).append('\0');
        string.clear();
        codes.append(bytes);
    };
    for (const Run& run : runs) {
        if (run.Picture)
            code(QByteArray("\x86\x03\x08\x00\x00\x00\x00\x00", 8)); // kind 3, 4 bytes: not embedded, picture 0
        QByteArray font("\x80", 1);
        PutWord(&font, quint16(run.Style));
        code(font);
        if (!run.JumpTo.isEmpty()) {
            // A jump opens with a code holding the hash of its target and closes after its text
            // with another code; a popup uses a different first byte.
            QByteArray jump(run.Popup ? "\xE2" : "\xE3", 1);
            PutLong(&jump, ContextHash(QString::fromLatin1(run.JumpTo)));
            code(jump);
        }
        for (const char c : run.Text) {
            if (c == '\t')
                code("\x83");
            else
                string.append(c);
        }
        if (!run.JumpTo.isEmpty())
            code("\x89");
    }
    // Every paragraph ends with two codes, so its last string is closed too.
    code("\x82");
    code("\xFF");
    QByteArray head;
    PutWord(&head, 0x8000);              // the size of the topic so far (not read)
    // The text length, including the zeros, as a packed word.
    head.append(PackedWord(int(text.size())));
    head.append("\x00\x80\x00\x00\x00\x00", 6); // no paragraph fields
    records_.append({0x20, head + codes, text, {}});
}

// The number of the phrase that Text holds at At, or the number of phrases when none.
qsizetype WinHelpWriter::PhraseAt(const QByteArray& text, qsizetype at) const
{
    qsizetype phrase = 0;
    while (phrase < Phrases.size() && !QByteArrayView(text).sliced(at).startsWith(Phrases[phrase]))
        ++phrase;
    return phrase;
}

// Without the index, a phrase becomes two bytes. The first is 1 plus the reference divided by 256,
// the second is the reference mod 256. The reference is twice the phrase number, plus one when a
// space follows, and that space is then swallowed. For example, phrase 3 followed by a space gives
// reference 7, bytes 01 07.
QByteArray WinHelpWriter::CompressPhrases(const QByteArray& text) const
{
    if (IndexedPhrases)
        return CompressIndexed(text);
    QByteArray out;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype phrase = PhraseAt(text, i);
        if (phrase == Phrases.size()) {
            out.append(text[i++]);
            continue;
        }
        i += Phrases[phrase].size();
        const bool space = i < text.size() && text[i] == ' ';
        i += space ? 1 : 0;
        const int reference = int(phrase) * 2 + (space ? 1 : 0);
        out.append(char(1 + reference / 256)).append(char(reference % 256));
    }
    return out;
}

// Phrases below 128 as one even byte, runs of other bytes behind a count byte ending in 011.
QByteArray WinHelpWriter::CompressIndexed(const QByteArray& text) const
{
    Q_ASSERT(Phrases.size() <= 128);
    QByteArray out;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype phrase = PhraseAt(text, i);
        if (phrase < Phrases.size()) {
            out.append(char(phrase * 2));
            i += Phrases[phrase].size();
            continue;
        }
        // A literal run grows while the next byte starts no phrase, up to 32 bytes; for example, 5
        // literals get the count byte 0x23.
        qsizetype length = 1;
        while (length < 32 && i + length < text.size() && PhraseAt(text, i + length) == Phrases.size())
            ++length;
        out.append(char((length - 1) << 3 | 3)).append(text.mid(i, length));
        i += length;
    }
    return out;
}

// The records one after another in one block; a topic's offset is the count of text
// characters before its header.
QByteArray WinHelpWriter::TopicFile(QList<QPair<QByteArray, qint32>>* contexts) const
{
    QList<QByteArray> links;
    // Positions start at 12, the size of the block head written at the end, so each pointer to the
    // next record is an offset within the block.
    qint32 position = 12;
    qint32 characters = 0;
    for (qsizetype i = 0; i < records_.size(); ++i) {
        const Record& record = records_[i];
        // Text that phrases do not shorten is stored as it is, as the compilers do.
        const QByteArray compressed = Phrases.isEmpty() ? record.Text : CompressPhrases(record.Text);
        const QByteArray stored = compressed.size() < record.Text.size() ? compressed : record.Text;
        QByteArray link;
        // Each record has a 21-byte head: five longs and the type byte. The second long is the
        // unpacked text size and the fifth is where the text starts, after the codes.
        const int size = 21 + int(record.Codes.size() + stored.size());
        PutLong(&link, quint32(size));
        PutLong(&link, quint32(record.Text.size()));
        PutLong(&link, 0xFFFFFFFF);
        // The last record has all ones in place of the next position.
        PutLong(&link, i + 1 < records_.size() ? quint32(position + size) : 0xFFFFFFFF);
        PutLong(&link, quint32(21 + record.Codes.size()));
        link.append(char(record.Type)).append(record.Codes).append(stored);
        // A topic's offset counts the characters of the paragraphs before it, not the topic
        // titles.
        if (record.Type == 0x02)
            contexts->append({record.Context, characters});
        else
            characters += int(record.Text.size());
        position += size;
        links.append(link);
    }
    QByteArray data = links.join();
    // The records must fit in 16 KB, and after any packing in one 4096-byte block less its 12-byte
    // head; Q_ASSERT checks this in debug builds only.
    Q_ASSERT(data.size() <= 16384);
    if (Packed)
        data = PackLz77(data);
    Q_ASSERT(data.size() <= 4096 - 12);
    QByteArray block;
    PutLong(&block, 0xFFFFFFFF);
    PutLong(&block, 12);
    PutLong(&block, 0);
    return block + data;
}

QByteArray WinHelpWriter::PhraseFile() const
{
    QByteArray file;
    // A count and a word come first, then the unpacked size of all phrases. Next comes one offset
    // per phrase plus a closing one, counted from the first offset word, and finally the packed
    // text. For example, phrases ab and cde give the offsets 6, 8 and 11.
    PutWord(&file, quint16(Phrases.size()));
    PutWord(&file, 0x0100);
    const QByteArray text = Phrases.join();
    PutLong(&file, quint32(text.size()));
    int offset = 2 * int(Phrases.size() + 1);
    PutWord(&file, quint16(offset));
    for (const QByteArray& phrase : Phrases)
        PutWord(&file, quint16(offset += int(phrase.size())));
    return file + PackLz77(text);
}

// Each phrase length less one as four-bit groups: a one bit per 16, a zero bit, four bits.
QByteArray WinHelpWriter::PhraseIndexFile() const
{
    QList<bool> bits;
    for (const QByteArray& phrase : Phrases) {
        const qsizetype rest = phrase.size() - 1;
        // For example, a 20-byte phrase has a rest of 19, giving one set bit, a zero, then 1, 1,
        // 0, 0 with the lowest bit first.
        for (qsizetype sixteens = rest / 16; sixteens > 0; --sixteens)
            bits.append(true);
        bits.append(false);
        for (int weight = 0; weight < 4; ++weight)
            bits.append((rest >> weight) & 1);
    }
    // Bits fill each byte from the low bit up, and the size is rounded up to whole 32-bit words;
    // for example, 6 bits take 4 bytes.
    QByteArray packedBits((bits.size() + 31) / 32 * 4, '\0');
    for (qsizetype i = 0; i < bits.size(); ++i)
        packedBits[i / 8] = char(packedBits[i / 8] | (bits[i] ? 1 << (i % 8) : 0));
    const qsizetype imageSize = Phrases.join().size();
    QByteArray file;
    PutLong(&file, 1);
    PutLong(&file, quint32(Phrases.size()));
    PutLong(&file, quint32(packedBits.size()));
    PutLong(&file, quint32(imageSize));
    PutLong(&file, quint32(imageSize)); // the image is stored unpacked
    PutLong(&file, 0);
    PutWord(&file, 4);                  // four bits of each length after the sixteens
    PutWord(&file, 0x4A00);
    return file + packedBits;
}

QByteArray WinHelpWriter::Build() const
{
    QList<QPair<QByteArray, qint32>> contexts;
    QMap<QByteArray, QByteArray> files;
    files["|TOPIC"] = TopicFile(&contexts);
    QMap<qint32, qint32> byHash;
    qint32 contents = -1;
    // A QMap keyed by the signed hash returns entries in ascending hash order for the one leaf;
    // when two contexts share a hash, the later offset is kept.
    for (const auto& [context, offset] : contexts) {
        byHash[qint32(ContextHash(QString::fromLatin1(context)))] = offset;
        if (context == ContentsContext)
            contents = offset;
    }
    QList<QByteArray> contextEntries;
    for (auto it = byHash.cbegin(); it != byHash.cend(); ++it) {
        QByteArray entry;
        PutLong(&entry, quint32(it.key()));
        PutLong(&entry, quint32(it.value()));
        contextEntries.append(entry);
    }
    files["|CONTEXT"] = OneLeafTree("L4", 2048, contextEntries);
    files["|SYSTEM"] = SystemFile(Packed, contents, !ContentsContext.isEmpty());
    files["|FONT"] = FontFile();
    if (!Phrases.isEmpty() && IndexedPhrases) {
        files["|PhrIndex"] = PhraseIndexFile();
        files["|PhrImage"] = Phrases.join();
    } else if (!Phrases.isEmpty()) {
        files["|Phrases"] = PhraseFile();
    }

    QByteArray body;
    QList<QByteArray> directoryEntries;
    // A QMap returns the files sorted by name. Each file gets a 9-byte head: its size with the
    // head, its size without it, and one byte. Its directory entry is the name, a zero and the
    // file's offset, counted from the start of the 16-byte header.
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        QByteArray entry = it.key() + '\0';
        PutLong(&entry, quint32(16 + body.size()));
        directoryEntries.append(entry);
        PutLong(&body, quint32(it.value().size() + 9));
        PutLong(&body, quint32(it.value().size()));
        body.append(char(4)).append(it.value());
    }
    const QByteArray directory = OneLeafTree("z4", 1024, directoryEntries);
    // The directory follows the last file, and the header records its offset and the total size.
    const qint32 directoryStart = 16 + qint32(body.size());
    PutLong(&body, quint32(directory.size() + 9));
    PutLong(&body, quint32(directory.size()));
    body.append(char(4)).append(directory);
    QByteArray header;
    PutLong(&header, 0x00035F3F);
    PutLong(&header, quint32(directoryStart));
    PutLong(&header, 0xFFFFFFFF);
    PutLong(&header, quint32(16 + body.size()));
    return header + body;
}

// Greedy: at each place the longest earlier match of 3 to 18 bytes within 4 KB, else a literal.
QByteArray WinHelpWriter::PackLz77(const QByteArray& data)
{
    QByteArray out;
    qsizetype i = 0;
    // The output is groups of one flag byte and up to eight items. A set bit, lowest first, marks
    // a two-byte back-reference holding the length less three in the top four bits and the
    // distance less one in the low twelve. For example, 5 bytes at distance 10 give 0x2009, stored
    // as 09 20.
    while (i < data.size()) {
        const qsizetype flagsAt = out.size();
        out.append('\0');
        quint8 flags = 0;
        for (int item = 0; item < 8 && i < data.size(); ++item) {
            qsizetype bestLength = 0;
            qsizetype bestDistance = 0;
            // Every distance up to 4096 is tried. Only a strictly longer match replaces the best
            // one, so the nearest of equal matches wins. A match may run into the bytes it is
            // copying, which repeats a short pattern.
            for (qsizetype distance = 1; distance <= std::min<qsizetype>(i, 4096); ++distance) {
                qsizetype length = 0;
                while (length < 18 && i + length < data.size() && data[i + length] == data[i + length - distance])
                    ++length;
                if (length > bestLength) {
                    bestLength = length;
                    bestDistance = distance;
                }
            }
            if (bestLength >= 3) {
                flags |= quint8(1 << item);
                PutWord(&out, quint16((bestLength - 3) << 12 | (bestDistance - 1)));
                i += bestLength;
            } else {
                out.append(data[i++]);
            }
        }
        // The flag byte is filled in once all of its items are known.
        out[flagsAt] = char(flags);
    }
    return out;
}
