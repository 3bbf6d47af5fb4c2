// FoxBASE+ statements: command and clause words from their tables, names
// with "->", strings, the TO lists of AVERAGE/SUM/CALCULATE, the colour
// context, text and raw lines, the code-bytes display.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fb_harness.h"

namespace kavex::test::fbfp1 {
namespace {

// Command codes (KeyWordS) and FoxBASE+ clause codes (KeyWrdFB).
constexpr std::uint8_t kPrint = 2, kAt = 4, kAverage = 8, kDimension = 0x15, kIndex = 0x26,
                       kReplace = 0x3E, kSet = 0x47, kStore = 0x4A, kSum = 0x4B, kUse = 0x51,
                       kCalculate = 0x7D, kReturn = 0x42, kIf = 0x25, kUnknownCommand = 0x30;
// A byte's meaning depends on its place: 0x51 is USE as a command but OFF as a clause word. FoxPro
// 1.0 numbers its clauses differently (TO is 0x70 there), so these values can't be shared with its
// tests.
constexpr int kTo = 0x6C, kWith = 0x74, kFor = 0x3D, kSay = 0x5F, kTalk = 0x6A, kOff = 0x51,
              kUnique = 0x8D, kAlias = 0x7C, kIndexWord = 0x44;

struct LineCase {
  const char* Label;
  Stmt Statement;
  std::string Expected;
};

// Name(n) picks the entry at position n, so Name(3) is NAME. Reordering the list changes the
// expected lines.
const std::vector<std::string> kNames = {"X", "Y", "CUST", "NAME", "ARR", "TOTAL"};

void RunCases(const std::vector<LineCase>& cases, const OutputStyle& style = {}) {
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.Label);
    EXPECT_EQ(RenderOne(Gen::kFb, c.Statement, kNames, style), c.Expected);
  }
}

// Operator 17 renders as >, and the codes 2, 3, 16 and 7 as the two parentheses, = and a comma.
// They add no blank; it comes with the name or expression that follows, hence "( X)" and "1, 2".
TEST(FbLine, CommandsAndClauses) {
  RunCases({
      {"STORE", S(kStore, Expr(Int(1)) + B({kTo}) + Name(0)), " STORE 1 TO X"},
      {"REPLACE", S(kReplace, Name(3) + B({kWith}) + Expr(Str("x"))), " REPLACE NAME WITH 'x'"},
      {"SET argument from the clause table", S(kSet, B({kTalk, kOff})), " SET TALK OFF"},
      {"SET without argument", S(kSet), " SET"},
      {"@ SAY", S(kAt, Expr(Int(1)) + B({7}) + Expr(Int(2)) + B({kSay}) + Expr(Str("Hi"))),
       " @ 1, 2 SAY 'Hi'"},
      {"? keeps its tokens", S(kPrint, Expr(Name(0))), " ? X"},
      {"IF", S(kIf, Expr(Bin(Name(0), 17, Int(1)))), " IF X>1"},
      {"RETURN value in place", S(kReturn, Expr(Name(0))), " RETURN X"},
      {"USE file, index, alias",
       S(kUse, Str("CUST") + B({kIndexWord}) + Str("CUSTN") + B({kAlias}) + Name(2)),
       " USE CUST INDEX CUSTN ALIAS CUST"},
      {"punctuation", S(kStore, B({2}) + Name(0) + B({3, 16, 7})), " STORE( X)=,"},
      {"unknown clause code", S(kStore, B({0x18})), " STORE !_err=0x18_?"},
  });
}

// Work area 13 is written as M, the thirteenth letter. For an array, 0xF6 gives the name and
// opening parenthesis, while the comma and closing parenthesis are the ordinary codes 7 and 3. The
// table has six names, so index 7 gives a marker.
TEST(FbLine, NamesTakeOneSpaceAndArrows) {
  OutputStyle dotted;  // AliasRef and MemvarRef 0 would give "." in FoxPro 2
  RunCases(
      {
          {"alias and field", S(kReplace, Alias(2, 3) + B({kWith}) + Expr(Int(1))),
           " REPLACE CUST->NAME WITH 1"},
          {"alias and all fields", S(kStore, Indexed(0xF4, 2) + B({212})), " STORE CUST->*"},
          {"work area", S(kStore, Expr(Int(1)) + B({kTo}) + WorkArea(13, 0)), " STORE 1 TO M->X"},
          {"array with its subscripts as tokens",
           S(kDimension, Indexed(0xF6, 4) + Expr(Int(10)) + B({7}) + Expr(Int(5)) + B({3})),
           " DIMENSION ARR(10, 5)"},
          {"space ending the line is dropped", S(kUse, Str("A ") + Name(0)), " USE A X"},
          {"name beyond the table", S(kStore, Name(7)), " STORE !_name=0x0007_?"},
      },
      dotted);
}

