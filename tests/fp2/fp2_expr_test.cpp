// FoxPro 2 expressions: operators, the output-style options, quotes,
// constants, names, functions and the damage texts.
#include "fp2/fp2_expr.h"

#include <gtest/gtest.h>

#include "fp2_harness.h"

namespace kavex::test::fp2 {
namespace {

constexpr std::uint8_t kEquals = 0x86;  // "=" command: "= expression"
constexpr int kAdd = 6, kSub = 8, kMul = 4, kDiv = 12, kPow = 5, kAnd = 9, kOr = 11, kNot = 10,
              kNe = 15, kEq = 16, kLt = 13, kParen = 3, kContains = 1, kExactEq = 20;
constexpr std::uint16_t kUpper = 0x6A, kMod = 0x4A, kLookup = 0x8D, kStrFn = 0x5E, kDateFn = 0x24,
                        kCdx = 142, kEof = 0x2C;

const std::vector<std::string> kNames = {"A", "B", "C", "ARR", "CUST", "NAME"};

std::string Render(const Code& tokens, const OutputStyle& style = {}) {
  return RenderExpr(tokens, kNames, style);
}

TEST(RenderFp2Expr, OperatorsAndParentheses) {
  Code a = Name(0), b = Name(1), c = Name(2);
  const ExprCase cases[] = {
      {"a+b", Bin(a, kAdd, b), "A+B"},
      {"(a+b)*c", Bin(Bin(a, kAdd, b) + B({kParen}), kMul, c), "(A+B)*C"},
      {"a+b*c keeps no parentheses", Bin(a, kAdd, Bin(b, kMul, c)), "A+B*C"},
      {"a-b/c", Bin(a, kSub, Bin(b, kDiv, c)), "A-B/C"},
      {"a**2", Bin(a, kPow, Int(2)), "A**2"},
      {"a<>b", Bin(a, kNe, b), "A<>B"},
      {"a==b", Bin(a, kExactEq, b), "A==B"},
      {"a$b", Bin(a, kContains, b), "A$B"},
      {"a .AND. b", Bin(a, kAnd, b), "A .AND. B"},
      {"a .OR. b<c", Bin(a, kOr, Bin(b, kLt, c)), "A .OR. B<C"},
      {"NOT a", a + B({kNot}), " .NOT. A"},
      {"unary minus", a + B({103}), "-A"},
      {"unary plus", a + B({105}), "+A"},
      {"logical constants", Bin(B({101}), kEq, B({47})), ".T.=.F."},
      {"empty expression", Code{}, ""},
      {"leftover operands joined with ?", a + b, "A?B"},
  };
  for (const ExprCase& tc : cases) {
    SCOPED_TRACE(tc.Label);
    EXPECT_EQ(Render(tc.Tokens), tc.Expected);
  }
}

// An operator moves its right operand to make room: every length from the
// shortest up past the short-move sizes (16 and 32 bytes), under a one- and
// a two-byte operator, and as the argument a call moves.
TEST(RenderFp2Expr, RightOperandsOfEveryLength) {
  for (std::size_t n = 0; n <= 40; ++n) {
    SCOPED_TRACE(n);
    const std::string text(n, 'x');
    const std::string quoted = "'" + text + "'";
    EXPECT_EQ(Render(Bin(Name(0), kAdd, Str(text))), "A+" + quoted);
    EXPECT_EQ(Render(Bin(Name(0), kNe, Str(text))), "A<>" + quoted);
    EXPECT_EQ(Render(Str(text) + B({103})), "-" + quoted);
    EXPECT_EQ(Render(Call(kUpper, {Str(text)})), "UPPER(" + quoted + ")");
    EXPECT_EQ(Render(Call(kStrFn, {Str(text), Str(text)})), "STR(" + quoted + ", " + quoted + ")");
  }
}

TEST(RenderFp2Expr, OutputStyleOperatorOptions) {
  struct Case {
    const char* Label;
    Code Tokens;
    void (*Set)(OutputStyle&);
    std::string Expected;
  };
  Code a = Name(0), b = Name(1);
  const Case cases[] = {
      {"PowerOp ^", Bin(a, kPow, Int(2)), [](OutputStyle& s) { s.PowerOp = 1; }, "A^2"},
      {"NotEqualOp !=", Bin(a, kNe, b), [](OutputStyle& s) { s.NotEqualOp = 1; }, "A!=B"},
      {"NotEqualOp #", Bin(a, kNe, b), [](OutputStyle& s) { s.NotEqualOp = 2; }, "A#B"},
      {"AndOrOp plain", Bin(a, kAnd, b), [](OutputStyle& s) { s.AndOrOp = 1; }, "A AND B"},
      {"AndOrOp plain OR", Bin(a, kOr, b), [](OutputStyle& s) { s.AndOrOp = 1; }, "A OR B"},
      {"NotOp dotted, plain and/or", a + B({kNot}), [](OutputStyle& s) { s.AndOrOp = 1; },
       " NOT A"},
      {"NotOp NOT", a + B({kNot}), [](OutputStyle& s) { s.NotOp = 1; }, "NOT A"},
      {"NotOp !", a + B({kNot}), [](OutputStyle& s) { s.NotOp = 2; }, "!A"},
      {"ClauseCase lower", Bin(a, kAnd, b), [](OutputStyle& s) { s.ClauseCase = 1; }, "A .and. B"},
      {"out-of-range PowerOp", Bin(a, kPow, b), [](OutputStyle& s) { s.PowerOp = 7; }, "A**B"},
      {"MOD as operator before an operator",
       Bin(Call(kMod, {Bin(a, kAdd, Int(1)), b}), kAdd, Int(2)),
       [](OutputStyle& s) { s.ModulusOp = 1; }, "((A+1)%B)+2"},
      {"MOD as operator at the end", Call(kMod, {Bin(a, kAdd, Int(1)), b}),
       [](OutputStyle& s) { s.ModulusOp = 1; }, "(A+1)%B"},
      {"MOD as function", Call(kMod, {a, b}), [](OutputStyle&) {}, "MOD(A, B)"},
      {"AliasRef ->", Alias(4, 5), [](OutputStyle& s) { s.AliasRef = 1; }, "CUST->NAME"},
      {"MemvarRef ->", MemVar(0), [](OutputStyle& s) { s.MemvarRef = 1; }, "M->A"},
      {"CdxForm MDX", Call(kCdx, {Int(1)}),
       [](OutputStyle& s) {
         s.CdxForm = 1;
         s.FunctionCase = 1;
       },
       "MDX(1)"},
      {"FunctionCase lower", Call(kUpper, {a}), [](OutputStyle& s) { s.FunctionCase = 1; },
       "upper(A)"},
      {"LINENO as number", LongInt(12, 10), [](OutputStyle& s) { s.LineNoForm = 1; }, "12"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Label);
    OutputStyle style;
    c.Set(style);
    EXPECT_EQ(Render(c.Tokens, style), c.Expected);
  }
}

// The logical words are made once for the options in force: each row
// changes one thing they depend on (case, form, SELECT, NOT form) and must
// never see the words of the row before.
TEST(RenderFp2Expr, LogicalWordsFollowEveryOptionChange) {
  struct Case {
    const char* Label;
    std::int16_t ClauseCase;
    std::int16_t AndOrOp;
    std::int16_t NotOp;
    bool Select;
    std::string Expected;
  };
  const Case cases[] = {
      {"dotted upper", 0, 0, 0, false, "A .AND. B .OR.  .NOT. C"},
      {"lower case", 1, 0, 0, false, "A .and. B .or.  .not. C"},
      {"plain form", 1, 1, 0, false, "A and B or  not C"},
      {"dotted again", 1, 0, 0, false, "A .and. B .or.  .not. C"},
      {"SELECT is plain", 0, 0, 0, true, "A AND B OR  NOT C"},
      {"after a SELECT", 0, 0, 0, false, "A .AND. B .OR.  .NOT. C"},
      {"NOT form", 0, 0, 1, false, "A .AND. B .OR. NOT C"},
      {"NOT form, lower", 1, 0, 1, false, "A .and. B .or. not C"},
  };
  const Code tokens = Bin(Bin(Name(0), kAnd, Name(1)), kOr, Name(2) + B({kNot}));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Label);
    if (c.Select) {
      ASSERT_EQ(c.ClauseCase, 0);  // the rig renders with the default style
      ExprRig rig(kNames, 111);
      ASSERT_TRUE(rig.Ready());
      std::string out;
      rig.Append(Expr(tokens), out);
      EXPECT_EQ(out, c.Expected);
      continue;
    }
    OutputStyle style;
    style.ClauseCase = c.ClauseCase;
    style.AndOrOp = c.AndOrOp;
    style.NotOp = c.NotOp;
    EXPECT_EQ(Render(tokens, style), c.Expected);
  }
}

