// The rule every store of laid-out code ranges keeps: a range is taken only
// when it overlaps none taken before (empty and reversed ranges overlap
// nothing). One table of cases for each store that keeps it.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

namespace kavex::test {

// Takes [100, 200), then each case in order, and checks each answer.
template <class Spans>
void ExpectOverlapRule(Spans& spans) {
  struct Case {
    std::uint64_t From, To;
    bool Taken;
  };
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
      {0, 1, false},
      {299, 301, false},  // over the last range's end
      {300, 301, true},
  };
  ASSERT_TRUE(spans.Take(100, 200));
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.From << "-" << c.To);
    EXPECT_EQ(spans.Take(c.From, c.To), c.Taken);
  }
}

}  // namespace kavex::test
