#include "startup/short_moves.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace kavex {
namespace {

// Every length across the word sizes' edges, moved forward, backward and
// apart within one buffer, must leave what memmove leaves.
TEST(MoveFew, MatchesMemmoveForOverlappingAndSeparateRanges) {
  for (std::size_t n = 0; n <= 40; ++n) {
    for (int shift : {-9, -3, -1, 1, 2, 5, 17, 48}) {
      std::string expected(160, '.'), got;
      for (std::size_t i = 0; i < expected.size(); ++i) expected[i] = static_cast<char>('A' + i % 53);
      got = expected;
      const std::size_t from = 50;
      const std::size_t to = static_cast<std::size_t>(static_cast<long>(from) + shift);
      std::memmove(expected.data() + to, expected.data() + from, n);
      MoveFew(got.data() + to, got.data() + from, n);
      ASSERT_EQ(got, expected) << "length " << n << ", shift " << shift;
    }
  }
}

// Both orders of asking the sizes copy exactly the n bytes at every length
// around the steps of the fixed-size moves, and touch nothing before or
// behind them.
TEST(CopyShort, CopiesEveryLengthExactly) {
  std::string from(200, '\0');
  for (std::size_t i = 0; i < from.size(); ++i) from[i] = static_cast<char>('!' + i % 90);
  for (auto copy : {CopyShort, CopyShortFirst}) {
    for (std::size_t n = 0; n <= 130; ++n) {
      SCOPED_TRACE(testing::Message() << (copy == CopyShort ? "CopyShort " : "CopyShortFirst ")
                                      << n);
      std::string to(140, '~');
      copy(to.data() + 1, from.data() + 3, n);
      EXPECT_EQ(to.substr(1, n), from.substr(3, n));
      EXPECT_EQ(to[0], '~');
      EXPECT_EQ(to.substr(n + 1), std::string(139 - n, '~'));
    }
  }
}

}  // namespace
}  // namespace kavex
