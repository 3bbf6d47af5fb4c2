// SysFunVFP7_: functions 0xEA00-0xEAF5 by the second byte of the Visual FoxPro compilers after 6.0,
// extending SysFunVFP_. Consulted only for generation 0x60 and only when SysFunVFP_ misses. Key of
// 1 byte; entries ascending by key bytes, unique. Each comment names the compiler the corpus shows
// writing the code (the earliest such compiler there, which need not be the one that introduced it)
// and how many distinct source lines show the word. A word one line alone shows ("1 line, exact")
// is kept only when the compiled line comes back as that source line token for token, the unknown
// code read as the word (a constant expression the compiler folded into its value aside), and no
// other line contradicts it.
#include "vocab/later_keywords.h"

namespace kavex {
namespace {

// clang-format off
constexpr KeywordSourceEntry kEntries[] = {
    {{0xE4}, "EXECSCRIPT"},  // 9.0, 2 lines
    {{0xE7}, "ATAGINFO"},  // 9.0, 1 line, exact
    {{0xE8}, "ASTACKINFO"},  // 9.0, 1 line, exact
    {{0xED}, "GETWORDCOUNT"},  // 9.0, 1 line, exact
    {{0xEE}, "GETWORDNUM"},  // 9.0, 48 lines
    {{0xF0}, "STREXTRACT"},  // 9.0, 117 lines
    {{0xF5}, "TEXTMERGE"},  // 9.0, 44 lines
};
// clang-format on

}  // namespace

std::span<const KeywordSourceEntry> LaterKeywordsSysFunVFP_() {
  return kEntries;
}

}  // namespace kavex
