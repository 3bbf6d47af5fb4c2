// FoxPro 2 expressions at their limits and on damaged code: operands cut
// by the record's terminator, error endings, empty and leftover operands,
// the 127 characters a formatted number keeps, the operand stack, the
// argument lists, nested expressions and sub-queries at their depth
// limits, and calls whose text must grow the caller's string.
#include <gtest/gtest.h>

#include "fp2/fp2_expr.h"
#include "fp2_harness.h"

namespace kavex::test::fp2 {
namespace {

constexpr std::uint8_t kEquals = 0x86, kStore = 0x4A, kIf = 37, kTo = 0x28, kFrom = 0x15;
constexpr int kAdd = 6, kParen = 3, kStrip = 225;
constexpr std::uint16_t kUpper = 0x6A, kStrFn = 0x5E, kDateFn = 0x24, kLookup = 0x8D, kCdx = 142;

const std::vector<std::string> kNames = {"A", "B", "C", "ARR", "CUST", "NAME"};

std::string Render(const Code& tokens) {
  return RenderExpr(tokens, kNames);
}

void CheckAll(const ExprCase* begin, const ExprCase* end) {
  for (const ExprCase* c = begin; c != end; ++c) {
    SCOPED_TRACE(c->Label);
    EXPECT_EQ(Render(c->Tokens), c->Expected);
  }
}

// `tokens` inside `levels` further expressions.
Code Nest(int levels, const Code& tokens) {
  Code c = tokens;
  for (int i = 0; i < levels; ++i) c = Expr(c);
  return c;
}

std::string Repeat(const std::string& s, int n, const std::string& sep = "") {
  std::string out;
  for (int i = 0; i < n; ++i) out += (i > 0 ? sep : "") + s;
  return out;
}

// The record ends inside the last operand (no 0xFD): its missing bytes read
// as the 0xFE of the terminator, and the next statement is read from its
// own start.
TEST(RenderFp2ExprEdges, OperandsCutByTheTerminator) {
  const ExprCase cases[] = {
      {"16-bit integer without its high byte", B({0xF9, 6, 0x05}), "-00507"},
      {"byte integer without its value", B({0xF8, 3}), "254"},
      {"name index without its high byte", B({0xF7, 0x01}), "!_name=0xFE01_?"},
      {"name index missing", B({0xF7}), "!_name=0xFEFE_?"},
      {"long integer cut after two bytes", B({0xE9, 0, 0x05, 0x00}), "-16908283"},
      {"line number cut after one byte", B({0xE9, 10, 0x05}), "-16843259"},
      {"fixed point cut after two bytes", B({231, 0x00, 0x80}), " -257.500"},
      {"alias without its field token", B({0xF4, 4, 0}), "CUST."},
      {"skipped pair cut", Name(0) + B({0xF0, 0x01}), "A"},
      {"string length without its high byte", B({0xFB, 0x05}), "''"},
      {"array name cut", B({0x46}) + Name(0) + B({0xF6, 0x03}), "!_name=0xFE03_?(A)"},
  };
  for (const ExprCase& c : cases) {
    for (std::uint8_t terminator : {0xFE, 0x0A}) {
      SCOPED_TRACE(testing::Message() << c.Label << ", terminator " << int(terminator));
      std::vector<std::string> lines = RenderMain(
          {S(kEquals, B({0xFC}) + c.Tokens, terminator), S(kEquals, Expr(Name(1)))}, kNames);
      ASSERT_GE(lines.size(), 2u);
      EXPECT_EQ(lines[0], " = " + c.Expected);
      EXPECT_EQ(lines[1], " = B");
    }
  }
}

// A double cut by the terminator has 0xFE as its sign and exponent byte:
// a huge negative number, of which the 127 characters are kept.
TEST(RenderFp2ExprEdges, NumberCutInsideItsDoubleKeeps127Characters) {
  std::vector<std::string> lines =
      RenderMain({S(kEquals, B({0xFC, 0xFA, 4, 2, 0x00, 0x00, 0x00})), S(kEquals, Expr(Name(1)))},
                 kNames);
  ASSERT_GE(lines.size(), 2u);
  ASSERT_EQ(lines[0].size(), 3u + 127u);
  EXPECT_EQ(lines[0].substr(0, 4), " = -");
  EXPECT_EQ(lines[0].find_first_not_of("0123456789", 4), std::string::npos);
  EXPECT_EQ(lines[1], " = B");
}

TEST(RenderFp2ExprEdges, ErrorEndingsAndLeftoverOperands) {
  const Code a = Name(0), b = Name(1), c = Name(2);
  const ExprCase cases[] = {
      {"an error replaces the operands before it", a + b + B({kUpper}), "(006A-ERROR)"},
      {"a two-byte code without a list", a + B({0xEA, 0x09}), "(EA09-ERROR)"},
      {"an error inside a nested expression is one operand", a + Expr(b + B({kUpper})) + c,
       "A?(006A-ERROR)?C"},
      {"an empty nested expression is an empty operand", a + B({0xFC, 0xFD}) + b, "A??B"},
      {"stripping a one-character operand empties the one below", a + b + c + B({kStrip}), "A?"},
      {"stripping keeps the inside of the top operand", a + Str("xy") + B({kStrip}), "xy"},
      {"an open list mark stays as its placeholder", B({70}) + a, "*()?A"},
      {"an operator over a list mark closes the list", B({70}) + a + B({kAdd, kUpper}),
       "(006A-ERROR)"},
      {"an operator with nothing before it", B({kAdd}) + a, "+?A"},
      {"by reference to a work-area name", B({24}) + MemVar(0), "@M.A"},
  };
  CheckAll(std::begin(cases), std::end(cases));
}

// After an error the rest of the expression, nested ones included, is
// passed over: the statement goes on behind the expression's own 0xFD.
TEST(RenderFp2ExprEdges, AnErrorPassesOverTheRestOfItsExpression) {
  const Code damaged = Expr(B({kUpper}) + Expr(Name(1) + B({kAdd})) + Name(2));
  EXPECT_EQ(RenderOne(S(kStore, damaged + B({kTo}) + Name(5)), kNames),
            " STORE (006A-ERROR) TO NAME");
}

TEST(RenderFp2ExprEdges, FormattedNumbersKeep127Characters) {
  const std::string zeros(127, '0');
  const ExprCase cases[] = {
      {"wide numeric", Num(1.5, 200, 2), zeros},
      {"wide negative numeric", Num(-1.5, 200, 2), std::string("-").append(126, '0')},
      {"many decimals", Num(2.0, 1, 200), std::string("2.").append(125, '0')},
      {"wide integer as the right operand", Bin(Name(0), kAdd, Int(9, 255)), "A+" + zeros},
      {"wide numeric as a moved argument", Call(kUpper, {Num(1.5, 200, 2)}),
       "UPPER(" + zeros + ")"},
  };
  CheckAll(std::begin(cases), std::end(cases));
}

TEST(RenderFp2ExprEdges, NestingLimits) {
  auto listsClosed = [](int n) {
    Code c;
    for (int i = 0; i < n; ++i) c += B({70});
    for (int i = 0; i < n; ++i) c += B({kDateFn});
    return c;
  };
  Code manyLists;
  for (int i = 0; i < 130; ++i) manyLists += B({70});
  Code fullStack;
  for (int i = 0; i < 126; ++i) fullStack += Name(0);
  const ExprCase cases[] = {
      {"64 nested expressions inside the statement's", Nest(64, Name(0)), "A"},
      // The 65th's own 0xFD ends the 64th, and so on: one 0xFD is left
      // to the statement.
      {"a 65th is an error", Nest(65, Name(0)), "(00FC-ERROR) !_err=0xFD_?-[86 00 00 FD] "},
      // The stack holds 127 operands, the last list mark overwritten three
      // times; 128 lists are kept, the oldest dropped.
      {"130 open lists, one closed", manyLists + Name(1) + B({kUpper}),
       Repeat("*()", 126, "?") + "?UPPER()"},
      {"128 lists, all closed", listsClosed(128), Repeat("DATE(", 127) + std::string(127, ')')},
      {"129 lists, the last close finds none", listsClosed(129), "(0024-ERROR)"},
      {"a list opened on a full stack", fullStack + B({70}) + Name(1) + B({kUpper}),
       Repeat("A", 126, "?") + "?UPPER()"},
  };
  CheckAll(std::begin(cases), std::end(cases));
}

// A sub-query inside an expression inside a sub-query ...: 16 SELECT
// blocks nest, the 17th is passed over. Redundant expression levels around
// each sub-query (as many as the limit allows) change nothing; at both
// limits at once the machines nest 16 x 65 deep.
TEST(RenderFp2ExprEdges, SubQueriesNestSixteenDeep) {
  for (int redundant : {0, 64}) {
    for (int depth : {16, 17}) {
      SCOPED_TRACE(testing::Message() << depth << " blocks, " << redundant << " extra levels");
      Code inner = Name(1);
      std::string text = "B";
      for (int k = 0; k < depth; ++k) {
        Code body = B({0}) + Expr(inner) + B({kFrom}) + Name(0);
        Code block = B({0xE8});
        detail::Put16(block, static_cast<std::uint32_t>(body.size()));
        inner = Nest(redundant, block + body + B({0xEA, 0xF9}));
        text = depth - k > 16 ? "corrupted" : "SELECT " + text + " FROM A";
        text = "EXISTS(" + text + ")";
      }
      EXPECT_EQ(RenderOne(S(kIf, Expr(inner)), kNames), " IF " + text);
    }
  }
}

// Calls rebuilt behind their arguments copy text of the caller's string into
// itself: with long arguments, and into a string with no room to spare.
TEST(RenderFp2ExprEdges, LongArgumentsGrowTheCallersText) {
  const std::string x(40, 'x'), y(40, 'y'), z(50, 'z');
  const ExprCase cases[] = {
      {"array element", Element(3, {Str(x), Str(y), Str(z)}),
       "ARR('" + x + "','" + y + "','" + z + "')"},
      {"LOOKUP drops @", Call(kLookup, {B({24}) + Name(0), Str(z)}), "LOOKUP(A, '" + z + "')"},
      {"short name over a longer mark", B({70, kParen}) + Str(x) + Str(y) + B({kCdx}),
       "CDX('" + x + "', '" + y + "')"},
      {"in place, long arguments", Call(kStrFn, {Str(x), Str(y), Str(z)}),
       "STR('" + x + "', '" + y + "', '" + z + "')"},
  };
  ExprRig rig(kNames, kEquals);
  ASSERT_TRUE(rig.Ready());
  for (const ExprCase& c : cases) {
    SCOPED_TRACE(c.Label);
    EXPECT_EQ(Render(c.Tokens), c.Expected);
    std::string out(100, '#');
    out.shrink_to_fit();
    rig.Append(Expr(c.Tokens), out);
    EXPECT_EQ(out, std::string(100, '#') + c.Expected);
  }
}

// A single token (not 0xFC) is rendered alone, behind the caller's text;
// 0xFC takes the whole expression, and a record end nothing.
TEST(RenderFp2ExprEdges, SingleTokens) {
  ExprRig rig(kNames, kEquals);
  ASSERT_TRUE(rig.Ready());
  struct Case {
    const char* Label;
    Code Tokens;
    std::string Expected;
    std::uint32_t Consumed;  // bytes behind the command byte
  };
  const Case cases[] = {
      {"a function code without a list", B({kUpper}) + Name(0), "(006A-ERROR)", 1},
      {"print position", B({70, 19}) + Name(0), "$", 2},
      {"an expression's end", B({0xFD}) + Name(0), "", 1},
      {"strip with nothing to strip", B({kStrip}), "", 1},
      {"a stored record end, left at the cursor", B({kTokEndRecord}) + Name(0), "", 0},
      {"a whole expression after all", Expr(Name(0)) + Name(0), "A", 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Label);
    std::string out = "X = ";
    EXPECT_EQ(rig.Append(c.Tokens, out), 3 + c.Consumed);
    EXPECT_EQ(out, "X = " + c.Expected);
    // The clause loop's form, given the token it read, ends alike.
    std::string given = "X = ";
    EXPECT_EQ(rig.AppendToken(c.Tokens, given), 3 + c.Consumed);
    EXPECT_EQ(given, out);
  }
}

// The clause loop's entry for the 0xFC it read renders what the general
// entry does and leaves the cursor at the same place: behind the 0xFD, on
// a record end that cuts the expression short, behind the 0xFD that ends
// an expression in error.
TEST(RenderFp2ExprEdges, ExpressionBodies) {
  ExprRig rig(kNames, kEquals);
  ASSERT_TRUE(rig.Ready());
  struct Case {
    const char* Label;
    Code Tokens;  // starting with the 0xFC
    std::string Expected;
    std::uint32_t Consumed;  // bytes behind the command byte
  };
  const Case cases[] = {
      {"a whole expression, then a name", Expr(Name(0)) + Name(1), "A", 5},
      {"nested expressions", Expr(Expr(Name(0)) + Name(1) + B({kAdd})), "A+B", 11},
      {"cut short by the record end", B({kTokExpr}) + Name(0), "A", 4},
      {"a function code without a list", Expr(B({kUpper}) + Name(0)), "(006A-ERROR)", 6},
      {"empty", Expr({}), "", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Label);
    std::string body = "X = ";
    EXPECT_EQ(rig.AppendBody(c.Tokens, body), 3 + c.Consumed);
    EXPECT_EQ(body, "X = " + c.Expected);
    std::string given = "X = ";
    EXPECT_EQ(rig.AppendToken(c.Tokens, given), 3 + c.Consumed);
    EXPECT_EQ(given, body);
  }
}

}  // namespace
}  // namespace kavex::test::fp2
