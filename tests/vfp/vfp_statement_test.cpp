// Statement forms: command words, clause keywords, text arguments, work
// areas, jump distances, tails and splits, display modes, unknown clauses.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

#include "support/corpus.h"
#include "vfp_fixture.h"
#include "vfp_harness.h"

namespace kavex::test {
namespace {

// Renders the single statement record of a main program with names A, B.
std::string RenderStatement(const ByteVec& record, VfpHarness& h) {
  VfpFixture f;
  f.Main().Name_("A");
  f.Main().Name_("B");
  f.Main().Add(record);
  if (h.Prepare(f.Build()) != 1) return "<not prepared>";
  return std::string(h.Module().Line(0));
}

std::string RenderStatement(const ByteVec& record) {
  VfpHarness h;
  return RenderStatement(record, h);
}

TEST(VfpStatement, Forms) {
  struct Case {
    const char* what;
    ByteVec record;
    const char* expected;
  } cases[] = {
      {"assignment", Record(0x54, Cat({NameTok(0), Bytes8({0x10}), Expr({Num(1)})})), " A = 1"},
      {"use with a bare name", Record(0x51, TextTok("customer")), " USE customer"},
      {"append delimited with blank",
       Record(0x06, Cat({Bytes8({0x15}), TextTok("a.txt"), Bytes8({0xBE, 0xD1, 0xBF, 0x08})})),
       " APPEND FROM a.txt DELIMITED WITH BLANK"},
      {"copy delimited with tab",
       Record(0x11, Cat({Bytes8({0x28}), TextTok("b.txt"), Bytes8({0xBE, 0xD1, 0xBF, 0xC4})})),
       " COPY TO b.txt DELIMITED WITH TAB"},
      {"append delimited with a character",
       Record(0x06,
              Cat({Bytes8({0x15}), TextTok("a.txt"), Bytes8({0xBE, 0xD1, 0xBF}), TextTok(";")})),
       " APPEND FROM a.txt DELIMITED WITH CHAR ;"},
      {"release skeleton bare", Record(0x3C, Cat({Bytes8({0x03, 0x18}), TextTok("cFile*")})),
       " RELEASE ALL LIKE cFile*"},
      {"save skeleton bare",
       Record(0x44, Cat({Bytes8({0x28}), TextTok("mem"), Bytes8({0x03, 0xBC}), TextTok("x?")})),
       " SAVE TO mem ALL EXCEPT x?"},
      {"text after a command without a bare pair",
       Record(0x02, Cat({Bytes8({0, 0, 0}), TextTok("hi")})), " ? 'hi'"},
      {"select a work area letter", Record(0x46, Num(2)), " SELECT B"},
      {"select a work area number", Record(0x46, Num(2, 2)), " SELECT 2"},
      {"names", Record(0x37, Cat({NameTok(0), Bytes8({0x07}), NameTok(1)})), " PUBLIC A, B"},
      {"memvar and alias", Record(0x37, Cat({Bytes8({0xF5, 13}), NameTok(0)})), " PUBLIC M.A"},
      {"null", Record(0x54, Cat({NameTok(0), Bytes8({0x10, 0xE4})})), " A = .NULL."},
      {"double-quoted text", Record(0x52, Cat({Bytes8({0xD9, 2, 0}), ByteVec{'o', 'k'}})),
       " WAIT \"ok\""},
      {"jump distance of ENDDO hidden", Record(0x1D, Bytes8({0xF9, 5, 9, 0})), " ENDDO"},
      {"number after another command", Record(0x1A, Bytes8({0xF9, 5, 9, 0})), " EJECT 9"},
      {"array element", Record(0x15, Cat({Bytes8({0xF6, 0, 0}), Expr({Num(3)}), Bytes8({0x16})})),
       " DIMENSION A[3]"},
      {"verbatim line",
       RawRecord(0xFB, Cat({Bytes8({5, 0}), ByteVec{'h', 'e', 'l', 'l', 'o'}, Bytes8({0xFE})})),
       "hello"},
      {"kept source text with a jump",
       RawRecord(0x01, Cat({ByteVec{'I', 'F', ' ', '&', 'x'}, Bytes8({0xF9, 5, 1, 0, 0xFE})})),
       " IF &x"},
      {"kept source text", RawRecord(0x01, ByteVec{'&', 'c', 'm', 'd', 0x0A}), " &cmd"},
      {"kept source text of the other kind", RawRecord(0xB4, ByteVec{'&', 'c', 0x0A}), " &c"},
      {"sort written from its tail",
       Record(0x49, Cat({Bytes8({0x28}), NameTok(0), Bytes8({0x20}), NameTok(1)})),
       " SORT TO A ON B"},
      {"damaged record", Bytes8({0x40, 0x00, 0x54, 0xF7}), "corrupted"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RenderStatement(c.record), c.expected);
  }
}

// The SELECT statement of a 5.0 module is written by the SQL renderer: the
// FROM list (stored first) goes behind the field list.
// A statement line is indented by its level times IndentWidth, the width
// cut to 0 .. 64, as the options may set any 16-bit value.
TEST(VfpStatement, IndentationIsCutToItsBounds) {
  VfpFixture f;
  f.Main().Name_("A");
  f.Main()
      .Add(Record(0x25, Expr({Num(1)})))
      .Add(Record(0x54, Cat({NameTok(0), Bytes8({0x10}), Expr({Num(1)})})))
      .Add(Record(0x1E));
  VfpHarness h;
  ASSERT_EQ(h.Prepare(f.Build()), 1);
  const struct {
    int width;
    std::size_t blanks;  // the leading blank and the level's indentation
  } cases[] = {{3, 4},   {0, 1},   {-1, 1},     {-32768, 1}, {1, 2},
               {64, 65}, {65, 65}, {32767, 65}, {3, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.width);
    h.Style().IndentWidth = static_cast<std::int16_t>(c.width);
    EXPECT_EQ(std::string(h.Module().Line(1)), std::string(c.blanks, ' ') + "A = 1");
  }
}

TEST(VfpStatement, SelectStatementGoesToTheSqlRenderer) {
  std::string line =
      RenderStatement(Record(0x6F, Cat({Bytes8({0x15}), TextTok("t"), Expr({NameTok(0)})})));
  EXPECT_EQ(line, " SELECT A FROM t");
}

TEST(VfpStatement, UnknownClauseCodeIsMarkedAndListed) {
  Vocabulary words;
  const int unknown = FirstUnknownClauseCode(words);
  ASSERT_GE(unknown, 0);
  ScratchDir dir;
  ListFile list;
  ASSERT_TRUE(list.Open(dir / "Kavex.lst"));
  VfpHarness h;
  h.Context().List = &list;
  std::string line = RenderStatement(Record(0x21, Bytes8({unknown})), h);
  char expected[64];
  // F and Q are still 0 at the first clause.
  std::snprintf(expected, sizeof expected, " EXIT !_err=0x%02X_?-[21 00 00 %02X] ", unknown,
                unknown);
  EXPECT_EQ(line, expected);
  list.Close();
  std::ifstream in(dir / "Kavex.lst", std::ios::binary);
  std::stringstream all;
  all << in.rdbuf();
  char logged[64];
  std::snprintf(logged, sizeof logged, "VFP50-[21 00 00 %02X] EXIT ", unknown);
  EXPECT_NE(all.str().find(logged), std::string::npos) << all.str();
}

// An unknown clause after other clause keywords is marked with the codes
// of the first and the previous one, whether or not the command has clause
// rules or notes (EXIT has none, WAIT notes its message, BROWSE its FIELDS
// list).
TEST(VfpStatement, UnknownClauseAfterOthersCarriesTheirCodes) {
  Vocabulary words;
  const int unknown = FirstUnknownClauseCode(words);
  ASSERT_GE(unknown, 0);
  const std::uint8_t u = static_cast<std::uint8_t>(unknown);
  struct Case {
    std::uint8_t command;
    const char* word;
  } cases[] = {{0x21, "EXIT"}, {0x52, "WAIT"}, {0x09, "BROWSE"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.word);
    std::string line = RenderStatement(Record(c.command, Bytes8({0x03, 0x18, u})));
    char marker[32];
    std::snprintf(marker, sizeof marker, "-[%02X 03 18 %02X] ", c.command, unknown);
    EXPECT_EQ(line.rfind(std::string(" ") + c.word + " ", 0), 0u) << line;
    EXPECT_NE(line.find(marker), std::string::npos) << line;
  }
}

// A name is written as stored (in VariableCase), cut to 255 characters; an
// index beyond the unit's names gives the missing-name marker.
TEST(VfpStatement, NamesAreCutToTheLongestName) {
  VfpFixture f;
  const std::string names[] = {"ABC", std::string(255, 'Q'), std::string(256, 'R'),
                               std::string(300, 'Z')};
  ByteVec list;
  for (const std::string& n : names) {
    list = Cat({list, list.empty() ? ByteVec{} : Bytes8({0x07}), NameTok(f.Main().Name_(n))});
  }
  list = Cat({list, Bytes8({0x07}), NameTok(9)});
  f.Main().Add(Record(0x37, list));
  VfpHarness h;
  ASSERT_EQ(h.Prepare(f.Build()), 1);
  EXPECT_EQ(h.Module().Line(0), " PUBLIC ABC, " + names[1] + ", " + std::string(255, 'R') + ", " +
                                    std::string(255, 'Z') + ",  *** ");
}

// A name area cut short (the module ends inside it): the names read whole
// are written whole, the one the cut runs through as far as it was read,
// and those after it as empty names.
TEST(VfpStatement, NamesOfACutNameArea) {
  VfpFixture f;
  ByteVec list;
  for (const char* n : {"ALPHA", "BETA", "GAMMA"}) {
    list = Cat({list, list.empty() ? ByteVec{} : Bytes8({0x07}), NameTok(f.Main().Name_(n))});
  }
  f.Main().Add(Record(0x37, Cat({list, Bytes8({0x07}), NameTok(7)})));
  const ByteVec whole = f.Build();
  const struct {
    std::size_t cut;
    const char* expected;
  } cases[] = {
      {0, " PUBLIC ALPHA, BETA, GAMMA,  *** "}, {3, " PUBLIC ALPHA, BETA, GA,  *** "},
      {5, " PUBLIC ALPHA, BETA, ,  *** "},      {7, " PUBLIC ALPHA, BETA, ,  *** "},
      {9, " PUBLIC ALPHA, BE, ,  *** "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.cut);
    VfpHarness h;
    ASSERT_EQ(h.Prepare(ByteVec(whole.begin(), whole.end() - static_cast<std::ptrdiff_t>(c.cut))),
              1);
    EXPECT_EQ(h.Module().Line(0), c.expected);
  }
}

// The texts a statement sets aside (USE's IN and flags, WAIT's message, a
// tail, clauses put in order) are kept by the module for all its lines, as
// is the statement that notes where clauses start and move: each line
// renders as it does alone, whichever lines came before it.
TEST(VfpStatement, SetAsideTextsStayWithTheirLine) {
  struct Case {
    const char* what;
    ByteVec record;
    const char* expected;
  } cases[] = {
      {"use in and flags",
       Record(0x51, Cat({Bytes8({0x16, 0xF9, 1, 0, 0, 0xC2, 0xBE}), TextTok("t"), Bytes8({0x02}),
                         NameTok(0)})),
       " USE t IN 0 ALIAS A SHARED NOUPDATE"},
      {"wait message", Record(0x52, Cat({Bytes8({0x2C, 0x3A}), Expr({TextTok("hi")})})),
       " WAIT WINDOW 'hi' NOWAIT"},
      {"tail",
       Record(0x47, Cat({Bytes8({0x28, 0x16}), NameTok(0), Bytes8({0x28}), TextTok("k"),
                         Bytes8({0x3C})})),
       " SET ORDER TO k DESCENDING IN A"},
      {"colour tail of a command without clause rules",
       Record(0x21, Cat({Bytes8({0x0D, 0x4E}), Expr({Num(3)}), Bytes8({0x03})})),
       " EXIT ALL COLOR SCHEME 3"},
      {"scope moved before the replacements",
       Record(0x3E, Cat({NameTok(0), Bytes8({0xD1}), Expr({NameTok(1)}), Bytes8({0x1E}),
                         Expr({Num(5)})})),
       " REPLACE NEXT 5 A WITH B"},
      {"scope moved after the summed expression",
       Record(0x4B, Cat({Bytes8({0x1E}), Expr({Num(5)}), Bytes8({0x28}), NameTok(0),
                         Expr({NameTok(1)})})),
       " SUM B NEXT 5 TO A"},
      {"plain use", Record(0x51, TextTok("u")), " USE u"},
      {"plain wait", Record(0x52, Bytes8({0x2C})), " WAIT WINDOW"},
      {"assignment", Record(0x54, Cat({NameTok(0), Bytes8({0x10}), Expr({Num(1)})})), " A = 1"},
  };
  VfpFixture f;
  f.Main().Name_("A");
  f.Main().Name_("B");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RenderStatement(c.record), c.expected);
    f.Main().Add(c.record);
  }
  VfpHarness h;
  ASSERT_EQ(h.Prepare(f.Build()), 1);
  const std::uint32_t n = std::size(cases);
  for (std::uint32_t pass = 0; pass < 2; ++pass) {
    for (std::uint32_t i = 0; i < n; ++i) {
      const std::uint32_t line = pass == 0 ? i : n - 1 - i;
      SCOPED_TRACE(cases[line].what);
      EXPECT_EQ(h.Module().Line(line), cases[line].expected);
    }
  }
}

