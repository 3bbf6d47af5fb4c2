// SysFunSQL: SQL functions 0xEAF6 to 0xEAFE, keyed by the second byte (FoxPro 2 and Visual FoxPro).
// Key of 1 byte; entries ascending by key bytes, 9 of them.
// Stored marks: '|' abbreviation point or (leading) version alternatives,
// '^' the space of a two-word keyword, leading '!' never trimmed, leading
// '*' never cased.
#include "vocab/keyword_source.h"

namespace kavex {
namespace {

// clang-format off
constexpr KeywordSourceEntry kEntries[] = {
    {{0xF6}, "ANY"},
    {{0xF7}, "ALL"},
    {{0xF8}, "IN"},
    {{0xF9}, "EXISTS"},
    {{0xFA}, "SUM"},
    {{0xFB}, "AVG"},
    {{0xFC}, "COUNT"},
    {{0xFD}, "MIN"},
    {{0xFE}, "MAX"},
};
// clang-format on

}  // namespace

std::span<const KeywordSourceEntry> KeywordSourceSysFunSQL() {
  return kEntries;
}

}  // namespace kavex
