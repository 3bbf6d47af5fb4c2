// FoxBASE+ and FoxPro 1.0 expressions, rendered as the condition of an IF
// statement: the operator and constant codes of each generation, names and
// aliases, functions and argument lists, folded constants and the forms the
// output style must not change.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "fb_harness.h"

namespace kavex::test::fbfp1 {
namespace {

constexpr std::uint8_t kIf = 0x25;

// Expected is compared to the letter, so the leading blanks of forms such as " +A" count.
struct ExprCase {
  const char* Label;
  Code Tokens;  // inside FC .. FD
  std::string Expected;
};

// Renders a program of one IF and returns what follows the keyword. One blank goes with the head,
// so " IF  +A" leaves " +A" and " IF .not. A" leaves ".not. A".
std::string RenderExpr(Gen g, const Code& tokens, const std::vector<std::string>& names,
                       const OutputStyle& style = {}) {
  std::string line = RenderOne(g, S(kIf, Expr(tokens)), names, style);
  const std::string head = " IF ";
  // A line that is no IF comes back in angle brackets, for instance "<corrupted>", so the failed
  // comparison shows all of it.
  if (line.compare(0, head.size(), head) != 0) return "<" + line + ">";
  return line.substr(head.size());
}

void RunCases(Gen g, const std::vector<ExprCase>& cases, const std::vector<std::string>& names,
              const OutputStyle& style = {}) {
  for (const ExprCase& c : cases) {
    SCOPED_TRACE(c.Label);
    EXPECT_EQ(RenderExpr(g, c.Tokens, names, style), c.Expected);
  }
}

// The cases refer to these by position: 2 is CUST, 3 NAME, 4 ARR. With five names, index 9 lies
// past the end, which one case depends on.
const std::vector<std::string> kNames = {"A", "B", "CUST", "NAME", "ARR"};
const Code kA = Name(0);
const Code kB = Name(1);

// The spelling is fixed per code, with .and. and .or. in lower case and no blanks around any
// operator.
TEST(FbExpr, BinaryOperatorsAsStored) {
  std::vector<ExprCase> cases = {
      {"$", Bin(kA, 1, kB), "A$B"},          {"*", Bin(kA, 4, kB), "A*B"},
      {"**", Bin(kA, 5, kB), "A**B"},        {"+", Bin(kA, 6, kB), "A+B"},
      {"-", Bin(kA, 8, kB), "A-B"},          {".and.", Bin(kA, 9, kB), "A.and.B"},
      {".or.", Bin(kA, 11, kB), "A.or.B"},   {"/", Bin(kA, 12, kB), "A/B"},
      {"<", Bin(kA, 13, kB), "A<B"},         {"<=", Bin(kA, 14, kB), "A<=B"},
      {"<>", Bin(kA, 15, kB), "A<>B"},       {"=", Bin(kA, 16, kB), "A=B"},
      {">", Bin(kA, 17, kB), "A>B"},         {">=", Bin(kA, 18, kB), "A>=B"},
      {"73 is ==", Bin(kA, 73, kB), "A==B"},
  };
  RunCases(Gen::kFb, cases, kNames);
}

// The codes repeated here read as in FoxBASE+, except that == is 20 and no longer 73.
TEST(Fp1Expr, BinaryOperatorsAsStored) {
  std::vector<ExprCase> cases = {
      {"$", Bin(kA, 1, kB), "A$B"},         {"**", Bin(kA, 5, kB), "A**B"},
      {".and.", Bin(kA, 9, kB), "A.and.B"}, {".or.", Bin(kA, 11, kB), "A.or.B"},
      {"<>", Bin(kA, 15, kB), "A<>B"},      {"20 is ==", Bin(kA, 20, kB), "A==B"},
  };
  RunCases(Gen::kFp1, cases, kNames);
}

// An operator follows its operands: the name and then 10 give ".not. A". Parentheses are a token
// of their own, 3, and are not worked out from precedence: A B 6 3 CUST 4 gives "(A+B)*CUST". A
// folded constant turns into a fraction only when it stands alone or before a parenthesis; before
// an operator 0.5 stays a decimal. Strings take the first of ', " and [ ] that their text does not
// contain.
TEST(FbExpr, UnaryLogicalAndConstants) {
  std::vector<ExprCase> cases = {
      {"not", kA + B({10}), ".not. A"},
      {"plus", kA + B({118}), " +A"},
      {"minus", kA + B({119}), " -A"},
      {"true", B({199}), ".T."},
      {"false", B({200}), ".F."},
      {"parentheses", Bin(Bin(kA, 6, kB) + B({3}), 4, Name(2)), "(A+B)*CUST"},
      {"no precedence parentheses", Bin(kA, 6, Bin(kB, 4, Name(2))), "A+B*CUST"},
      {"small integer, width ignored", Int(7, 3), "7"},
      {"word", fp2::Word(300), "300"},
      {"negative word", fp2::Word(-2), "-2"},
      {"number", Num(1.5, 4, 2), "1.50"},
      {"number padded to its width", Num(3.25, 6, 2), "  3.25"},
      {"folded fraction", Folded(1.0 / 3), "1/3"},
      {"folded fraction before )", Folded(0.25) + B({3}), "(1/4)"},
      {"folded, no fraction, bare", Folded(0.1234567), "0.1234567"},
      {"folded before an operator", Bin(Folded(0.5), 4, Int(2)), "0.5*2"},
      {"string", Str("abc"), "'abc'"},
      {"string with a quote", Str("it's"), "\"it's\""},
      {"string with both quotes", Str("a'b\"c"), "[a'b\"c]"},
      {"0 and 227 ignored", B({0}) + kA + B({227}), "A"},
      {"240 skips one byte", B({240, 0x99}) + kA, "A"},
      {"243 skips one byte", B({243, 0x07}) + kA, "A"},
      {"system variable reads no byte", Bin(B({0xED}), 6, Int(5)), "?SysVar?+5"},
      {"leftover operands", kA + kB, "A?B"},
      {"empty", {}, ""},
  };
  RunCases(Gen::kFb, cases, kNames);
}

// Several codes move or gain a meaning here. The fixed point bytes 00 80 01 00 are 0x18000, or
// 98304, and divided by 65536 give 1.5. Code 225 puts the bare text of the string in place of the
// operand below it, so A and 'xy' leave xy. The system variable now reads a byte, which FoxBASE+
// leaves to the next token.
TEST(Fp1Expr, UnaryLogicalAndConstants) {
  std::vector<ExprCase> cases = {
      {"not is !", kA + B({10}), "!A"},
      {"plus", kA + B({105}), " +A"},
      {"minus", kA + B({103}), " -A"},
      {"true", B({101}), ".T."},
      {"false", B({47}), ".F."},
      {"folded, no fraction, in parentheses", Folded(0.1234567), "(0.1234567)"},
      {"folded fraction", Folded(2.0 / 3), "2/3"},
      {"system variable", B({0xED, 0x05}), "_PAGENO"},
      {"nested expression", Bin(Expr(kA), 6, kB), "A+B"},
      {"225 strips the top into the operand below", kA + Str("xy") + B({225}), "xy"},
      {"fixed point", B({231, 0x00, 0x80, 0x01, 0x00}), " 1.500"},
      {"long integer", fp2::LongInt(1000), "1000"},
      {"line number", fp2::LongInt(12, 10), "LINENO()"},
      {"line number 0 stays a number", fp2::LongInt(0, 10), "0"},
      {"235 ignored", B({235}) + kA, "A"},
      {"240 skips one byte", B({240, 0x99}) + kA, "A"},
      {"by reference", Call(Gen::kFp1, 0x6A, {B({24}) + kA}), "UPPER(@A)"},
      {"by reference without a name", B({24}) + Int(1), "@?248??1"},
  };
  RunCases(Gen::kFp1, cases, kNames);
}

// Subscripts stand between the opener and the F6 name; without an opener the array gets empty
// parentheses. A work area prints as its letter, 13 as M. A name index past the table shows in hex
// in place of a name.
TEST(FbExpr, NamesAliasesAndArrays) {
  std::vector<ExprCase> cases = {
      {"alias and field", Alias(2, 3), " CUST->NAME"},
      {"alias and all fields", Indexed(0xF4, 2) + B({212}), " CUST->*"},
      {"work area", WorkArea(13, 0), " M->A"},
      {"alias in a comparison", Bin(Alias(2, 3), 16, Str("x")), " CUST->NAME='x'"},
      {"array element", Element(Gen::kFb, 4, {Int(1), Int(2)}), "ARR(1,2)"},
      {"array without a list", Indexed(0xF6, 4), "ARR()"},
      {"name beyond the table", Name(9), "!_name=0x0009_?"},
  };
  RunCases(Gen::kFb, cases, kNames);
  // The alias and work area tokens are the same in both generations and can be reused. Array
  // elements are built anew because their opener changes from 120 to 70.
  std::vector<ExprCase> fp1 = {
      cases[0],
      cases[2],
      {"array element", Element(Gen::kFp1, 4, {Int(1), Int(2)}), "ARR(1,2)"},
      {"array in a call", Call(Gen::kFp1, 0x6A, {Element(Gen::kFp1, 4, {kA})}), "UPPER(ARR(A))"},
  };
  RunCases(Gen::kFp1, fp1, kNames);
}

// The function code comes last, behind the opener and the arguments, so nested calls are two
// openers, A, 0x6E, 0x70. A function code with no opener before it has no list to close and prints
// its code as an error.
TEST(FbExpr, FunctionsAndArgumentLists) {
  std::vector<ExprCase> cases = {
      {"one argument", Call(Gen::kFb, 0x70, {kA}), "UPPER(A)"},
      {"arguments without spaces", Call(Gen::kFb, 0x69, {kA, Int(1), Int(2)}), "SUBSTR(A,1,2)"},
      {"no arguments", Call(Gen::kFb, 0x5A), "RECNO()"},
      {"nested calls", Call(Gen::kFb, 0x70, {Call(Gen::kFb, 0x6E, {kA})}), "UPPER(TRIM(A))"},
      {"print position", B({120, 208}), " $"},
      {"print position 209 in a sum", Bin(B({120, 209}), 6, Int(1)), " $+1"},
      {"function without a list", kA + B({0x70}), "(0070-ERROR)"},
      {"unknown function", Call(Gen::kFb, 0x18, {kA}), "!_err=0x18_?(A)"},
  };
  RunCases(Gen::kFb, cases, kNames);
}

// Function codes are numbered differently here: UPPER is 0x6A, not 0x70. The FoxBASE+ opener 120
// is 0x78, an ordinary function code in this generation, hence the error with that number.
TEST(Fp1Expr, FunctionsAndArgumentLists) {
  std::vector<ExprCase> cases = {
      {"one argument", Call(Gen::kFp1, 0x6A, {kA}), "UPPER(A)"},
      {"two arguments", Call(Gen::kFp1, 0x5E, {kA, Int(5)}), "STR(A,5)"},
      {"IIF", Call(Gen::kFp1, 0x38, {Bin(kA, 17, kB), kA, kB}), "IIF(A>B,A,B)"},
      {"print position 19", B({70, 19}), "$"},
      {"print position 21 in a sum", Bin(B({70, 21}), 6, Int(1)), "$+1"},
      {"FoxBASE+ opener is a function here", B({120}) + kA, "(0078-ERROR)"},
      {"function without a list", kA + B({0x6A}), "(006A-ERROR)"},
  };
  RunCases(Gen::kFp1, cases, kNames);
}

TEST(FbExpr, DateConstant) {
  // 2451545 is 1 January 2000; the date style decides the form.
  for (Gen g : {Gen::kFb, Gen::kFp1}) {
    SCOPED_TRACE(g == Gen::kFb ? "FoxBASE+" : "FoxPro 1.0");
    EXPECT_EQ(RenderExpr(g, Date(2451545), kNames), "{01/01/2000}");
    // Day number 0 stands for the empty date.
    EXPECT_EQ(RenderExpr(g, Date(0), kNames), "{}");
  }
}

// The output style's operator, reference, quote and clause-case choices do
// not reach the expressions of these generations.
TEST(FbExpr, OutputStyleLeavesOperatorsAlone) {
  OutputStyle style;
  style.PowerOp = 1;
  style.NotEqualOp = 2;
  style.NotOp = 1;
  style.AndOrOp = 1;
  style.AliasRef = 0;
  style.MemvarRef = 0;
  style.QuoteOrder = 2;
  style.ClauseCase = 1;
  for (Gen g : {Gen::kFb, Gen::kFp1}) {
    SCOPED_TRACE(g == Gen::kFb ? "FoxBASE+" : "FoxPro 1.0");
    std::vector<ExprCase> cases = {
        {"power", Bin(kA, 5, kB), "A**B"},       {"not equal", Bin(kA, 15, kB), "A<>B"},
        {"and", Bin(kA, 9, kB), "A.and.B"},      {"alias", Alias(2, 3), " CUST->NAME"},
        {"work area", WorkArea(13, 0), " M->A"}, {"quotes", Str("abc"), "'abc'"},
    };
    RunCases(g, cases, kNames, style);
  }
  // The two generations spell this operator differently, so it can't be in the shared cases above.
  EXPECT_EQ(RenderExpr(Gen::kFb, kA + B({10}), kNames, style), ".not. A");
  EXPECT_EQ(RenderExpr(Gen::kFp1, kA + B({10}), kNames, style), "!A");
}

// Unlike the operators, function names do follow the style: 2 gives a capital first letter only.
TEST(FbExpr, FunctionCaseApplies) {
  OutputStyle style;
  style.FunctionCase = 2;
  EXPECT_EQ(RenderExpr(Gen::kFb, Call(Gen::kFb, 0x70, {kA}), kNames, style), "Upper(A)");
  EXPECT_EQ(RenderExpr(Gen::kFp1, Call(Gen::kFp1, 0x6A, {kA}), kNames, style), "Upper(A)");
}

}  // namespace
}  // namespace kavex::test::fbfp1
