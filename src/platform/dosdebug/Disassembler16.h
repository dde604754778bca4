#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>

// One instruction of 16-bit code: where it starts (a linear address), its length and its text
// in Intel syntax.
struct TDecodedInstruction {
    uint32_t Address = 0;
    int Length = 0;
    QString Text;
};

// Decodes 16-bit real-mode code read at Linear into at most Count instructions, Offset being
// Linear's offset in its code segment (jump targets are offsets in it). Bytes that make no
// instruction are shown as "db".
QList<TDecodedInstruction> Disassemble16(const QByteArray& code, uint32_t linear, uint16_t offset, int count);
