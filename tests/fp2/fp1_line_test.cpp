// FoxPro 1.0 statements: the clause words of KeyWrdFP1 and SetArgFP1, DO
// WHILE, ? and ??, RANGE, the COLOR clause, the BROWSE field options, the
// TO lists, small numbers and the array subscripts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fb_harness.h"

namespace kavex::test::fbfp1 {
namespace {

// Command codes (KeyWordS) and FoxPro 1.0 clause codes (KeyWrdFP1).
constexpr std::uint8_t kPrint = 2, kPrint2 = 3, kAt = 4, kAverage = 8, kBrowse = 9, kChange = 13,
                       kDimension = 0x15, kDisplay = 0x17, kDo = 0x18, kEdit = 0x19, kList = 0x2B,
                       kSet = 0x47, kStore = 0x4A, kSum = 0x4B, kCalculate = 0x7D, kReturn = 0x42;
// These are ints because the B lists mix them with plain numbers. MACROS matters for its place:
// directly behind WHILE the byte is skipped, elsewhere it is written as a word.
constexpr int kTo = 0x70, kWhile = 0x78, kCase = 0x25, kMacros = 0xCD, kSay = 0x67, kGet = 0x3C,
              kPicture = 0x56, kRange = 0x5F, kColor = 0x8D, kScheme = 0xC9, kFields = 0x35,
              kArray = 0xAC, kNext = 0x4C, kOff = 0x53;
// The byte right behind SET is looked up in a table of its own, where 0x07 is COLOR; among the
// clause codes 7 is the comma. What follows it, such as OFF or TO, uses the clause codes again.
constexpr int kSetTalk = 0x32, kSetColor = 0x07;

const std::vector<std::string> kNames = {"X", "Y", "CUST", "NAME", "ARR", "TOTAL"};

struct LineCase {
  const char* Label;
  Stmt Statement;
  std::string Expected;
};

void RunCases(const std::vector<LineCase>& cases, const OutputStyle& style = {}) {
  for (const LineCase& c : cases) {
    SCOPED_TRACE(c.Label);
    EXPECT_EQ(RenderOne(Gen::kFp1, c.Statement, kNames, style), c.Expected);
  }
}

const Code kAt11 = Expr(Int(1)) + B({7}) + Expr(Int(1));

TEST(Fp1Line, CommandsAndClauses) {
  RunCases({
      {"STORE", S(kStore, Expr(Int(1)) + B({kTo}) + Name(0)), " STORE 1 TO X"},
      {"SET argument from SetArgFP1", S(kSet, B({kSetTalk, kOff})), " SET TALK OFF"},
      {"? skips three bytes", S(kPrint, B({9, 9, 9}) + Expr(Name(0))), " ? X"},
      {"?? skips three bytes", S(kPrint2, B({9, 9, 9}) + Expr(Name(0))), " ?? X"},
      {"22 closes a parenthesis", S(kStore, B({2}) + Name(0) + B({22})), " STORE( X)"},
      {"RETURN value in place", S(kReturn, Expr(Name(0))), " RETURN X"},
      {"system variable", S(kStore, Expr(Int(1)) + B({kTo, 0xED, 0x05})), " STORE 1 TO _PAGENO"},
      {"unknown clause code", S(kStore, B({0x18})), " STORE !_err=0x18_?"},
  });
}

TEST(Fp1Line, DoForms) {
  RunCases({
      {"DO CASE", S(kDo, B({kCase})), " DO CASE"},
      {"DO WHILE skips the byte after WHILE",
       S(kDo, B({kWhile, kMacros}) + Expr(Bin(Name(0), 13, Int(3)))), " DO WHILE X<3"},
      {"DO WHILE without that byte", S(kDo, B({kWhile}) + Expr(Name(0))), " DO WHILE X"},
      {"0xCD elsewhere is a word", S(kStore, B({kMacros})), " STORE MACROS"},
  });
}

// The comma of RANGE is written without a blank, unlike the one between the coordinates, and it
// stays when the lower bound is absent. COLOR is stored ahead of PICTURE but written last. In a
// pair the low half is the foreground: 0x70 has 0, N, over 7, W. Behind SCHEME the number stays a
// number.
TEST(Fp1Line, RangeAndColor) {
  RunCases({
      {"RANGE with both bounds",
       S(kAt, kAt11 + B({kGet}) + Name(0) + B({kRange}) + Expr(Int(1)) + B({7}) + Expr(Int(9))),
       " @ 1, 1 GET X RANGE 1,9"},
      {"RANGE with the upper bound only",
       S(kAt, kAt11 + B({kGet}) + Name(0) + B({kRange, 7}) + Expr(Int(9))),
       " @ 1, 1 GET X RANGE ,9"},
      {"COLOR pairs at the end",
       S(kAt, kAt11 + B({kSay}) + Expr(Name(0)) + B({kColor}) + Int(0x1F, 3) + B({7}) +
                  Int(0x70, 3) + B({kPicture}) + Expr(Str("@!"))),
       " @ 1, 1 SAY X PICTURE '@!' COLOR W+/B,N/W"},
      {"COLOR SCHEME",
       S(kAt, kAt11 + B({kSay}) + Expr(Name(0)) + B({kColor, kScheme}) + Expr(Int(5))),
       " @ 1, 1 SAY X COLOR SCHEME 5"},
      {"SET COLOR TO pairs", S(kSet, B({kSetColor, kTo}) + Int(0x1F, 2)), " SET COLOR TO W+/B"},
  });
}

// These codes turn into field options under BROWSE, CHANGE and EDIT. Code 62 shows the difference:
// it is :H there but HEADING under LIST.
TEST(Fp1Line, FieldOptionsOfBrowseChangeEdit) {
  struct Option {
    int Code;
    const char* Text;
  };
  const Option options[] = {{48, " :E"},  {62, " :H"},  {86, " :P"}, {118, " :V"},
                            {140, " :W"}, {186, " :R"}, {214, " :F"}};
  for (std::uint8_t command : {kBrowse, kChange, kEdit}) {
    for (const Option& o : options) {
      SCOPED_TRACE(testing::Message() << "command " << int(command) << " option " << o.Code);
      std::string head = command == kBrowse ? " BROWSE" : command == kChange ? " CHANGE" : " EDIT";
      EXPECT_EQ(RenderOne(Gen::kFp1, S(command, B({kFields}) + Name(0) + B({o.Code})), kNames),
                head + " FIELDS X" + o.Text);
    }
  }
  // Elsewhere the same codes are plain clause words.
  EXPECT_EQ(RenderOne(Gen::kFp1, S(kList, B({62})), kNames), " LIST HEADING");
}

TEST(Fp1Line, ToListsGoToTheEnd) {
  // 0x37 is FOR in this generation; FoxBASE+ uses 0x3D.
  const Code filter = B({0x37}) + Expr(Bin(Name(5), 17, Int(0)));
  // To find the end of the list, the items must be stepped over by their different lengths. The
  // CALCULATE case puts a system variable, an alias, a work area and an array element ahead of Y,
  // so a wrong step would lose or garble a later item.
  RunCases({
      {"SUM TO names", S(kSum, Expr(Name(3)) + B({kTo}) + Name(0) + B({7}) + Name(1) + filter),
       " SUM NAME FOR TOTAL>0 TO X, Y"},
      {"AVERAGE TO ARRAY", S(kAverage, Expr(Name(3)) + B({kTo, kArray}) + Name(4)),
       " AVERAGE NAME TO ARRAY ARR"},
      {"CALCULATE TO every kind of item",
       S(kCalculate, Expr(Name(3)) + B({kTo, 0xED, 0x05, 7}) + Alias(2, 3) + B({7}) +
                         WorkArea(13, 0) + B({7}) + Indexed(0xF6, 4) + Expr(Int(2)) + B({3, 7}) +
                         Name(1)),
       " CALCULATE NAME TO _PAGENO, CUST->NAME, M->X, ARR(2), Y"},
      {"TO stays in place elsewhere", S(kStore, Expr(Int(1)) + B({kTo}) + Name(0)),
       " STORE 1 TO X"},
  });
}

// DISPLAY and LIST drop the first value of width 3, not simply the first value. In the LIST case 5
// has width 2 and is kept, 6 is the first of width 3 and is dropped, and 7 is kept.
TEST(Fp1Line, SmallNumbers) {
  RunCases({
      {"value", S(kStore, Int(5, 2)), " STORE 5"},
      {"DISPLAY drops its first width-3 value", S(kDisplay, Int(5, 3) + B({kNext}) + Int(10, 3)),
       " DISPLAY NEXT 10"},
      {"LIST keeps other widths", S(kList, Int(5, 2) + Int(6, 3) + Int(7, 3)), " LIST 5 7"},
  });
}

// The closing code decides both signs, 3 for parentheses and 22 for brackets, so the opening one
// can't be settled until the subscripts have been read. If the record ends first, the parenthesis
// is written and left open.
TEST(Fp1Line, ArraySubscriptsAreCollected) {
  RunCases({
      {"parentheses",
       S(kDimension, Indexed(0xF6, 4) + Expr(Int(10)) + B({7}) + Expr(Int(5)) + B({3})),
       " DIMENSION ARR(10, 5)"},
      {"22 makes brackets", S(kStore, Indexed(0xF6, 4) + Expr(Int(1)) + B({22})), " STORE ARR[1]"},
      {"cut by the record end", S(kStore, Indexed(0xF6, 4) + Expr(Int(1))), " STORE ARR(1"},
  });
}

TEST(Fp1Line, CodeBytesStartAtTheCommand) {
  OldHarness h(Gen::kFp1);
  ModuleSpec blueprint;
  blueprint.Generation = Gen::kFp1;
  blueprint.Procs.push_back(P("", {S(kStore, Name(0))}, {"X"}));
  h.Prepare(blueprint);
  h.Context.ShowCodeBytes = true;
  // No length byte is shown, unlike in FoxBASE+. The literal is split because the hex escape would
  // otherwise take in the digits 4A.
  EXPECT_EQ(h.Line(0),
            "\xFE"
            "4A F7 00 00 FE \xFE STORE X");
  EXPECT_EQ(h.Line(1), "*");
}

}  // namespace
}  // namespace kavex::test::fbfp1
