/*
 * Low-level pieces shared by the WinHelp readers: a bounded little-endian cursor over a span of
 * bytes, LZ77 expansion, code page 1252 text and the context-string hash. Each failure goes
 * through HelpFileDamaged or RunsPastEnd, and both throw EHelpFileError, so callers get an
 * exception instead of reading outside their span. WinHelpReader holds only a view, so the bytes
 * it reads must outlive it, and the views it returns point into those same bytes.
 */
#include "WinHelpBytes.h"

#include <array>
#include <utility>

void HelpFileDamaged(const QString& detail)
{
    // The detail goes inside the sentence: "x" gives "the file is damaged (x).".
    throw EHelpFileError(QStringLiteral("the file is damaged (%1).").arg(detail));
}

WinHelpReader::WinHelpReader(QByteArrayView bytes, QString part) : bytes_(bytes), part_(std::move(part)) {}

void WinHelpReader::RunsPastEnd() const
{
    HelpFileDamaged(QStringLiteral("%1 runs past its end").arg(part_));
}

void WinHelpReader::Skip(qsizetype count)
{
    // Comparing against the bytes left avoids overflow in position_ + count. When it throws,
    // position_ is left as it was.
    if (count < 0 || count > bytes_.size() - position_)
        RunsPastEnd();
    position_ += count;
}

QByteArrayView WinHelpReader::Bytes(qsizetype count)
{
    const qsizetype start = position_;
    Skip(count);
    return bytes_.sliced(start, count);
}

quint8 WinHelpReader::Byte()
{
    if (position_ >= bytes_.size())
        RunsPastEnd();
    return static_cast<quint8>(bytes_[position_++]);
}

quint16 WinHelpReader::Word()
{
    const QByteArrayView bytes = Bytes(2);
    // Little-endian: the bytes 0x34 0x12 give 0x1234.
    return static_cast<quint16>(static_cast<quint8>(bytes[0]) | static_cast<quint8>(bytes[1]) << 8);
}

quint32 WinHelpReader::Long()
{
    const QByteArrayView bytes = Bytes(4);
    quint32 value = 0;
    // Builds the value from the last byte down: the bytes 01 02 03 04 give 0x04030201.
    for (int i = 3; i >= 0; --i)
        value = value << 8 | static_cast<quint8>(bytes[i]);
    return value;
}

QByteArrayView WinHelpReader::Text()
{
    // A span with no NUL after the position counts as running past its end.
    const qsizetype end = bytes_.indexOf('\0', position_);
    if (end < 0)
        RunsPastEnd();
    const QByteArrayView text = Bytes(end - position_);
    Skip(1);
    return text;
}

bool WinHelpReader::NextIsWide()
{
    if (AtEnd())
        RunsPastEnd();
    // Looks at the low bit of the next byte without reading it.
    return (bytes_[position_] & 1) != 0;
}

quint16 WinHelpReader::PackedWord()
{
    // An even byte such as 0x0A gives 5. An odd first byte reads a word: the bytes 0x03 0x01 make
    // 0x0103, which halved is 129.
    return NextIsWide() ? Word() >> 1 : Byte() >> 1;
}

int WinHelpReader::PackedSignedWord()
{
    // The bias is half the range of each width: the single byte 0x82 halves to 0x41, and 0x41 -
    // 0x40 gives 1.
    const int bias = NextIsWide() ? 0x4000 : 0x40;
    return PackedWord() - bias;
}

quint32 WinHelpReader::PackedLong()
{
    return NextIsWide() ? Long() >> 1 : Word() >> 1;
}

QByteArray ExpandLz77(QByteArrayView packed, qsizetype limit)
{
    // A flag byte and eight references, 17 bytes, give at most 144 bytes: never nine times more.
    QByteArray out(std::min(limit, packed.size() * 9 + 18), Qt::Uninitialized);
    char* const data = out.data();
    qsizetype in = 0;
    qsizetype written = 0;
    // Stops when the input ends or when the output reaches its limit, whichever comes first.
    while (in < packed.size() && written < out.size()) {
        const quint8 flags = static_cast<quint8>(packed[in++]);
        for (int item = 0; item < 8 && in < packed.size() && written < out.size(); ++item) {
            if ((flags & (1 << item)) == 0) {
                data[written++] = packed[in++];
                continue;
            }
            if (in + 2 > packed.size())
                break; // a reference cut in half ends the data
            const quint16 code = static_cast<quint16>(static_cast<quint8>(packed[in]) | static_cast<quint8>(packed[in + 1]) << 8);
            in += 2;
            // Code 0x3005 gives distance 6 (the low 12 bits plus one) and length 6 (the top 4 bits
            // plus three).
            const qsizetype distance = (code & 0x0FFF) + 1;
            if (distance > written)
                HelpFileDamaged(QStringLiteral("packed text refers to bytes before its start"));
            // The copy goes byte by byte, so a reference may overlap what it writes: distance 1
            // with length 5 repeats the last byte five times.
            for (int length = (code >> 12) + 3; length > 0 && written < out.size(); --length, ++written)
                data[written] = data[written - distance];
        }
    }
    // Drops the unwritten tail of the buffer, which was sized for the worst case.
    out.truncate(written);
    return out;
}

namespace {

// What code page 1252 puts at 0x80 to 0x9F; its other bytes are the Latin-1 characters.
constexpr std::array<char16_t, 32> windowsHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The value a byte adds to a context hash: in the main the byte less 0x30, with the lower-case
// letters folded onto the upper-case ones and a few marks given small values.
constexpr qint8 HashValue(quint8 c)
{
    switch (c) {
    case 0x00: return 0;
    case '0': return 0x0A;
    case '!': case '[': case 0xB4: return 0x0B;
    case '.': case '\\': return 0x0C;
    case ']': case '_': return 0x0D;
    case '^': return 0x0E;
    default: break;
    }
    return static_cast<qint8>(c >= 0x60 && c < 0x80 ? c - 0x50 : c - 0x30);
}

} // namespace

QString WindowsText(QByteArrayView bytes)
{
    QString text(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const quint8 c = static_cast<quint8>(bytes[i]);
        // Bytes below 0x80, and from 0xA0 up, map to the character with the same code.
        text[i] = c >= 0x80 && c < 0xA0 ? QChar(windowsHighControls[c - 0x80]) : QChar(c);
    }
    return text;
}

quint32 ContextHash(const QString& context)
{
    quint32 hash = 0;
    for (const char c : context.toLatin1())
        hash = hash * 43 + static_cast<quint32>(static_cast<qint32>(HashValue(static_cast<quint8>(c))));
    return hash;
}
