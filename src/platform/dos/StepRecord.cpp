/*
 * Keeps the undo record in three deques: one entry per step, one per noted write, and the old
 * bytes of all writes end to end in the order noted. A step owns the last Writes entries noted
 * after it began, so undoing pops from the back and forgetting drops from the front.
 */
#include "StepRecord.h"

TStepRecord::TStepRecord(size_t budget)
    : budget_(budget)
{
}

size_t TStepRecord::Size() const
{
    return steps_.size() * sizeof(TStep) + writes_.size() * sizeof(TWrite) + bytes_.size();
}

void TStepRecord::BeginStep(const TDosRegisters& before, uint32_t keyboardPosition)
{
    steps_.push_back({before, keyboardPosition, 0});
    // Keeps at least the step just begun, even when it alone is over the budget.
    while (steps_.size() > 1 && Size() > budget_)
        ForgetOldest();
}

void TStepRecord::NoteWrite(const TRealModeCpu& cpu, uint32_t linear, uint32_t size)
{
    // Writes noted before the first step belong to no step and are not kept.
    if (steps_.empty())
        return;
    const QByteArray old = cpu.Read(linear, size);
    bytes_.insert(bytes_.end(), old.begin(), old.end());
    writes_.push_back({linear, uint32_t(old.size())});
    ++steps_.back().Writes;
}

bool TStepRecord::Undo(TRealModeCpu& cpu, TDosRegisters& registers, uint32_t& keyboardPosition)
{
    if (steps_.empty())
        return false;
    const TStep step = steps_.back();
    steps_.pop_back();
    // Writes are undone newest first, so when a step wrote one place twice, the oldest bytes land
    // last.
    for (uint32_t i = 0; i < step.Writes; ++i) {
        const TWrite write = writes_.back();
        writes_.pop_back();
        QByteArray old(qsizetype(write.Size), '\0');
        std::copy(bytes_.end() - write.Size, bytes_.end(), old.begin());
        bytes_.erase(bytes_.end() - write.Size, bytes_.end());
        cpu.Fill(write.Linear, old);
    }
    registers = step.Registers;
    keyboardPosition = step.KeyboardPosition;
    return true;
}

void TStepRecord::ForgetOldest()
{
    const TStep step = steps_.front();
    steps_.pop_front();
    for (uint32_t i = 0; i < step.Writes; ++i) {
        // The oldest step's writes are the first entries, and their bytes lead the byte deque.
        bytes_.erase(bytes_.begin(), bytes_.begin() + writes_.front().Size);
        writes_.pop_front();
    }
}

void TStepRecord::MergeLast()
{
    const uint32_t writes = steps_.back().Writes;
    steps_.pop_back();
    if (!steps_.empty()) {
        steps_.back().Writes += writes;
        return;
    }
    // With no step before it, the writes belong to nothing and are dropped with their bytes.
    for (uint32_t i = 0; i < writes; ++i) {
        bytes_.erase(bytes_.end() - writes_.back().Size, bytes_.end());
        writes_.pop_back();
    }
}

void TStepRecord::Clear()
{
    steps_.clear();
    writes_.clear();
    bytes_.clear();
}
