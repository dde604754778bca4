#include "GdbStateReader.h"

#include "GdbChannel.h"
#include "MemoryFault.h"
#include "ReturnAddresses.h"
#include "StopStateReader.h"

#include <QFile>
#include <cstring>

using namespace StopStateReader;

namespace {

// The listing shows the current instruction with some before and after it.
constexpr quint64 CodeBytesAfter = 160;
constexpr quint64 CodeBytesBefore = 256;

bool ListingCovers(const QList<TInstruction>& code, quint64 pc)
{
    for (qsizetype i = 0; i < code.size(); ++i) {
        if (code[i].Address == pc)
            return code.size() - i > TGdbStateReader::CodeAhead;
    }
    return false;
}

QByteArray Hex(quint64 value)
{
    return "0x" + QByteArray::number(value, 16);
}

} // namespace

TGdbStateReader::TGdbStateReader(QObject* parent, TGdbChannel* channel) : QObject(parent), channel_(channel) {}

void TGdbStateReader::Read(const TStopState& next, const TStopState& before, const QList<TMemoryRegion>& watches,
                           qint64 programPid, std::function<void(const TStopState&)> done)
{
    ++reading_;
    next_ = next;
    before_ = before;
    done_ = std::move(done);
    next_.ReturnsInto.clear();
    waiting_ = 1; // held until every part is asked for
    if (registerNames_.isEmpty()) {
        Ask("-data-list-register-names", [this](const TMiValue& results) {
            for (const TMiValue& name : results[u"register-names"].Values())
                registerNames_.append(name.Text);
            ReadRegisters();
        });
    } else {
        ReadRegisters();
    }
    Ask("-stack-list-frames 0 31", [this](const TMiValue& results) { next_.Frames = Frames(results[u"stack"]); });
    Ask("-stack-info-depth 100000", [this](const TMiValue& results) {
        next_.Depth = int(Number(results[u"depth"].Text));
    });
    ReadStack(programPid);
    ReadCode();
    ReadFault();
    next_.Memory = watches;
    for (qsizetype i = 0; i < watches.size(); ++i)
        ReadWatch(i);
    Finish();
}

// One question; an error leaves that part as it was.
void TGdbStateReader::Ask(const QByteArray& command, std::function<void(const TMiValue&)> read)
{
    AskAnyway(command, [read = std::move(read)](const TMiRecord& answer) {
        if (answer.Class != u"error")
            read(answer.Results);
    });
}

// A question whose answer is read whatever it is; further questions asked while reading it
// are waited for too.
void TGdbStateReader::AskAnyway(const QByteArray& command, std::function<void(const TMiRecord&)> read)
{
    ++waiting_;
    channel_->Send(command, [this, read = std::move(read), reading = reading_](const TMiRecord& answer) {
        if (reading != reading_)
            return; // an answer to a reading that a newer one replaced
        read(answer);
        Finish();
    });
}

void TGdbStateReader::ReadRegisters()
{
    QByteArray command = "-data-list-register-values --skip-unavailable x";
    for (const QString& name : RegistersShown(next_.Width)) {
        const qsizetype number = registerNames_.indexOf(name);
        if (number >= 0)
            command += ' ' + QByteArray::number(number);
    }
    Ask(command, [this](const TMiValue& results) {
        next_.Registers = Registers(results[u"register-values"], registerNames_);
        MarkChanges(next_.Registers, before_.Registers);
    });
}

// The words from the stack pointer up; those that point just after a call in the program's
// code are return addresses, found without the frame information assembly code seldom has.
void TGdbStateReader::ReadStack(qint64 programPid)
{
    next_.Stack.Expression = QStringLiteral("$sp");
    next_.Stack.Length = StackWords * next_.Width;
    QFile maps(QStringLiteral("/proc/%1/maps").arg(programPid));
    const QList<ReturnAddresses::TRange> code = maps.open(QIODevice::ReadOnly)
        ? ReturnAddresses::ExecutableRanges(maps.readAll()) : QList<ReturnAddresses::TRange>();
    Ask("-data-read-memory-bytes $sp " + QByteArray::number(next_.Stack.Length), [this, code](const TMiValue& results) {
        Memory(results[u"memory"], next_.Stack);
        MarkChanges(next_.Stack, before_.Stack);
        for (qsizetype at = 0; at + next_.Width <= next_.Stack.Bytes.size(); at += next_.Width) {
            quint64 word = 0;
            memcpy(&word, next_.Stack.Bytes.constData() + at, size_t(next_.Width));
            if (ReturnAddresses::IsInside(code, word) && !next_.ReturnsInto.contains(word))
                FindReturnAddress(word);
        }
    });
}

