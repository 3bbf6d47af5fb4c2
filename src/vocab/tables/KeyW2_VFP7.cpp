// KeyW2_VFP7: clause words by command code and clause code of the Visual FoxPro compilers after
// 6.0, extending KeyW2_VFP. Consulted only for generation 0x60 and only when KeyW2_VFP misses. Key
// of 2 bytes; entries ascending by key bytes, unique. Each comment names the compiler the corpus
// shows writing the code (the earliest such compiler there, which need not be the one that
// introduced it) and how many distinct source lines show the word. A word one line alone shows ("1
// line, exact") is kept only when the compiled line comes back as that source line token for token,
// the unknown code read as the word (a constant expression the compiler folded into its value
// aside), and no other line contradicts it.
#include "vocab/later_keywords.h"

namespace kavex {
namespace {

// clang-format off
constexpr KeywordSourceEntry kEntries[] = {
    {{0x4D, 0x60}, "TEXTMERGE"},  // 9.0, 14 lines
    {{0x4D, 0xC3}, "PRETEXT"},  // 9.0, 6 lines
    {{0x4D, 0xCE}, "NOSHOW"},  // 9.0, 15 lines
    {{0x6F, 0xD7}, "READWRITE"},  // 9.0, 2 lines
    {{0xA6, 0xC3}, "OF"},  // 9.0, 208 lines
    {{0xAE, 0xC3}, "OF"},  // 9.0, 121 lines
    {{0xBB, 0xD2}, "WHEN"},  // 9.0, 5 lines
};
// clang-format on

}  // namespace

std::span<const KeywordSourceEntry> LaterKeywordsKeyW2_VFP() {
  return kEntries;
}

}  // namespace kavex
