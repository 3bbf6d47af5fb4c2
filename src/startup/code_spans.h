// The byte ranges of a module whose records have been laid out as lines.
// The compilers give every unit code bytes of its own; a directory whose
// entries point into code laid out before is damage, and walking those bytes
// again for each such entry would let a module of n bytes yield lines in
// proportion to n squared.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory_resource>

namespace kavex {

// LineEntry record offset of the one line that stands for the records of a
// unit whose code overlaps code laid out before; it renders as "corrupted".
// No record starts there: a code block begins with its 16-bit length.
inline constexpr std::uint16_t kOverlappingCode = 1;

class CodeSpans {
 public:
  CodeSpans() = default;
  // The map's nodes live in this object's own buffer.
  CodeSpans(const CodeSpans&) = delete;
  CodeSpans& operator=(const CodeSpans&) = delete;

  void Clear() {
    spans_.clear();
    nodes_.release();
  }

  // Takes [from, to) when it overlaps no range taken before; false, and
  // nothing taken, when it does. An empty range overlaps nothing.
  bool Take(std::uint64_t from, std::uint64_t to) {
    if (to <= from) return true;
    auto next = spans_.lower_bound(from);
    if (next != spans_.end() && next->first < to) return false;
    if (next != spans_.begin() && std::prev(next)->second > from) return false;
    spans_.emplace_hint(next, from, to);
    return true;
  }

 private:
  // A module's ranges are taken one after another and dropped together, so
  // their nodes come from a buffer that only grows until Clear: the first
  // few dozen need no allocation at all, and none is freed one by one.
  std::array<std::byte, 2048> firstNodes_;
  std::pmr::monotonic_buffer_resource nodes_{firstNodes_.data(), firstNodes_.size()};
  std::pmr::map<std::uint64_t, std::uint64_t> spans_{&nodes_};  // start -> end, disjoint
};

}  // namespace kavex
