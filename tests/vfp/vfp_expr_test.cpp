// Expressions, rendered through an assignment X = <expression>.
#include "vfp/vfp_expr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

#include "vfp_fixture.h"
#include "vfp_harness.h"

namespace kavex::test {
namespace {

// Names 0..3 of the unit: X, A, B, C.
ByteVec N(int i) {
  return NameTok(static_cast<std::uint16_t>(i));
}

ByteVec Double(std::uint8_t token, double v, std::initializer_list<int> before = {}) {
  ByteVec out{token};
  for (int b : before) out.push_back(static_cast<std::uint8_t>(b));
  std::uint8_t raw[8];
  std::memcpy(raw, &v, 8);
  out.insert(out.end(), raw, raw + 8);
  return out;
}

ByteVec Str(std::uint8_t token, std::string_view s) {
  ByteVec out = TextTok(s);
  out[0] = token;
  return out;
}

std::string RenderAssignment(const ByteVec& exprBody, const OutputStyle& style = {},
                             std::uint8_t version = 0x50) {
  VfpFixture f(version);
  FixtureUnit& m = f.Main();
  for (const char* n : {"X", "A", "B", "C"}) m.Name_(n);
  ByteVec tokens = Cat({N(0), Bytes8({0x10, 0xFC}), exprBody, Bytes8({0xFD})});
  m.Add(Record(0x54, tokens));
  VfpHarness h(version, style);
  if (h.Prepare(f.Build()) != 1) return "<not prepared>";
  std::string line(h.Module().Line(0));
  const std::string head = " X = ";
  return line.compare(0, head.size(), head) == 0 ? line.substr(head.size()) : "<" + line + ">";
}

// Two-byte operands are read with one bound test where the record holds
// both bytes; at its end they read as the bytes before the last one, then
// zeros, and the cursor stops at the last byte.
TEST(VfpExpr, TwoByteOperandsStopAtTheRecordsLastByte) {
  const ByteVec bytes{0x34, 0x12, 0x78, 0x56, 0xFE};  // 0xFE: the last byte
  struct CursorCase {
    std::size_t pos;
    std::uint16_t value;
    std::size_t after;
  } cases[] = {
      {0, 0x1234, 2}, {1, 0x7812, 3}, {2, 0x5678, 4}, {3, 0x0056, 4}, {4, 0, 4}, {9, 0, 4},
  };
  for (const CursorCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "from " << c.pos);
    RecordCursor cur(Bytes(bytes), c.pos, bytes.size() - 1);
    EXPECT_EQ(cur.U16(), c.value);
    EXPECT_EQ(cur.Pos(), c.after);
  }
  RecordCursor cur(Bytes(bytes), 0, bytes.size() - 1);
  EXPECT_EQ(cur.U32(), 0x56781234u);
  EXPECT_EQ(cur.U16(), 0u);
  EXPECT_EQ(cur.Next(), 0xFE);
}

// A cursor set on a record known to lie inside the unit reads every kind
// of operand as the bounded cursor does, up to and past the last byte; an
// unset cursor is at its end.
TEST(VfpExpr, CursorInsideTheUnitReadsAsTheBoundedOne) {
  const ByteVec bytes{0xFC, 0xF7, 0x01, 0x00, 0xF8, 0x02, 0x07, 0xFD, 0xFE, 0x00};
  struct RecordCase {
    std::size_t pos;
    std::size_t last;
  } cases[] = {{0, 8}, {1, 8}, {3, 4}, {6, 7}, {8, 8}, {0, 0}, {2, 9}};
  for (const RecordCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "record " << c.pos << ".." << c.last);
    RecordCursor bounded(Bytes(bytes), c.pos, c.last);
    RecordCursor inside = RecordCursor::InsideUnit(Bytes(bytes), c.pos, c.last);
    EXPECT_EQ(inside.Last(), bounded.Last());
    for (int step = 0; step < 5; ++step) {
      EXPECT_EQ(inside.Peek(1), bounded.Peek(1));
      EXPECT_EQ(inside.Next(), bounded.Next());
      EXPECT_EQ(inside.U16(), bounded.U16());
      EXPECT_EQ(inside.Text(2), bounded.Text(2));
      EXPECT_EQ(inside.Pos(), bounded.Pos());
      EXPECT_EQ(inside.AtEnd(), bounded.AtEnd());
    }
  }
  RecordCursor unset;
  EXPECT_TRUE(unset.AtEnd());
  EXPECT_EQ(unset.Peek(), 0xFE);
  EXPECT_EQ(unset.Next(), 0xFE);
  EXPECT_EQ(unset.U16(), 0u);
  EXPECT_TRUE(unset.Text(4).empty());
}

// Operands are moved within the expression's text by up to a few dozen
// bytes either way, over ranges that overlap: every size of each move's
// pieces (up to 16, 32, 64 bytes and past them) must leave what memmove
// leaves, the bytes around the target untouched.
TEST(VfpExpr, OperandMovesLeaveWhatMemmoveLeaves) {
  for (std::size_t n : {0, 1, 2, 15, 16, 17, 31, 32, 33, 47, 63, 64, 65, 200}) {
    for (int shift : {-17, -5, -1, 1, 2, 5, 16, 17, 40}) {
      SCOPED_TRACE(testing::Message() << n << " bytes by " << shift);
      std::string moved(400, '.');
      for (std::size_t i = 0; i < moved.size(); ++i) moved[i] = static_cast<char>('A' + i % 50);
      std::string expected = moved;
      const std::size_t from = 100;
      const std::size_t to = static_cast<std::size_t>(static_cast<int>(from) + shift);
      std::memmove(expected.data() + to, expected.data() + from, n);
      MoveOperand(moved.data() + to, moved.data() + from, n);
      EXPECT_EQ(moved, expected);
    }
  }
}

