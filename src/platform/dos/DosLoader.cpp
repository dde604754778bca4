/*
 * Prepares guest memory and loads a program into it. SetUpDosMemory points each interrupt vector
 * at a stub of its own in the BIOS segment, with the timer at its own handler, and initialises
 * BIOS and DOS memory. It must run before LoadDosImage, which allocates from the free memory that
 * leaves. LoadDosImage parses the image, places the environment and prefix in allocated blocks,
 * copies and relocates the image, and sets the start registers.
 */
#include "DosLoader.h"

#include "DosMemory.h"
#include "DosProgram.h"

namespace {

// The BIOS's timer handler: a NOP where the tick is counted, then INT 1Ch, end of interrupt, IRET.
const QByteArray TimerHandlerCode("\x90\xCD\x1C\x50\xB0\x20\xE6\x20\x58\xCF", 10);

} // namespace

void SetUpDosMemory(TRealModeCpu& cpu, TBiosServices& bios)
{
    QByteArray vectors;
    for (int vector = 0; vector < 256; ++vector) {
        // Each vector is an offset word followed by a segment word. Vector n's stub is at
        // HandlerStubs plus n.
        const uint16_t offset = vector == 0x08 ? DosLayout::TimerHandler : uint16_t(DosLayout::HandlerStubs + vector);
        vectors += WordBytes(offset) + WordBytes(DosLayout::Bios);
    }
    cpu.Fill(0, vectors);
    cpu.Fill(DosLayout::HandlerStubsStart, QByteArray(256, char(0xCF)));
    cpu.Fill(DosLayout::TimerHandlerStart, TimerHandlerCode);
    bios.Initialize();
    DosMemory::Initialize(cpu);
}

QString LoadDosImage(TRealModeCpu& cpu, TDosServices& dos, const QByteArray& bytes, const QString& dosName,
                     const QStringList& arguments)
{
    const TDosProgramFile program = ReadDosProgram(bytes);
    if (!program.Failure.isEmpty())
        return program.Failure;
    const QByteArray environment = EnvironmentBlock(dosName);
    // The size is rounded up to paragraphs, so 40 bytes take 3.
    const TDosMemoryResult environmentBlock = DosMemory::Allocate(cpu, uint16_t((environment.size() + 15) / 16), 0);
    // This request is used only for Largest, the size of the biggest free block.
    const TDosMemoryResult largest = DosMemory::Allocate(cpu, 0xFFFF, 0);
    // 10h paragraphs hold the 256-byte prefix. For example, a 1000-byte image needs 16 + 63 = 79.
    const uint32_t imageParagraphs = 0x10 + uint32_t(program.Image.size() + 15) / 16;
    // A .COM gets the largest block; an .EXE what its header asks for, as far as there is memory.
    const uint32_t needed = program.Exe ? imageParagraphs + program.MinimumExtra : imageParagraphs;
    const uint32_t wanted = program.Exe ? imageParagraphs + program.MaximumExtra : 0xFFFF;
    if (largest.Largest < needed)
        return QStringLiteral("The program needs more memory than DOS has: %1 paragraphs, where %2 are free.")
            .arg(needed)
            .arg(largest.Largest);
    const uint16_t psp = DosMemory::Allocate(cpu, uint16_t(std::min<uint32_t>(wanted, largest.Largest)), 0).Segment;
    // The block's size and owner are in the header paragraph just before it: the size at offset 3
    // and the owner at 1, which is set to the program for both blocks.
    const uint16_t size = cpu.Word(Linear(psp - 1, 3));
    cpu.Fill(Linear(psp - 1, 1), WordBytes(psp));
    cpu.Fill(Linear(environmentBlock.Segment - 1, 1), WordBytes(psp));
    cpu.Fill(Linear(environmentBlock.Segment, 0), environment);
    cpu.Fill(Linear(psp, 0), ProgramSegmentPrefix(psp, uint16_t(psp + size), environmentBlock.Segment) + CommandTail(arguments));
    dos.SetProgramSegment(psp);

    TDosRegisters r;
    r.DS = r.ES = psp;
    r.DX = psp;
    r.CX = 0x00FF;
    r.Flags = 0x0202;
    if (program.Exe) {
        const uint16_t loadSegment = psp + 0x10;
        QByteArray image = program.Image;
        for (uint32_t offset : program.Relocations) {
            // The load segment is added to each word, wrapping at 16 bits; a word of 0002h loaded
            // at 1234h becomes 1236h.
            const uint16_t word = uint16_t(uint8_t(image[offset]) | uint8_t(image[offset + 1]) << 8) + loadSegment;
            image[offset] = char(word & 0xFF);
            image[offset + 1] = char(word >> 8);
        }
        cpu.Fill(Linear(loadSegment, 0), image);
        r.CS = program.Cs + loadSegment;
        r.IP = program.Ip;
        r.SS = program.Ss + loadSegment;
        r.SP = program.Sp;
    } else {
        cpu.Fill(Linear(psp, 0x100), program.Image);
        r.CS = r.SS = psp;
        r.IP = 0x100;
        // The stack starts at the top of the block, but within 64K: 1000h paragraphs give FFFEh
        // and 800h give 7FFEh. The zero word pushed there sends a final RET to offset 0 of the
        // prefix.
        r.SP = uint16_t(std::min<uint32_t>(0xFFFE, uint32_t(size) * 16 - 2));
        cpu.Fill(Linear(psp, r.SP), QByteArray(2, '\0'));
    }
    r.SI = r.IP;
    r.DI = r.SP;
    cpu.SetRegisters(r);
    return {};
}
