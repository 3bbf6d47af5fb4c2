// Names, key widths and source arrays of the 27 keyword tables, in block
// order.
#include <cstddef>

#include "vocab/keyword_source.h"
#include "vocab/keywords.h"

namespace kavex {
namespace {

// Maps a KeywordTable value to its fixed description, one row per table. The three public
// accessors go through Info, which uses the enum value as the row index, so they share one
// constant array and keep no mutable state.
struct TableInfo {
  const char* name;
  int keyWidth;
  std::span<const KeywordSourceEntry> (*source)();
};

// Rows must stand in the enumerators' order, since nothing here checks a row against its
// enumerator: kKeyW3_FP2 is 15, so row 15 has to be KeyW3_FP2 with width 3. A row left out would
// still compile, shifting later tables and leaving a null name and source at the end.
constexpr TableInfo kTables[kKeywordTableCount] = {
    {"KeyWordS", 1, KeywordSourceKeyWordS},         {"KeyWrdFB", 1, KeywordSourceKeyWrdFB},
    {"KeyWrdFP1", 1, KeywordSourceKeyWrdFP1},       {"SetArgFP1", 1, KeywordSourceSetArgFP1},
    {"SysVarFP1", 1, KeywordSourceSysVarFP1},       {"SysFunFP1", 1, KeywordSourceSysFunFP1},
    {"SetArgFP2", 1, KeywordSourceSetArgFP2},       {"SysOptFP2_0A", 1, KeywordSourceSysOptFP2_0A},
    {"SysOptFP2_0B", 1, KeywordSourceSysOptFP2_0B}, {"SysVarFP2_0A", 1, KeywordSourceSysVarFP2_0A},
    {"SysVarFP2_0B", 1, KeywordSourceSysVarFP2_0B}, {"SysFunFP2_", 1, KeywordSourceSysFunFP2_},
    {"SysFunSQL", 1, KeywordSourceSysFunSQL},       {"KeyW1_FP2", 1, KeywordSourceKeyW1_FP2},
    {"KeyW2_FP2", 2, KeywordSourceKeyW2_FP2},       {"KeyW3_FP2", 3, KeywordSourceKeyW3_FP2},
    {"KeyW4_FP2", 4, KeywordSourceKeyW4_FP2},       {"SetArgVFP", 1, KeywordSourceSetArgVFP},
    {"SysVarVFP", 1, KeywordSourceSysVarVFP},       {"SysOptVFP_30", 1, KeywordSourceSysOptVFP_30},
    {"SysOptVFP_50", 1, KeywordSourceSysOptVFP_50}, {"SysFunVFP", 1, KeywordSourceSysFunVFP},
    {"SysFunVFP_", 1, KeywordSourceSysFunVFP_},     {"KeyW1_VFP", 1, KeywordSourceKeyW1_VFP},
    {"KeyW2_VFP", 2, KeywordSourceKeyW2_VFP},       {"KeyW3_VFP", 3, KeywordSourceKeyW3_VFP},
    {"KeyW4_VFP", 4, KeywordSourceKeyW4_VFP},
};

// No range check: the value must be below kKeywordTableCount, which matters for values cast from
// an index by KeywordTableAt.
const TableInfo& Info(KeywordTable table) {
  return kTables[static_cast<std::size_t>(table)];
}

}  // namespace

std::string_view KeywordTableName(KeywordTable table) {
  return Info(table).name;
}

int KeywordKeyWidth(KeywordTable table) {
  return Info(table).keyWidth;
}

std::span<const KeywordSourceEntry> KeywordSource(KeywordTable table) {
  return Info(table).source();
}

}  // namespace kavex