struct ExprCase {
  const char* what;
  ByteVec tokens;
  const char* expected;
};

TEST(VfpExpr, OperandsAndOperators) {
  const ExprCase cases[] = {
      {"a+b*(c-1)", Cat({N(1), N(2), N(3), Num(1), Bytes8({0x08, 0x03, 0x04, 0x06})}), "A+B*(C-1)"},
      {"and with dots", Cat({N(1), N(2), Bytes8({0x09})}), "A .AND. B"},
      {"or with dots", Cat({N(1), N(2), Bytes8({0x0B})}), "A .OR. B"},
      {"comparison", Cat({N(1), N(2), Bytes8({0x0E})}), "A<=B"},
      {"exact equal", Cat({N(1), N(2), Bytes8({0x14})}), "A==B"},
      {"contained", Cat({N(1), N(2), Bytes8({0x01})}), "A$B"},
      {"power", Cat({N(1), N(2), Bytes8({0x05})}), "A**B"},
      {"not equal", Cat({N(1), N(2), Bytes8({0x0F})}), "A<>B"},
      {"unary minus", Cat({N(1), Bytes8({0x63})}), "-A"},
      {"not", Cat({N(1), Bytes8({0x0A})}), " .NOT. A"},
      {"logical and null", Cat({Bytes8({0x61, 0x2D, 0x09, 0xE4, 0x0B})}),
       ".T. .AND. .F. .OR. .NULL."},
      // A digit stored with width 2 was written 01 .. 09 (SUBSTR(c, 01, 16));
      // other widths come from folded constants (48 from FOXPRO.H is F8 03
      // 30) and are written plain.
      {"digit of width two", Num(1, 2), "01"},
      {"zero of width two", Num(0, 2), "00"},
      {"byte of its own width", Num(16, 2), "16"},
      {"folded byte", Num(48, 3), "48"},
      {"folded digit", Num(7, 3), "7"},
      {"byte folded from a define", Num(6, 10), "6"},
      {"three digits with a zero inside", Num(205, 2), "205"},
      {"largest byte", Num(255, 3), "255"},
      {"hundred of width one", Num(100, 1), "100"},
      {"u16 with width", Bytes8({0xF9, 0x05, 0x2C, 0x01}), "300"},
      {"folded define width", Double(0xFA, 6.0, {11, 0}), "6"},
      {"negative number with width", Double(0xFA, -1.0, {5, 0}), "-1"},
      {"decimals kept", Double(0xFA, 0.5, {4, 2}), "0.50"},
      // The width of a number with decimals is the width of its text: a
      // wider text had leading zeros, or more than the 18 decimals stored.
      {"leading zeros of a wider text", Double(0xFA, 0.0, {12, 2}), "000000000.00"},
      {"leading zeros before a value", Double(0xFA, 12.5, {7, 2}), "0012.50"},
      {"twenty decimals of zero", Double(0xFA, 0.0, {22, 18}), "0.00000000000000000000"},
      {"eighteen decimals when more would be guessed", Double(0xFA, 0.1, {22, 18}),
       "0.100000000000000019"},
      {"eighteen decimals, exact width", Double(0xFA, 0.0, {20, 18}), "0.000000000000000000"},
      {"negative number not padded", Double(0xFA, -1.5, {8, 2}), "-1.50"},
      {"small u16 in parentheses", Bytes8({0xF9, 0x01, 0x05, 0x00}), "(5)"},
      {"larger u16", Bytes8({0xF9, 0x01, 0x2C, 0x01}), "300"},
      {"negative u16", Bytes8({0xF9, 0x01, 0xFF, 0xFF}), "-1"},
      {"number", Double(0xFA, 10.5, {5, 2}), "10.50"},
      {"folded third", Cat({Double(0xFA, 1.0 / 3.0, {11, 0}), Bytes8({0xCC})}), "1/3"},
      {"folded before an operator",
       Cat({Double(0xFA, 1.0 / 3.0, {11, 0}), Bytes8({0xCC}), N(1), Bytes8({0x06})}),
       "(0.333333333333333)+A"},
      {"fixed point", Bytes8({0xE7, 0x00, 0x80, 0x01, 0x00}), " 1.500"},
      {"single blank", Bytes8({0xDB}), " "},
      {"user call", Cat({Bytes8({0x43}), N(1), N(2), Bytes8({0xF6, 3, 0})}), "C(A,B)"},
      {"memvar chain", Cat({Bytes8({0xF5, 13}), N(1)}), "M.A"},
      {"alias chain", Cat({Bytes8({0xF4, 1, 0}), N(2)}), "A.B"},
      {"alias star", Bytes8({0xF4, 1, 0, 0xC7}), "A.*"},
      // Fields and memory variables inside expressions, which the chain
      // writes without its loop when the name follows at once.
      {"field and memvar in an expression",
       Cat({Bytes8({0xF4, 1, 0}), N(2), Bytes8({0xF5, 13, 0xE0, 3, 0, 0x06})}), "A.B+M.C"},
      {"field as an argument", Cat({Bytes8({0x43, 0xF4, 1, 0}), N(2), Bytes8({0xF6, 3, 0})}),
       "C(A.B)"},
      {"alias star in an expression", Cat({Bytes8({0xF4, 1, 0, 0xC7}), N(2), Bytes8({0x06})}),
       "A.*+B"},
      {"alias before a member", Cat({Bytes8({0xF4, 1, 0, 0xE2}), N(2), N(3), Bytes8({0x06})}),
       "A..B+C"},
      {"memvar before a member", Cat({Bytes8({0xF5, 13, 0xE2}), N(2), N(3), Bytes8({0x06})}),
       "M..B+C"},
      {"with member", Cat({Bytes8({0xE2}), N(2)}), ".B"},
      {"by reference", Cat({Bytes8({0x18}), N(1)}), "@A"},
      {"scope", Cat({Bytes8({0xE3, 1, 0}), N(2)}), "A::B"},
      {"indexed member", Cat({Bytes8({0x43}), Num(1), Bytes8({0xE5, 1, 0}), N(2)}), "A(1).B"},
      {"indexed member inside a chain",
       Cat({Bytes8({0x43}), Num(1), Bytes8({0xF4, 1, 0, 0xE5, 2, 0}), N(3)}), "A.B(1).C"},
      {"chain ending in a call", Cat({Bytes8({0x43}), Num(1), Bytes8({0xF4, 1, 0, 0xF6, 2, 0})}),
       "A.B(1)"},
      {"chain given up", Cat({N(1), Bytes8({0xF4, 2, 0, 0x06})}), "+A"},
      {"function without a list", Bytes8({0x3E}), "(003E-ERROR)"},
      {"stack that does not reduce", Cat({N(1), N(2)}), "A?B"},
      {"empty expression", {}, ""},
      {"name beyond the table", NameTok(40), " *** "},
  };
  for (const ExprCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RenderAssignment(c.tokens), c.expected);
  }
}

