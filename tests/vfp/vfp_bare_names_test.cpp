// The pairs after which a text argument is written bare.
#include "vfp/vfp_bare_names.h"

#include <gtest/gtest.h>

namespace kavex::test {
namespace {

struct PairCase {
  const char* what;
  std::uint8_t command;
  std::uint8_t clause;
  bool bare;
  bool bareSet;
};

TEST(VfpBareNames, PairsOfBothLists) {
  const PairCase cases[] = {
      {"first pair (@ FROM)", 0x04, 0x15, true, false},
      {"clause between two pairs of a command", 0x04, 0x16, false, false},
      {"text right after the command (DO)", 0x18, 0x00, true, false},
      {"command with no pair", 0x05, 0x15, false, false},
      {"pair listed twice", 0x13, 0xC2, true, false},
      {"added pair (LOCAL AS)", 0xAE, 0x51, true, false},
      {"last pair (FOR EACH AS)", 0xB5, 0x51, true, false},
      {"past the last command", 0xB6, 0x51, false, false},
      {"highest codes", 0xFF, 0xFF, false, false},
      {"lowest codes", 0x00, 0x00, false, false},
      {"first SET pair (ALTERNATE TO)", 0x01, 0x28, false, true},
      {"SET pair that is also a command pair", 0x11, 0x12, true, true},
      {"SET argument without clause", 0x0B, 0x00, false, true},
      {"last SET pair (DEBUGOUT TO)", 0x8A, 0x28, false, true},
      {"SET argument with another clause", 0x8A, 0x29, false, false},
  };
  for (const PairCase& c : cases) {
    EXPECT_EQ(IsBareName(c.command, c.clause), c.bare) << c.what;
    EXPECT_EQ(IsBareSetName(c.command, c.clause), c.bareSet) << c.what;
  }
}

}  // namespace
}  // namespace kavex::test
