// The byte ranges of a module whose records have been laid out as lines.
// The compilers give every unit code bytes of its own; a directory whose
// entries point into code laid out before is damage, and walking those bytes
// again for each such entry would let a module of n bytes yield lines in
// proportion to n squared.
#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory_resource>
#include <utility>
#include <vector>

namespace kavex {

// LineEntry record offset of the one line that stands for the records of a
// unit whose code overlaps code laid out before; it renders as "corrupted".
// No record starts there: a code block begins with its 16-bit length.
inline constexpr std::uint16_t kOverlappingCode = 1;

class CodeSpans {
 public:
  CodeSpans() = default;
  // The ranges live in this object's own buffer.
  CodeSpans(const CodeSpans&) = delete;
  CodeSpans& operator=(const CodeSpans&) = delete;

  void Clear() {
    sorted_ = std::pmr::vector<Span>(&nodes_);
    others_.clear();
    nodes_.release();
  }

  // Takes [from, to) when it overlaps no range taken before; false, and
  // nothing taken, when it does. An empty range overlaps nothing.
  bool Take(std::uint64_t from, std::uint64_t to) {
    if (to <= from) return true;
    // The sorted ranges that start before `to`; the last of them reaches
    // furthest (they are disjoint, so sorted by end too).
    auto after = sorted_.end();
    if (!sorted_.empty() && from < sorted_.back().second) {
      after = std::partition_point(sorted_.begin(), sorted_.end(),
                                   [to](const Span& s) { return s.first < to; });
      if (after != sorted_.begin() && std::prev(after)->second > from) return false;
    }
    if (!others_.empty() && OverlapsOthers(from, to)) return false;
    if (sorted_.end() - after <= kNearTheEnd)
      sorted_.insert(after, Span{from, to});
    else
      others_.emplace(from, to);
    return true;
  }

 private:
  using Span = std::pair<std::uint64_t, std::uint64_t>;  // [first, second)
  // A range whose place in the sorted list has more ranges than this behind
  // it goes into the tree: inserting it would move them all.
  static constexpr std::ptrdiff_t kNearTheEnd = 16;

  bool OverlapsOthers(std::uint64_t from, std::uint64_t to) const {
    auto next = others_.lower_bound(from);
    if (next != others_.end() && next->first < to) return true;
    return next != others_.begin() && std::prev(next)->second > from;
  }

  // A module's ranges are taken one after another and dropped together, so
  // they live in a buffer that only grows until Clear: the first ones need
  // no allocation at all, and none is freed one by one.
  std::array<std::byte, 2048> firstNodes_;
  std::pmr::monotonic_buffer_resource nodes_{firstNodes_.data(), firstNodes_.size()};
  // The compilers lay units out in order, or all but a few: a range goes
  // into a sorted list when it lies behind all of it or close to its end,
  // and only one far from the end (damage) into the tree. All disjoint.
  std::pmr::vector<Span> sorted_{&nodes_};
  std::pmr::map<std::uint64_t, std::uint64_t> others_{&nodes_};
};

}  // namespace kavex