TEST(VfpExpr, OperatorStyles) {
  struct StyleCase {
    const char* what;
    void (*set)(OutputStyle&);
    ByteVec tokens;
    const char* expected;
  } cases[] = {
      {"AND words", [](OutputStyle& s) { s.AndOrOp = 1; }, Cat({N(1), N(2), Bytes8({0x09})}),
       "A AND B"},
      {"lower case and", [](OutputStyle& s) { s.ClauseCase = 1; },
       Cat({N(1), N(2), Bytes8({0x09})}), "A .and. B"},
      {"not as bang", [](OutputStyle& s) { s.NotOp = 2; }, Cat({N(1), Bytes8({0x0A})}), "!A"},
      {"not as word", [](OutputStyle& s) { s.NotOp = 1; }, Cat({N(1), Bytes8({0x0A})}), "NOT A"},
      {"caret power", [](OutputStyle& s) { s.PowerOp = 1; }, Cat({N(1), N(2), Bytes8({0x05})}),
       "A^B"},
      {"bang equal", [](OutputStyle& s) { s.NotEqualOp = 1; }, Cat({N(1), N(2), Bytes8({0x0F})}),
       "A!=B"},
      {"hash", [](OutputStyle& s) { s.NotEqualOp = 2; }, Cat({N(1), N(2), Bytes8({0x0F})}), "A#B"},
      {"arrow alias", [](OutputStyle& s) { s.AliasRef = 1; }, Cat({Bytes8({0xF4, 1, 0}), N(2)}),
       "A->B"},
      {"arrow memvar", [](OutputStyle& s) { s.MemvarRef = 1; }, Cat({Bytes8({0xF5, 13}), N(1)}),
       "M->A"},
      {"arrows in an expression",
       [](OutputStyle& s) {
         s.AliasRef = 1;
         s.MemvarRef = 1;
       },
       Cat({Bytes8({0xF4, 1, 0}), N(2), Bytes8({0xF5, 13}), N(3), Bytes8({0x06})}), "A->B+M->C"},
  };
  for (const StyleCase& c : cases) {
    SCOPED_TRACE(c.what);
    OutputStyle style;
    c.set(style);
    EXPECT_EQ(RenderAssignment(c.tokens, style), c.expected);
  }
}

// The logical words are made once per set of options: rendered one after
// the other, each line must still follow its own options, also after the
// options of another line and back.
TEST(VfpExpr, LogicalWordsFollowTheOptionsOfEachLine) {
  const ByteVec tokens = Cat({N(1), N(2), Bytes8({0x09}), N(3), Bytes8({0x0A, 0x0B})});
  struct OptionCase {
    const char* what;
    void (*set)(OutputStyle&);
    const char* expected;
  } cases[] = {
      {"defaults", [](OutputStyle&) {}, "A .AND. B .OR.  .NOT. C"},
      {"lower case", [](OutputStyle& s) { s.ClauseCase = 1; }, "A .and. B .or.  .not. C"},
      {"defaults again", [](OutputStyle&) {}, "A .AND. B .OR.  .NOT. C"},
      {"abbreviated", [](OutputStyle& s) { s.ClauseTrim = 1; }, "A .AND B .OR.  .NOT. C"},
      {"words", [](OutputStyle& s) { s.AndOrOp = 1; }, "A AND B OR  NOT C"},
      {"words, capitalised", [](OutputStyle& s) { s.AndOrOp = 1; s.ClauseCase = 3; },
       "A And B Or  Not C"},
      {"not as bang", [](OutputStyle& s) { s.NotOp = 2; }, "A .AND. B .OR. !C"},
      {"not as word, lower", [](OutputStyle& s) { s.NotOp = 1; s.ClauseCase = 1; },
       "A .and. B .or. not C"},
      {"defaults at last", [](OutputStyle&) {}, "A .AND. B .OR.  .NOT. C"},
  };
  for (const OptionCase& c : cases) {
    SCOPED_TRACE(c.what);
    OutputStyle style;
    c.set(style);
    EXPECT_EQ(RenderAssignment(tokens, style), c.expected);
  }
}

