// Procedure table entries that point into code laid out before: the
// procedure keeps its header line, and its records give one "corrupted" line
// instead of being walked again (which would let a small module give lines
// in proportion to the square of its size).
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "fp2_harness.h"

namespace kavex::test::fp2 {
namespace {

constexpr std::uint8_t kStore = 0x4A, kReturn = 66;

// Main: STORE 1 TO X; procedures ONE and TWO each RETURN.
ModuleSpec Blueprint() {
  ModuleSpec blueprint;
  blueprint.Procs.push_back(Proc{"", {S(kStore, Expr(Int(1)) + B({0x28}) + Name(0))}, {"X"}, true});
  blueprint.Procs.push_back(Proc{"ONE", {S(kReturn)}, {}, true});
  blueprint.Procs.push_back(Proc{"TWO", {S(kReturn)}, {}, true});
  return blueprint;
}

enum class Change { kNone, kSecondAtMain, kSecondAtFirst };

struct OverlapCase {
  const char* Name;
  Change What;
  std::vector<std::string> Expected;
};

const OverlapCase kCases[] = {
    {"adjacent code blocks are all laid out",
     Change::kNone,
     {" STORE 1 TO X", "*", "PROCEDURE ONE", " RETURN", "*", "PROCEDURE TWO", " RETURN", "*"}},
    {"a procedure pointing at the main program",
     Change::kSecondAtMain,
     {" STORE 1 TO X", "*", "PROCEDURE ONE", " RETURN", "*", "PROCEDURE TWO", "corrupted"}},
    {"a procedure pointing at the one before",
     Change::kSecondAtFirst,
     {" STORE 1 TO X", "*", "PROCEDURE ONE", " RETURN", "*", "PROCEDURE TWO", "corrupted"}},
};

TEST(Fp2Overlap, CodeLaidOutBeforeIsMarkedNotWalkedAgain) {
  Fp2Harness plain;
  ASSERT_TRUE(plain.Prepare(Blueprint()));
  const std::int32_t firstAt = plain.Module().CodePosition(1);
  for (const OverlapCase& c : kCases) {
    SCOPED_TRACE(c.Name);
    ModuleSpec blueprint = Blueprint();
    if (c.What == Change::kSecondAtMain) blueprint.ProcPositions = {std::nullopt, 30};
    if (c.What == Change::kSecondAtFirst) blueprint.ProcPositions = {std::nullopt, firstAt};
    Fp2Harness h;
    ASSERT_TRUE(h.Prepare(blueprint));
    EXPECT_EQ(h.Lines(), c.Expected);
  }
}

}  // namespace
}  // namespace kavex::test::fp2
