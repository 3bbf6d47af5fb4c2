// SysVarVFP7: system variables of the Visual FoxPro compilers after 6.0, extending SysVarVFP.
// Consulted only for generation 0x60 and only when SysVarVFP misses.
// Key of 1 byte; entries ascending by key bytes, unique. Each comment
// names the compiler the corpus shows writing the code (the earliest such
// compiler there, which need not be the one that introduced it) and how
// many distinct source lines show the word.
#include "vocab/later_keywords.h"

namespace kavex {
namespace {

// clang-format off
constexpr KeywordSourceEntry kEntries[] = {
    {{0x4D}, "_FOXCODE"},  // 9.0, 2 lines
};
// clang-format on

}  // namespace

std::span<const KeywordSourceEntry> LaterKeywordsSysVarVFP() {
  return kEntries;
}

}  // namespace kavex