void TGdbStateReader::FindReturnAddress(quint64 address)
{
    next_.ReturnsInto.insert(address, QString()); // asked once, however often it is on the stack
    const int before = ReturnAddresses::BytesBefore;
    Ask("-data-read-memory-bytes " + Hex(address - before) + ' ' + QByteArray::number(before),
        [this, address](const TMiValue& results) {
            TMemoryRegion code;
            Memory(results[u"memory"], code);
            if (!ReturnAddresses::EndsWithCall(code.Bytes)) {
                next_.ReturnsInto.remove(address);
                return;
            }
            Ask("-data-disassemble -s " + Hex(address) + " -e " + Hex(address + 1) + " -- 0",
                [this, address](const TMiValue& found) {
                    const TMiValue& instruction = found[u"asm_insns"].Values().value(0);
                    const QString function = instruction[u"func-name"].Text;
                    const QString offset = instruction[u"offset"].Text;
                    next_.ReturnsInto[address] = function.isEmpty() ? QStringLiteral("0x%1").arg(address, 0, 16)
                        : offset.isEmpty() || offset == u"0" ? function : function + u'+' + offset;
                });
        });
}

// The listing runs from the start of the function holding the instruction pointer (from the
// one before it when few instructions lie between) to well after it; it is kept while the
// instruction pointer stays inside it.
void TGdbStateReader::ReadCode()
{
    if (ListingCovers(next_.Code, next_.Pc))
        return;
    next_.Code.clear();
    const quint64 pc = next_.Pc;
    AskAnyway("-data-disassemble -a " + Hex(pc) + " -- 0", [this, pc](const TMiRecord& answer) {
        const QList<TMiValue> function = answer.Results[u"asm_insns"].Values();
        if (function.isEmpty()) {
            ReadCodeFrom(pc, pc + CodeBytesAfter);
            return;
        }
        const quint64 start = Number(function.first()[u"address"].Text);
        const quint64 end = std::max(Number(function.last()[u"address"].Text) + 16, pc + CodeBytesAfter);
        if (pc - start >= CodeBytesBefore / 4) {
            ReadCodeFrom(start, end);
            return;
        }
        AskAnyway("-data-disassemble -a " + Hex(start - 1) + " -- 0", [this, pc, start, end](const TMiRecord& before) {
            const QList<TMiValue> previous = before.Results[u"asm_insns"].Values();
            const quint64 earlier = previous.isEmpty() ? start : Number(previous.first()[u"address"].Text);
            ReadCodeFrom(pc - earlier <= CodeBytesBefore ? earlier : start, end);
        });
    });
}

void TGdbStateReader::ReadCodeFrom(quint64 start, quint64 end)
{
    Ask("-data-disassemble -s " + Hex(start) + " -e " + Hex(end) + " -- 5",
        [this](const TMiValue& results) { next_.Code = Code(results[u"asm_insns"]); });
}

// A region the user watches; when it cannot be read, the region says why.
void TGdbStateReader::ReadWatch(qsizetype i)
{
    const TMemoryRegion& watch = next_.Memory[i];
    AskAnyway("-data-read-memory-bytes " + QuoteMiString(watch.Expression) + ' ' + QByteArray::number(watch.Length),
              [this, i](const TMiRecord& answer) {
                  TMemoryRegion& region = next_.Memory[i];
                  if (answer.Class == u"error") {
                      region.Bytes.clear();
                      region.Error = answer.Results[u"msg"].Text;
                      return;
                  }
                  Memory(answer.Results[u"memory"], region);
                  if (i < before_.Memory.size())
                      MarkChanges(region, before_.Memory[i]);
              });
}

// A memory fault's address, where the fault tells it.
void TGdbStateReader::ReadFault()
{
    next_.FaultAddress.reset();
    if (!MemoryFault::IsMemoryFault(next_.SignalName))
        return;
    Ask("-data-evaluate-expression $_siginfo.si_code", [this](const TMiValue& code) {
        if (!MemoryFault::TellsAddress(code[u"value"].Text.toInt()))
            return;
        Ask("-data-evaluate-expression $_siginfo._sifields._sigfault.si_addr", [this](const TMiValue& address) {
            next_.FaultAddress = MemoryFault::AddressOf(address[u"value"].Text);
        });
    });
}

void TGdbStateReader::Finish()
{
    if (--waiting_ > 0)
        return;
    next_.FaultAccess = next_.FaultAddress ? MemoryFault::AccessAt(next_) : TMemoryAccess::Unknown;
    // Where gdb cannot unwind (code without frame information), the return addresses found on
    // the stack stand for the frames above the current one.
    if (next_.Frames.size() == 1) {
        int level = 1;
        for (qsizetype at = 0; at + next_.Width <= next_.Stack.Bytes.size(); at += next_.Width) {
            quint64 word = 0;
            memcpy(&word, next_.Stack.Bytes.constData() + at, size_t(next_.Width));
            if (const QString into = next_.ReturnsInto.value(word); !into.isEmpty())
                next_.Frames.append({level++, word, into, QString(), 0});
        }
    }
    if (done_)
        done_(next_);
}
