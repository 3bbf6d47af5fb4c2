// SysFunVFP7_1A: functions with the two-byte codes 0x1A00-0x1AFF of the Visual FoxPro compilers
// after 6.0, keyed by the second byte. The keyword block has no table for this page; the Vocabulary
// consults this one for generation 0x60 only. Key of 1 byte; entries ascending by key bytes,
// unique. Each comment names the compiler the corpus shows writing the code (the earliest such
// compiler there, which need not be the one that introduced it) and how many distinct source lines
// show the word. A word one line alone shows ("1 line, exact") is kept only when the compiled line
// comes back as that source line token for token, the unknown code read as the word (a constant
// expression the compiler folded into its value aside), and no other line contradicts it.
#include "vocab/later_keywords.h"

namespace kavex {
namespace {

// clang-format off
constexpr KeywordSourceEntry kEntries[] = {
    {{0x01}, "CURSORTOXML"},  // 9.0, 1 line, exact
    {{0x02}, "XMLTOCURSOR"},  // 9.0, 1 line, exact
    {{0x04}, "BINDEVENT"},  // 9.0, 2 lines
    {{0x08}, "UNBINDEVENTS"},  // 9.0, 2 lines
    {{0x09}, "AEVENTS"},  // 9.0, 2 lines
    {{0x0A}, "ADDPROPERTY"},  // 9.0, 18 lines
    {{0x0C}, "EVL"},  // 9.0, 12 lines
    {{0x0E}, "ICASE"},  // 9.0, 16 lines
    {{0x0F}, "CAST"},  // 9.0, 17 lines
};
// clang-format on

}  // namespace

std::span<const KeywordSourceEntry> LaterFunctions1A() {
  return kEntries;
}

}  // namespace kavex
