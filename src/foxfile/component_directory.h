// Building the ComponentDirectory of an identified file: one entry per
// component with its kind, names, start and length, sorted by start, and the
// end entry (kind 254).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "foxfile/fox_file.h"
#include "foxfile/fox_identify.h"
#include "startup/random_input.h"

namespace kavex {

// The short names given so far, in order, found case-blind: the numbering
// of the next name looks up each candidate instead of comparing it with
// every earlier name, which cost the square of the component count. A
// chained hash table of the distinct names in flat arrays (a few dozen bytes
// a name, freed in one piece), not a node per name; a name given more than
// once keeps its further positions in order.
class ShortNameIndex {
 public:
  ShortNameIndex() = default;
  explicit ShortNameIndex(const std::vector<std::string>& names) {
    for (const std::string& name : names) Add(name);
  }
  void Add(std::string_view name);
  // The position of the first name at or after `from` that equals `name`,
  // or std::string::npos.
  std::size_t FindFrom(std::string_view name, std::size_t from) const;

 private:
  struct Name {
    std::uint32_t Start = 0;  // in text_, upper case
    std::uint32_t Length = 0;
    std::uint32_t First = 0;  // position of its first occurrence
    std::uint32_t More = 0;   // further positions: index in more_ plus one, 0 none
    std::uint32_t Next = 0;   // the next name of its bucket, plus one
    std::size_t Hash = 0;     // kept for the rehash, which would hash every name again
  };
  // The distinct name equal to `name`, or nullptr.
  const Name* Find(std::string_view name, std::size_t hash) const;
  void Rehash(std::size_t buckets);

  std::string text_;
  std::vector<Name> names_;
  std::vector<std::vector<std::uint32_t>> more_;
  std::vector<std::uint32_t> head_;  // per bucket: its latest name, plus one (0: empty)
  std::uint32_t count_ = 0;          // names added
};

// The short name of a Visual FoxPro component from its long name: spaces and
// control bytes dropped, the stem cut to 8 characters with "~1", the
// extension at most 4 characters with its dot. The number counts up past the
// equal short names met going through `earlier` once, in order. `several`:
// the container has more than one component, so a name equal to the file's
// own short name is set apart.
std::string VfpShortName(std::string_view longName, bool several, std::string_view fileShortName,
                         const ShortNameIndex& earlier);

// The file's short name with its extension replaced by "._" (appended when it
// has none): the name of a main component stored without one.
std::string MainComponentName(std::string_view fileShortName);

// Fills the directory (count entries and the end entry) and the main index.
struct DirectoryResult {
  ComponentDirectory Entries;
  std::uint16_t MainIndex = 0;
};
DirectoryResult BuildDirectory(const RandomInput& container, const Identification& id,
                               std::string_view fileShortName, std::string_view fileLongName);

bool EqualsIgnoreCase(std::string_view a, std::string_view b);

}  // namespace kavex
