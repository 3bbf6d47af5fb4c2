// Module layout and pre-pass: header check, directories, output order,
// kinds, levels, separators, unit records.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "vfp_fixture.h"
#include "vfp_harness.h"

namespace kavex::test {
namespace {

constexpr std::uint8_t kAssign = 0x54, kReturn = 0x42, kIf = 0x25, kEndIf = 0x1E, kDo = 0x18,
                       kCase = 0x0C, kOtherwise = 0x32, kEndCase = 0x1C, kPublic = 0x37;

// x = n, as the compiler stores it.
ByteVec Assign(FixtureUnit& u, std::string_view name, std::uint8_t n) {
  return Record(kAssign, Cat({NameTok(u.Name_(name)), Bytes8({0x10}), Expr({Num(n)})}));
}

ByteVec ReturnValue(FixtureUnit& u, std::string_view name) {
  return Record(kReturn, Expr({NameTok(u.Name_(name))}));
}

OutputStyle Indented(int width) {
  OutputStyle s;
  s.IndentWidth = static_cast<std::int16_t>(width);
  return s;
}

std::string Render(const VfpFixture& f, std::uint8_t version = 0x50, int indent = 3) {
  VfpHarness h(version, Indented(indent));
  EXPECT_EQ(h.Prepare(f.Build()), 1);
  return h.Text();
}

TEST(VfpLayout, ModuleWithoutProceduresOrClassesHasOnlyMainLines) {
  VfpFixture f;
  f.Main().Add(Assign(f.Main(), "X", 1));
  VfpHarness h(0x50, Indented(3));
  ASSERT_EQ(h.Prepare(f.Build()), 1);
  EXPECT_EQ(h.Text(), " X = 1\nENDPROC\n*\n");
  EXPECT_EQ(h.Module().ProListSize(), 16u + 21u);
  EXPECT_EQ(h.Context().LineLimit, 3);
}

TEST(VfpLayout, MainOfCodeLengthThreeGivesOneStar) {
  VfpFixture f;
  f.AddProcedure("TAIL").Add(Assign(f.Main(), "X", 1));
  VfpHarness h(0x50, Indented(3));
  ASSERT_EQ(h.Prepare(f.Build()), 1);
  std::vector<std::string> lines = h.Lines();
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "*");
  EXPECT_EQ(lines[1], "PROCEDURE TAIL");
}

TEST(VfpLayout, ReturnWithValueMakesFunction) {
  VfpFixture f;
  FixtureUnit& fn = f.AddProcedure("GETIT");
  fn.Add(Assign(fn, "Y", 2)).Add(ReturnValue(fn, "Y"));
  FixtureUnit& pr = f.AddProcedure("DOIT");
  pr.Add(Record(kReturn));
  EXPECT_EQ(Render(f),
            "*\nFUNCTION GETIT\n Y = 2\n RETURN Y\nENDFUNC\n*\n"
            "PROCEDURE DOIT\n RETURN\nENDPROC\n*\n");
}

TEST(VfpLayout, ClassWithPropertiesAndTwoMethods) {
  VfpFixture f;
  FixtureUnit& init = f.AddProcedure("Init", 1);
  init.Add(Assign(init, "A", 1));
  FixtureUnit& click = f.AddProcedure("Click", 1);
  click.Add(Assign(click, "B", 2));
  FixtureClass& c = f.AddClass("myform", "form", 1);
  c.Body.Add(Assign(c.Body, "HEIGHT", 9));
  c.Body.Add(MethodRecord(0xA2, 1)).Add(MethodRecord(0xA2, 2));
  EXPECT_EQ(Render(f),
            "*\n"
            "DEFINE CLASS myform AS form OLEPUBLIC\n"
            " HEIGHT = 9\n"
            "*\n"
            "   PROCEDURE Init\n"
            "    A = 1\n"
            "   ENDPROC\n"
            "*\n"
            "   PROCEDURE Click\n"
            "    B = 2\n"
            "   ENDPROC\n"
            "*\n"
            "ENDDEFINE\n"
            "*\n");
}

// A class's lines after a method are rendered while the method holds
// Pr_Memo: its ENDDEFINE is told from the record without loading the class,
// a property after a method loads it. Each line reads the same whichever
// line was rendered before it.
TEST(VfpLayout, ClassLinesAfterMethodsInAnyOrder) {
  VfpFixture f;
  FixtureUnit& init = f.AddProcedure("Init", 1);
  init.Add(Assign(init, "A", 1));
  FixtureUnit& click = f.AddProcedure("Click", 1);
  click.Add(Assign(click, "B", 2));
  FixtureClass& c = f.AddClass("myform", "form", 1);
  c.Body.Add(MethodRecord(0xA2, 1));
  c.Body.Add(Assign(c.Body, "HEIGHT", 9));
  c.Body.Add(MethodRecord(0xA2, 2));
  VfpHarness h;
  ASSERT_EQ(h.Prepare(f.Build()), 1);
  const std::vector<std::string> forward = h.Lines();
  ASSERT_EQ(forward.size(), 15u);
  EXPECT_EQ(forward[7], " HEIGHT = 9");
  EXPECT_EQ(forward[13], "ENDDEFINE");
  VfpModule& module = h.Module();
  struct Order {
    const char* what;
    std::vector<std::uint32_t> lines;
  } orders[] = {
      {"backwards", {14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0}},
      {"end after a method line", {4, 13, 7, 13, 1, 13}},
      {"property after the end", {13, 7, 4, 7, 10, 13}},
  };
  for (const Order& order : orders) {
    SCOPED_TRACE(order.what);
    for (std::uint32_t n : order.lines) EXPECT_EQ(std::string(module.Line(n)), forward[n]) << n;
  }
}

TEST(VfpLayout, OlePublicOnlyForLaterGenerations) {
  VfpFixture f(0x30);
  FixtureClass& c = f.AddClass("srv", "custom", 1);
  c.Body.Add(Assign(c.Body, "P", 1));
  std::string text = Render(f, 0x30);
  EXPECT_NE(text.find("DEFINE CLASS srv AS custom\n"), std::string::npos) << text;
}

TEST(VfpLayout, MethodFormsHeadersAndFooters) {
  struct Case {
    std::uint8_t code;
    bool returnsValue;
    const char* header;
    const char* footer;
  } cases[] = {
      {0xA2, false, "   PROCEDURE M", "   ENDPROC"},
      {0xA2, true, "   FUNCTION M", "   ENDFUNC"},
      {0xA3, false, "   PROTECTED PROCEDURE M", "   ENDPROC"},
      {0xA3, true, "   PROTECTED FUNCTION M", "   ENDFUNC"},
      {0x9E, false, "   HIDDEN PROCEDURE M", "   ENDPROC"},
      {0x9E, true, "   HIDDEN FUNCTION M", "   ENDFUNC"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header);
    VfpFixture f;
    FixtureUnit& m = f.AddProcedure("M", 1);
    if (c.returnsValue)
      m.Add(ReturnValue(m, "R"));
    else
      m.Add(Record(kReturn));
    f.AddClass("k", "custom").Body.Add(MethodRecord(c.code, 1));
    VfpHarness h(0x50, Indented(3));
    ASSERT_EQ(h.Prepare(f.Build()), 1);
    std::vector<std::string> lines = h.Lines();
    ASSERT_EQ(lines.size(), 9u);
    EXPECT_EQ(lines[3], c.header);
    EXPECT_EQ(lines[5], c.footer);
  }
}

// The words of headers and footers follow CommandTrim and CommandCase,
// also when the style changes between two lines of the same module.
TEST(VfpLayout, HeaderWordsFollowTheCommandStyle) {
  VfpFixture f;
  f.Main().Add(Record(0xAF, NameTok(f.Main().Name_("P"))));
  FixtureUnit& m = f.AddProcedure("M", 1);
  m.Add(Record(kReturn));
  f.AddClass("k", "custom", 1).Body.Add(MethodRecord(0xA3, 1));
  struct Case {
    int trim;
    int caseStyle;
    const char* text;
  } cases[] = {
      {0, 0,
       " LPARAMETERS P\nENDPROC\n*\nDEFINE CLASS k AS custom OLEPUBLIC\n*\n"
       "   PROTECTED PROCEDURE M\n    RETURN\n   ENDPROC\n*\nENDDEFINE\n*\n"},
      {1, 1,
       " lpar P\nendproc\n*\ndefi class k as custom olepublic\n*\n"
       "   prot proc M\n    retu\n   endproc\n*\nenddefine\n*\n"},
      {0, 2,
       " Lparameters P\nEndproc\n*\nDefine Class k As custom Olepublic\n*\n"
       "   Protected Procedure M\n    Return\n   Endproc\n*\nEnddefine\n*\n"},
      {1, 2,
       " Lpar P\nEndproc\n*\nDefi Class k As custom Olepublic\n*\n"
       "   Prot Proc M\n    Retu\n   Endproc\n*\nEnddefine\n*\n"},
  };
  VfpHarness h(0x50, Indented(3));
  ASSERT_EQ(h.Prepare(f.Build()), 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    h.Style().CommandTrim = static_cast<std::int16_t>(c.trim);
    h.Style().CommandCase = static_cast<std::int16_t>(c.caseStyle);
    EXPECT_EQ(h.Text(), c.text);
  }
}

// The indentation of a method's header and footer follows IndentWidth (cut
// to 0 .. 64), also when it changes between two lines of the same module.
TEST(VfpLayout, HeaderIndentationFollowsTheIndentWidth) {
  VfpFixture f;
  FixtureUnit& m = f.AddProcedure("M", 1);
  m.Add(Record(kReturn));
  f.AddClass("k", "custom", 1).Body.Add(MethodRecord(0x9E, 1));
  struct Case {
    int width;
    std::size_t blanks;
  } cases[] = {{3, 3}, {0, 0}, {-2, 0}, {1, 1}, {64, 64}, {90, 64}, {3, 3}};
  VfpHarness h(0x50, Indented(3));
  ASSERT_EQ(h.Prepare(f.Build()), 1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.width);
    h.Style().IndentWidth = static_cast<std::int16_t>(c.width);
    std::vector<std::string> lines = h.Lines();
    ASSERT_EQ(lines.size(), 9u);
    const std::string indent(c.blanks, ' ');
    EXPECT_EQ(lines[3], indent + "HIDDEN PROCEDURE M");
    EXPECT_EQ(lines[5], indent + "ENDPROC");
    EXPECT_EQ(lines[7], "ENDDEFINE");
  }
}

