#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>

// What a stopped program looks like, as plain data the CPU window and the editor show.

struct TRegisterValue {
    QString Name;
    quint64 Value = 0;
    bool Changed = false; // by the last step
    quint64 Before = 0;   // the value at the stop before; Value when it did not change
};

struct TStackFrame {
    int Level = 0;
    quint64 Address = 0;
    QString Function;
    QString File; // full path; empty without line information
    int Line = 0;
};

// Bytes read at an address: the memory pane's region, the stack's words.
struct TMemoryRegion {
    QString Expression; // what the user typed: msg, rsp, 0x402000
    int Length = 0;
    quint64 Address = 0;
    QByteArray Bytes;
    QList<bool> Changed; // one a byte: changed by the last step
    QString Error;       // why the region could not be read
    QString Segment;     // in a 16-bit program, the segment register its addresses are shown by
};

struct TInstruction {
    quint64 Address = 0;
    QString Text;    // Intel syntax
    QString File;    // the source line the instruction belongs to, when known
    int Line = 0;
};

// How the instruction that faulted used the memory it could not reach.
enum class TMemoryAccess { Unknown, Read, Write };

struct TStopState {
    QString Reason;        // breakpoint-hit, end-stepping-range, signal-received ...
    QString SignalName;    // SIGSEGV
    QString SignalMeaning; // Segmentation fault
    // The address a memory fault could not reach, when the fault tells it, and how it was used.
    std::optional<quint64> FaultAddress;
    TMemoryAccess FaultAccess = TMemoryAccess::Unknown;
    int Width = 8;         // bytes in a general register: 4 or 8
    quint64 Pc = 0;
    QString File;
    int Line = 0;
    QList<TRegisterValue> Registers;
    QList<TStackFrame> Frames;
    int Depth = 0; // frames on the stack, as far as gdb can tell
    // Words of the stack that are return addresses: the address, and where it returns into.
    QHash<quint64, QString> ReturnsInto;
    TMemoryRegion Stack;
    QList<TMemoryRegion> Memory;
    QList<TInstruction> Code;

    // The flags register: EFLAGS, or FLAGS in a 16-bit program.
    const TRegisterValue* Flags() const
    {
        const TRegisterValue* flags = Register(u"eflags");
        return flags ? flags : Register(u"flags");
    }

    const TRegisterValue* Register(QStringView name) const
    {
        for (const TRegisterValue& r : Registers) {
            if (r.Name.compare(name, Qt::CaseInsensitive) == 0)
                return &r;
        }
        return nullptr;
    }
};
