/*
 * Builds a console line from queued keys, with its buffer, length, read position and state all in
 * the DOS data area. Type collects keys until Enter; Read gets a line through Type, adds CR LF,
 * and hands it out in pieces. Because all of this state is guest memory, a call that returns
 * nullopt for lack of keys can be made again later and resumes where it stopped.
 */
#include "DosLineInput.h"

#include "DosMemory.h"

namespace {

constexpr int ConsoleLineLength = 127;

uint32_t DosVariable(uint16_t offset)
{
    return Linear(DosLayout::DosData, offset);
}

} // namespace

TDosLineInput::TDosLineInput(TRealModeCpu& cpu, TDosKeyboard& keyboard, std::function<void(const QByteArray&)> echo)
    : cpu_(cpu)
    , keyboard_(keyboard)
    , echo_(std::move(echo))
{
}

uint8_t TDosLineInput::Variable(uint16_t offset) const
{
    return cpu_.Byte(DosVariable(offset));
}

void TDosLineInput::SetVariable(uint16_t offset, uint8_t value)
{
    cpu_.WriteByte(DosVariable(offset), value);
}

QByteArray TDosLineInput::Line(int from, int size) const
{
    return cpu_.Read(DosVariable(uint16_t(DosLayout::LineBuffer + from)), uint32_t(size));
}

std::optional<QByteArray> TDosLineInput::Type(int longest)
{
    // A new line starts only if none is being typed, so a line that Read typed but has not
    // finished handing out is dropped.
    if (Variable(DosLayout::LineState) != Typing) {
        SetVariable(DosLayout::LineState, Typing);
        SetVariable(DosLayout::LineLength, 0);
    }
    while (keyboard_.HasKey()) {
        // Only the character byte is used; the scan code is dropped.
        const char character = char(keyboard_.Take() & 0xFF);
        const int length = Variable(DosLayout::LineLength);
        if (character == 0 || character == '\n')
            continue; // an extended key or Ctrl+Enter: nothing to the line
        if (character == '\r') {
            SetVariable(DosLayout::LineState, Idle);
            echo_("\r");
            return Line(0, length);
        }
        if (character == '\b') {
            if (length > 0) {
                SetVariable(DosLayout::LineLength, uint8_t(length - 1));
                echo_("\b \b");
            }
        } else if (length >= longest) {
            echo_("\a");
        } else {
            cpu_.WriteByte(DosVariable(uint16_t(DosLayout::LineBuffer + length)), uint8_t(character));
            SetVariable(DosLayout::LineLength, uint8_t(length + 1));
            echo_(QByteArray(1, character));
        }
    }
    return std::nullopt;
}

std::optional<QByteArray> TDosLineInput::Read(uint16_t count)
{
    if (count == 0)
        return QByteArray();
    if (Variable(DosLayout::LineState) != Typed) {
        const std::optional<QByteArray> line = Type(ConsoleLineLength);
        if (!line)
            return std::nullopt;
        echo_("\n");
        cpu_.Write(DosVariable(DosLayout::LineBuffer), *line + "\r\n");
        SetVariable(DosLayout::LineLength, uint8_t(line->size() + 2));
        SetVariable(DosLayout::LineRead, 0);
        SetVariable(DosLayout::LineState, Typed);
    }
    const int read = Variable(DosLayout::LineRead), length = Variable(DosLayout::LineLength);
    // Example: "AB" is stored as 4 bytes. A read of 3 gives "AB\r" and leaves the read position at
    // 3; the next read gives "\n" and sets the state back to Idle.
    const int taken = std::min<int>(count, length - read);
    SetVariable(DosLayout::LineRead, uint8_t(read + taken));
    if (read + taken == length)
        SetVariable(DosLayout::LineState, Idle);
    return Line(read, taken);
}
