// SetArgVFP7: SET arguments of the Visual FoxPro compilers after 6.0, extending SetArgVFP.
// Consulted only for generation 0x60 and only when SetArgVFP misses. Key of 1 byte; entries
// ascending by key bytes, unique. Each comment names the compiler the corpus shows writing the code
// (the earliest such compiler there, which need not be the one that introduced it) and how many
// distinct source lines show the word. A word one line alone shows ("1 line, exact") is kept only
// when the compiled line comes back as that source line token for token, the unknown code read as
// the word (a constant expression the compiler folded into its value aside), and no other line
// contradicts it.
#include "vocab/later_keywords.h"

namespace kavex {
namespace {

// clang-format off
constexpr KeywordSourceEntry kEntries[] = {
    {{0x94}, "TABLEPROMPT"},  // 9.0, 5 lines
    {{0x95}, "VARCHARMAPPING"},  // 9.0, 1 line, exact
};
// clang-format on

}  // namespace

std::span<const KeywordSourceEntry> LaterKeywordsSetArgVFP() {
  return kEntries;
}

}  // namespace kavex
