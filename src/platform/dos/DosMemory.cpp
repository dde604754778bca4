#include "DosMemory.h"

namespace {

struct TArena {
    uint16_t Header = 0; // the segment of the header; the block starts one paragraph later
    char Kind = 'Z';
    uint16_t Owner = 0;
    uint16_t Size = 0;
    uint16_t Next() const { return Header + Size + 1; }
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

bool Valid(const TArena& arena)
{
    return arena.Kind == 'M' || arena.Kind == 'Z';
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

// The header of the block at Segment, when the chain holds one there.
bool FindBlock(TRealModeCpu& cpu, uint16_t segment, TArena& found)
{
    for (TArena arena = ReadArena(cpu, DosLayout::FirstBlock); Valid(arena); arena = ReadArena(cpu, arena.Next())) {
        if (arena.Header + 1 == segment) {
            found = arena;
            return true;
        }
        if (arena.Kind == 'Z')
            break;
    }
    return false;
}

} // namespace

void DosMemory::Initialize(TRealModeCpu& cpu)
{
    WriteArena(cpu, {DosLayout::FirstBlock, 'Z', 0, uint16_t(DosLayout::MemoryEnd - DosLayout::FirstBlock - 1)});
}

TDosMemoryResult DosMemory::Allocate(TRealModeCpu& cpu, uint16_t paragraphs, uint16_t owner)
{
    TDosMemoryResult result;
    for (TArena arena = ReadArena(cpu, DosLayout::FirstBlock);; arena = ReadArena(cpu, arena.Next())) {
        if (!Valid(arena))
            return {0, 7, 0};
        if (arena.Owner == 0) {
            JoinFreeFollowers(cpu, arena);
            if (arena.Size >= paragraphs) {
                arena.Owner = owner;
                Split(cpu, arena, paragraphs);
                return {uint16_t(arena.Header + 1), 0, 0};
            }
            result.Largest = std::max(result.Largest, arena.Size);
        }
        if (arena.Kind == 'Z')
            break;
    }
    result.Error = 8;
    return result;
}

TDosMemoryResult DosMemory::Free(TRealModeCpu& cpu, uint16_t segment)
{
    TArena arena;
    if (!FindBlock(cpu, segment, arena))
        return {0, 9, 0};
    arena.Owner = 0;
    WriteArena(cpu, arena);
    return {};
}

TDosMemoryResult DosMemory::Resize(TRealModeCpu& cpu, uint16_t segment, uint16_t paragraphs)
{
    TArena arena;
    if (!FindBlock(cpu, segment, arena))
        return {0, 9, 0};
    JoinFreeFollowers(cpu, arena);
    if (arena.Size < paragraphs)
        return {0, 8, arena.Size};
    Split(cpu, arena, paragraphs);
    return {segment, 0, 0};
}