// After 249 the bytes 1, 2 and 3 must go together: skipping one too few would leave code 3, a
// closing parenthesis, ahead of TO. Code 0xED has no operand in FoxBASE+, so the TO behind it must
// survive.
TEST(FbLine, StringsAndSkippedTokens) {
  RunCases({
      {"string bare after a space", S(kUse, Str("CUST")), " USE CUST"},
      {"string beginning with a space", S(kUse, Str(" CUST")), " USE CUST"},
      {"empty string", S(kUse, Str("")), " USE"},
      {"249 skips three bytes", S(kStore, B({0xF9, 1, 2, 3, kTo}) + Name(0)), " STORE TO X"},
      {"system variable reads no byte", S(kStore, B({0xED, kTo}) + Name(0)),
       " STORE ?SysVar? TO X"},
      {"small number", S(kUse, Int(5, 2)), " USE 5"},
  });
}

// SUM and AVERAGE store the TO list ahead of FOR and must write it behind. CALCULATE has no later
// clause here, so its case shows just that the list stays whole.
TEST(FbLine, ToListsGoToTheEnd) {
  const Code list = B({kTo}) + Name(0) + B({7}) + Name(1);
  const Code filter = B({kFor}) + Expr(Bin(Name(5), 17, Int(0)));
  RunCases({
      {"SUM", S(kSum, Expr(Name(3)) + list + filter), " SUM NAME FOR TOTAL>0 TO X, Y"},
      {"AVERAGE", S(kAverage, Expr(Name(3)) + list + filter), " AVERAGE NAME FOR TOTAL>0 TO X, Y"},
      {"CALCULATE", S(kCalculate, Expr(Name(3)) + list), " CALCULATE NAME TO X, Y"},
      {"TO stays in place elsewhere", S(kStore, Expr(Int(1)) + list), " STORE 1 TO X, Y"},
  });
}

// ClauseCase and ClauseTrim are set to show that TO ignores them, while CommandCase 1 gives
// "store" and VariableCase 2 gives "Name".
TEST(FbLine, ClauseWordsAreWrittenAsStored) {
  OutputStyle style;
  style.ClauseCase = 1;
  style.ClauseTrim = 1;
  style.CommandCase = 1;
  style.VariableCase = 2;
  RunCases({{"cases", S(kStore, Expr(Int(1)) + B({kTo}) + Name(3)), " store 1 TO Name"}}, style);
}

// Both values are 31. Behind code 141 it is read as a colour pair: the low half, 15, is W+ and the
// high half, 1, is B.
TEST(FbLine, ColourContextAfterClause141) {
  RunCases({
      {"value without context", S(kIndex, Expr(Name(0)) + B({kTo}) + Str("X") + Int(31, 2)),
       " INDEX X TO X 31"},
      {"141 is written and sets the context",
       S(kIndex, Expr(Name(0)) + B({kTo}) + Str("X") + B({kUnique}) + Int(0x1F, 2)),
       " INDEX X TO X UNIQUE W+/B"},
  });
}

TEST(FbLine, TextRawAndEndLines) {
  std::vector<std::string> lines =
      RenderMain(Gen::kFb, {TextStmt("x = 1"), RawLine("* note"), S(kUnknownCommand)}, kNames);
  EXPECT_EQ(lines, (std::vector<std::string>{" x = 1", "* note", " !_err=0x30_?", "*"}));
}

TEST(FbLine, CodeBytesIncludeTheLengthByte) {
  for (bool only : {false, true}) {
    SCOPED_TRACE(only ? "offsets mode" : "bytes mode");
    OldHarness h(Gen::kFb);
    ModuleSpec blueprint;
    blueprint.Procs.push_back(P("", {S(kStore, Name(0))}, {"X"}));
    h.Prepare(blueprint);
    EXPECT_FALSE(h.Context.ShowCodeBytes);
    h.Context.ShowCodeBytes = true;
    h.Context.CodeBytesOnly = only;
    // The literal is split after the first FE because a hex escape takes in all hex digits that
    // follow, here 05. That length counts 4A F7 00 00 FE, so it includes the end byte but not
    // itself.
    EXPECT_EQ(h.Line(0),
              "\xFE"
              "05 4A F7 00 00 FE \xFE STORE X");
    EXPECT_EQ(h.Line(1), "*");
  }
}

// The third argument of S replaces the record's end byte, normally FE. 0x41 is reported behind the
// statement text, while 0x0A passes without a mark.
TEST(FbLine, BadRecordEndIsMarked) {
  EXPECT_EQ(RenderOne(Gen::kFb, S(kStore, Name(0), 0x41), kNames), " STORE X !_end=0x41_?");
  EXPECT_EQ(RenderOne(Gen::kFb, S(kStore, Name(0), 0x0A), kNames), " STORE X");
}

}  // namespace
}  // namespace kavex::test::fbfp1
