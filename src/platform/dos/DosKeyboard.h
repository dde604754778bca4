#pragma once

#include <QByteArray>
#include <cstdint>
#include <vector>

// The keys typed into a DOS machine, each a BIOS key word (scan code high, character low), in
// the order typed. Keys are never removed, only passed: the position of the next key is the
// whole of the keyboard's state, which a step back puts back.
class TDosKeyboard {
public:
    void Feed(uint16_t key) { keys_.push_back(key); }
    // Characters as typed on a US keyboard: LF and CR are Enter.
    void FeedText(const QByteArray& text);
    bool HasKey() const { return next_ < keys_.size(); }
    uint16_t Peek() const { return keys_[next_]; }
    uint16_t Take() { return keys_[next_++]; }
    uint32_t Position() const { return uint32_t(next_); }
    void SetPosition(uint32_t position) { next_ = std::min<size_t>(position, keys_.size()); }

private:
    std::vector<uint16_t> keys_;
    size_t next_ = 0;
};

// The BIOS key word of a character typed on a US keyboard.
uint16_t KeyOfCharacter(char character);