TEST(VfpLayout, DoCaseLevels) {
  VfpFixture f;
  FixtureUnit& m = f.Main();
  m.Add(Record(kDo, Bytes8({0x48})))
      .Add(Record(kCase, Expr({NameTok(m.Name_("A"))})))
      .Add(Assign(m, "X", 1))
      .Add(Record(kOtherwise))
      .Add(Assign(m, "X", 2))
      .Add(Record(kEndCase));
  EXPECT_EQ(Render(f, 0x50, 2),
            " DO CASE\n   CASE A\n     X = 1\n   OTHERWISE\n     X = 2\n"
            " ENDCASE\nENDPROC\n*\n");
}

TEST(VfpLayout, IfLevelsAndJumpDistanceHidden) {
  VfpFixture f;
  FixtureUnit& m = f.Main();
  m.Add(Record(kIf, Cat({Expr({NameTok(m.Name_("A"))}), Bytes8({0xF9, 0x05, 0x20, 0x00})})))
      .Add(Assign(m, "X", 1))
      .Add(Record(kEndIf));
  EXPECT_EQ(Render(f, 0x50, 2), " IF A\n   X = 1\n ENDIF\nENDPROC\n*\n");
}

// A unit's records go to the line index a run at a time: a unit of
// more records than a run holds, and than the index keeps in memory, gives
// every record its line, in order, with its offset and level.
TEST(VfpLayout, LongUnitGivesEveryRecordItsLine) {
  VfpFixture f;
  FixtureUnit& m = f.Main();
  const ByteVec records[] = {Record(kIf, Expr({NameTok(m.Name_("A"))})), Assign(m, "X", 1),
                             Record(kEndIf)};
  const std::uint8_t levels[] = {0, 1, 0};
  struct Line {
    std::uint16_t Offset;
    std::uint8_t Level;
  };
  std::vector<Line> expected;
  std::uint32_t offset = 2;
  for (int i = 0; i < 2100; ++i) {
    const ByteVec& r = records[i % 3];
    m.Add(r);
    expected.push_back({static_cast<std::uint16_t>(offset), levels[i % 3]});
    offset += static_cast<std::uint32_t>(r.size());
  }
  VfpHarness h;
  ASSERT_EQ(h.Prepare(f.Build()), 1);
  const SpillList& lines = h.Module().LineIndex();
  ASSERT_GT(lines.Count(), expected.size());
  for (std::uint32_t i = 0; i < expected.size(); ++i) {
    const SpillRecord r = lines.Get(i);
    EXPECT_EQ(r.First, 0) << i;
    EXPECT_EQ(r.Second, expected[i].Offset) << i;
    EXPECT_EQ(r.Third, expected[i].Level) << i;
  }
  // The unit's ENDPROC comes right after them, with the unit's kind.
  EXPECT_EQ(lines.Get(2100).Second, offset);
}

