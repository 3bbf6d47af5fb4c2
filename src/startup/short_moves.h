// Copies of the few bytes a renderer moves at a time (an operand, an
// operator word, a name), without a library call for each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kavex {

// memmove for up to 16 bytes as two loads and two stores, which may overlap
// (the loads come first, so the ranges may overlap too); longer moves go to
// the library.
inline void MoveFew(char* to, const char* from, std::size_t n) {
  auto move = [to, from, n](auto word) {
    decltype(word) head, tail;
    std::memcpy(&head, from, sizeof word);
    std::memcpy(&tail, from + n - sizeof word, sizeof word);
    std::memcpy(to, &head, sizeof word);
    std::memcpy(to + n - sizeof word, &tail, sizeof word);
  };
  if (n > 16) {
    std::memmove(to, from, n);
  } else if (n >= 8) {
    move(std::uint64_t{});
  } else if (n >= 4) {
    move(std::uint32_t{});
  } else if (n >= 2) {
    move(std::uint16_t{});
  } else if (n == 1) {
    *to = *from;
  }
}

}  // namespace kavex