TEST(VfpExpr, Strings) {
  struct StringCase {
    const char* what;
    std::uint8_t token;
    const char* text;
    std::uint8_t version;
    int quoteOrder;
    const char* expected;
  } cases[] = {
      {"double-quote token", 0xD9, "abc", 0x50, 0, "\"abc\""},
      {"double-quote token holding one", 0xD9, "a\"b", 0x50, 0, "'a\"b'"},
      {"5.0 ignores the order", 0xFB, "abc", 0x50, 3, "'abc'"},
      {"5.0 second pair", 0xFB, "it's", 0x50, 0, "[it's]"},
      {"3.0 order 0, both quotes", 0xFB, "'\"", 0x30, 0, "['\"]"},
      {"3.0 order 2", 0xFB, "abc", 0x30, 2, "\"abc\""},
      {"3.0 order 4", 0xFB, "abc", 0x30, 4, "[abc]"},
  };
  for (const StringCase& c : cases) {
    SCOPED_TRACE(c.what);
    OutputStyle style;
    style.QuoteOrder = static_cast<std::int16_t>(c.quoteOrder);
    EXPECT_EQ(RenderAssignment(Str(c.token, c.text), style, c.version), c.expected);
  }
}

// A string is copied with its delimiters in pieces whose size depends on
// its length (short copies up to 64 characters): the same text at every
// length, with the pair chosen by the whole text, its last character
// included.
TEST(VfpExpr, StringsOfEveryLengthKeepTheirDelimiters) {
  struct LengthCase {
    std::size_t length;
    char last;  // the text's last character
    std::uint8_t token;
    char open, close;
  } cases[] = {
      {0, 0, 0xD9, '"', '"'},      {1, 'x', 0xD9, '"', '"'},   {61, 'x', 0xD9, '"', '"'},
      {62, 'x', 0xD9, '"', '"'},   {63, 'x', 0xD9, '"', '"'},  {64, 'x', 0xD9, '"', '"'},
      {65, 'x', 0xD9, '"', '"'},   {300, 'x', 0xD9, '"', '"'},
      {62, '"', 0xD9, '\'', '\''},  {63, '"', 0xD9, '\'', '\''}, {62, '\'', 0xFB, '[', ']'},
      {63, '\'', 0xFB, '[', ']'},   {62, 'x', 0xFB, '\'', '\''},  {400, ']', 0xFB, '\'', '\''},
  };
  for (const LengthCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.length << " characters ending in '" << c.last << "'");
    std::string text(c.length, 'a');
    if (c.length > 0) text.back() = c.last;
    EXPECT_EQ(RenderAssignment(Str(c.token, text)), c.open + text + c.close);
  }
}

TEST(VfpExpr, FunctionsByCode) {
  Vocabulary words;
  words.SetVersion(0x50);
  std::string name(words.FunctionWord(0x3E));
  EXPECT_EQ(RenderAssignment(Cat({Bytes8({0x43}), N(1), N(2), Bytes8({0x3E})})), name + "(A, B)");
  std::string two(words.FunctionWord(0xEA09));
  EXPECT_EQ(RenderAssignment(Cat({Bytes8({0x43, 0x18}), N(1), Bytes8({0xEA, 0x09})})), two + "(A)");
  // LOOKUP drops the by-reference mark of its arguments.
  ByteVec lookup = Cat({Bytes8({0x43, 0x18}), N(1), Bytes8({0x18}), N(2), Bytes8({0x7E})});
  EXPECT_EQ(RenderAssignment(lookup), "LOOKUP(A, B)");
  ByteVec upper = Cat({Bytes8({0x43}), N(1), Bytes8({0xEA, 0x19})});  // 0xEA 0x19 is ignored
  EXPECT_EQ(RenderAssignment(upper), "*()?A");
  OutputStyle mod;
  mod.ModulusOp = 1;
  ByteVec modulus = Cat({Bytes8({0x43}), N(1), Num(1), Bytes8({0x06}), N(2), Bytes8({0x47})});
  EXPECT_EQ(RenderAssignment(modulus, mod), "(A+1)%B");
  ByteVec more = Cat({modulus, N(3), Bytes8({0x06})});
  EXPECT_EQ(RenderAssignment(more, mod), "((A+1)%B)+C");
  OutputStyle cdx;
  cdx.CdxForm = 1;
  EXPECT_EQ(RenderAssignment(Cat({Bytes8({0x43}), Num(1), Bytes8({0x7F})}), cdx), "MDX(1)");
}

