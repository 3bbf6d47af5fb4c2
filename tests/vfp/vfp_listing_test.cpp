// The Visual FoxPro code listing: the form of every token kind, in
// statements and in expressions; unit headers, footers and separators;
// damaged records; two compilations that differ in one operand; and every
// line of the corpus.
#include "vfp/vfp_listing.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "support/corpus.h"
#include "vfp/vfp_render_env.h"
#include "vfp_fixture.h"
#include "vfp_harness.h"

namespace kavex::test {
namespace {

// Command bytes of the records built below; each comes back as the first two hex digits of its
// listing, so kAssign lists as 54 and kEject as 1A.
constexpr std::uint8_t kAssign = 0x54, kReturn = 0x42, kPublic = 0x37, kEject = 0x1A, kSet = 0x47,
                       kOn = 0x31, kOn2 = 0x7B, kUse = 0x51, kWait = 0x52, kDimension = 0x15;

std::vector<std::string> Listings(VfpHarness& h) {
  std::vector<std::string> out;
  for (std::uint32_t i = 0; i < h.Module().LineCount(); ++i)
    out.push_back(ListVfpLine(h.Module(), i));
  return out;
}

// The listing of the single statement of a main program with names A, B.
std::string ListOne(const ByteVec& record, std::uint8_t version = 0x50) {
  VfpFixture f(version);
  // The order fixes the indices used in the tables: NameTok(0) lists as A, NameTok(1) as B, and
  // NameTok(9) is beyond both.
  f.Main().Name_("A");
  f.Main().Name_("B");
  f.Main().Add(record);
  VfpHarness h(version);
  // A helper that returns text cannot use ASSERT, so a failed Prepare gives a text that no case
  // expects.
  if (h.Prepare(f.Build()) != 1) return "<not prepared>";
  return ListVfpLine(h.Module(), 0);
}

// RETURN with the expression FC tokens FD.
std::string ListExpr(const ByteVec& tokens) {
  // Inside the brackets tokens can list differently from statement level: the text ab gives
  // FB0002ab here, with its length, but FBab in a statement.
  return ListOne(Record(kReturn, Cat({Bytes8({0xFC}), tokens, Bytes8({0xFD})})));
}

ByteVec Le32Bytes(std::uint32_t v) {
  // Low byte first: 0x18000 becomes 00 80 01 00.
  return Bytes8({static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF),
                 static_cast<int>((v >> 16) & 0xFF), static_cast<int>(v >> 24)});
}

ByteVec DoubleBytes(double v) {
  std::uint64_t bits = std::bit_cast<std::uint64_t>(v);
  // The cast keeps the low 32 bits, which are stored first: 1.0, 0x3FF0000000000000, ends in the
  // bytes F0 3F.
  return Cat({Le32Bytes(static_cast<std::uint32_t>(bits)),
              Le32Bytes(static_cast<std::uint32_t>(bits >> 32))});
}

// Input is a whole record for most tables, bare expression tokens for ExpressionForms, and raw
// code bytes, length included, for DamagedRecords.
struct Case {
  const char* What;
  ByteVec Input;
  const char* Expected;
};

TEST(VfpListing, StatementForms) {
  // Many rows turn on how an operand is read. For a word, F9 05 09 00, the width 05 is listed at
  // once and the value 9 only when a token other than a word follows: F905 907 before a 07, just
  // F905 at the record end or before a second word. The bytes FE FF are -2. Fixed point counts in
  // 1/65536, so 0x18000 gives 1.500.
  const Case cases[] = {
      {"assignment", Record(kAssign, Cat({NameTok(0), Bytes8({0x10}), Expr({Num(1)})})),
       "54F7A10FCF801FD"},
      {"text argument", Record(kUse, TextTok("customer")), "51FBcustomer"},
      {"double-quoted text", Record(kWait, Cat({Bytes8({0xD9, 2, 0}), ByteVec{'o', 'k'}})),
       "52D9ok"},
      {"byte: width skipped, value in hex", Record(0x46, Num(26, 2)), "46F81A"},
      {"word at the record end: value not listed", Record(kEject, Bytes8({0xF9, 5, 9, 0})),
       "1AF905"},
      {"word before another token", Record(kEject, Bytes8({0xF9, 5, 9, 0, 0x07})), "1AF905 907"},
      {"word before another word", Record(kEject, Bytes8({0xF9, 5, 9, 0, 0xF9, 5, 1, 0})),
       "1AF905F905"},
      {"negative word", Record(kEject, Bytes8({0xF9, 1, 0xFE, 0xFF, 0x07})), "1AF901 -207"},
      {"fixed point", Record(kEject, Cat({Bytes8({0xE7}), Le32Bytes(0x18000)})), "1AE7 1.500"},
      {"names and a comma", Record(kPublic, Cat({NameTok(0), Bytes8({0x07}), NameTok(1)})),
       "37F7A07F7B"},
      {"work area letter then the name", Record(kPublic, Cat({Bytes8({0xF5, 13}), NameTok(0)})),
       "37F50DF7A"},
      {"system variable", Record(kPublic, Bytes8({0xED, 5, 0xE1, 6, 0xEC, 7})), "37ED05E106EC07"},
      {"other name tokens", Record(kPublic, Bytes8({0xE3, 1, 0, 0xE5, 0, 0, 0xF4, 1, 0})),
       "37E3BE5AF4B"},
      {"array element",
       Record(kDimension, Cat({Bytes8({0xF6, 0, 0}), Expr({Num(3)}), Bytes8({0x16})})),
       "15F6AFCF803FD16"},
      {"name beyond the name count", Record(kPublic, NameTok(9)), "37F7 *** "},
      {"sub-query at statement level", Record(kAssign, Bytes8({0xE8, 4, 0, 0xFD})), "54E8E80400FD"},
      {"verbatim line",
       RawRecord(0xFB, Cat({Bytes8({5, 0}), ByteVec{'h', 'e', 'l', 'l', 'o'}, Bytes8({0xFE})})),
       "FBhello"},
      {"kept source text loses the four bytes before 0xFE",
       RawRecord(0x01, Cat({ByteVec{'I', 'F', ' ', '&', 'x'}, Bytes8({0xF9, 5, 1, 0, 0xFE})})),
       "01IF &x"},
      {"kept source text ending in 0x0A", RawRecord(0x01, ByteVec{'&', 'c', 'm', 'd', 0x0A}),
       "01&cmd"},
      {"kept source text 0xB4", RawRecord(0xB4, ByteVec{'a', 'b', 'c', 0x0A}), "B4abc"},
      {"SET argument", Record(kSet, Cat({Bytes8({0x07}), TextTok("W+/B")})), "4707FBW+/B"},
      {"SET without argument", Record(kSet), "47FE"},
      {"ON with 0xBF: the text ends the listing",
       Record(kOn, Cat({Bytes8({0xBF}), TextTok("abc"), Bytes8({0x07}), NameTok(0)})), "31BFFBabc"},
      {"second ON code with 0xBF", Record(kOn2, Cat({Bytes8({0xBF}), TextTok("x"), NameTok(0)})),
       "7BBFFBx"},
      {"ON without 0xBF lists on", Record(kOn, Cat({Bytes8({0x20}), TextTok("abc"), NameTok(0)})),
       "3120FBabcF7A"},
      {"string cut at the record end", Record(kUse, Bytes8({0xFB, 9, 0, 'a', 'b'})), "51FBab"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_EQ(ListOne(c.Input), c.Expected);
  }
}

TEST(VfpListing, ExpressionForms) {
  // The same operands read differently inside an expression. A word's width pads its value, so F9
  // 03 05 00 gives F9005, and fixed point stays in hex, 00018000. Dates lose their fraction and
  // list as a 32-bit integer: 2451545 is 00256859, -1.5 becomes -1 and so FFFFFFFF, and 1e300,
  // which does not fit, gives 80000000. For E9 with a first byte of 10, the value 100 lists as
  // LINENO() but 0 and 40000 as plain numbers.
  const Case cases[] = {
      {"string", TextTok("ab"), "42FCFB0002abFD"},
      {"double-quoted string", Bytes8({0xD9, 1, 0, 'q'}), "42FCD90001qFD"},
      {"names", Bytes8({0xF7, 0, 0, 0xE0, 1, 0, 0xF6, 1, 0}), "42FCF7AE0BF6BFD"},
      {"one-byte operands", Bytes8({0xE1, 1, 0xEA, 2, 0xEC, 3, 0xED, 4, 0xF5, 13}),
       "42FCE101EA02EC03ED04F50DFD"},
      {"date as an integer", Cat({Bytes8({0xEE}), DoubleBytes(2451545)}), "42FCEE00256859FD"},
      {"datetime as an integer", Cat({Bytes8({0xE6}), DoubleBytes(-1.5)}), "42FCE6FFFFFFFFFD"},
      {"double without an integer", Cat({Bytes8({0xEE}), DoubleBytes(1e300)}), "42FCEE80000000FD"},
      {"fixed point in hex", Cat({Bytes8({0xE7}), Le32Bytes(0x18000)}), "42FCE700018000FD"},
      {"sub-query", Bytes8({0xE8, 5, 0}), "42FCE8E80500FD"},
      {"line number", Cat({Bytes8({0xE9, 10}), Le32Bytes(100)}), "42FCE9LINENO()FD"},
      {"line number 0 is a number", Cat({Bytes8({0xE9, 10}), Le32Bytes(0)}), "42FCE90FD"},
      {"line number too large", Cat({Bytes8({0xE9, 10}), Le32Bytes(40000)}), "42FCE940000FD"},
      {"integer", Cat({Bytes8({0xE9, 0}), Le32Bytes(static_cast<std::uint32_t>(-5))}),
       "42FCE9-5FD"},
      {"16-bit operand", Bytes8({0xF2, 0x34, 0x12}), "42FCF21234FD"},
      {"byte", Num(7), "42FCF807FD"},
      {"word with its width", Bytes8({0xF9, 3, 5, 0}), "42FCF9005FD"},
      {"negative word", Bytes8({0xF9, 1, 0xFE, 0xFF}), "42FCF9-2FD"},
      {"number", Cat({Bytes8({0xFA, 5, 2}), DoubleBytes(-1.25)}), "42FCFA-1.25FD"},
      {"number with 13 digits", Cat({Bytes8({0xFA, 10, 4}), DoubleBytes(1.0 / 3)}),
       "42FCFA0.3333333333333FD"},
      {"operator", Cat({NameTok(0), Num(1), Bytes8({0x06})}), "42FCF7AF80106FD"},
      {"nested", Expr({NameTok(0)}), "42FCFCF7AFDFD"},
      {"empty", {}, "42FCFD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_EQ(ListExpr(c.Input), c.Expected);
  }
}

TEST(VfpListing, ExpressionsCutByTheRecordEnd) {
  // A level still open when the record ends lists FE instead of FD, once for each level. What is
  // left of an operand is still used: the string keeps its stored length 0009 before the two bytes
  // it has, and the single byte 01 of a name index gives B.
  const Case cases[] = {
      {"open expression", Record(kReturn, Cat({Bytes8({0xFC}), NameTok(0)})), "42FCF7AFE"},
      {"each open level lists the record end",
       Record(kReturn, Cat({Bytes8({0xFC, 0xFC}), NameTok(0)})), "42FCFCF7AFEFE"},
      {"string longer than the record", Record(kReturn, Bytes8({0xFC, 0xFB, 9, 0, 'a', 'b'})),
       "42FCFB0009abFE"},
      {"name index cut", Record(kReturn, Bytes8({0xFC, 0xF7, 1})), "42FCF7BFE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_EQ(ListOne(c.Input), c.Expected);
  }
}

// x = n, as the compiler stores it.
ByteVec Assign(FixtureUnit& u, std::string_view name, std::uint8_t n) {
  // Name_ adds the name to u and returns its index, so the record must go into that same unit; in
  // another the index could stand for a different name.
  return Record(kAssign, Cat({NameTok(u.Name_(name)), Bytes8({0x10}), Expr({Num(n)})}));
}

ByteVec ReturnValue(FixtureUnit& u, std::string_view name) {
  // A value after RETURN is what makes a unit list as FUNCTION and ENDFUNC; a bare RETURN leaves
  // it PROCEDURE and ENDPROC.
  return Record(kReturn, Expr({NameTok(u.Name_(name))}));
}

TEST(VfpListing, UnitHeadersFootersAndSeparators) {
  VfpFixture f;
  f.AddProcedure("DOIT").Add(Record(kReturn));
  FixtureUnit& fn = f.AddProcedure("GETIT");
  fn.Add(ReturnValue(fn, "Y"));
  // The 1 ties the unit to the first class: Init, Calc and Hid list inside myform, after its body,
  // and not where they were added.
  FixtureUnit& init = f.AddProcedure("Init", 1);
  init.Add(Assign(init, "A", 1));
  FixtureUnit& calc = f.AddProcedure("Calc", 1);
  calc.Add(ReturnValue(calc, "R"));
  f.AddProcedure("Hid", 1).Add(Record(kReturn));
  FixtureClass& c = f.AddClass("myform", "form", 1);
  c.Body.Add(Assign(c.Body, "P", 1));
  // Each method record names a unit by number, counting main as 0, so 3, 4 and 5 are Init, Calc
  // and Hid. The code sets the visibility: 0xA3 gives PROTECTED and 0x9E HIDDEN, while 0xA2 adds
  // no word. The records themselves give no lines.
  c.Body.Add(MethodRecord(0xA2, 3)).Add(MethodRecord(0xA3, 4)).Add(MethodRecord(0x9E, 5));
  VfpHarness h;
  ASSERT_EQ(h.Prepare(f.Build()), 1);
  // The literals are split before DEFINE and FUNCTION because a hex escape takes every hex digit
  // that follows it: \xFFD would be read as one escape. P and H are no hex digits, so the other
  // headers can stay whole. The first '*' is the separator of the empty main program.
  std::vector<std::string> expected = {"*",
                                       "\xFFPROCEDURE DOIT",
                                       "42",
                                       "*ENDPROC",
                                       "*",
                                       "\xFF"
                                       "FUNCTION GETIT",
                                       "42FCF7YFD",
                                       "*ENDFUNC",
                                       "*",
                                       "\xFF"
                                       "DEFINE CLASS myform AS form OLEPUBLIC",
                                       "54F7P10FCF801FD",
                                       "*",
                                       "\xFFPROCEDURE Init",
                                       "54F7A10FCF801FD",
                                       "*ENDPROC",
                                       "*",
                                       "\xFFPROTECTED FUNCTION Calc",
                                       "42FCF7RFD",
                                       "*ENDFUNC",
                                       "*",
                                       "\xFFHIDDEN PROCEDURE Hid",
                                       "42",
                                       "*ENDPROC",
                                       "*",
                                       "*ENDDEFINE",
                                       "*"};
  EXPECT_EQ(Listings(h), expected) << h.Text();
  // The index one past the last line is allowed and gives the end mark.
  EXPECT_EQ(ListVfpLine(h.Module(), h.Module().LineCount()), "*-eof");
}

TEST(VfpListing, OlePublicOnlyAfterVersion30) {
  struct Gen {
    std::uint8_t Version;
    std::uint16_t Ole;
    const char* Expected;
  } gens[] = {
      {0x60, 1,
       "\xFF"
       "DEFINE CLASS srv AS custom OLEPUBLIC"},
      {0x50, 0,
       "\xFF"
       "DEFINE CLASS srv AS custom"},
      {0x30, 1,
       "\xFF"
       "DEFINE CLASS srv AS custom"},
  };
  for (const Gen& g : gens) {
    SCOPED_TRACE(g.Version);
    VfpFixture f(g.Version);
    FixtureClass& c = f.AddClass("srv", "custom", g.Ole);
    c.Body.Add(Assign(c.Body, "P", 1));
    VfpHarness h(g.Version);
    ASSERT_EQ(h.Prepare(f.Build()), 1);
    std::vector<std::string> listed = Listings(h);
    ASSERT_GE(listed.size(), 2u);
    EXPECT_EQ(listed[1], g.Expected);
  }
}

// Names are listed as they stand in the name area, which the renderer
// shares: a unit the listing loads keeps the stored case; once the renderer
// has written a line of it, the names are in the renderer's case.
TEST(VfpListing, SharesTheLoadedUnitWithTheRenderer) {
  VfpFixture f;
  f.Main().Add(Assign(f.Main(), "Main", 1));
  FixtureUnit& p = f.AddProcedure("P");
  p.Add(Assign(p, "Other", 2));
  OutputStyle lower;
  lower.VariableCase = kCaseLower;
  VfpHarness h(0x50, lower);
  ASSERT_EQ(h.Prepare(f.Build()), 1);
  ASSERT_EQ(h.Module().LineCount(), 7u);
  EXPECT_EQ(ListVfpLine(h.Module(), 4), "54F7Other10FCF802FD");
  EXPECT_EQ(ListVfpLine(h.Module(), 0), "54F7Main10FCF801FD");
  EXPECT_EQ(std::string(h.Module().Line(0)), " main = 1");
  EXPECT_EQ(ListVfpLine(h.Module(), 0), "54F7main10FCF801FD");
  EXPECT_EQ(ListVfpLine(h.Module(), 4), "54F7Other10FCF802FD");
  EXPECT_EQ(std::string(h.Module().Line(4)), " other = 2");
}

// The layout walk loads units without their names' offsets; such a unit
// never counts as loaded, so the listing and the renderer load it again and
// find its names.
TEST(VfpListing, UnitLoadedForLayoutIsLoadedAgainWithItsNames) {
  VfpFixture f;
  f.Main().Add(Assign(f.Main(), "Main", 1));
  FixtureUnit& p = f.AddProcedure("P");
  p.Add(Assign(p, "Other", 2));
  p.Add(Assign(p, "Third", 3));
  OutputStyle lower;
  lower.VariableCase = kCaseLower;
  VfpHarness h(0x50, lower);
  ASSERT_EQ(h.Prepare(f.Build()), 1);
  EXPECT_EQ(h.Module().LoadedUnit(), -1);
  ASSERT_TRUE(h.Module().LoadUnitCode(1));
  EXPECT_EQ(h.Module().LoadedUnit(), -1);
  EXPECT_EQ(h.Module().UnitNameCount(), 2u);
  EXPECT_EQ(ListVfpLine(h.Module(), 5), "54F7Third10FCF803FD");
  ASSERT_TRUE(h.Module().LoadUnitCode(0));
  EXPECT_EQ(std::string(h.Module().Line(5)), " third = 3");
  EXPECT_EQ(h.Module().LoadedUnit(), 1);
}

TEST(VfpListing, ProviderKeepsItsModule) {
  auto h = std::make_shared<VfpHarness>();
  VfpFixture f;
  f.Main().Add(Record(kPublic, NameTok(f.Main().Name_("X"))));
  ASSERT_EQ(h->Prepare(f.Build()), 1);
  std::shared_ptr<VfpModule> module(h, &h->Module());
  std::shared_ptr<CodeListProvider> list = MakeVfpCodeList(module);
  ASSERT_NE(list, nullptr);
  // Both handles of the test go, so from here only the provider can keep the harness, and with it
  // the module, alive.
  h.reset();
  module.reset();
  EXPECT_EQ(list->Listing(0), "37F7X");
  EXPECT_EQ(list->Listing(1), "*ENDPROC");
  EXPECT_EQ(MakeVfpCodeList(nullptr), nullptr);
}

TEST(VfpListing, ExpressionListerReturnsItsLength) {
  VfpFixture f;
  f.Main().Name_("X");
  VfpHarness h;
  ASSERT_EQ(h.Prepare(f.Build()), 1);
  // ListVfpExpr is called directly here, without ListVfpLine to load the unit whose names it
  // needs.
  h.Module().LoadUnit(0);
  ByteVec bytes{0xFC, 0xF7, 0, 0, 0xFD, 0x07, 0xFE};
  // The cursor starts at 1 because the FC counts as read; it is passed as the token instead, and
  // its text is already in out.
  RecordCursor cur(Bytes(bytes), 1, bytes.size() - 1);
  std::string out = "FC";
  // The length 5 covers FC F7 00 00 FD, the FC included, and the cursor is left on the 07 that
  // follows.
  EXPECT_EQ(ListVfpExpr(h.Module(), cur, 0xFC, out), 5u);
  EXPECT_EQ(out, "FCF7XFD");
  EXPECT_EQ(cur.Pos(), 5u);
}

// Two compilations of the same source that differ in how one constant was
// stored: the text of every line is the same, and only that line's listing
// differs.
TEST(VfpListing, OneChangedOperandChangesExactlyItsLine) {
  auto build = [](const ByteVec& constant) {
    VfpFixture f;
    FixtureUnit& m = f.Main();
    m.Add(Assign(m, "A", 1));
    m.Add(Record(kAssign, Cat({NameTok(m.Name_("B")), Bytes8({0x10}), Bytes8({0xFC}), constant,
                               Bytes8({0xFD})})));
    m.Add(Record(kPublic, Cat({NameTok(0), Bytes8({0x07}), NameTok(1)})));
    f.AddProcedure("DONE").Add(Record(kReturn));
    return f.Build();
  };
  VfpHarness first, second;
  ASSERT_EQ(first.Prepare(build(Num(2))), 1);
  // The same 2 as a number token with a double, where the first build has a one-byte constant: FA2
  // against F802 in the listing, B = 2 in both texts.
  ASSERT_EQ(second.Prepare(build(Cat({Bytes8({0xFA, 1, 0}), DoubleBytes(2)}))), 1);
  EXPECT_EQ(first.Lines(), second.Lines());
  std::vector<std::string> a = Listings(first), b = Listings(second);
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t i = 0; i < a.size(); ++i) {
    SCOPED_TRACE(i);
    if (i == 1) {
      EXPECT_EQ(a[i], "54F7B10FCF802FD");
      EXPECT_EQ(b[i], "54F7B10FCFA2FD");
    } else {
      EXPECT_EQ(a[i], b[i]);
    }
  }
}

TEST(VfpListing, DamagedRecords) {
  // The first length is 0x40, far more than the six bytes present, and the listing uses those that
  // are there. The second is 2, too short even for the two length bytes and the command, and only
  // the command byte lists.
  const Case cases[] = {
      {"record longer than the code", Bytes8({0x40, 0x00, 0x54, 0xF7, 0, 0}), "54F7A"},
      {"length below three", Bytes8({0x02, 0x00, 0x37, 0xF7}), "37"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    VfpFixture f;
    f.Main().Name_("A");
    // Without an end record the damaged one is the last thing in the code, so no bytes of a later
    // record can be taken for its operands.
    f.Main().AddEnd = false;
    f.Main().Add(c.Input);
    VfpHarness h;
    ASSERT_EQ(h.Prepare(f.Build()), 1);
    ASSERT_GE(h.Module().LineCount(), 1u);
    EXPECT_EQ(ListVfpLine(h.Module(), 0), c.Expected);
  }
}

// Operands cut short by the record end at every length never read past
// the record: every listing still starts with the command byte.
TEST(VfpListing, EveryTokenCutAtEveryLength) {
  // The part up to the 0xFD lies inside an expression; the rest repeats many of the tokens at
  // statement level, where their operands are read differently.
  ByteVec tokens =
      Cat({Bytes8({0xFC}), TextTok("ab"), Bytes8({0xE0, 1, 0, 0xE1, 2, 0xEE}), DoubleBytes(5),
           Bytes8({0xE7, 1, 2, 3, 4, 0xE8, 5, 0, 0xE9, 10, 1, 0, 0, 0}),
           Bytes8({0xF2, 1, 2, 0xF8, 1, 2, 0xF9, 2, 3, 0, 0xFA, 3, 1}), DoubleBytes(2.5),
           Bytes8({0xFD, 0xD9, 2, 0, 'x', 'y', 0xE1, 1, 0xE3, 0, 0, 0xE7, 1, 2, 3, 4}),
           Bytes8({0xE8, 3, 0, 0xF5, 13, 0xF7, 1, 0, 0xF8, 1, 7, 0xF9, 1, 2, 0})});
  for (std::size_t n = 0; n <= tokens.size(); ++n) {
    SCOPED_TRACE(n);
    ByteVec cut(tokens.begin(), tokens.begin() + static_cast<std::ptrdiff_t>(n));
    EXPECT_EQ(ListOne(Record(kPublic, cut)).substr(0, 2), "37");
  }
}

// Nesting as deep as a record allows is listed without recursion; every
// open level lists the record end.
TEST(VfpListing, DeepNesting) {
  std::string listed = ListOne(Record(kReturn, ByteVec(3000, 0xFC)));
  std::string expected = "42";
  for (int i = 0; i < 3000; ++i) expected += "FC";
  for (int i = 0; i < 3000; ++i) expected += "FE";
  EXPECT_EQ(listed, expected);
}

std::string Hex2(unsigned b) {
  char buf[4];
  std::snprintf(buf, sizeof buf, "%02X", b);
  return buf;
}

// A small real module, listed line by line and checked against its bytes:
// IF OBJCODE = 53 with a jump distance at the record end (not listed), a
// REPLACE of three fields WITH empty strings, ENDIF, the 0x09 record, the
// end record and the separator.
TEST(VfpListingCorpus, SpotCheckAgainstTheBytes) {
  KAVEX_REQUIRE_CORPUS();
  std::filesystem::path path = CorpusRoot() / "vfp5/SpinnakerContract+SPN2000/PRGS/wipeprntags.FXP";
  if (!std::filesystem::exists(path)) GTEST_SKIP() << path;
  std::vector<unsigned char> file = ReadWholeFile(path);
  ASSERT_EQ(VfpContainerVersion(file), 0x50);
  std::vector<VfpComponent> components = VfpContainerComponents(file);
  ASSERT_EQ(components.size(), 1u);
  ASSERT_EQ(components[0].Start, 0x29u);
  VfpHarness h(0x50);
  ASSERT_EQ(h.Prepare(std::vector<std::uint8_t>(file.begin() + components[0].Start,
                                                file.begin() + components[0].End)),
            1);
  // F835 in the first line is the constant 53, and F905 a word whose value stays out because the
  // record ends there. Each empty string lists its length 0000 and no text.
  std::vector<std::string> expected = {
      "25FCF7OBJCODEF83510FDF905",
      "3EF7TAGD1FCFB0000FD07F7TAG2D1FCFB0000FD07F7EXPRD1FCFB0000FD",
      "1E",
      "09",
      "*ENDPROC",
      "*"};
  EXPECT_EQ(Listings(h), expected);
}

// Every line of every plain Visual FoxPro container of the corpus lists;
// each statement's listing starts with its command byte as stored in the
// file, and only end records and separators list as '*'.
TEST(VfpListingCorpus, EveryLineLists) {
  KAVEX_REQUIRE_CORPUS();
  std::size_t files = 0, lines = 0, statements = 0;
  for (const CorpusEntry& e : CorpusManifest()) {
    if (e.Generation.find("VFP") == std::string::npos) continue;
    if (!std::filesystem::is_regular_file(e.File)) continue;
    std::vector<unsigned char> file = ReadWholeFile(e.File);
    std::uint8_t version = VfpContainerVersion(file);
    if (version == 0) continue;  // encrypted, or not a plain container
    ++files;
    for (const VfpComponent& c : VfpContainerComponents(file)) {
      if (c.Kind != 0 || c.Start >= file.size() || c.End <= c.Start) continue;
      // A component may claim more bytes than the file has; the part that is there is still
      // listed.
      std::uint32_t end = std::min<std::uint32_t>(c.End, static_cast<std::uint32_t>(file.size()));
      std::vector<std::uint8_t> module(file.begin() + c.Start, file.begin() + end);
      VfpHarness h(version);
      if (h.Prepare(module) < 0) continue;
      for (std::uint32_t i = 0; i < h.Module().LineCount(); ++i) {
        std::string listed = ListVfpLine(h.Module(), i);
        ++lines;
        SpillRecord r = h.LineIndex().Get(i);
        ASSERT_FALSE(listed.empty()) << e.Path << " line " << i;
        // Second is the record's offset in its unit's code; 0 and 0xFFFF are taken as lines with
        // no stored record to compare.
        if (r.Second == 0xFFFF || r.Second == 0) continue;
        // First is the unit. The 2 steps over the record's length to its command byte, and the
        // 64-bit sum keeps a damaged position from wrapping round.
        std::uint64_t at = std::uint64_t(h.Module().PcCodePosition(r.First)) + r.Second + 2;
        if (at >= module.size()) continue;
        ++statements;
        // 0x55 is the end record, which lists as *ENDPROC, *ENDFUNC or *ENDDEFINE and not with its
        // own code.
        if (module[at] == 0x55) {
          ASSERT_EQ(listed.substr(0, 4), "*END") << e.Path << " line " << i;
        } else {
          ASSERT_EQ(listed.substr(0, 2), Hex2(module[at])) << e.Path << " line " << i;
        }
      }
    }
  }
  std::printf("Visual FoxPro listing: %zu files, %zu lines, %zu statements\n", files, lines,
              statements);
  // Guards against a pass in which every file was skipped and nothing was compared.
  EXPECT_GT(statements, 0u);
}

}  // namespace
}  // namespace kavex::test
