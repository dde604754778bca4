#pragma once

#include <QStringView>

#include <span>
#include <string_view>

// One word of the x86 assembly languages: its name in lower case and its group (for a mnemonic
// its instruction set, for a register its kind, for a directive the assemblers that know it).
struct TAsmWord {
    std::string_view Name;
    std::string_view Group;
};

enum class TAsmWordKind { None, Mnemonic, Register, Directive };

// The words the program knows, made at build time from the lists in res/asm.
namespace AsmWordTable {
extern const std::span<const TAsmWord> MnemonicList;
extern const std::span<const TAsmWord> RegisterList;
extern const std::span<const TAsmWord> DirectiveList;
}

namespace AsmWords {
// The word of List named Word (without regard to letter case), or null.
const TAsmWord* Find(std::span<const TAsmWord> List, QStringView Word);
// What Word is; a register wins over a mnemonic or directive of the same name.
TAsmWordKind KindOf(QStringView Word);
}
