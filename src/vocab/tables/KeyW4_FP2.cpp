// KeyW4_FP2: clause words by a four-byte key (FoxPro 2).
// Key of 4 bytes; entries ascending by key bytes, 7 of them.
// Stored marks: '|' abbreviation point or (leading) version alternatives,
// '^' the space of a two-word keyword, leading '!' never trimmed, leading
// '*' never cased.
#include "vocab/keyword_source.h"

namespace kavex {
namespace {

// clang-format off
constexpr KeywordSourceEntry kEntries[] = {
    {{0x06, 0x15, 0xE1, 0xD1}, "MOD"},
    {{0x11, 0x28, 0xDE, 0xD1}, "TAB"},
    {{0x47, 0x21, 0xD0, 0xD0}, "OF"},
    {{0x51, 0xCE, 0xD0, 0xD0}, "OF"},
    {{0x73, 0xD3, 0x22, 0xD9}, "STRUCTURE"},
    {{0x7B, 0x06, 0xD0, 0xC9}, "ACTIVATE"},
    {{0x7B, 0xC9, 0xD0, 0xC9}, "ACTIVATE"},
};
// clang-format on

}  // namespace

std::span<const KeywordSourceEntry> KeywordSourceKeyW4_FP2() {
  return kEntries;
}

}  // namespace kavex