// The layout gathers a unit's lines (header, records, ENDPROC, separator)
// in one run when they are sure to fit, else hands them on as the run
// fills: units of 3-byte records around the run's size, and far past it,
// give the same lines either way.
TEST(VfpLayout, UnitsAroundTheRunSizeGiveEveryLine) {
  for (const int count : {1, 1015, 1019, 1020, 1021, 1022, 1030, 2500}) {
    SCOPED_TRACE(count);
    VfpFixture f;
    FixtureUnit& p = f.AddProcedure("P");
    for (int i = 0; i < count; ++i) p.Add(ByteVec{0x03, 0x00, 0x00});
    VfpHarness h;
    ASSERT_EQ(h.Prepare(f.Build()), 1);
    const SpillList& lines = h.Module().LineIndex();
    std::uint32_t i = 0;
    while (i < lines.Count() && lines.Get(i).First != 1) ++i;
    ASSERT_EQ(lines.Count() - i, static_cast<std::uint32_t>(count) + 3);
    EXPECT_EQ(lines.Get(i).Second, kHeaderOffset);
    for (int k = 0; k < count; ++k) {
      const SpillRecord r = lines.Get(i + 1 + static_cast<std::uint32_t>(k));
      ASSERT_EQ(r.First, 1) << k;
      ASSERT_EQ(r.Second, 2 + 3 * k) << k;
      ASSERT_EQ(r.Third, 0) << k;
    }
    EXPECT_EQ(lines.Get(i + 1 + static_cast<std::uint32_t>(count)).Second, 2 + 3 * count);
    EXPECT_EQ(lines.Get(lines.Count() - 1).Second, kSeparatorOffset);
  }
}

