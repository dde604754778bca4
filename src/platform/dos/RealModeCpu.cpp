#include "RealModeCpu.h"

#include <unicorn/unicorn.h>

#include <algorithm>
#include <array>
#include <stdexcept>

namespace {

// The registers in the order of TDosRegisters' fields.
constexpr std::array<int, 14> RegisterIds{UC_X86_REG_AX, UC_X86_REG_BX, UC_X86_REG_CX, UC_X86_REG_DX,
                                          UC_X86_REG_SI, UC_X86_REG_DI, UC_X86_REG_BP, UC_X86_REG_SP,
                                          UC_X86_REG_CS, UC_X86_REG_DS, UC_X86_REG_ES, UC_X86_REG_SS,
                                          UC_X86_REG_IP, UC_X86_REG_FLAGS};

// Every register a real-mode program can change, the code segment before the instruction pointer.
constexpr std::array<int, 27> ProgramStateIds{
    UC_X86_REG_EAX, UC_X86_REG_EBX, UC_X86_REG_ECX, UC_X86_REG_EDX, UC_X86_REG_ESI, UC_X86_REG_EDI,
    UC_X86_REG_EBP, UC_X86_REG_ESP, UC_X86_REG_FS,  UC_X86_REG_GS,  UC_X86_REG_ES,  UC_X86_REG_DS,
    UC_X86_REG_SS,  UC_X86_REG_CS,  UC_X86_REG_EFLAGS, UC_X86_REG_EIP, UC_X86_REG_FP0, UC_X86_REG_FP1,
    UC_X86_REG_FP2, UC_X86_REG_FP3, UC_X86_REG_FP4, UC_X86_REG_FP5, UC_X86_REG_FP6, UC_X86_REG_FP7,
    UC_X86_REG_FPSW, UC_X86_REG_FPCW, UC_X86_REG_FPTAG};

// The faults that count toward a double fault: the divide error, and 0Ah to 0Dh (segment and
// protection faults).
bool CountsTowardDoubleFault(uint32_t vector)
{
    return vector == 0x00 || (vector >= 0x0A && vector <= 0x0D);
}

std::array<uint16_t*, 14> Fields(TDosRegisters& r)
{
    return {&r.AX, &r.BX, &r.CX, &r.DX, &r.SI, &r.DI, &r.BP, &r.SP, &r.CS, &r.DS, &r.ES, &r.SS, &r.IP, &r.Flags};
}

} // namespace

TRealModeCpu::TRealModeCpu()
    : memory_(static_cast<uint8_t*>(std::aligned_alloc(4096, RealModeMemorySize)))
{
    std::fill_n(memory_.get(), RealModeMemorySize, uint8_t(0));
    if (uc_open(UC_ARCH_X86, UC_MODE_16, &engine_) != UC_ERR_OK
        || uc_mem_map_ptr(engine_, 0, RealModeMemorySize, UC_PROT_ALL, memory_.get()) != UC_ERR_OK)
        throw std::runtime_error("The CPU emulator cannot start a real-mode processor.");
    if (uc_context_alloc(engine_, &start_) != UC_ERR_OK || uc_context_save(engine_, start_) != UC_ERR_OK)
        throw std::runtime_error("The CPU emulator cannot keep a processor's state.");
}

TRealModeCpu::~TRealModeCpu()
{
    uc_context_free(start_);
    uc_close(engine_);
}

// The library has no way to clear the fault in flight alone: the processor is put back as it
// started, then given the program's registers again. The state put back also holds where the
// emulator returns to on a fault; writing the instruction pointer makes it leave its loop and set
// that anew before it runs on.
void TRealModeCpu::Delivered(uint32_t vector)
{
    if (!CountsTowardDoubleFault(vector))
        return;
    std::array<std::array<uint8_t, 16>, ProgramStateIds.size()> values{};
    for (size_t i = 0; i < values.size(); ++i)
        uc_reg_read(engine_, ProgramStateIds[i], values[i].data());
    uc_context_restore(engine_, start_);
    for (size_t i = 0; i < values.size(); ++i)
        uc_reg_write(engine_, ProgramStateIds[i], values[i].data());
}

TDosRegisters TRealModeCpu::Registers() const
{
    TDosRegisters registers;
    const auto fields = Fields(registers);
    for (size_t i = 0; i < fields.size(); ++i) {
        uint64_t value = 0;
        uc_reg_read(engine_, RegisterIds[i], &value);
        *fields[i] = uint16_t(value);
    }
    return registers;
}

void TRealModeCpu::SetRegisters(const TDosRegisters& registers)
{
    TDosRegisters wanted = registers, current = Registers();
    const auto fields = Fields(wanted), currentFields = Fields(current);
    // Only the registers that change: a write of IP, even of its own value, makes the emulator
    // start again there. The code segment goes before IP, which takes the new segment's base.
    for (size_t i = 0; i < fields.size(); ++i) {
        uint64_t value = *fields[i];
        if (*fields[i] != *currentFields[i])
            uc_reg_write(engine_, RegisterIds[i], &value);
    }
}

uint16_t TRealModeCpu::Ip() const
{
    uint64_t value = 0;
    uc_reg_read(engine_, UC_X86_REG_IP, &value);
    return uint16_t(value);
}

void TRealModeCpu::ForceIp(uint16_t ip)
{
    uint64_t value = ip;
    uc_reg_write(engine_, UC_X86_REG_EIP, &value);
}

QByteArray TRealModeCpu::Read(uint32_t linear, uint32_t size) const
{
    QByteArray bytes(qsizetype(size), '\0');
    if (linear < RealModeMemorySize)
        uc_mem_read(engine_, linear, bytes.data(), std::min(size, RealModeMemorySize - linear));
    return bytes;
}

uint8_t TRealModeCpu::Byte(uint32_t linear) const
{
    return uint8_t(Read(linear, 1)[0]);
}

uint16_t TRealModeCpu::Word(uint32_t linear) const
{
    const QByteArray bytes = Read(linear, 2);
    return uint8_t(bytes[0]) | (uint8_t(bytes[1]) << 8);
}

void TRealModeCpu::Write(uint32_t linear, const QByteArray& bytes)
{
    if (linear >= RealModeMemorySize || bytes.isEmpty())
        return;
    const uint32_t size = std::min(uint32_t(bytes.size()), RealModeMemorySize - linear);
    if (BeforeWrite)
        BeforeWrite(linear, size);
    uc_mem_write(engine_, linear, bytes.constData(), size);
}

void TRealModeCpu::WriteByte(uint32_t linear, uint8_t value)
{
    Write(linear, QByteArray(1, char(value)));
}

void TRealModeCpu::WriteWord(uint32_t linear, uint16_t value)
{
    Write(linear, WordBytes(value));
}

void TRealModeCpu::Fill(uint32_t linear, const QByteArray& bytes)
{
    uc_mem_write(engine_, linear, bytes.constData(), std::min(uint32_t(bytes.size()), RealModeMemorySize - linear));
}
