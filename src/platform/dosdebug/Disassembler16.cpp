/*
 * Decodes 16-bit code with one capstone handle shared by every call, taking one instruction at a
 * time from the bytes. A byte that starts no instruction becomes a one-byte entry, so decoding
 * always moves on and ends at Count entries or the end of the bytes.
 */
#include "Disassembler16.h"

#include <capstone/capstone.h>

namespace {

// A capstone handle for 16-bit x86 in Intel syntax, opened once.
csh Engine()
{
    static const csh engine = [] {
        csh handle = 0;
        cs_open(CS_ARCH_X86, CS_MODE_16, &handle);
        return handle;
    }();
    return engine;
}

} // namespace

QList<TDecodedInstruction> Disassemble16(const QByteArray& code, uint32_t linear, uint16_t offset, int count)
{
    QList<TDecodedInstruction> decoded;
    cs_insn* instruction = cs_malloc(Engine());
    const auto* bytes = reinterpret_cast<const uint8_t*>(code.constData());
    size_t size = size_t(code.size());
    // capstone is given the segment offset, so jump targets print as offsets, while at carries the
    // linear address.
    uint64_t address = offset;
    const uint8_t* next = bytes;
    while (decoded.size() < count && size > 0) {
        const uint32_t at = linear + uint32_t(next - bytes);
        // cs_disasm_iter moves next, size and address past the instruction it decodes.
        if (cs_disasm_iter(Engine(), &next, &size, &address, instruction)) {
            const QString operands = QString::fromLatin1(instruction->op_str);
            decoded.append({at, int(instruction->size),
                            QString::fromLatin1(instruction->mnemonic) + (operands.isEmpty() ? QString() : u' ' + operands)});
        } else {
            // Skipping the byte by hand keeps next, size and address in step, as a decoded
            // instruction would.
            decoded.append({at, 1, QStringLiteral("db 0x%1").arg(*next, 2, 16, QLatin1Char('0'))});
            ++next;
            --size;
            ++address;
        }
    }
    cs_free(instruction, 1);
    return decoded;
}