// A record whose length is below 3 is damaged: its line is the last of the
// walk, since the records after it cannot be found. A record of 3 bytes,
// its command only, is whole.
TEST(VfpLayout, RecordsShorterThanThreeBytesEndTheWalk) {
  const ByteVec eject = Bytes8({0x03, 0x00, 0x1A});
  struct Case {
    const char* Label;
    ByteVec Record;  // between `X = 1` and an EJECT
    bool Damaged;
  };
  const Case cases[] = {
      {"a record of its command only", eject, false},
      {"length 2", Bytes8({0x02, 0x00, 0x1A}), true},
      {"length 1", Bytes8({0x01, 0x00, 0x1A}), true},
      {"length 0", Bytes8({0x00, 0x00, 0x1A}), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Label);
    VfpFixture f;
    FixtureUnit& m = f.Main();
    const ByteVec assign = Assign(m, "X", 1);
    m.Add(assign).Add(c.Record).Add(eject);
    m.AddEnd = false;
    VfpHarness h;
    ASSERT_EQ(h.Prepare(f.Build()), 1);
    const SpillList& lines = h.Module().LineIndex();
    // X = 1, the record's line, the EJECT unless the walk stopped, the
    // separator.
    ASSERT_EQ(lines.Count(), c.Damaged ? 3u : 4u);
    EXPECT_EQ(lines.Get(0).Second, 2);
    EXPECT_EQ(lines.Get(1).Second, 2 + assign.size());
    if (!c.Damaged) EXPECT_EQ(lines.Get(2).Second, 2 + assign.size() + c.Record.size());
    EXPECT_EQ(lines.Get(lines.Count() - 1).Second, kSeparatorOffset);
  }
}

// A statement line starts with its blanks whatever line was rendered
// before it: longer or shorter than the blanks, read in order or backwards,
// with indentations below and above 16 columns.
TEST(VfpLayout, IndentationWhateverLineCameBefore) {
  VfpFixture f;
  FixtureUnit& m = f.Main();
  const ByteVec jump = Bytes8({0xF9, 0x05, 0x20, 0x00});
  m.Add(Record(kIf, Cat({Expr({NameTok(m.Name_("A"))}), jump})))
      .Add(Assign(m, "LONGNAME_ABCDEFGHIJ", 1))
      .Add(Record(kIf, Cat({Expr({NameTok(m.Name_("B"))}), jump})))
      .Add(Assign(m, "X", 2))
      .Add(Record(kIf, Cat({Expr({NameTok(m.Name_("A"))}), jump})))
      .Add(Assign(m, "Y", 3))
      .Add(Record(kEndIf))
      .Add(Record(kEndIf))
      .Add(Record(kEndIf));
  const struct {
    int level;
    const char* text;
  } lines[] = {{0, "IF A"}, {1, "LONGNAME_ABCDEFGHIJ = 1"}, {1, "IF B"}, {2, "X = 2"},
               {2, "IF A"}, {3, "Y = 3"},  {2, "ENDIF"}, {1, "ENDIF"}, {0, "ENDIF"}};
  for (int width : {2, 6}) {
    SCOPED_TRACE(width);
    VfpHarness h(0x50, Indented(width));
    ASSERT_EQ(h.Prepare(f.Build()), 1);
    const std::uint32_t n = std::size(lines);
    ASSERT_GE(h.Module().LineCount(), n);
    for (std::uint32_t i = n; i-- > 0;) {
      const std::string expected =
          std::string(1 + static_cast<std::size_t>(width * lines[i].level), ' ') + lines[i].text;
      EXPECT_EQ(h.Module().Line(i), expected) << i;
    }
    std::vector<std::string> forward = h.Lines();
    ASSERT_GE(forward.size(), n);
    for (std::uint32_t i = 0; i < n; ++i) {
      EXPECT_EQ(forward[i],
                std::string(1 + static_cast<std::size_t>(width * lines[i].level), ' ') +
                    lines[i].text)
          << i;
    }
  }
}