TEST(VfpStatement, CodeByteModes) {
  ByteVec record = Record(0x37, NameTok(0));
  VfpHarness h;
  h.Context().ShowCodeBytes = true;
  std::string shown = RenderStatement(record, h);
  EXPECT_EQ(shown,
            "\xFE"
            "37 F7 00 00 FE \xFE PUBLIC A");
  h.Context().CodeBytesOnly = true;
  std::string only(h.Module().Line(0));
  EXPECT_EQ(only.substr(0, 11), "0000 0007: ");
  EXPECT_NE(only.find("37 F7 00 00 FE \xFE"), std::string::npos) << only;
  EXPECT_EQ(only.find(" PUBLIC A"), std::string::npos);
}

// The last record of a procedure whose stored length runs past the
// procedure's code is marked as corrupted, in the code-byte display too,
// unless it is the end record, which still closes the procedure; the
// statement before it keeps its line.
TEST(VfpStatement, RecordsRunningPastTheirUnit) {
  struct Case {
    const char* what;
    ByteVec record;
    bool codeBytes;
    const char* expected;
  } cases[] = {
      {"statement", Bytes8({0x40, 0x00, 0x54, 0xF7, 0x00}), false, "corrupted"},
      {"statement with its code bytes", Bytes8({0x40, 0x00, 0x54, 0xF7, 0x00}), true,
       "corrupted"},
      {"three bytes of a statement", Bytes8({0x40, 0x00, 0x54}), false, "corrupted"},
      // An end record whose length runs past still closes the procedure.
      {"end record", Bytes8({0x40, 0x00, 0x55}), false, "ENDPROC"},
      {"end record with its code bytes", Bytes8({0x40, 0x00, 0x55}), true, "ENDPROC"},
      {"end record of a length below three", Bytes8({0x02, 0x00, 0x55}), false, "corrupted"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VfpFixture f;
    FixtureUnit& p = f.AddProcedure("P");
    p.Name_("A");
    p.Add(Bytes8({0x03, 0x00, 0x42}));  // RETURN
    p.Add(c.record);
    p.AddEnd = false;
    VfpHarness h;
    ASSERT_EQ(h.Prepare(f.Build()), 1);
    h.Context().ShowCodeBytes = c.codeBytes;
    const std::vector<std::string> lines = h.Lines();
    auto header = std::find(lines.begin(), lines.end(), "PROCEDURE P");
    ASSERT_NE(header, lines.end());
    ASSERT_GE(lines.end() - header, 3);
    EXPECT_NE(header[1].find("RETURN"), std::string::npos);
    EXPECT_EQ(header[2], c.expected);
  }
}

}  // namespace
}  // namespace kavex::test
