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

}  // namespace
}  // namespace kavex