TEST(VfpLayout, LinesPastTheEndAreEof) {
  VfpFixture f;
  f.Main().Add(Assign(f.Main(), "X", 1));
  VfpHarness h;
  ASSERT_EQ(h.Prepare(f.Build()), 1);
  EXPECT_EQ(h.Module().Line(h.Module().LineCount()), "*-eof");
  EXPECT_EQ(h.Module().Line(0xFFFFFFFFu), "*-eof");
}

TEST(VfpLayout, EntrySizesFollowTheGeneration) {
  for (std::uint8_t version : {std::uint8_t{0x30}, std::uint8_t{0x50}, std::uint8_t{0x60}}) {
    SCOPED_TRACE(version);
    VfpFixture f(version);
    f.AddProcedure("FIRST").Add(Record(kReturn));
    f.AddProcedure("SECOND").Add(Record(kReturn));
    std::string text = Render(f, version);
    EXPECT_NE(text.find("PROCEDURE SECOND"), std::string::npos) << text;
  }
}

// A procedure entry (u16 3, "ABC", u32 code, u16 flags, for 0x50/0x60 one
// more u16) after one byte that is not its own: a whole entry leaves the
// reader right behind it; a cut one gives the fields that are all there.
TEST(VfpLayout, ProcedureEntriesWholeOrCut) {
  const ByteVec bytes = Bytes8({0xEE, 3, 0, 'A', 'B', 'C', 0x44, 0x33, 0x22, 0x11, 0x66, 0x55,
                                0x88, 0x77, 0x99});
  struct Case {
    const char* Label;
    bool LongEntries;
    std::size_t Held;  // bytes of `bytes` the reader sees
    bool OverrunBefore;
    std::string_view Name;
    std::uint32_t Code;
    std::uint16_t Flags;
    bool Complete;
    std::uint32_t Size;  // from the length word read, even when cut
    std::size_t PosAfter;
  } cases[] = {
      {"short form, whole", false, 15, false, "ABC", 0x11223344u, 0x5566, true, 11, 12},
      {"long form, whole", true, 15, false, "ABC", 0x11223344u, 0x5566, true, 13, 14},
      {"long form, exactly its bytes", true, 14, false, "ABC", 0x11223344u, 0x5566, true, 13, 14},
      {"long form, cut in its last word", true, 13, false, "ABC", 0x11223344u, 0x5566, false, 13, 13},
      {"cut in the flags", false, 11, false, "ABC", 0x11223344u, 0, false, 11, 11},
      {"cut in the code", false, 8, false, "ABC", 0, 0, false, 11, 8},
      {"cut in the name", false, 4, false, "A", 0, 0, false, 11, 4},
      {"half a length word", false, 2, false, "", 0, 0, false, 8, 2},
      {"nothing", false, 1, false, "", 0, 0, false, 8, 1},
      {"whole, reader overrun before", false, 15, true, "ABC", 0x11223344u, 0x5566, false, 11, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Label);
    ByteReader r(Bytes(bytes.data(), c.Held));
    r.Skip(1);
    if (c.OverrunBefore) {
      r.Seek(c.Held);
      r.U8();  // a read past the end sets the flag
      r.Seek(1);
      ASSERT_TRUE(r.Overrun());
    }
    VfpProcEntry e = ParseProcEntry(r, c.LongEntries);
    EXPECT_EQ(e.Name, c.Name);
    EXPECT_EQ(e.Code, c.Code);
    EXPECT_EQ(e.Flags, c.Flags);
    EXPECT_EQ(e.Complete, c.Complete);
    EXPECT_EQ(e.Size, c.Size);
    EXPECT_EQ(r.Pos(), c.PosAfter);
  }
}