// A call is written over its list's mark and arguments: in place where its
// name and "(" need no less room than the mark, behind the arguments and
// moved down where they need less (a one-letter name, a mark that became
// "-*()") or an argument loses its "@".
TEST(VfpExpr, CallsReplaceTheirListAndArguments) {
  Vocabulary words;
  words.SetVersion(0x50);
  const std::string fn(words.FunctionWord(0x3E));
  const std::string lookup(words.FunctionWord(0x7E));
  const std::string text(40, 'q');
  const std::string quoted = "\"" + text + "\"";
  struct Case {
    const char* what;
    ByteVec tokens;
    std::string expected;
  } cases[] = {
      {"no arguments", Bytes8({0x43, 0x3E}), fn + "()"},
      {"three arguments", Cat({Bytes8({0x43}), N(1), N(2), N(3), Bytes8({0x3E})}),
       fn + "(A, B, C)"},
      {"long arguments and a call among them",
       Cat({Bytes8({0x43}), Str(0xD9, text), Bytes8({0x43}), N(2), Bytes8({0x3E}), Str(0xD9, text),
            Bytes8({0x3E})}),
       fn + "(" + quoted + ", " + fn + "(B), " + quoted + ")"},
      {"a mark with a sign", Cat({Bytes8({0x43, 0x63}), N(1), N(2), Bytes8({0x3E})}),
       fn + "(A, B)"},
      {"a user call in a call",
       Cat({Bytes8({0x43}), N(1), Bytes8({0x43}), N(2), N(3), Bytes8({0xF6, 1, 0, 0x3E})}),
       fn + "(A, A(B,C))"},
      {"a one-letter user call", Cat({Bytes8({0x43}), N(1), N(2), N(3), Bytes8({0xF6, 3, 0})}),
       "C(A,B,C)"},
      {"a user call with a signed mark", Cat({Bytes8({0x43, 0x63}), N(1), Bytes8({0xF6, 3, 0})}),
       "C(A)"},
      {"a call after an operand", Cat({N(1), Bytes8({0x43}), N(2), Bytes8({0x3E, 0x06})}),
       "A+" + fn + "(B)"},
      {"arguments that lose their @",
       Cat({Bytes8({0x43, 0x18}), N(1), N(2), Bytes8({0x18}), N(3), Bytes8({0x7E})}),
       lookup + "(A, B, C)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RenderAssignment(c.tokens), c.expected);
  }
}

// A line being built takes its expressions straight behind the text it
// holds, and the expression machine edits it at the expression's own marks
// alone: the line entries leave the text before as it was and give it the
// expression the string entries give, with the cursor at the same place.
// The cases edit the text in place: a call over its list, a call built
// behind its arguments, a member call's arguments joined behind the chain,
// leftovers joined with "?", an error that replaces the whole expression,
// and a text that makes the line's buffer grow.
TEST(VfpExpr, LineEntriesWriteBehindTheTextBefore) {
  const std::string longText(600, 'w');
  struct Case {
    const char* what;
    ByteVec tokens;
  } cases[] = {
      {"a name", N(1)},
      {"a call in place", Cat({Bytes8({0x43}), N(1), N(2), Bytes8({0x3E})})},
      {"a call behind its arguments", Cat({Bytes8({0x43, 0x18}), N(1), N(2), Bytes8({0x7E})})},
      {"a member call", Cat({Bytes8({0x43}), N(2), Bytes8({0xF4, 1, 0, 0xF6, 3, 0})})},
      {"leftovers", Cat({N(1), N(2), N(3)})},
      {"an error", Cat({N(1), Bytes8({0x3E})})},
      {"a text past the buffer's room", Cat({Str(0xD9, longText), N(1), Bytes8({0x06})})},
      // Lone operands, which the line entry writes without the operand
      // machine: each must read as the machine (the string entry) reads it.
      {"a lone digit", Bytes8({0xF8, 0x01, 0x07})},
      {"a lone digit of width 2", Bytes8({0xF8, 0x02, 0x07})},
      {"a lone number of two digits", Bytes8({0xF8, 0x02, 0x2A})},
      {"a lone number of three digits", Bytes8({0xF8, 0x03, 0xFF})},
      {"a lone string", Str(0xD9, "abc")},
      {"a lone string holding quotes", Str(0xFB, "it's \"x\"")},
      {"a lone empty string", Str(0xD9, "")},
      {"a lone string of the longest line", Str(0xD9, std::string(kMaxLineText - 2, 's'))},
      {"a lone string past the longest line", Str(0xD9, std::string(kMaxLineText - 1, 's'))},
      {"a lone .F.", Bytes8({0x2D})},
      {"a lone .T.", Bytes8({0x61})},
      {"a lone .NULL.", Bytes8({0xE4})},
      {"a lone name (E0)", Bytes8({0xE0, 2, 0})},
      {"a lone name beyond the names", Bytes8({0xF7, 9, 0})},
      {"a lone field", Cat({Bytes8({0xF4, 1, 0}), N(2)})},
      {"a lone field (E0)", Bytes8({0xF4, 3, 0, 0xE0, 1, 0})},
      {"a lone memory variable", Cat({Bytes8({0xF5, 13}), N(1)})},
      {"all fields", Bytes8({0xF4, 1, 0, 0xC7})},
      {"a field and more", Cat({Bytes8({0xF4, 1, 0}), N(2), N(3), Bytes8({0x06})})},
      {"a memory variable and more", Cat({Bytes8({0xF5, 13}), N(1), N(3), Bytes8({0x06})})},
      {"a number and more", Bytes8({0xF8, 0x01, 0x07, 0xF8, 0x01, 0x02, 0x04})},
      {"a string and more", Cat({Str(0xD9, "a"), N(1), Bytes8({0x06})})},
      {".T. and more", Bytes8({0x61, 0x61, 0x0B})},
  };
  const std::string before = " X = ";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VfpFixture f(0x50);
    FixtureUnit& m = f.Main();
    for (const char* n : {"X", "A", "B", "C"}) m.Name_(n);
    const ByteVec expression = Cat({Bytes8({0xFC}), c.tokens, Bytes8({0xFD})});
    m.Add(Record(0x54, Cat({N(0), Bytes8({0x10}), expression})));
    VfpHarness h(0x50);
    ASSERT_EQ(h.Prepare(f.Build()), 1);
    const std::string line(h.Module().Line(0));  // loads the unit
    const Bytes unit = h.Module().UnitBytes();
    const auto found = std::search(unit.begin(), unit.end(), expression.begin(), expression.end());
    ASSERT_NE(found, unit.end());
    const std::size_t at = static_cast<std::size_t>(found - unit.begin());
    VfpRenderEnv env{h.Module(), *h.Context().Words, *h.Context().Style, 0x50, nullptr};
    for (bool afterMark : {false, true}) {
      SCOPED_TRACE(afterMark ? "after the mark" : "at the mark");
      const std::size_t from = afterMark ? at + 1 : at;
      RecordCursor byString(unit, from, unit.size() - 1);
      RecordCursor byLine(unit, from, unit.size() - 1);
      std::string expected = before;
      VfpLineText text;
      text.assign(before);
      if (afterMark) {
        AppendVfpExprAfterMark(expected, env, byString);
        AppendVfpExprAfterMark(text, env, byLine);
      } else {
        AppendVfpExpr(expected, env, byString);
        AppendVfpExpr(text, env, byLine);
      }
      EXPECT_EQ(text.View(0), expected);
      // The line is cut to the longest line, its expression alone is not.
      if (expected.size() <= kMaxLineText) EXPECT_EQ(expected, line.substr(0, expected.size()));
      EXPECT_EQ(byLine.Pos(), byString.Pos());
    }
    // A record that ends on the expression's 0xFD or before it: its last
    // byte is never read, so the 0xFD is missing and the operand may be cut.
    for (std::size_t cut : {std::size_t{1}, std::size_t{2}, std::size_t{3}}) {
      if (cut >= expression.size()) continue;
      SCOPED_TRACE(testing::Message() << "record cut " << cut << " bytes before the end");
      const std::size_t last = at + expression.size() - cut;
      RecordCursor byString(unit, at + 1, last);
      RecordCursor byLine(unit, at + 1, last);
      std::string expected;
      VfpLineText text;
      AppendVfpExprAfterMark(expected, env, byString);
      AppendVfpExprAfterMark(text, env, byLine);
      EXPECT_EQ(text.View(0), expected);
      EXPECT_EQ(byLine.Pos(), byString.Pos());
    }
  }
}

