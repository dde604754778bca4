#pragma once

#include <QByteArray>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>

struct uc_struct;
struct uc_context;

// The registers of a 16-bit real-mode program, as plain data.
struct TDosRegisters {
    uint16_t AX = 0, BX = 0, CX = 0, DX = 0, SI = 0, DI = 0, BP = 0, SP = 0;
    uint16_t CS = 0, DS = 0, ES = 0, SS = 0, IP = 0, Flags = 0x0002;

    uint8_t AH() const { return AX >> 8; }
    uint8_t AL() const { return AX & 0xFF; }
    uint8_t BH() const { return BX >> 8; }
    uint8_t BL() const { return BX & 0xFF; }
    uint8_t CH() const { return CX >> 8; }
    uint8_t CL() const { return CX & 0xFF; }
    uint8_t DH() const { return DX >> 8; }
    uint8_t DL() const { return DX & 0xFF; }
    void SetAL(uint8_t value) { AX = (AX & 0xFF00) | value; }
    void SetAH(uint8_t value) { AX = (AX & 0x00FF) | (value << 8); }
    bool operator==(const TDosRegisters&) const = default;
};

// The flags of the FLAGS register.
namespace DosFlag {
constexpr uint16_t Carry = 0x0001, Zero = 0x0040, Sign = 0x0080, Trap = 0x0100, Interrupt = 0x0200,
                   Direction = 0x0400, Overflow = 0x0800;
}

// The address in the first megabyte (and the 64 KB above it) of Segment:Offset.
constexpr uint32_t Linear(uint16_t segment, uint16_t offset)
{
    return (uint32_t(segment) << 4) + offset;
}

// A word as memory holds it, low byte first.
inline QByteArray WordBytes(uint16_t value)
{
    const char bytes[2] = {char(value & 0xFF), char(value >> 8)};
    return QByteArray(bytes, 2);
}

// The memory that real mode reaches: 1 MB and the 64 KB past its end that FFFF:FFFF reaches.
constexpr uint32_t RealModeMemorySize = 0x110000;

// An 8086-family processor in real mode with its memory, on the CPU emulator library. Every write
// that the program or the machine's own services make can be watched (for the record of steps).
class TRealModeCpu {
public:
    TRealModeCpu();
    ~TRealModeCpu();
    TRealModeCpu(const TRealModeCpu&) = delete;
    TRealModeCpu& operator=(const TRealModeCpu&) = delete;

    TDosRegisters Registers() const;
    void SetRegisters(const TDosRegisters& registers);
    uint16_t Ip() const;
    // Sets IP even to the value it seems to have: a stop requested from a hook leaves the emulator's
    // instruction pointer holding the linear address unless it is set.
    void ForceIp(uint16_t ip);
    // Told of each interrupt or fault the emulator raises, which the machine delivers through the
    // vector table itself. The emulator counts a fault as in flight until it delivers one, which it
    // never does here: after a divide error the next fault would be a double fault and the one
    // after that would stop the processor for good.
    void Delivered(uint32_t vector);

    QByteArray Read(uint32_t linear, uint32_t size) const;
    uint8_t Byte(uint32_t linear) const;
    uint16_t Word(uint32_t linear) const;
    // Writes by the machine's services, seen by the watcher as the program's own are.
    void Write(uint32_t linear, const QByteArray& bytes);
    void WriteByte(uint32_t linear, uint8_t value);
    void WriteWord(uint32_t linear, uint16_t value);
    // Writes that no record keeps: loading a program, setting up the machine.
    void Fill(uint32_t linear, const QByteArray& bytes);

    // Told of every write before it is made: its address and size.
    std::function<void(uint32_t, uint32_t)> BeforeWrite;

    uc_struct* Engine() const { return engine_; }
    // The memory itself, for reading from another thread while the processor runs: what is read
    // may be caught in the middle of a change.
    const uint8_t* Memory() const { return memory_.get(); }

private:
    struct TFree {
        void operator()(uint8_t* memory) const { std::free(memory); }
    };
    std::unique_ptr<uint8_t, TFree> memory_;
    uc_struct* engine_ = nullptr;
    uc_context* start_ = nullptr; // the processor as it started, no fault in flight
};