// The directory is read through a 4 KiB window: an entry longer than that
// is read whole, and the entries behind it are still found.
TEST(VfpLayout, ADirectoryEntryLongerThanTheWindow) {
  VfpFixture f;
  f.AddProcedure("FIRST").Add(Record(kReturn));
  f.AddProcedure(std::string(5000, 'L')).Add(Record(kReturn));
  f.AddProcedure("LAST").Add(Record(kReturn));
  VfpHarness h;
  ASSERT_EQ(h.Prepare(f.Build()), 1);
  std::string text = h.Text();
  EXPECT_NE(text.find("PROCEDURE FIRST"), std::string::npos);
  EXPECT_NE(text.find("PROCEDURE LLLL"), std::string::npos);
  EXPECT_NE(text.find("PROCEDURE LAST"), std::string::npos) << text.substr(0, 200);
}

TEST(VfpLayout, SixZeroModuleReadWithThreeZeroSizesMisplacesNames) {
  VfpFixture f(0x60);
  f.AddProcedure("FIRST").Add(Record(kReturn));
  f.AddProcedure("SECOND").Add(Record(kReturn));
  std::string text = Render(f, 0x30);
  EXPECT_EQ(text.find("PROCEDURE SECOND"), std::string::npos) << text;
}

TEST(VfpLayout, InvalidHeadersAbandonTheAnalysis) {
  struct Case {
    const char* what;
    std::size_t at;
    std::uint8_t value;
  } cases[] = {{"main code position 38", 4, 38},
               {"procedure directory beyond the module", 11, 0x10},
               {"class directory beyond the module", 15, 0x10}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    VfpFixture f;
    f.Main().Add(Assign(f.Main(), "X", 1));
    ByteVec bytes = f.Build();
    bytes[c.at] = c.value;
    VfpHarness h;
    EXPECT_EQ(h.Prepare(bytes), -1);
    EXPECT_EQ(h.Module().LineCount(), 0u);
    EXPECT_EQ(h.Context().LineLimit, -1);
  }
  VfpHarness shortHeader;
  EXPECT_EQ(shortHeader.Prepare(ByteVec(20, 0)), -1);
}

TEST(VfpLayout, UnitSummaryRecords) {
  VfpFixture f;
  f.Main().Add(Assign(f.Main(), "X", 1));
  FixtureUnit& fn = f.AddProcedure("F1");
  fn.Add(ReturnValue(fn, "Y"));
  FixtureClass& c = f.AddClass("k", "custom");
  c.Body.Add(Assign(c.Body, "P", 1));
  VfpHarness h;
  ASSERT_EQ(h.Prepare(f.Build()), 1);
  std::vector<UnitSummary> units = h.Units();
  ASSERT_EQ(units.size(), 4u);
  EXPECT_EQ(units[0].FirstLine, 0u);
  EXPECT_EQ(units[0].Kind, 1);
  EXPECT_EQ(units[0].NamePosition, 0u);
  EXPECT_EQ(units[1].FirstLine, 3u);
  EXPECT_EQ(units[1].Kind, 0xFF);
  EXPECT_EQ(units[1].NamePosition, 16u);
  EXPECT_EQ(units[1].NameCount, 1u);
  EXPECT_EQ(units[2].Kind, 0);
  // A class's code length and name count, the words before and after its
  // code.
  const ByteVec classBlock = c.Body.CodeBlock();
  EXPECT_EQ(units[2].CodeLength, classBlock[0] | classBlock[1] << 8);
  EXPECT_EQ(units[2].NameCount, 1u);
  EXPECT_EQ(units[3].FirstLine, h.Module().LineCount());
}

// A method's summary carries the low byte of its directory flags, read
// where the renderer reads its name: off ProList, through the window past
// 30,000 bytes, and none from an entry that the ProList cap cuts.
TEST(VfpLayout, SummaryFlagsOfMethodsWhereverTheirEntriesLie) {
  VfpFixture f;
  f.AddProcedure("M1", 0x0134).Add(Assign(f.Main(), "A", 1));
  f.AddProcedure(std::string(28900, 'F')).Add(Record(kReturn));  // entry ends at 28,938
  f.AddProcedure(std::string(5000, 'N'), 0x0178).Add(Record(kReturn));  // over the 32,000 cap
  f.AddProcedure("M2", 0x0156).Add(Record(kReturn));  // starts past 30,000
  FixtureClass& c = f.AddClass("k", "custom");
  c.Body.Add(MethodRecord(0xA2, 1)).Add(MethodRecord(0xA2, 3)).Add(MethodRecord(0xA2, 4));
  VfpHarness h;
  ASSERT_EQ(h.Prepare(f.Build()), 1);
  const std::vector<UnitSummary> units = h.Units();
  struct Expected {
    std::uint32_t NamePosition;
    std::uint8_t Flags;
  };
  const Expected methods[] = {{16, 0x34}, {28938, 0}, {28938 + 5010, 0x56}};
  ASSERT_EQ(units.size(), 7u);
  for (std::size_t i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(units[2 + i].NamePosition, methods[i].NamePosition);
    EXPECT_EQ(units[2 + i].Flags, methods[i].Flags);
  }
  EXPECT_EQ(units[5].Flags, 0);  // the stand-alone procedure
}

