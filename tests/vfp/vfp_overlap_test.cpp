// Directory entries that point into code laid out before: the unit keeps its
// header line, and its records give one "corrupted" line instead of being
// walked again (which would let a small module give lines in proportion to
// the square of its size).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "vfp_fixture.h"
#include "vfp_harness.h"

namespace kavex::test {
namespace {

std::uint32_t Le32At(const ByteVec& b, std::size_t at) {
  return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8 | std::uint32_t(b[at + 2]) << 16 |
         std::uint32_t(b[at + 3]) << 24;
}

void Set32At(ByteVec& b, std::size_t at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Main: A = 1. Procedures P1 and P2 each RETURN; classes K1 and K2 (custom)
// each hold one property record. Names are two characters, so procedure
// entries are 12 bytes and class entries 18 (5.0 layout).
ByteVec TwoOfEach() {
  VfpFixture f;
  FixtureUnit& m = f.Main();
  m.Add(Record(0x54, Cat({NameTok(m.Name_("A")), Bytes8({0x10}), Expr({Num(1)})})));
  f.AddProcedure("P1").Add(Record(0x42));
  f.AddProcedure("P2").Add(Record(0x42));
  for (const char* name : {"K1", "K2"}) {
    FixtureClass& c = f.AddClass(name, "custom");
    c.Body.Add(Record(0x54, Cat({NameTok(c.Body.Name_("B")), Bytes8({0x10}), Expr({Num(2)})})));
  }
  return f.Build();
}

constexpr std::size_t kProcEntry = 2 + 2 + 4 + 2 + 2;
constexpr std::size_t kClassEntry = 2 + 2 + 2 + 6 + 4 + 2;

enum class Change { kNone, kProcedureAtMain, kProcedureAtFirst, kClassAtFirst };

ByteVec Changed(Change change) {
  ByteVec b = TwoOfEach();
  const std::size_t procDir = Le32At(b, 8);
  const std::size_t classDir = Le32At(b, 12);
  const std::size_t secondProc = procDir + kProcEntry + 4;
  const std::size_t secondClass = classDir + kClassEntry + 12;
  switch (change) {
    case Change::kNone:
      break;
    case Change::kProcedureAtMain:
      Set32At(b, secondProc, 37);
      break;
    case Change::kProcedureAtFirst:
      Set32At(b, secondProc, Le32At(b, procDir + 4));
      break;
    case Change::kClassAtFirst:
      Set32At(b, secondClass, Le32At(b, classDir + 12));
      break;
  }
  return b;
}

struct OverlapCase {
  const char* Name;
  Change What;
  std::vector<std::string> Expected;
};

// Every unit ends with its end record (ENDPROC, ENDDEFINE); a unit marked
// "corrupted" has none.
const OverlapCase kCases[] = {
    {"adjacent code blocks are all laid out",
     Change::kNone,
     {" A = 1", "ENDPROC", "*", "PROCEDURE P1", " RETURN", "ENDPROC", "*", "PROCEDURE P2",
      " RETURN", "ENDPROC", "*", "DEFINE CLASS K1 AS custom", " B = 2", "ENDDEFINE", "*",
      "DEFINE CLASS K2 AS custom", " B = 2", "ENDDEFINE", "*"}},
    {"a procedure pointing at the main program",
     Change::kProcedureAtMain,
     {" A = 1", "ENDPROC", "*", "PROCEDURE P1", " RETURN", "ENDPROC", "*", "PROCEDURE P2",
      "corrupted", "*", "DEFINE CLASS K1 AS custom", " B = 2", "ENDDEFINE", "*",
      "DEFINE CLASS K2 AS custom", " B = 2", "ENDDEFINE", "*"}},
    {"a procedure pointing at the one before",
     Change::kProcedureAtFirst,
     {" A = 1", "ENDPROC", "*", "PROCEDURE P1", " RETURN", "ENDPROC", "*", "PROCEDURE P2",
      "corrupted", "*", "DEFINE CLASS K1 AS custom", " B = 2", "ENDDEFINE", "*",
      "DEFINE CLASS K2 AS custom", " B = 2", "ENDDEFINE", "*"}},
    {"a class pointing at the class before",
     Change::kClassAtFirst,
     {" A = 1", "ENDPROC", "*", "PROCEDURE P1", " RETURN", "ENDPROC", "*", "PROCEDURE P2",
      " RETURN", "ENDPROC", "*", "DEFINE CLASS K1 AS custom", " B = 2", "ENDDEFINE", "*",
      "DEFINE CLASS K2 AS custom", "corrupted", "*"}},
};

TEST(VfpOverlap, CodeLaidOutBeforeIsMarkedNotWalkedAgain) {
  for (const OverlapCase& c : kCases) {
    SCOPED_TRACE(c.Name);
    VfpHarness h;
    ASSERT_EQ(h.Prepare(Changed(c.What)), 1);
    EXPECT_EQ(h.Lines(), c.Expected);
  }
}

}  // namespace
}  // namespace kavex::test
