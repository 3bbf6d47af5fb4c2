// The keyword tables as the project keeps them: one constant array per
// table (tables/<name>.cpp), each entry its key bytes and the stored word
// with its marks. The keyword block is built from these by
// BuildKeywordBlock, at build time for the embedded copy.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "vocab/keywords.h"

namespace kavex {

struct KeywordSourceEntry {
  std::array<std::uint8_t, kMaxKeyWidth> key;  // bytes past the table's key width are 0
  const char* word;
};

std::span<const KeywordSourceEntry> KeywordSourceKeyWordS();
std::span<const KeywordSourceEntry> KeywordSourceKeyWrdFB();
std::span<const KeywordSourceEntry> KeywordSourceKeyWrdFP1();
std::span<const KeywordSourceEntry> KeywordSourceSetArgFP1();
std::span<const KeywordSourceEntry> KeywordSourceSysVarFP1();
std::span<const KeywordSourceEntry> KeywordSourceSysFunFP1();
std::span<const KeywordSourceEntry> KeywordSourceSetArgFP2();
std::span<const KeywordSourceEntry> KeywordSourceSysOptFP2_0A();
std::span<const KeywordSourceEntry> KeywordSourceSysOptFP2_0B();
std::span<const KeywordSourceEntry> KeywordSourceSysVarFP2_0A();
std::span<const KeywordSourceEntry> KeywordSourceSysVarFP2_0B();
std::span<const KeywordSourceEntry> KeywordSourceSysFunFP2_();
std::span<const KeywordSourceEntry> KeywordSourceSysFunSQL();
std::span<const KeywordSourceEntry> KeywordSourceKeyW1_FP2();
std::span<const KeywordSourceEntry> KeywordSourceKeyW2_FP2();
std::span<const KeywordSourceEntry> KeywordSourceKeyW3_FP2();
std::span<const KeywordSourceEntry> KeywordSourceKeyW4_FP2();
std::span<const KeywordSourceEntry> KeywordSourceSetArgVFP();
std::span<const KeywordSourceEntry> KeywordSourceSysVarVFP();
std::span<const KeywordSourceEntry> KeywordSourceSysOptVFP_30();
std::span<const KeywordSourceEntry> KeywordSourceSysOptVFP_50();
std::span<const KeywordSourceEntry> KeywordSourceSysFunVFP();
std::span<const KeywordSourceEntry> KeywordSourceSysFunVFP_();
std::span<const KeywordSourceEntry> KeywordSourceKeyW1_VFP();
std::span<const KeywordSourceEntry> KeywordSourceKeyW2_VFP();
std::span<const KeywordSourceEntry> KeywordSourceKeyW3_VFP();
std::span<const KeywordSourceEntry> KeywordSourceKeyW4_VFP();

// The source entries of one table, in the order the block stores them.
std::span<const KeywordSourceEntry> KeywordSource(KeywordTable table);

// The keyword block of the 27 source tables in block order: word list
// ("#" first, then every distinct stored word in order of first use), the
// table records, the closing '*' and 8 zero bytes.
std::vector<std::uint8_t> BuildKeywordBlock();

}  // namespace kavex