// An operand rendered alone (no 0xFC before it) is one token or one chain,
// and its calls take no arguments; the cursor stops behind it.
TEST(VfpExpr, SingleOperandsAreOneTokenOrChain) {
  struct Case {
    const char* what;
    ByteVec tokens;
    const char* expected;
    std::size_t used;  // bytes of the operand
  } cases[] = {
      {"a name", Cat({N(1), N(2), Bytes8({0x06})}), "A", 3},
      {"a call", Bytes8({0xF6, 3, 0, 0xF8, 0x01, 0x07}), "C()", 3},
      {"a member call", Bytes8({0xF4, 1, 0, 0xF6, 3, 0, 0x06}), "A.C()", 6},
      {"a field", Cat({Bytes8({0xF4, 1, 0}), N(2), N(3)}), "A.B", 6},
      {"a byte number", Bytes8({0xF8, 0x01, 0x07, 0xF8, 0x01, 0x02}), "7", 3},
      {"a string", Cat({Str(0xD9, "s"), N(1)}), "\"s\"", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VfpFixture f(0x50);
    FixtureUnit& m = f.Main();
    for (const char* n : {"X", "A", "B", "C"}) m.Name_(n);
    m.Add(Record(0x54, Cat({N(0), Bytes8({0x10, 0xFC}), c.tokens, Bytes8({0xFD})})));
    VfpHarness h(0x50);
    ASSERT_EQ(h.Prepare(f.Build()), 1);
    (void)h.Module().Line(0);  // loads the unit
    const Bytes unit = h.Module().UnitBytes();
    const auto found = std::search(unit.begin(), unit.end(), c.tokens.begin(), c.tokens.end());
    ASSERT_NE(found, unit.end());
    const std::size_t at = static_cast<std::size_t>(found - unit.begin());
    VfpRenderEnv env{h.Module(), *h.Context().Words, *h.Context().Style, 0x50, nullptr};
    RecordCursor byString(unit, at, unit.size() - 1);
    RecordCursor byLine(unit, at, unit.size() - 1);
    VfpLineText text;
    AppendVfpExpr(text, env, byLine);
    EXPECT_EQ(RenderVfpExpr(env, byString), c.expected);
    EXPECT_EQ(text.View(0), c.expected);
    EXPECT_EQ(byString.Pos(), at + c.used);
    EXPECT_EQ(byLine.Pos(), at + c.used);
  }
}

// The number text is printf's: the value rounded to 15 significant digits
// ("%0.14E" read back), its lowest bit set, then "%.*f".
std::string PrintfNumber(int decimals, double value) {
  char buf[400];
  std::snprintf(buf, sizeof buf, "%0.14E", value);
  double rounded = std::strtod(buf, nullptr);
  std::uint64_t bits;
  std::memcpy(&bits, &rounded, sizeof bits);
  bits |= 1;
  std::memcpy(&rounded, &bits, sizeof bits);
  std::snprintf(buf, sizeof buf, "%.*f", decimals, rounded);
  return buf;
}

// A member call in a chain (E5 indexed member, F6 method at the chain's
// end) takes the innermost open list with its arguments; the chain takes
// the list's place on the stack, and a chain given up leaves the stack
// without the arguments its calls took.
TEST(VfpExpr, MemberCallsTakeTheirListFromBelowTheChain) {
  const std::string text(40, 'q');
  const std::string quoted = "\"" + text + "\"";
  const std::string longer(300, 'h');
  struct Case {
    const char* what;
    ByteVec tokens;
    std::string expected;
  } cases[] = {
      {"two arguments", Cat({Bytes8({0x43}), N(2), N(3), Bytes8({0xE5, 1, 0}), N(2)}), "A(B,C).B"},
      {"no list open", Cat({Bytes8({0xE5, 1, 0}), N(2)}), "A().B"},
      {"an empty list", Cat({Bytes8({0x43, 0xE5, 1, 0}), N(2)}), "A().B"},
      {"long arguments",
       Cat({Bytes8({0x43}), Str(0xD9, text), Str(0xD9, text), Bytes8({0xE5, 1, 0}), N(2)}),
       "A(" + quoted + "," + quoted + ").B"},
      {"two calls, the inner list first",
       Cat({Bytes8({0x43}), N(1), Bytes8({0x43}), N(2), Bytes8({0xF4, 1, 0, 0xE5, 2, 0, 0xE5, 3, 0}),
            N(1)}),
       "A.B(B).C(A).A"},
      {"a method with arguments", Cat({Bytes8({0x43}), N(1), N(2), Bytes8({0xF4, 3, 0, 0xF6, 2, 0})}),
       "C.B(A,B)"},
      {"after an operand", Cat({N(3), Bytes8({0x43}), N(1), Bytes8({0xE5, 2, 0}), N(1), Bytes8({0x06})}),
       "C+B(A).A"},
      {"a call given up before an operator",
       Cat({N(3), Bytes8({0x43}), N(1), Bytes8({0xE5, 2, 0, 0x06})}), "+C"},
      {"a call given up with no list", Cat({N(3), Bytes8({0xE5, 2, 0, 0x06})}), "+C"},
      {"a call in an argument list",
       Cat({Bytes8({0x43}), N(3), Bytes8({0x43}), N(1), Bytes8({0xE5, 2, 0}), N(1),
            Bytes8({0xF6, 1, 0})}),
       "A(C,B(A).A)"},
      {"arguments longer than the text before them",
       Cat({N(1), Bytes8({0x43}), Str(0xD9, longer), N(2), Str(0xD9, longer), Bytes8({0xE5, 1, 0}),
            N(2), Bytes8({0x06})}),
       "A+A(\"" + longer + "\",B,\"" + longer + "\").B"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RenderAssignment(c.tokens), c.expected);
  }
}

// The open lists are kept in place up to 64 and beyond that apart: calls
// nested past that bound still close their lists innermost first, and
// lists left open show as marks.
TEST(VfpExpr, DeeplyNestedListsCloseInnermostFirst) {
  struct NestingCase {
    int lists;
    int calls;
  } cases[] = {{63, 63}, {64, 64}, {65, 65}, {70, 70}, {70, 3}, {66, 1}};
  for (const NestingCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lists << " lists, " << c.calls << " calls");
    ByteVec tokens;
    for (int i = 0; i < c.lists; ++i) tokens.push_back(0x43);
    tokens = Cat({tokens, N(1)});
    for (int i = 0; i < c.calls; ++i) tokens = Cat({tokens, Bytes8({0xF6, 3, 0})});
    std::string expected;
    for (int i = c.calls; i < c.lists; ++i) expected += "*()?";
    for (int i = 0; i < c.calls; ++i) expected += "C(";
    expected += "A" + std::string(static_cast<std::size_t>(c.calls), ')');
    EXPECT_EQ(RenderAssignment(tokens), expected);
  }
}