// The header lines' names, read on their own, are the names UnitFacts
// gives, wherever the entries lie: whole in ProList, past 30,000 (read
// again through the window), over the ProList cap, a class's.
TEST(VfpLayout, UnitHeaderNamesAreTheDirectoryNames) {
  for (std::uint8_t version : {std::uint8_t{0x30}, std::uint8_t{0x60}}) {
    SCOPED_TRACE(version);
    VfpFixture f(version);
    f.AddProcedure("FIRST").Add(Record(kReturn));
    f.AddProcedure(std::string(29000, 'F')).Add(Record(kReturn));
    f.AddProcedure(std::string(5000, 'N')).Add(Record(kReturn));  // over the 32,000 cap
    f.AddProcedure("PAST").Add(Record(kReturn));                  // starts past 30,000
    f.AddClass("k", "custom").Body.Add(MethodRecord(0xA2, 1));
    VfpHarness h(version);
    ASSERT_EQ(h.Prepare(f.Build()), 1);
    VfpModule& m = h.Module();
    // The entry over the cap is read through the window, cut at its end
    // (its name is whatever those bytes give: only UnitFacts says what).
    const std::optional<std::string> expected[] = {
        "*main", "FIRST", std::string(29000, 'F'), std::nullopt, "PAST", "", "k", ""};
    ASSERT_EQ(m.UnitCount(), 8u);
    for (std::uint32_t unit = 0; unit < 8; ++unit) {
      SCOPED_TRACE(unit);
      const std::string name(m.UnitHeaderName(unit));
      EXPECT_TRUE(name == m.UnitFacts(unit).Name) << name.size();
      if (expected[unit]) {
        EXPECT_TRUE(name == *expected[unit]) << name.size();
      }
    }
  }
}

// The kind scan looks at records from offset 2 while four bytes of one are
// there: a RETURN with an expression makes a function even in a record too
// long to step over; a record shorter than four bytes, one of 2,048 bytes
// or more, one running past the code or one that ends in neither 0xFE nor
// 0x0A ends the scan.
TEST(VfpLayout, UnitKindScan) {
  const ByteVec plain = Bytes8({0x05, 0x00, 0x54, 0x00, 0xFE});
  const ByteVec returnValue = Bytes8({0x05, 0x00, kReturn, 0xFC, 0xFE});
  struct Case {
    const char* Label;
    std::vector<ByteVec> Records;
    int CodeCut;  // bytes taken off the code length
    int Kind;
  } cases[] = {
      {"no return", {plain, plain}, 0, 1},
      {"return with a value after others", {plain, Bytes8({0x04, 0x00, 0x55, 0x0A}), returnValue}, 0, -1},
      {"return without a value", {Bytes8({0x04, 0x00, kReturn, 0xFE})}, 0, 1},
      {"return behind a record of three bytes", {Bytes8({0x03, 0x00, 0x55}), returnValue}, 0, 1},
      {"return behind a record without its end byte", {Bytes8({0x05, 0x00, 0x54, 0x00, 0x00}), returnValue}, 0, 1},
      {"return in a record of 2,048 bytes", {Cat({Bytes8({0x00, 0x08, kReturn, 0xFC}), ByteVec(2044, 0xFE)})}, 0, -1},
      {"return behind a record of 2,048 bytes", {Cat({Bytes8({0x00, 0x08, 0x54, 0x00}), ByteVec(2044, 0xFE)}), returnValue}, 0, 1},
      {"return whose record runs past the code", {plain, returnValue}, 1, -1},
      {"return with three of its bytes in the code", {plain, returnValue}, 2, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Label);
    ByteVec block = Bytes8({0, 0});
    for (const ByteVec& r : c.Records) block = Cat({block, r});
    const auto codeLength = static_cast<std::uint32_t>(block.size() - 2 - c.CodeCut);
    block = Cat({block, ByteVec(8, 0)});  // the name area after the code
    EXPECT_EQ(ScanUnitKind(Bytes(block.data(), block.size()), codeLength), c.Kind);
  }
}

