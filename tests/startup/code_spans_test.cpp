// The laid-out byte ranges of a module: a range is taken only when it
// overlaps none taken before, and Clear starts the next module afresh.
#include "startup/code_spans.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace kavex {
namespace {

TEST(CodeSpans, TakesOnlyRangesThatOverlapNone) {
  struct Case {
    std::uint64_t From, To;
    bool Taken;
  };
  // Taken in this order, after [100, 200).
  const Case cases[] = {
      {100, 200, false},  // the same range
      {150, 160, false},  // inside
      {50, 101, false},   // over the start
      {199, 250, false},  // over the end
      {0, 1000, false},   // around it
      {200, 300, true},   // right behind it
      {50, 100, true},    // right before it
      {120, 120, true},   // empty: overlaps nothing, takes nothing
      {300, 300, true},
      {10, 5, true},      // reversed: empty
      {40, 60, false},    // over [50, 100)
      {0, 40, true},
  };
  CodeSpans spans;
  ASSERT_TRUE(spans.Take(100, 200));
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.From << "-" << c.To);
    EXPECT_EQ(spans.Take(c.From, c.To), c.Taken);
  }
}

// More ranges than the first node buffer holds, taken from the end down, then
// a Clear: the same ranges are free again and still refuse overlaps.
TEST(CodeSpans, ManyRangesAndClear) {
  CodeSpans spans;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    for (std::uint64_t i = 10000; i-- > 0;) ASSERT_TRUE(spans.Take(i * 10, i * 10 + 5));
    EXPECT_FALSE(spans.Take(4, 6));
    EXPECT_FALSE(spans.Take(99994, 99996));
    EXPECT_TRUE(spans.Take(5, 10));
    spans.Clear();
    EXPECT_TRUE(spans.Take(0, 100000));
    spans.Clear();
  }
}

}  // namespace
}  // namespace kavex
