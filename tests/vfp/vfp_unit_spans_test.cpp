// The code ranges a module's units take: the rule of CodeSpans, kept in a
// small sorted array first and in the tree once the array is full.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "startup/code_spans.h"
#include "support/span_rule.h"
#include "vfp/vfp_module.h"

namespace kavex {
namespace {

TEST(UnitCodeSpans, TakesOnlyRangesThatOverlapNone) {
  UnitCodeSpans spans;
  test::ExpectOverlapRule(spans);
}

// Ranges in every order, many more than the array holds, give what CodeSpans
// gives range by range; after a Clear every range is free again.
TEST(UnitCodeSpans, AgreesWithCodeSpansPastTheArray) {
  struct Order {
    const char* Name;
    std::uint64_t (*Start)(std::uint64_t i, std::uint64_t& seed);
  };
  const Order orders[] = {
      {"ascending", [](std::uint64_t i, std::uint64_t&) { return i * 10; }},
      {"descending", [](std::uint64_t i, std::uint64_t&) { return 100000 - i * 10; }},
      {"scattered",
       [](std::uint64_t, std::uint64_t& seed) {
         seed = seed * 6364136223846793005ull + 1442695040888963407ull;
         return (seed >> 33) % 20000;
       }},
  };
  UnitCodeSpans spans;
  for (const Order& order : orders) {
    SCOPED_TRACE(order.Name);
    CodeSpans reference;
    std::uint64_t seed = 7;
    int taken = 0;
    for (std::uint64_t i = 0; i < 3000; ++i) {
      const std::uint64_t from = order.Start(i, seed);
      const std::uint64_t to = from + 1 + i % 13;
      const bool expected = reference.Take(from, to);
      ASSERT_EQ(spans.Take(from, to), expected) << i << ": " << from << "-" << to;
      taken += expected ? 1 : 0;
    }
    EXPECT_GT(taken, 200);
    EXPECT_FALSE(spans.Take(0, 200000));
    spans.Clear();
    EXPECT_TRUE(spans.Take(0, 200000));
    spans.Clear();
  }
}

// A class's methods are taken just below the class blocks taken before
// them: the place is looked for from the top, past a few ranges or many.
// Each range goes in below the `above` highest ones and must find the one
// below it and the one above it, whether it overlaps them or not.
TEST(UnitCodeSpans, TakesRangesBelowTheTopOnes) {
  struct Case {
    int Above;           // ranges already taken above the new one
    std::uint64_t From;  // the new range, by its distance below them
    std::uint64_t To;
    bool Taken;
  };
  // The ranges taken first: [1000 + 100 i, 1000 + 100 i + 50) for i < 20,
  // and the gaps between them are free.
  const Case cases[] = {
      {0, 2950, 3000, true},   // the top gap
      {1, 2850, 2900, true},   // below one range
      {1, 2849, 2901, false},  // over the ranges either side
      {2, 2750, 2800, true},   // two ranges move up
      {7, 2250, 2300, true},
      {8, 2150, 2200, true},   // as far as the search from the top goes
      {8, 2199, 2201, false},
      {9, 2050, 2100, true},   // past it
      {10, 2040, 2060, false},  // over the range below
      {12, 1799, 1850, false},  // over the range above its place
      {19, 1050, 1100, true},
      {20, 10, 1000, true},    // below all
      {20, 999, 1001, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Above << ": " << c.From << "-" << c.To);
    UnitCodeSpans spans;
    for (std::uint64_t i = 0; i < 20; ++i) ASSERT_TRUE(spans.Take(1000 + 100 * i, 1050 + 100 * i));
    EXPECT_EQ(spans.Take(c.From, c.To), c.Taken);
    // Taken or not, the ranges around it are where they were.
    EXPECT_FALSE(spans.Take(1000, 1001));
    EXPECT_FALSE(spans.Take(2949, 2950));
    EXPECT_FALSE(spans.Take(c.From, c.To));
  }
}

// The methods of a later class are taken one above the other, all below
// the class blocks taken before them: the place just above the last range
// taken is looked at first, and a range there or anywhere else is still
// taken only when it overlaps none.
TEST(UnitCodeSpans, TakesRangesBesideTheLastOne) {
  struct Case {
    const char* Where;
    std::uint64_t From;
    std::uint64_t To;
    bool Taken;
  };
  // Class blocks [5000, 5100) and [5200, 5300), then methods [1000, 1050)
  // and [1100, 1150), the last range taken.
  const Case cases[] = {
      {"just above the last", 1200, 1250, true},
      {"touching the last", 1150, 1200, true},
      {"over the last", 1149, 1200, false},
      {"up to the block above", 1200, 5001, false},
      {"below the last", 1050, 1100, true},
      {"over both methods", 1040, 1110, false},
      {"between the blocks", 5100, 5200, true},
      {"above all", 5300, 5400, true},
      {"below all", 10, 1000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Where);
    UnitCodeSpans spans;
    ASSERT_TRUE(spans.Take(5000, 5100));
    ASSERT_TRUE(spans.Take(5200, 5300));
    ASSERT_TRUE(spans.Take(1000, 1050));
    ASSERT_TRUE(spans.Take(1100, 1150));
    EXPECT_EQ(spans.Take(c.From, c.To), c.Taken);
    EXPECT_FALSE(spans.Take(c.From, c.To));
    for (std::uint64_t at : {1000, 1100, 5000, 5200}) EXPECT_FALSE(spans.Take(at, at + 1)) << at;
    // The next method, above all the others, still finds its place.
    EXPECT_TRUE(spans.Take(1300, 1350));
    EXPECT_FALSE(spans.Take(1349, 1351));
  }
}

}  // namespace
}  // namespace kavex
