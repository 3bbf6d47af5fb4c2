// Keywords of the Visual FoxPro compilers after 6.0 (7.0, 8.0, 9.0).
//
// Those compilers write the same module layout as 6.0, with the same header
// byte 0x20 (VersionCode 0x60), but they added commands, clauses, SET
// arguments, system variables and functions that the 6.0 tables lack. The
// words learnt for them are kept here, apart from the 27 tables of the
// keyword block (whose entries, counts and layout stay as the block format
// fixes them): one constant array per table it extends, entries sorted by
// their key bytes and unique. The Vocabulary consults an array only when
// the lookup in its table missed and the current generation is 0x60, so a
// code the 6.0 tables know keeps its word, and 3.0 and 5.0 modules never see
// these words.
//
// Functions with the prefix byte 0x1A (a second two-byte function page the
// later compilers use beside 0xEA) have no table in the block at all; their
// words are kept here too, keyed by the second byte.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "vocab/keyword_source.h"
#include "vocab/keywords.h"

namespace kavex {

// First and last code of the 0x1A function page (0x1A00 + second byte).
inline constexpr std::uint16_t kPrefix1AFunctions = 0x1A00;
inline constexpr std::uint16_t kPrefix1AFunctionsEnd = 0x1AFF;

std::span<const KeywordSourceEntry> LaterKeywordsKeyWordS();
std::span<const KeywordSourceEntry> LaterKeywordsSetArgVFP();
std::span<const KeywordSourceEntry> LaterKeywordsSysVarVFP();
std::span<const KeywordSourceEntry> LaterKeywordsSysFunVFP_();
std::span<const KeywordSourceEntry> LaterKeywordsKeyW2_VFP();
std::span<const KeywordSourceEntry> LaterFunctions1A();

// The later-compiler array that extends `table`; empty for the tables no
// later compiler extends.
std::span<const KeywordSourceEntry> LaterKeywords(KeywordTable table);

// Binary search of a later-compiler array by the first key.size() key bytes
// of each entry. The word lives in static storage and is zero-terminated.
std::optional<std::string_view> FindLaterKeyword(std::span<const KeywordSourceEntry> entries,
                                                 std::span<const std::uint8_t> key);

}  // namespace kavex
