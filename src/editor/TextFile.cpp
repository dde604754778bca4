#include "TextFile.h"

#include "FileSystem.h"
#include "TextBuffer.h"
#include "TextDecoder.h"

#include <QBuffer>
#include <QFile>

#include <algorithm>
#include <bit>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// An ordinary file or a pipe, opened for reading; -1 for anything else. A pipe is opened
// without waiting for a writer (with none, it reads as empty).
int OpenForReading(const QString& onDisk)
{
    if (onDisk.isEmpty())
        return -1;
    const int fd = ::open(QFile::encodeName(onDisk).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    struct stat status {};
    if (fd < 0 || ::fstat(fd, &status) != 0 || !(S_ISREG(status.st_mode) || S_ISFIFO(status.st_mode))
        || ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
        if (fd >= 0)
            ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

namespace TextFile {
namespace {

// Parts are at least this large whatever size the file reports: a file of unknown size (shown
// as 0 by /proc, /sys, some FUSE files, pipes) is read as fast as any other.
constexpr qsizetype SmallestPart = qsizetype(64) << 10;

// A file read in one part when it is small; in parts of PartSize (and at least 64 KB) when its
// size is unknown.
qsizetype PartSizeFor(qint64 total, qsizetype partSize)
{
    if (total <= 0)
        return std::max(partSize, SmallestPart);
    return qsizetype(std::min<qint64>(partSize, std::max<qint64>(total, std::min(partSize, SmallestPart))));
}

// Fills Part from Device, as far as the file goes; returns the bytes read.
qsizetype ReadPart(QIODevice& device, QByteArray& part, const QString& fileName)
{
    qsizetype filled = 0;
    while (filled < part.size()) {
        const qint64 count = device.read(part.data() + filled, part.size() - filled);
        if (count < 0)
            throw EFOpenError(fileName);
        if (count == 0)
            break;
        filled += count;
    }
    return filled;
}

// Turns the text so far, decoded as UTF-8, into what 8-bit text would have given. A surrogate
// pair that the buffer keeps in two blocks is converted whole.
void TurnToEightBit(TTextBuffer& text)
{
    TTextBuffer converted;
    QString carried;
    text.ForEachBlock([&](QStringView block) {
        QString piece = carried + block.toString();
        carried.clear();
        if (!piece.isEmpty() && piece.back().isHighSurrogate()) {
            carried = piece.back();
            piece.chop(1);
        }
        converted.Append(Utf8TextAsEightBit(piece));
    });
    converted.Append(Utf8TextAsEightBit(carried));
    text = std::move(converted);
}

// Reads the text in one pass, as UTF-8 as long as it is valid UTF-8; from the first part that
// is not, the text so far is converted to what 8-bit would have given and the rest is read as
// 8-bit. So every byte is read once, as a pipe requires, and progress only moves forward.
std::optional<TTextFormat> ReadText(QIODevice& device, const QString& fileName, TTextBuffer& buffer,
                                    const TProgress& progress, qsizetype partSize)
{
    const qint64 total = device.size();
    TTextBuffer fresh;
    TTextDecoder decoder(TTextEncoding::Utf8, fileName);
    const TTextDecoder::TSink append = [&fresh](QStringView text) { fresh.Append(text); };
    QByteArray part(PartSizeFor(total, partSize), Qt::Uninitialized);
    qint64 done = 0;
    for (;;) {
        const qsizetype count = ReadPart(device, part, fileName);
        if (count == 0) {
            if (!decoder.Finish()) {
                TurnToEightBit(fresh);
                decoder.SwitchToEightBit({}, append);
            }
            break;
        }
        const QByteArrayView read(part.constData(), count);
        if (!decoder.Decode(read, append)) {
            TurnToEightBit(fresh);
            decoder.SwitchToEightBit(read, append);
        }
        done += count;
        if (progress && !progress(done, total))
            return std::nullopt;
    }
    buffer = std::move(fresh);
    return TTextFormat{decoder.Encoding(), decoder.LineEnds()};
}

// Copies the run of ASCII characters other than "\n" that C starts with to Out, eight at a time,
// and returns how many it copied: fewer than eight of them may be left over at the end. Out has
// room for eight bytes more than are copied.
qsizetype CopyPlainAscii(const char16_t* c, const char16_t* end, char* out)
{
    qsizetype copied = 0;
#if defined(__SSE2__)
    const __m128i beyondAscii = _mm_set1_epi16(short(0xFF80));
    const __m128i lineBreak = _mm_set1_epi16(short(u'\n'));
    for (; end - c - copied >= 8; copied += 8) {
        const __m128i chars = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + copied));
        const __m128i ascii = _mm_cmpeq_epi16(_mm_and_si128(chars, beyondAscii), _mm_setzero_si128());
        const int stops = (~_mm_movemask_epi8(ascii) | _mm_movemask_epi8(_mm_cmpeq_epi16(chars, lineBreak))) & 0xFFFF;
        // All eight go out; those from the first that needs more than a byte are written over.
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + copied), _mm_packus_epi16(chars, chars));
        if (stops != 0)
            return copied + std::countr_zero(unsigned(stops)) / 2;
    }
#else
    Q_UNUSED(c);
    Q_UNUSED(end);
    Q_UNUSED(out);
#endif
    return copied;
}

// Appends the bytes of one line break.
char* AppendLineEnd(char* out, TLineEnd lineEnd)
{
    if (lineEnd != TLineEnd::Lf)
        *out++ = '\r';
    if (lineEnd != TLineEnd::Cr)
        *out++ = '\n';
    return out;
}

// Appends Piece as UTF-8, each line break as LineEnd; Out has room for three bytes a character.
// A surrogate without its partner, which no decoded file holds, becomes U+FFFD.
char* AppendUtf8(QStringView piece, char* out, TLineEnd lineEnd)
{
    const char16_t* c = piece.utf16();
    const char16_t* const end = c + piece.size();
    while (c < end) {
        const qsizetype plain = CopyPlainAscii(c, end, out);
        c += plain;
        out += plain;
        if (c == end)
            break;
        const char16_t u = *c++;
        if (u == u'\n') {
            out = AppendLineEnd(out, lineEnd);
        } else if (u < 0x80) {
            *out++ = char(u);
        } else if (u < 0x800) {
            *out++ = char(0xC0 | (u >> 6));
            *out++ = char(0x80 | (u & 0x3F));
        } else if (QChar::isHighSurrogate(u) && c < end && QChar::isLowSurrogate(*c)) {
            const char32_t code = QChar::surrogateToUcs4(u, *c++);
            *out++ = char(0xF0 | (code >> 18));
            *out++ = char(0x80 | ((code >> 12) & 0x3F));
            *out++ = char(0x80 | ((code >> 6) & 0x3F));
            *out++ = char(0x80 | (code & 0x3F));
        } else {
            const char16_t whole = QChar::isSurrogate(u) ? char16_t(0xFFFD) : u;
            *out++ = char(0xE0 | (whole >> 12));
            *out++ = char(0x80 | ((whole >> 6) & 0x3F));
            *out++ = char(0x80 | (whole & 0x3F));
        }
    }
    return out;
}

// Appends Piece byte for byte, each line break as LineEnd. Raises EEncodingError for a
// character beyond the 8-bit set; *Line counts the lines passed.
char* AppendEightBit(QStringView piece, char* out, TLineEnd lineEnd, const QString& fileName, qsizetype* line)
{
    for (const QChar character : piece) {
        if (character.unicode() > 0xFF)
            throw EEncodingError(fileName, character, *line);
        if (character == QLatin1Char('\n')) {
            out = AppendLineEnd(out, lineEnd);
            ++*line;
        } else {
            *out++ = char(character.unicode());
        }
    }
    return out;
}

// Encodes text handed over in pieces of any size, handing the bytes to Sink in runs of about a
// megabyte, so that the many small blocks of a text cost few writes. A surrogate pair cut
// between two pieces is encoded as the one character it is.
class TEncoder {
public:
    using TSink = std::function<void(const char* data, qsizetype size)>;

    TEncoder(TTextEncoding encoding, TLineEnd lineEnd, const QString& fileName, TSink sink)
        : encoding_(encoding), lineEnd_(lineEnd), fileName_(fileName), sink_(std::move(sink)),
          run_(RunBytes + PieceChars * 3, Qt::Uninitialized)
    {
    }

    void Feed(QStringView text)
    {
        if (text.isEmpty())
            return;
        if (highSurrogate_) {
            const QChar pair[2] = {QChar(highSurrogate_), text.front()};
            const bool paired = text.front().isLowSurrogate();
            highSurrogate_ = 0;
            EncodePiece(QStringView(pair, paired ? 2 : 1));
            text = text.sliced(paired ? 1 : 0);
        }
        if (!text.isEmpty() && text.back().isHighSurrogate()) {
            highSurrogate_ = text.back().unicode();
            text.chop(1);
        }
        for (qsizetype start = 0; start < text.size();) {
            qsizetype size = std::min(PieceChars, text.size() - start);
            if (start + size < text.size() && text[start + size - 1].isHighSurrogate())
                --size;
            EncodePiece(text.sliced(start, size));
            start += size;
        }
    }

    void Finish()
    {
        if (highSurrogate_) {
            const QChar alone(highSurrogate_);
            highSurrogate_ = 0;
            EncodePiece(QStringView(&alone, 1));
        }
        HandOnRun();
    }

private:
    static constexpr qsizetype PieceChars = 1 << 16;
    static constexpr qsizetype RunBytes = 1 << 20;

    void EncodePiece(QStringView piece)
    {
        char* const run = run_.data();
        char* const end = encoding_ == TTextEncoding::Utf8
            ? AppendUtf8(piece, run + filled_, lineEnd_)
            : AppendEightBit(piece, run + filled_, lineEnd_, fileName_, &line_);
        filled_ = end - run;
        if (filled_ >= RunBytes)
            HandOnRun();
    }

    void HandOnRun()
    {
        if (filled_ > 0)
            sink_(run_.constData(), filled_);
        filled_ = 0;
    }

    TTextEncoding encoding_;
    TLineEnd lineEnd_;
    QString fileName_;
    TSink sink_;
    QByteArray run_;
    qsizetype filled_ = 0; // the bytes of the run encoded so far
    qsizetype line_ = 1;
    char16_t highSurrogate_ = 0; // the last character fed, when it starts a pair
};

} // namespace

