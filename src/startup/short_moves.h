// Copies of the few bytes a renderer or writer moves at a time (an operand,
// an operator word, a name, a line), without a library call for each.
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

// n bytes (N <= n <= 2N) as two N-byte copies that overlap in the middle.
template <std::size_t N>
inline void CopyTwo(char* to, const char* from, std::size_t n) {
  std::memcpy(to, from, N);
  std::memcpy(to + n - N, from + n - N, N);
}

// n bytes (n <= 3) as three byte copies, which may hit the same byte.
inline void CopyFew(char* to, const char* from, std::size_t n) {
  if (n == 0) return;
  to[0] = from[0];
  to[n / 2] = from[n / 2];
  to[n - 1] = from[n - 1];
}

// Copies n bytes with a few fixed-size moves instead of a library call:
// the source and listing writers copy every line, most of them a few dozen
// bytes long. The ranges must not overlap.
inline void CopyShort(char* to, const char* from, std::size_t n) {
  if (n > 64) {
    std::memcpy(to, from, n);
  } else if (n > 32) {
    CopyTwo<32>(to, from, n);
  } else if (n > 16) {
    CopyTwo<16>(to, from, n);
  } else if (n >= 8) {
    CopyTwo<8>(to, from, n);
  } else if (n >= 4) {
    CopyTwo<4>(to, from, n);
  } else {
    CopyFew(to, from, n);
  }
}

// CopyShort with the sizes asked from the smallest up, for copies most of
// which are short (names, words, half the lines a source writer copies):
// each size asked costs a comparison and a branch. The ranges must not
// overlap.
inline void CopyShortFirst(char* to, const char* from, std::size_t n) {
  if (n <= 16) {
    if (n >= 8) {
      CopyTwo<8>(to, from, n);
    } else if (n >= 4) {
      CopyTwo<4>(to, from, n);
    } else {
      CopyFew(to, from, n);
    }
  } else if (n <= 32) {
    CopyTwo<16>(to, from, n);
  } else if (n <= 64) {
    CopyTwo<32>(to, from, n);
  } else {
    std::memcpy(to, from, n);
  }
}

}  // namespace kavex
