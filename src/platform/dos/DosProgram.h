#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>

// A DOS program as its file holds it: a .COM is one image loaded at offset 100h of its segment;
// an MZ .EXE is a load module with the segment words the loader relocates, its stack and entry
// point relative to the load segment, and how much memory it needs and wants beyond its image.
struct TDosProgramFile {
    bool Exe = false;
    QByteArray Image;
    QList<uint32_t> Relocations; // offsets in Image of the words that get the load segment added
    uint16_t MinimumExtra = 0;   // paragraphs
    uint16_t MaximumExtra = 0xFFFF;
    uint16_t Ss = 0, Sp = 0, Cs = 0, Ip = 0;
    QString Failure; // why the file is no DOS program, or empty
};

// Reads a DOS program: an MZ .EXE by its header, anything else as a .COM (at most 65,280 bytes).
TDosProgramFile ReadDosProgram(const QByteArray& file);

// The 128 bytes at 80h of the program segment prefix: the length, the tail as DOS's command line
// holds it (a blank before the arguments) and its closing CR; a tail longer than 126 bytes is cut.
QByteArray CommandTail(const QStringList& arguments);

// The environment block DOS gives a program: its variables, then after them the program's own
// full DOS name.
QByteArray EnvironmentBlock(const QString& programDosName);

// The first 80h bytes of the program segment prefix at Segment of a program whose memory ends below
// MemoryEnd: INT 20h at 0, the parent's address for INT 22h, the handle table of the five
// standard handles, the environment's segment and the INT 21h call at 50h.
QByteArray ProgramSegmentPrefix(uint16_t segment, uint16_t memoryEnd, uint16_t environmentSegment);
