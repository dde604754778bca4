/*
 * Turns a program file's bytes into a TDosProgramFile, and builds the other bytes a loader puts in
 * memory beside a program. ReadDosProgram looks for the MZ or ZM signature: with it, ReadExe
 * parses the header; without it, the whole file is taken as a .COM image. CommandTail,
 * EnvironmentBlock and ProgramSegmentPrefix each return the bytes of one region of a program's
 * memory. Words are little-endian and go through WordAt and PutWord.
 */
#include "DosProgram.h"

namespace {

uint16_t WordAt(const QByteArray& bytes, qsizetype offset)
{
    return uint8_t(bytes[offset]) | (uint8_t(bytes[offset + 1]) << 8);
}

void PutWord(QByteArray& bytes, qsizetype offset, uint16_t value)
{
    bytes[offset] = char(value & 0xFF);
    bytes[offset + 1] = char(value >> 8);
}

// The longest .COM: a segment less the prefix and the word DOS pushes.
constexpr qsizetype LongestCom = 0x10000 - 0x100 - 2;
constexpr qsizetype MzHeaderSize = 0x1C;

TDosProgramFile ReadExe(const QByteArray& file)
{
    TDosProgramFile program;
    program.Exe = true;
    const uint16_t lastPage = WordAt(file, 2), pages = WordAt(file, 4), relocations = WordAt(file, 6);
    const qsizetype headerSize = qsizetype(WordAt(file, 8)) * 16;
    const uint16_t relocationTable = WordAt(file, 0x18);
    // The header counts 512-byte pages, and the last page is full when its byte count is 0: pages
    // 3 with lastPage 40h gives 1536 - 448 = 1088 bytes.
    qsizetype fileSize = qsizetype(pages) * 512 - (lastPage ? 512 - lastPage : 0);
    // Every offset used below must lie inside the file, so any header that fails these checks is
    // rejected before it is read further.
    if (pages == 0 || headerSize < MzHeaderSize || fileSize > file.size() || headerSize > fileSize
        || relocationTable + qsizetype(relocations) * 4 > file.size()) {
        program.Failure = QStringLiteral("The program's header does not fit its file: it is not a DOS program "
                                         "or it is damaged.");
        return program;
    }
    // Only the header's part of the file becomes the image; any bytes past the computed size are
    // left out.
    program.Image = file.mid(headerSize, fileSize - headerSize);
    program.MinimumExtra = WordAt(file, 0x0A);
    program.MaximumExtra = WordAt(file, 0x0C);
    program.Ss = WordAt(file, 0x0E);
    program.Sp = WordAt(file, 0x10);
    program.Ip = WordAt(file, 0x14);
    program.Cs = WordAt(file, 0x16);
    for (uint16_t i = 0; i < relocations; ++i) {
        const qsizetype entry = relocationTable + qsizetype(i) * 4;
        // Each entry is an offset and then a segment relative to the image, so 0003:0010 points to
        // image offset 40h.
        const uint32_t offset = WordAt(file, entry) + uint32_t(WordAt(file, entry + 2)) * 16;
        // The patched word needs two bytes inside the image.
        if (offset + 2 > uint32_t(program.Image.size())) {
            program.Failure = QStringLiteral("The program's relocation %1 points past its image.").arg(i);
            return program;
        }
        program.Relocations.append(offset);
    }
    return program;
}

} // namespace

TDosProgramFile ReadDosProgram(const QByteArray& file)
{
    // A file shorter than the header is read as a .COM, so ReadExe can read every header word up
    // to 1Bh safely.
    if (file.size() >= MzHeaderSize && (file.startsWith("MZ") || file.startsWith("ZM")))
        return ReadExe(file);
    TDosProgramFile program;
    // An oversized .COM still gets its Image set; only Failure marks it.
    if (file.size() > LongestCom)
        program.Failure = QStringLiteral("The program is too large for a .COM file: %1 bytes, where DOS loads "
                                         "at most %2.")
                              .arg(file.size())
                              .arg(LongestCom);
    program.Image = file;
    return program;
}

QByteArray CommandTail(const QStringList& arguments)
{
    // Arguments "a" and "b" give " a b", so the tail is 04h, " a b", CR, and then zeros up to 128
    // bytes.
    QByteArray text = arguments.isEmpty() ? QByteArray() : ' ' + arguments.join(u' ').toLatin1();
    // 126 characters leave room for the length byte and the CR within 128 bytes.
    text.truncate(126);
    QByteArray tail = char(text.size()) + text + '\r';
    tail.resize(128, '\0');
    return tail;
}

QByteArray EnvironmentBlock(const QString& programDosName)
{
    // The variables are followed by an extra NUL that ends the list, then a word count of one
    // string, then the program's name with its own NUL.
    return QByteArray("COMSPEC=Z:\\COMMAND.COM", 24) + QByteArray("PATH=Z:\\", 9) + QByteArray(1, '\0')
        + QByteArray("\x01\x00", 2) + programDosName.toLatin1() + '\0';
}

QByteArray ProgramSegmentPrefix(uint16_t segment, uint16_t memoryEnd, uint16_t environmentSegment)
{
    QByteArray psp(0x80, '\0');
    // CD 20h at offset 0 is INT 20h.
    psp[0] = char(0xCD);
    psp[1] = 0x20;
    PutWord(psp, 2, memoryEnd);
    psp[0x32] = 20; // the handle table's size
    // This is the far pointer to the handle table, which is this prefix's own bytes at 18h.
    PutWord(psp, 0x34, 0x18);
    PutWord(psp, 0x36, segment);
    for (int handle = 0; handle < 20; ++handle)
        psp[0x18 + handle] = char(handle < 5 ? handle : 0xFF);
    PutWord(psp, 0x2C, environmentSegment);
    // CD 21h CB at 50h is INT 21h followed by RETF.
    psp[0x50] = char(0xCD);
    psp[0x51] = 0x21;
    psp[0x52] = char(0xCB);
    return psp;
}
