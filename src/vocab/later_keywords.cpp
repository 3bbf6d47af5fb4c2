// Which later-compiler array extends which keyword table, and the search in
// them (see later_keywords.h).
#include "vocab/later_keywords.h"

namespace kavex {

// Maps a keyword table to the sorted array that extends it, then binary-searches such an array for
// the word of a key. A miss is an ordinary result in both steps: a table with no extension gives
// an empty span, and searching that span ends at once with nullopt.
std::span<const KeywordSourceEntry> LaterKeywords(KeywordTable table) {
  switch (table) {
    case KeywordTable::kKeyWordS:
      return LaterKeywordsKeyWordS();
    case KeywordTable::kSetArgVFP:
      return LaterKeywordsSetArgVFP();
    case KeywordTable::kSysVarVFP:
      return LaterKeywordsSysVarVFP();
    case KeywordTable::kSysFunVFP_:
      return LaterKeywordsSysFunVFP_();
    case KeywordTable::kKeyW2_VFP:
      return LaterKeywordsKeyW2_VFP();
    default:
      return {};
  }
}

std::optional<std::string_view> FindLaterKeyword(std::span<const KeywordSourceEntry> entries,
                                                 std::span<const std::uint8_t> key) {
  // An empty key would leave order at 0 and match the middle entry, so it is turned away before
  // the search.
  if (key.empty() || key.size() > kMaxKeyWidth) return std::nullopt;
  std::size_t lo = 0;
  std::size_t hi = entries.size();
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo) / 2;
    int order = 0;
    for (std::size_t i = 0; i < key.size() && order == 0; ++i) {
      if (entries[mid].key[i] != key[i]) order = entries[mid].key[i] < key[i] ? -1 : 1;
    }
    if (order == 0) return std::string_view(entries[mid].word);
    if (order < 0) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return std::nullopt;
}

}  // namespace kavex
