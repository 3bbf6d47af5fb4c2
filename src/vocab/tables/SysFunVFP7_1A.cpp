// SysFunVFP7_1A: functions with the two-byte codes 0x1A00-0x1AFF of the
// Visual FoxPro compilers after 6.0, keyed by the second byte. The keyword
// block has no table for this page; the Vocabulary consults this one for
// generation 0x60 only.
// Key of 1 byte; entries ascending by key bytes, unique. Each comment names
// the compiler the corpus shows writing the code (the earliest such compiler
// there, which need not be the one that introduced it) and how many distinct
// source lines show the word.
#include "vocab/later_keywords.h"

namespace kavex {
namespace {

// clang-format off
constexpr KeywordSourceEntry kEntries[] = {
    {{0x0C}, "EVL"},  // 9.0, 12 lines
};
// clang-format on

}  // namespace

std::span<const KeywordSourceEntry> LaterFunctions1A() {
  return kEntries;
}

}  // namespace kavex
