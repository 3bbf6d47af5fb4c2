// Blocks of bytes that start on a page boundary. The kernel copies a file's
// pages into a buffer, or out of one, fastest when the buffer lies at the
// same offset within a page as the file position; a heap block lies where
// the heap puts it, and 1 to 32 bytes off a boundary the copy runs more
// than twice as slow.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

namespace kavex {

inline constexpr std::size_t kPageSize = 4096;

// The start of the page that holds pos, and n rounded up to whole pages.
constexpr std::uint64_t PageOf(std::uint64_t pos) { return pos - pos % kPageSize; }
constexpr std::uint64_t WholePages(std::uint64_t n) { return PageOf(n + kPageSize - 1); }

struct FreePageBlock {
  void operator()(void* block) const { std::free(block); }
};
template <typename T>
using PageBlockOf = std::unique_ptr<T[], FreePageBlock>;
using PageBlock = PageBlockOf<std::uint8_t>;

// At least size bytes (rounded up to whole pages, at least one), their
// contents unset; throws std::bad_alloc as new does.
template <typename T = std::uint8_t>
PageBlockOf<T> MakePageBlock(std::size_t size) {
  static_assert(sizeof(T) == 1, "a block of bytes");
  const auto pages = static_cast<std::size_t>(size == 0 ? kPageSize : WholePages(size));
  PageBlockOf<T> block(static_cast<T*>(std::aligned_alloc(kPageSize, pages)));
  if (!block) throw std::bad_alloc();
  return block;
}

}  // namespace kavex