TEST(VfpExpr, NumberTextsAreThoseOfPrintf) {
  const double values[] = {0.0,
                           -0.0,
                           0.1,
                           1.0 / 3.0,
                           2.0 / 3.0,
                           0.125,
                           2.5,
                           -1234.5678,
                           1e-5,
                           123456789.123456789,
                           1e15 + 0.3,
                           9.999999999999999e22,
                           5e-324,
                           1.7976931348623157e308,
                           -1.7976931348623157e308,
                           std::numeric_limits<double>::infinity(),
                           -std::numeric_limits<double>::infinity(),
                           std::numeric_limits<double>::quiet_NaN(),
                           // Whole numbers, written without the library
                           // below 2^32 with up to 5 decimals.
                           1.0,
                           -7.0,
                           1000.0,
                           -2147483648.0,
                           4294967295.0,
                           -4294967295.0,
                           4294967296.0,
                           999999999999999.0,
                           1e15};
  for (double v : values) {
    for (int decimals : {0, 1, 2, 5, 6, 7, 18, 30}) {
      SCOPED_TRACE(testing::Message() << v << " with " << decimals << " decimals");
      EXPECT_EQ(FormatVfpNumber(0, decimals, v, false, false), PrintfNumber(decimals, v));
    }
  }
}

TEST(VfpExpr, DateConstants) {
  double day = 2451545.0;  // 2000-01-01
  EXPECT_EQ(RenderAssignment(Double(0xEE, day), {}, 0x60), "{^2000-01-01}");
  std::string five = RenderAssignment(Double(0xEE, day), {}, 0x50);
  EXPECT_EQ(five, "{01/01/2000}");
}

// A nested expression is written in place as its operand: fn(B, fn(B, ...
// A)) comes back whole at every depth, and again with a long operand at
// every depth.
TEST(VfpExpr, NestedExpressionsKeepTheirOperands) {
  Vocabulary words;
  words.SetVersion(0x50);
  const std::string fn(words.FunctionWord(0x3E));
  const std::string longText(1500, 'z');
  for (int depth : {1, 8, 9, 20}) {
    for (bool withLong : {false, true}) {
      SCOPED_TRACE(testing::Message() << "depth " << depth << (withLong ? ", long" : ""));
      ByteVec tokens = N(1);
      std::string expected = "A";
      for (int d = 0; d < depth; ++d) {
        ByteVec inner = Cat({Bytes8({0x43}), N(2), Bytes8({0xFC}), tokens, Bytes8({0xFD})});
        std::string args = "B, " + expected;
        if (withLong) {
          inner = Cat({inner, Str(0xD9, longText), Bytes8({0x06})});
          args += "+\"" + longText + "\"";
        }
        tokens = Cat({inner, Bytes8({0x3E})});
        expected = fn + "(" + args + ")";
      }
      const std::string text = RenderAssignment(tokens);
      EXPECT_EQ(text, expected.substr(0, 8000 - std::string(" X = ").size()));
    }
  }
}