TEST(VfpLayout, PreviewStopsAtTheLineLimit) {
  VfpFixture f;
  for (int i = 0; i < 10; ++i) f.Main().Add(Assign(f.Main(), "X", 1));
  for (int p = 0; p < 20; ++p) f.AddProcedure("P" + std::to_string(p)).Add(Record(kReturn));
  VfpHarness h;
  h.Context().LineLimit = 5;
  h.Context().ShowCodeBytes = true;
  EXPECT_EQ(h.Prepare(f.Build()), 0);
  EXPECT_EQ(h.Module().LineCount(), 6u);
  EXPECT_FALSE(h.Context().ShowCodeBytes);
}

TEST(VfpLayout, ProgressSeamReportsUnitsAndCanStop) {
  VfpFixture f;
  for (int p = 0; p < 40; ++p) {
    FixtureUnit& u = f.AddProcedure("P" + std::to_string(p));
    for (int i = 0; i < 1900; ++i) u.Add(Record(kPublic, NameTok(u.Name_("V"))));
  }
  ByteVec bytes = f.Build();
  ASSERT_GT(bytes.size(), 500000u);
  std::uint32_t calls = 0;
  VfpHarness h;
  h.SetProgress([&](std::uint32_t done, std::uint32_t total) {
    EXPECT_EQ(total, 40u);
    ++calls;
    return done < 5;
  });
  EXPECT_EQ(h.Prepare(bytes), 0);
  EXPECT_EQ(calls, 5u);

  // A small module or a preview shows no progress.
  calls = 0;
  VfpHarness preview;
  preview.Context().LineLimit = 25;
  preview.SetProgress([&](std::uint32_t, std::uint32_t) { return ++calls, true; });
  preview.Prepare(bytes);
  EXPECT_EQ(calls, 0u);
}

TEST(VfpLayout, NamesFollowVariableCase) {
  VfpFixture f;
  f.Main().Add(Assign(f.Main(), "LCNAME", 1));
  OutputStyle style = Indented(0);
  style.VariableCase = 4;
  VfpHarness h(0x50, style);
  ASSERT_EQ(h.Prepare(f.Build()), 1);
  EXPECT_EQ(h.Module().Line(0), " lcName = 1");
  h.Style().VariableCase = 1;
  EXPECT_EQ(h.Module().Line(0), " lcname = 1");
}

// In upper case a unit's names are left alone unless their bytes hold a
// small letter; where one does, every name is cased as it would be alone:
// a small letter in the first, a middle or the last name, in a name past
// the first sixteen bytes of names, in a long name, or only in a '*' name,
// which keeps its letters.
TEST(VfpLayout, UpperCaseNamesAreCasedWhereASmallLetterIs) {
  struct Case {
    std::vector<std::string> Names;
    std::vector<std::string> Written;
  };
  const std::string longName = "lcAVeryLongNameOfMoreThanSixteen";
  const Case cases[] = {
      {{"LCONE", "LCTWO"}, {"LCONE", "LCTWO"}},
      {{"lcOne", "LCTWO"}, {"LCONE", "LCTWO"}},
      {{"LCONE", "LCTWo"}, {"LCONE", "LCTWO"}},
      {{"A", "B", "C", "D", "E", "FGHIJK", "LMNOPq", "R"}, {"A", "B", "C", "D", "E", "FGHIJK", "LMNOPQ", "R"}},
      {{"X", longName}, {"X", "LCAVERYLONGNAMEOFMORETHANSIXTEEN"}},
      {{"*keep", "LCTWO"}, {"*keep", "LCTWO"}},
      {{"*keep", "lcTwo"}, {"*keep", "LCTWO"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Names.back());
    VfpFixture f;
    FixtureUnit& p = f.AddProcedure("P");
    for (std::size_t i = 0; i < c.Names.size(); ++i) {
      p.Add(Assign(p, c.Names[i], static_cast<std::uint8_t>(i + 1)));
    }
    VfpHarness h(0x50, Indented(0));
    ASSERT_EQ(h.Prepare(f.Build()), 1);
    // The main program's separator, then the procedure's header.
    for (std::size_t i = 0; i < c.Written.size(); ++i) {
      EXPECT_EQ(std::string(h.Module().Line(static_cast<std::uint32_t>(2 + i))),
                " " + c.Written[i] + " = " + std::to_string(i + 1));
    }
  }
}

}  // namespace
}  // namespace kavex::test