TEST(RenderFp2Expr, InSelectStatementsLogicalWordsArePlain) {
  ExprRig rig(kNames, 111);
  ASSERT_TRUE(rig.Ready());
  const Code tokens = Expr(Bin(Name(0), kAnd, Name(1)));
  std::string out;
  const std::uint32_t end = rig.Append(tokens, out);
  EXPECT_EQ(out, "A AND B");
  EXPECT_EQ(end, BuildRecord(S(111, tokens)).size() - 1);  // behind the 0xFD
}

TEST(RenderFp2Expr, Strings) {
  struct Case {
    const char* Label;
    std::string Text;
    int Order;
    std::string Expected;
  };
  const Case cases[] = {
      {"default single quotes", "abc", 0, "'abc'"},
      {"a single quote inside", "it's", 0, "\"it's\""},
      {"both quotes inside", "a'b\"c", 0, "[a'b\"c]"},
      {"order 2 prefers double quotes", "abc", 2, "\"abc\""},
      {"order 4 prefers brackets", "abc", 4, "[abc]"},
      {"order 4 with a bracket inside", "a]b", 4, "'a]b'"},
      {"out-of-range order", "x", 9, "'x'"},
      {"empty string", "", 0, "''"},
      // Around the length up to which the text is copied with its delimiters.
      {"62 characters", std::string(61, 'a') + "'", 0, "\"" + std::string(61, 'a') + "'\""},
      {"63 characters", std::string(62, 'b') + "\"", 0, "'" + std::string(62, 'b') + "\"'"},
      {"200 characters", std::string(200, 'c'), 4, "[" + std::string(200, 'c') + "]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Label);
    OutputStyle style;
    style.QuoteOrder = static_cast<std::int16_t>(c.Order);
    EXPECT_EQ(Render(Str(c.Text), style), c.Expected);
  }
}

// The delimiters are chosen by looking through the text 8 bytes at a time:
// a closing quote at every position of every short length is found, and
// bytes that differ from it only in their high bit or by one are not taken
// for it.
TEST(RenderFp2Expr, StringsFindTheClosingQuoteAnywhere) {
  for (std::size_t length = 1; length <= 62; ++length) {
    for (std::size_t at = 0; at < length; ++at) {
      SCOPED_TRACE(testing::Message() << "length " << length << ", quote at " << at);
      std::string near(length, '\xA7');  // "'" with its high bit set
      for (std::size_t i = 0; i < length; i += 2) near[i] = '&';  // "'" less one
      EXPECT_EQ(Render(Str(near)), "'" + near + "'");
      std::string text = near;
      text[at] = '\'';
      EXPECT_EQ(Render(Str(text)), "\"" + text + "\"");
    }
  }
}

TEST(RenderFp2Expr, Constants) {
  const ExprCase cases[] = {
      {"small integer with width", Int(5, 2), "05"},
      {"16-bit integer, signed", Word(-3, 1), "-3"},
      {"integer without width", Int(7, 0), "7"},
      {"zero of width 1", Int(0, 1), "0"},
      {"last one-digit integer", Int(9, 1), "9"},
      {"first two-digit integer", Int(10, 1), "10"},
      {"zero padded to its width", Word(0, 3), "000"},
      {"integer wider than its width", Int(255, 1), "255"},
      {"16-bit integer padded behind its sign", Word(-42, 6), "-00042"},
      {"16-bit integer, most negative", Word(-32768, 3), "-32768"},
      {"16-bit integer, largest", Word(32767, 7), "0032767"},
      {"width past the 127 characters kept", Int(9, 200), std::string(127, '0')},
      {"negative, width past the 127 characters kept", Word(-5, 130), "-" + std::string(126, '0')},
      {"numeric with decimals", Num(3.25, 4, 2), "3.25"},
      {"negative numeric", Num(-1.5, 4, 1), "-1.5"},
      {"folded 1/3", Folded(1.0 / 3.0), "(1.0/3)"},
      {"folded, followed by a 0 byte", Folded(0.1) + B({0}), "(0.1)"},
      {"folded, no fraction found", Folded(3.14159), "(3.14159)"},
      {"fixed point", B({231}) + B({0x00, 0x80, 0x01, 0x00}), " 1.500"},
      {"long integer", LongInt(70000), "70000"},
      {"LINENO()", LongInt(12, 10), "LINENO()"},
      {"line number 0 stays a number", LongInt(0, 10), "0"},
      {"line number above 32767 stays a number", LongInt(40000, 10), "40000"},
      {"date", Date(2451545), "{01/01/2000}"},
      {"empty date", Date(0), "{}"},
      {"system variable", SysVar(5), "_PAGENO"},
      {"system menu name", SysOpt(2), "_MSYSMENU"},
  };
  for (const ExprCase& c : cases) {
    SCOPED_TRACE(c.Label);
    EXPECT_EQ(Render(c.Tokens), c.Expected);
  }
}

TEST(RenderFp2Expr, NamesAndFunctions) {
  const ExprCase cases[] = {
      {"alias.field", Alias(4, 5), "CUST.NAME"},
      {"alias.*", AliasAll(4), "CUST.*"},
      {"m.name", MemVar(5), "M.NAME"},
      {"by reference", B({24}) + Name(0), "@A"},
      {"by reference not followed by a name", B({24}) + Int(1), "@?248??1"},
      {"function with arguments", Call(kStrFn, {Name(0), Int(10), Int(2)}), "STR(A, 10, 2)"},
      {"function without arguments", Call(kDateFn), "DATE()"},
      {"nested functions", Call(kUpper, {Call(kStrFn, {Name(0)})}), "UPPER(STR(A))"},
      {"array element", Element(3, {Name(0), Int(2)}), "ARR(A,2)"},
      {"array without subscripts", Element(3, {}), "ARR()"},
      {"LOOKUP drops the @ of its arguments", Call(kLookup, {B({24}) + Name(0), Name(1)}),
       "LOOKUP(A, B)"},
      {"COUNT(*) placeholder", B({70, 4}) + B({0xEA, 0xFC}), "COUNT(*)"},
      {"$ print position", B({70, 19}), "$"},
      {"name index beyond the table", Name(40), "!_name=0x0028_?"},
      {"nested expression", Expr(Bin(Name(0), kAdd, Name(1))) + B({kParen}), "(A+B)"},
      {"function without an argument list", Name(0) + B({kEof}), "(002C-ERROR)"},
      {"extended code 25 is ignored", Name(0) + B({0xEA, 25}), "A"},
      // A call takes the place of its list mark whatever the mark became:
      // longer than the name and "(", or just as long.
      {"call over a mark in parentheses", B({70, kParen, kParen}) + Name(0) + Int(1) + B({kStrFn}),
       "STR(A, 1)"},
      {"call over a signed mark", B({70, 103}) + Name(0) + Name(1) + B({kStrFn}), "STR(A, B)"},
      {"calls closing inner lists first", Call(kStrFn, {Call(kUpper, {Name(0)}), Call(kDateFn)}),
       "STR(UPPER(A), DATE())"},
  };
  for (const ExprCase& c : cases) {
    SCOPED_TRACE(c.Label);
    EXPECT_EQ(Render(c.Tokens), c.Expected);
  }
}

TEST(RenderFp2Expr, UnknownFunctionUsesTheMissText) {
  EXPECT_EQ(Render(B({70, 0xA2})), "!_err=0xA2_?()");
}

TEST(RenderFp2Expr, StringCutAtTheRecordEnd) {
  // A string that claims 40 bytes but the record ends after 3.
  Code tokens = B({0xFB, 40, 0}) + B({'a', 'b', 'c'});
  std::string line = RenderOne(S(kEquals, B({0xFC}) + tokens), kNames);
  EXPECT_EQ(line, " = 'abc'");
}

// The machine keeps its operand storage from one expression to the next;
// text left in it by a long expression must never show in a later one,
// whatever the operand count of the later one (damaged code included).
TEST(RenderFp2Expr, LaterExpressionsShowNothingOfEarlierOnes) {
  const std::string longText(60, 'x');
  const Code longExpr = Bin(Call(kUpper, {Str(longText)}), kAdd,
                            Bin(Str(longText), kAdd, Call(kStrFn, {Name(0), Int(10)})));
  const std::string longRendered = "UPPER('" + longText + "')+'" + longText + "'+STR(A, 10)";
  const ExprCase later[] = {
      {"one name", Name(1), "B"},
      {"operator without operands", B({kAdd}), "+"},
      {"operator with one operand", Name(2) + B({kMul}), "*C"},
      {"parentheses around nothing", B({kParen}), "()"},
      {"unary minus of nothing", B({103}), "-"},
      {"NOT of nothing", B({kNot}), " .NOT. "},
      {"function closing an empty list", Call(kDateFn), "DATE()"},
      {"nested expression", Expr(Name(0)) + B({kParen}), "(A)"},
      {"short string", Str("ab"), "'ab'"},
      {"leftover operands", Name(0) + Name(1) + Name(2), "A?B?C"},
  };
  for (const ExprCase& c : later) {
    SCOPED_TRACE(c.Label);
    std::vector<std::string> lines = RenderMain(
        {S(kEquals, Expr(longExpr)), S(kEquals, Expr(c.Tokens)), S(kEquals, Expr(longExpr))},
        kNames);
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(lines[0], " = " + longRendered);
    EXPECT_EQ(lines[1], " = " + c.Expected);
    EXPECT_EQ(lines[2], " = " + longRendered);
  }
}

// More operands than the stack holds: the top one is overwritten, and a
// call closing its list still takes the operands that are left.
TEST(RenderFp2Expr, FullOperandStack) {
  Code many;
  for (int i = 0; i < 130; ++i) many += Name(static_cast<std::uint16_t>(i % 3));
  std::string joined;
  for (int i = 0; i < 126; ++i) joined += std::string(i > 0 ? "?" : "") + "ABC"[i % 3];
  EXPECT_EQ(Render(many), joined + "?A");
  // STR( opened first, then 130 names: the list holds the 126 that fit.
  Code call = B({70}) + many + B({static_cast<std::uint8_t>(kStrFn)});
  std::string args;
  for (int i = 0; i < 125; ++i) args += std::string(i > 0 ? ", " : "") + "ABC"[i % 3];
  EXPECT_EQ(Render(call), "STR(" + args + ", A)");
}

// The operands are written straight into the caller's text: whatever it
// held before stays as it was, whether the expression nests, fails, leaves
// several operands or is a single token that pushes more than one.
TEST(RenderFp2Expr, AppendsBehindTheTextBefore) {
  ExprRig rig(kNames, kEquals);
  ASSERT_TRUE(rig.Ready());
  const Code a = Name(0), b = Name(1);
  const ExprCase cases[] = {
      {"nested expression", Expr(Expr(Bin(a, kAdd, b)) + B({kParen})), "(A+B)"},
      {"error", Expr(a + B({kEof})), "(002C-ERROR)"},
      {"error inside a nested expression", Expr(Bin(a, kAdd, Expr(b + B({kEof})))),
       "A+(002C-ERROR)"},
      {"leftover operands", Expr(a + b + Call(kUpper, {a})), "A?B?UPPER(A)"},
      {"call over its arguments", Expr(Bin(a, kMul, Call(kStrFn, {a, Int(10)}))),
       "A*STR(A, 10)"},
      {"single token keeps its top operand", B({70, 4}), "*"},
      {"single name", b, "B"},
  };
  for (const ExprCase& c : cases) {
    SCOPED_TRACE(c.Label);
    std::string out = "X = ";
    rig.Append(c.Tokens, out);
    EXPECT_EQ(out, "X = " + c.Expected);
  }
}

// A name is written by copying its whole table entry and keeping the
// name's length: every length up to the entry's ten bytes, the table's
// last entry among them, reads as stored, behind texts that leave the
// buffer room for the entry and texts that make it grow.
TEST(RenderFp2Expr, NamesOfEveryLengthBehindAnyText) {
  std::vector<std::string> names;
  for (std::size_t n = 1; n <= 10; ++n) names.push_back(std::string("ABCDEFGHIJ").substr(0, n));
  ExprRig rig(names, kEquals);
  ASSERT_TRUE(rig.Ready());
  for (std::size_t before = 240; before <= 260; ++before) {
    for (std::uint16_t i = 0; i < names.size(); ++i) {
      SCOPED_TRACE(testing::Message() << before << " bytes before, name " << names[i]);
      const std::string text(before, '.');
      std::string out = text;
      rig.Append(Expr(Bin(Name(i), kAdd, Name(0))), out);
      EXPECT_EQ(out, text + names[i] + "+A");
    }
  }
}

// An expression of one small integer or one string is written without the
// machine; whatever else the expression holds, or a record that ends before
// its 0xFD, sends it the machine's way, which reads the same bytes.
TEST(RenderFp2Expr, LoneOperandsReadAsTheMachineReadsThem) {
  const Code cut = B({0xFB, 3, 0, 'a', 'b', 'c'});  // a string, then the record end
  const ExprCase cases[] = {
      {"lone integer", Expr(Int(7)), " = 7"},
      {"lone integer with its width", Expr(Int(42, 5)), " = 00042"},
      {"integer followed by an operator", Expr(Int(2) + Int(3) + B({kAdd})), " = 2+3"},
      {"integer without its 0xFD", B({0xFC}) + Int(9), " = 9"},
      {"integer cut by the record end", B({0xFC, 0xF8, 1}), " = 254"},
      {"lone string", Expr(Str("it's")), " = \"it's\""},
      {"empty string", Expr(Str("")), " = ''"},
      {"string followed by an operator", Expr(Str("a") + Str("b") + B({kAdd})), " = 'a'+'b'"},
      {"string without its 0xFD", B({0xFC}) + cut, " = 'abc'"},
      {"string longer than the record", B({0xFC, 0xFB, 9, 0, 'x', 0xFD}), " = 'x\xFD'"},
      {"the statement goes on behind the expression", Expr(Int(1)) + B({0x28}) + Name(0),
       " = 1 TO A"},
  };
  for (const ExprCase& c : cases) {
    SCOPED_TRACE(c.Label);
    EXPECT_EQ(RenderOne(S(kEquals, c.Tokens), kNames), c.Expected);
  }
}

TEST(LogicalHelpers, IsParenthesized) {
  struct Case {
    const char* Text;
    bool Expected;
  };
  const Case cases[] = {{"(a)", true}, {"(a+b)*(c)", false}, {"((a))", true},
                        {"a", false},  {"(a", false},        {"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(IsParenthesized(c.Text), c.Expected);
  }
}

}  // namespace
}  // namespace kavex::test::fp2