// Damaged expressions keep the texts the operand stack gives them: a list
// left open shows its mark, operators and signs take what there is, an
// error inside a nested expression is that operand's text.
TEST(VfpExpr, DamagedExpressionsKeepTheirTexts) {
  Vocabulary words;
  words.SetVersion(0x50);
  const std::string fn(words.FunctionWord(0x3E));
  ByteVec full;
  for (int i = 0; i < 127; ++i) full = Cat({full, N(1)});
  std::string fullText;
  for (int i = 0; i < 126; ++i) fullText += "A?";
  struct Case {
    const char* what;
    ByteVec tokens;
    std::string expected;
  } cases[] = {
      {"open list", Cat({Bytes8({0x43}), N(1)}), "*()?A"},
      {"mark as a left operand", Cat({Bytes8({0x43}), N(1), Bytes8({0x06})}), "*()+A"},
      {"sign alone", Bytes8({0x63}), "-"},
      {"operator alone", Bytes8({0x06}), "+"},
      {"operator with one operand", Cat({N(1), Bytes8({0x06})}), "+A"},
      {"parentheses dropped", Cat({N(1), N(2), Bytes8({0x06, 0x03, 0xCA})}), "A+B"},
      {"parentheses dropped from nothing", Bytes8({0xCA}), ""},
      {"error in a nested expression",
       Cat({Bytes8({0x43}), N(2), Bytes8({0xFC, 0x3E, 0xFD, 0x3E})}), fn + "(B, (003E-ERROR))"},
      {"list on a full stack", Cat({full, Bytes8({0x43}), N(2), Bytes8({0x3E})}),
       fullText + fn + "()"},
      {"call without a list on a full stack", Cat({full, Bytes8({0xF6, 3, 0})}), fullText + "C()"},
      {"member call", Cat({Bytes8({0x43}), N(2), Bytes8({0xF4, 1, 0, 0xF6, 3, 0})}), "A.C(B)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RenderAssignment(c.tokens), c.expected);
  }
}

// Every kind of token reaches its own handler from the handler of the token
// before it: the tokens that write nothing, that skip their operand or that
// write a word, a number or a nested expression, each between two operands
// or behind one, and as the expression's first token.
TEST(VfpExpr, EveryKindOfTokenAfterAnotherReachesItsHandler) {
  Vocabulary words;
  words.SetVersion(0x50);
  const std::string fn(words.FunctionWord(0x3E));
  const std::string sevenFn(words.FunctionWord(0x07));
  struct Case {
    const char* what;
    ByteVec tokens;
    std::string expected;
  } cases[] = {
      {"no text", Cat({N(1), Bytes8({0x00, 0xDF, 0xEB}), N(2), Bytes8({0x06})}), "A+B"},
      {"no text first", Cat({Bytes8({0x00}), N(1)}), "A"},
      {"unused words", Cat({N(1), Bytes8({0xF0, 1, 0, 0xF3, 2, 0}), N(2), Bytes8({0x06})}), "A+B"},
      {"long number", Cat({N(1), Bytes8({0xE9, 0x00, 0x10, 0x27, 0x00, 0x00, 0x06})}), "A+10000"},
      {"line number", Cat({N(1), Bytes8({0xE9, 0x0A, 0x05, 0x00, 0x00, 0x00, 0x06})}),
       "A+LINENO()"},
      {"word number behind an operand", Cat({N(1), Bytes8({0xF9, 0x01, 0x05, 0x00, 0x06})}),
       "A+(5)"},
      {"nested expression behind an operand",
       Cat({N(1), Bytes8({0xFC}), N(2), N(3), Bytes8({0x04, 0xFD, 0x06})}), "A+B*C"},
      {"binary constant behind an operand",
       Cat({N(1), Bytes8({0xFF, 0x01, 0x02, 0x00, 0x12, 0xAB, 0x06})}), "A+0h12AB"},
      {"missing last argument", Cat({Bytes8({0x43}), N(1), Bytes8({0xFF, 0x02, 0x3E})}),
       fn + "(A)"},
      {"value list",
       Cat({Bytes8({0x43}), N(1), Bytes8({0xFF, 0x00, 0x05, 0x00}), Num(1), Bytes8({0x07}), Num(2),
            Bytes8({0xD5})}),
       std::string("A ") + std::string(words.ClauseWord("IN")) + " (1,2)"},
      {"comma outside a value list", Cat({Bytes8({0x43}), N(1), Bytes8({0x07})}), sevenFn + "(A)"},
      {"dollar after a list token", Cat({N(1), Bytes8({0x43, 0x13}), Bytes8({0x06})}), "A+$"},
      {"dollar of the other form", Cat({N(1), Bytes8({0x43, 0x15}), Bytes8({0x06})}), "A+$"},
      {"star argument", Cat({N(1), Bytes8({0x43, 0x04, 0x3E, 0x06})}), "A+" + fn + "(*)"},
      {"call behind a string", Cat({Str(0xD9, "s"), Bytes8({0x43}), N(1), Bytes8({0x3E, 0x06})}),
       "\"s\"+" + fn + "(A)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RenderAssignment(c.tokens), c.expected);
  }
}

// A full stack takes a new operand, a member chain too, in place of its top.
TEST(VfpExpr, FullStackTakesAChainOnTop) {
  ByteVec tokens;
  std::string expected;
  for (int i = 0; i < 127; ++i) tokens = Cat({tokens, N(1)});
  for (int i = 0; i < 126; ++i) expected += "A?";
  tokens = Cat({tokens, Bytes8({0xF4, 2, 0}), N(3)});
  EXPECT_EQ(RenderAssignment(tokens), expected + "B.C");
}

TEST(VfpExpr, NestingIsBounded) {
  ByteVec deep;
  for (int i = 0; i < 500; ++i) deep.push_back(0xFC);
  deep.push_back(0xF7);
  deep.push_back(1);
  deep.push_back(0);
  std::string text = RenderAssignment(deep);
  EXPECT_LT(text.size(), 8001u);
}

}  // namespace
}  // namespace kavex::test
