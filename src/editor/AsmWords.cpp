#include "AsmWords.h"

#include <algorithm>
#include <array>

namespace {

// The longest name in the lists is well below this; a longer word is no x86 word.
constexpr qsizetype LongestWord = 32;

// Word in ASCII lower case in Buffer, or an empty view when it holds anything else.
std::string_view Lowered(QStringView Word, std::array<char, LongestWord>& Buffer)
{
    if (Word.isEmpty() || Word.size() > LongestWord)
        return {};
    for (qsizetype i = 0; i < Word.size(); ++i) {
        const char16_t c = Word[i].unicode();
        if (c >= 0x80)
            return {};
        Buffer[i] = (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : char(c);
    }
    return {Buffer.data(), std::size_t(Word.size())};
}

}

const TAsmWord* AsmWords::Find(std::span<const TAsmWord> List, QStringView Word)
{
    std::array<char, LongestWord> buffer;
    const std::string_view name = Lowered(Word, buffer);
    if (name.empty())
        return nullptr;
    const auto found = std::lower_bound(List.begin(), List.end(), name,
        [](const TAsmWord& word, std::string_view key) { return word.Name < key; });
    return found != List.end() && found->Name == name ? &*found : nullptr;
}

TAsmWordKind AsmWords::KindOf(QStringView Word)
{
    if (Find(AsmWordTable::RegisterList, Word))
        return TAsmWordKind::Register;
    if (Find(AsmWordTable::MnemonicList, Word))
        return TAsmWordKind::Mnemonic;
    if (Find(AsmWordTable::DirectiveList, Word))
        return TAsmWordKind::Directive;
    return TAsmWordKind::None;
}
