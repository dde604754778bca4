#pragma once

#include "DebugState.h"
#include "MiRecord.h"

#include <QStringList>

// Pure readers from gdb's answers to the stopped state's plain data.
namespace StopStateReader {

// The general, instruction pointer, flags and segment registers of a program of this width.
QStringList RegistersShown(int width);
// The width of the program stopped in this frame ("arch" of a stop record).
int WidthOfArch(const QString& arch);
quint64 Number(const QString& text); // 0x-prefixed hex or decimal; 0 when neither

// register-values=[{number,value}] with the numbers' names.
QList<TRegisterValue> Registers(const TMiValue& values, const QList<QString>& namesByNumber);
QList<TStackFrame> Frames(const TMiValue& stack);
// lines=[{pc,line}] of a source file's line table: whether a source line begins at Pc (its
// first row is there, not a later row of the same line).
bool StartsLine(const TMiValue& lines, quint64 pc);
// memory=[{begin,contents}] into Region (its expression and length kept).
void Memory(const TMiValue& memory, TMemoryRegion& region);
// asm_insns of mode 5 (source lines with their instructions) or of plain instructions.
QList<TInstruction> Code(const TMiValue& instructions);

// Marks what differs from the previous stop.
void MarkChanges(QList<TRegisterValue>& now, const QList<TRegisterValue>& before);
void MarkChanges(TMemoryRegion& now, const TMemoryRegion& before);

} // namespace StopStateReader
