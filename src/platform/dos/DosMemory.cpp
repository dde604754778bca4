#include "DosMemory.h"

namespace {

constexpr uint16_t ArenaDamaged = 7, NotEnoughMemory = 8, InvalidBlock = 9;

struct TArena {
    uint16_t Header = 0; // the segment of the header; the block starts one paragraph later
    char Kind = 'Z';
    uint16_t Owner = 0;
    uint16_t Size = 0;
    uint32_t End() const { return uint32_t(Header) + Size + 1; } // the paragraph after the block
    uint16_t Next() const { return uint16_t(End()); }
};

TArena ReadArena(const TRealModeCpu& cpu, uint16_t header)
{
    const uint32_t at = Linear(header, 0);
    return {header, char(cpu.Byte(at)), cpu.Word(at + 1), cpu.Word(at + 3)};
}

void WriteArena(TRealModeCpu& cpu, const TArena& arena)
{
    const uint32_t at = Linear(arena.Header, 0);
    cpu.WriteByte(at, uint8_t(arena.Kind));
    cpu.WriteWord(at + 1, arena.Owner);
    cpu.WriteWord(at + 3, arena.Size);
}

// A header as DOS writes them: its mark, and a block that ends within the first megabyte, before
// its follower's header when it has one. A sound chain goes upwards, so a walk of it ends.
bool Valid(const TArena& arena)
{
    return (arena.Kind == 'M' && arena.End() < 0x10000) || (arena.Kind == 'Z' && arena.End() <= 0x10000);
}

// The walk of the chain from the first header: Visit is called for each block until it returns
// true or the last block is passed; the DOS error for a chain that a program has overwritten (7).
template <typename TVisit>
uint16_t WalkChain(TRealModeCpu& cpu, TVisit visit)
{
    for (TArena arena = ReadArena(cpu, DosLayout::FirstBlock);; arena = ReadArena(cpu, arena.Next())) {
        if (!Valid(arena))
            return ArenaDamaged;
        if (visit(arena) || arena.Kind == 'Z')
            return 0;
    }
}

// Joins the free blocks that follow a block into it.
void JoinFreeFollowers(TRealModeCpu& cpu, TArena& arena)
{
    while (arena.Kind == 'M') {
        const TArena next = ReadArena(cpu, arena.Next());
        if (!Valid(next) || next.Owner != 0)
            break;
        arena.Size += next.Size + 1;
        arena.Kind = next.Kind;
    }
    WriteArena(cpu, arena);
}

// Cuts a block to Paragraphs, the rest becoming a free block after it.
void Split(TRealModeCpu& cpu, TArena& arena, uint16_t paragraphs)
{
    if (arena.Size > paragraphs) {
        const TArena rest{uint16_t(arena.Header + paragraphs + 1), arena.Kind, 0, uint16_t(arena.Size - paragraphs - 1)};
        WriteArena(cpu, rest);
        arena.Kind = 'M';
        arena.Size = paragraphs;
    }
    WriteArena(cpu, arena);
}

// The header of the block at Segment: 0 when the chain holds one there, else the DOS error (7 for
// a damaged chain, 9 for no such block).
uint16_t FindBlock(TRealModeCpu& cpu, uint16_t segment, TArena& found)
{
    bool there = false;
    const uint16_t error = WalkChain(cpu, [&](const TArena& arena) {
        there = arena.Header + 1 == segment;
        if (there)
            found = arena;
        return there;
    });
    return error != 0 ? error : there ? 0 : InvalidBlock;
}

} // namespace

void DosMemory::Initialize(TRealModeCpu& cpu)
{
    WriteArena(cpu, {DosLayout::FirstBlock, 'Z', 0, uint16_t(DosLayout::MemoryEnd - DosLayout::FirstBlock - 1)});
}

TDosMemoryResult DosMemory::Allocate(TRealModeCpu& cpu, uint16_t paragraphs, uint16_t owner)
{
    TDosMemoryResult result{0, NotEnoughMemory, 0};
    const uint16_t error = WalkChain(cpu, [&](TArena& arena) {
        if (arena.Owner != 0)
            return false;
        JoinFreeFollowers(cpu, arena);
        if (arena.Size < paragraphs) {
            result.Largest = std::max(result.Largest, arena.Size);
            return false;
        }
        arena.Owner = owner;
        Split(cpu, arena, paragraphs);
        result = {uint16_t(arena.Header + 1), 0, 0};
        return true;
    });
    return error != 0 ? TDosMemoryResult{0, error, 0} : result;
}

TDosMemoryResult DosMemory::Free(TRealModeCpu& cpu, uint16_t segment)
{
    TArena arena;
    if (const uint16_t error = FindBlock(cpu, segment, arena))
        return {0, error, 0};
    arena.Owner = 0;
    WriteArena(cpu, arena);
    return {};
}

TDosMemoryResult DosMemory::Resize(TRealModeCpu& cpu, uint16_t segment, uint16_t paragraphs)
{
    TArena arena;
    if (const uint16_t error = FindBlock(cpu, segment, arena))
        return {0, error, 0};
    JoinFreeFollowers(cpu, arena);
    if (arena.Size < paragraphs)
        return {0, NotEnoughMemory, arena.Size};
    Split(cpu, arena, paragraphs);
    return {segment, 0, 0};
}
