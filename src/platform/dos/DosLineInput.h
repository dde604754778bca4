#pragma once

#include "DosKeyboard.h"
#include "RealModeCpu.h"

#include <QByteArray>
#include <functional>
#include <optional>

// DOS's keyboard line, as INT 21h AH=0Ah and a read of the console take it: each key is echoed as
// it comes, Backspace takes the last character back off the screen, and a full line takes no
// more characters (it beeps) but Backspace and Enter. The line and how far it has got are kept
// in the machine's memory, so that a wait for the next key and a step back leave them as they were.
class TDosLineInput {
public:
    TDosLineInput(TRealModeCpu& cpu, TDosKeyboard& keyboard, std::function<void(const QByteArray&)> echo);

    // Takes the keys typed so far into the line of at most Longest characters: the line, without
    // its CR, once Enter has come.
    std::optional<QByteArray> Type(int longest);
    // The next bytes, at most Count, of a line read from the console, CR and LF at its end: a
    // line of up to 127 characters is typed first, then handed out over as many reads as it takes.
    std::optional<QByteArray> Read(uint16_t count);

private:
    enum TState : uint8_t { Idle, Typing, Typed };
    uint8_t Variable(uint16_t offset) const;
    void SetVariable(uint16_t offset, uint8_t value);
    QByteArray Line(int from, int size) const;

    TRealModeCpu& cpu_;
    TDosKeyboard& keyboard_;
    std::function<void(const QByteArray&)> echo_;
};
