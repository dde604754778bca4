#pragma once

#include "BiosServices.h"
#include "DosKeyboard.h"
#include "RealModeCpu.h"
#include "StepRecord.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class TDosServices;

// Why the machine stopped.
enum class TDosStopReason {
    None,          // not started yet
    Breakpoint,    // at a breakpoint's address, before its instruction
    Stepped,       // a step, step over or step back is done
    Break,         // Break() was called
    WaitingForKey, // the program waits for a key: feed one and go on
    Ended,         // the program ended; ReturnCode holds its return code
    Fault,         // divide error, invalid opcode, a jump to nowhere: Text names it; CS:IP is at it
    Unsupported,   // a service the machine does not have: Text names it; CS:IP is at its INT
    // After Ended, Fault and Unsupported the program goes no further and its files are closed, as
    // DOS closes them; only a step back leaves these stops (with the files still closed).
};

// A stop, as plain data.
struct TDosStop {
    TDosStopReason Reason = TDosStopReason::None;
    QString Text = {};
    int ReturnCode = -1;
    TDosRegisters Registers = {};
};

// A PC of the 8086 family running one DOS program, with DOS and the BIOS built in: the
// program's memory, interrupt vectors and screen are the machine's own memory, and its files are
// in the program's folder. It runs at the emulator's full speed between stops (breakpoints are
// hooks on their addresses only), steps one instruction or over a call or interrupt, and goes
// back step by step over what it recorded (every step is recorded; with SetRecording, the runs
// between stops too). Each call runs on the caller's thread until the machine stops.
class TDosMachine {
public:
    TDosMachine();
    ~TDosMachine();
    TDosMachine(const TDosMachine&) = delete;
    TDosMachine& operator=(const TDosMachine&) = delete;

    // Loads a .COM or MZ .EXE with its command-line arguments; returns why it cannot, or empty.
    QString Load(const QString& program, const QStringList& arguments);

    TDosStop Continue();
    TDosStop Step();
    TDosStop StepOver();
    // Runs (recorded) until Linear is reached with the stack pointer at StackPointer or above: the
    // return from a call or interrupt.
    TDosStop RunToReturn(uint32_t linear, uint16_t stackPointer);
    // Goes back one step; false when nothing more is recorded.
    bool StepBack();
    // Stops the run or step under way, or the next one to begin if none is: the Break stays
    // asked for until a run stops for it. May be called from any thread.
    void Break();
    // Forgets a Break that came after the run it was meant for had stopped.
    void ClearBreak() { breakRequested_ = false; }

    void SetBreakpoint(uint32_t linear);
    void RemoveBreakpoint(uint32_t linear);
    QList<uint32_t> Breakpoints() const;
    void SetRecording(bool recording) { recording_ = recording; }
    // Forgets the steps recorded: after a run that was not recorded they lead nowhere.
    void ClearRecord() { record_.Clear(); }

    TDosRegisters Registers() const;
    void SetRegisters(const TDosRegisters& registers);
    QByteArray ReadMemory(uint32_t linear, uint32_t size) const;
    // The whole memory, for reading while the machine runs on another thread (the screen).
    const uint8_t* Memory() const { return cpu_->Memory(); }
    void WriteMemory(uint32_t linear, const QByteArray& bytes);
    // Keys typed: characters as on a US keyboard, or BIOS key words.
    void FeedKeys(const QByteArray& text);
    void FeedKey(uint16_t key);
    // 03h (text at B800:0000) or 13h (320x200 at A000:0000, the palette at PaletteAddress).
    uint8_t VideoMode() const { return bios_.VideoMode(); }

    const TDosStop& LastStop() const { return stop_; }
    size_t RecordedSteps() const { return record_.Steps(); }
    size_t RecordSize() const { return record_.Size(); }

    // What the program writes to standard output, as it writes it.
    std::function<void(const QByteArray&)> Output;

private:
    friend struct TDosMachineHooks;

    void AddAddressHooks();
    void ForgetUnrunStep(uint32_t linear);
    TDosStop Run(bool record);
    // Starts the emulator at CS:IP for Timeout microseconds (0: no limit); its error code.
    int Emulate(uint64_t timeout);
    bool StopForOutside(uint32_t linear);
    TDosStop Finish(TDosStop stop);
    TDosStop OutOfHandler(const TDosStop& stop);
    void Interrupt(uint8_t vector);
    void OnHandler(uint32_t linear);
    void OnBreakpoint(uint32_t linear);
    void OnRecordedStep(uint32_t linear);
    // Stops the emulator, before the instruction at Linear when it is given.
    void RequestStop(TDosStopReason reason, const QString& text = {}, uint32_t linear = 0xFFFFFFFF);
    // The same, for the record's own hook: the step it stops before was not begun.
    void StopEmulator(TDosStopReason reason, const QString& text, uint32_t linear);
    void ReturnFromHandler(bool toTheInt);
    void SetStepHooks(bool on);
    qint64 Clock() const;
    bool TimerHandled() const;
    void CatchUpTicks();
    void DeliverTick();
    void AddCodeHook(size_t& hook, uint32_t linear);
    void RemoveCodeHook(size_t hook, uint32_t linear);
    bool InHandlers(const TDosRegisters& r) const;
    // Whether the program can go no further: not loaded, ended, or stopped by a fault or by a
    // service the machine does not have (as DOS would end it).
    bool Over() const;
    uint32_t Pc() const;

    std::unique_ptr<TRealModeCpu> cpu_;
    TDosKeyboard keyboard_;
    TBiosServices bios_;
    std::unique_ptr<TDosServices> dos_;
    TStepRecord record_;
    TDosStop stop_;
    TDosStop pending_;
    std::atomic<bool> breakRequested_{false};
    std::map<uint32_t, size_t> breakpoints_; // address -> its hook
    std::vector<size_t> addressHooks_;
    size_t stepHook_ = 0, writeHook_ = 0;
    bool recording_ = false;
    bool loaded_ = false;
    uint32_t skipBreakpointAt_ = 0xFFFFFFFF;
    // A step over or out: where it ends, and the stack pointer at or above which it counts.
    uint32_t returnAt_ = 0xFFFFFFFF;
    uint16_t returnStack_ = 0;
    qint64 clock_ = 0, nextTick_ = 0; // nanoseconds of running
    uint64_t interrupts_ = 0;         // interrupts taken
    uint64_t servicedInterrupt_ = ~uint64_t(0); // the interrupt the last service was done for
    uint32_t runStart_ = 0;
    uint32_t servicedAt_ = 0;
    bool stepping_ = false;
    int stepInstructions_ = 0;
    bool firstTrapOfRun_ = false;
    std::atomic<bool> sliceOver_{false};
    bool slicing_ = false;
    QElapsedTimer runTimer_;
    std::atomic<bool> everyInstructionHooked_{false};
};
