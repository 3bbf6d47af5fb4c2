// The laid-out byte ranges of a module: a range is taken only when it
// overlaps none taken before, and Clear starts the next module afresh.
#include "startup/code_spans.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "support/span_rule.h"

namespace kavex {
namespace {

TEST(CodeSpans, TakesOnlyRangesThatOverlapNone) {
  CodeSpans spans;
  test::ExpectOverlapRule(spans);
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

// Ranges mostly in order with some before, inside or across those taken,
// as damaged directories give them: every answer is the one a plain check
// against all ranges taken so far gives, before and after a Clear.
TEST(CodeSpans, AnswersAsACheckAgainstEveryTakenRange) {
  std::uint64_t seed = 12345;
  auto next = [&seed](std::uint64_t below) {
    seed = seed * 6364136223846793005u + 1442695040888963407u;
    return (seed >> 33) % below;
  };
  CodeSpans spans;
  for (int round = 0; round < 2; ++round) {
    std::vector<std::pair<std::uint64_t, std::uint64_t>> taken;
    std::uint64_t at = 0;
    for (int i = 0; i < 3000; ++i) {
      std::uint64_t from = at + next(60);
      if (next(4) == 0) from = next(at + 1);  // back among what was taken
      const std::uint64_t to = from + next(40);
      bool free = true;
      for (const auto& [f, t] : taken) free = free && (to <= from || t <= from || to <= f);
      SCOPED_TRACE(testing::Message() << round << ": " << from << "-" << to);
      ASSERT_EQ(spans.Take(from, to), free);
      if (free && from < to) taken.emplace_back(from, to);
      at = std::max(at, to);
    }
    spans.Clear();
  }
}

}  // namespace
}  // namespace kavex
