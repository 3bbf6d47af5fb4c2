// KeyWordS_VFP7: command words by command code of the Visual FoxPro compilers after 6.0, extending
// KeyWordS. Consulted only for generation 0x60 and only when KeyWordS misses. Key of 1 byte;
// entries ascending by key bytes, unique. Each comment names the compiler the corpus shows writing
// the code (the earliest such compiler there, which need not be the one that introduced it) and how
// many distinct source lines show the word. A word one line alone shows ("1 line, exact") is kept
// only when the compiled line comes back as that source line token for token, the unknown code read
// as the word (a constant expression the compiler folded into its value aside), and no other line
// contradicts it.
#include "vocab/later_keywords.h"

namespace kavex {
namespace {

// clang-format off
constexpr KeywordSourceEntry kEntries[] = {
    {{0xBA}, "TRY"},  // 9.0, 114 lines
    {{0xBB}, "CATCH"},  // 9.0, 198 lines
    {{0xBC}, "FINALLY"},  // 9.0, 143 lines
    {{0xBD}, "THROW"},  // 9.0, 171 lines
    {{0xBE}, "ENDTRY"},  // 9.0, 202 lines
};
// clang-format on

}  // namespace

std::span<const KeywordSourceEntry> LaterKeywordsKeyWordS() {
  return kEntries;
}

}  // namespace kavex
