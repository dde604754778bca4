#pragma once

#include "RealModeCpu.h"

#include <deque>

// The record of a program's steps, for going back: before each step, its registers and the
// position of the keyboard, and before each write to memory during it, the bytes written over.
// When the record outgrows its budget, its oldest steps are forgotten.
class TStepRecord {
public:
    explicit TStepRecord(size_t budget = size_t(256) << 20);

    void BeginStep(const TDosRegisters& before, uint32_t keyboardPosition);
    // Keeps the bytes at Linear that a write of Size bytes is about to replace.
    void NoteWrite(const TRealModeCpu& cpu, uint32_t linear, uint32_t size);
    // Puts the memory back as it was before the last step and gives its registers and keyboard
    // position; false when there is no step.
    bool Undo(TRealModeCpu& cpu, TDosRegisters& registers, uint32_t& keyboardPosition);
    void Clear();
    // The registers the last step began with.
    const TDosRegisters& Last() const { return steps_.back().Registers; }
    // Forgets the last step as a step: its writes count to the step before.
    void MergeLast();

    size_t Steps() const { return steps_.size(); }
    // What the record holds, in bytes.
    size_t Size() const;

private:
    struct TStep {
        TDosRegisters Registers;
        uint32_t KeyboardPosition = 0;
        uint32_t Writes = 0;
    };
    struct TWrite {
        uint32_t Linear = 0;
        uint32_t Size = 0;
    };
    void ForgetOldest();

    size_t budget_;
    std::deque<TStep> steps_;
    std::deque<TWrite> writes_;
    std::deque<char> bytes_;
};