TDecodedText Decode(const QByteArray& contents, const QString& fileName, qsizetype partSize)
{
    QBuffer device;
    device.setData(contents);
    device.open(QIODevice::ReadOnly);
    TTextBuffer buffer;
    TDecodedText decoded;
    const TTextFormat format = *ReadText(device, fileName, buffer, {}, partSize);
    decoded.Encoding = format.Encoding;
    decoded.LineEnds = format.LineEnds;
    decoded.Text = buffer.ToString();
    return decoded;
}

QByteArray Encode(const QString& text, TTextEncoding encoding, TLineEnd lineEnd, const QString& fileName)
{
    QByteArray encoded;
    TEncoder encoder(encoding, lineEnd, fileName, [&encoded](const char* data, qsizetype size) { encoded.append(data, size); });
    encoder.Feed(text);
    encoder.Finish();
    return encoded;
}

std::optional<TTextFormat> Load(const QString& fileName, TTextBuffer& buffer, const TProgress& progress,
                                qsizetype partSize)
{
    QFile file;
    const int fd = OpenForReading(FileSystem::FindOnDisk(fileName));
    if (fd < 0 || !file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        if (fd >= 0)
            ::close(fd);
        throw EFOpenError(fileName);
    }
    return ReadText(file, fileName, buffer, progress, partSize);
}

void WriteEncoded(FileSystem::TReplacement& file, const TTextBuffer& text, TTextEncoding encoding, TLineEnd lineEnd,
                  const QString& fileName)
{
    TEncoder encoder(encoding, lineEnd, fileName, [&file](const char* data, qsizetype size) { file.Write(data, size); });
    text.ForEachBlock([&encoder](QStringView block) { encoder.Feed(block); });
    encoder.Finish();
}

} // namespace TextFile
