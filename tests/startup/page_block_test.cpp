#include "startup/page_block.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

namespace kavex {
namespace {

// Every size gets a block on a page boundary that holds at least that many
// bytes (written through to its last byte, which AddressSanitizer checks).
TEST(PageBlock, StartsOnAPageAndHoldsItsSize) {
  for (std::size_t size : {std::size_t{0}, std::size_t{1}, kPageSize - 1, kPageSize,
                           kPageSize + 1, std::size_t{65536}, std::size_t{128 * 1024 + 5}}) {
    SCOPED_TRACE(size);
    PageBlock bytes = MakePageBlock(size);
    PageBlockOf<char> text = MakePageBlock<char>(size);
    ASSERT_TRUE(bytes && text);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(bytes.get()) % kPageSize, 0u);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(text.get()) % kPageSize, 0u);
    const std::size_t held = size == 0 ? 1 : size;
    std::memset(bytes.get(), 0xA5, held);
    std::memset(text.get(), 'x', held);
    EXPECT_EQ(bytes[held - 1], 0xA5);
    EXPECT_EQ(text[held - 1], 'x');
  }
}

TEST(PageBlock, PagesAroundTheirBoundaries) {
  struct Case {
    std::uint64_t n, page, whole;
  } cases[] = {
      {0, 0, 0}, {1, 0, kPageSize}, {kPageSize - 1, 0, kPageSize},
      {kPageSize, kPageSize, kPageSize}, {kPageSize + 1, kPageSize, 2 * kPageSize},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PageOf(c.n), c.page) << c.n;
    EXPECT_EQ(WholePages(c.n), c.whole) << c.n;
  }
}

}  // namespace
}  // namespace kavex
