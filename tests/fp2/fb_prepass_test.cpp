// The FoxBASE+ and FoxPro 1.0 pre-passes: module layout and ProFP1, header
// lines and procedure kinds, the name counts of each generation, the block
// structure levels, unit records and the line limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fb_harness.h"

namespace kavex::test::fbfp1 {
namespace {

// Both generations share these command codes, so one set serves every test; what differs is the
// clause byte behind DO. 0x25 is IF as a command, but CASE when it follows DO in FoxPro 1.0.
constexpr std::uint8_t kCaseCmd = 0x0C, kDo = 0x18, kElse = 0x1B, kEndCase = 0x1C, kEndDo = 0x1D,
                       kEndIf = 0x1E, kIf = 0x25, kOtherwise = 0x32, kReturn = 0x42, kStore = 0x4A,
                       kScan = 0x7E, kEndScan = 0x7F, kFor = 0x84, kEndFor = 0x85, kText = 0x4D,
                       kEndText = 0x1F;

const char* GenName(Gen g) {
  return g == Gen::kFb ? "FoxBASE+" : "FoxPro 1.0";
}

Stmt Return(Gen) {
  return S(kReturn);
}
// The returned value is what makes FoxPro 1.0 write the header as FUNCTION. It refers to name 0,
// so the procedure needs at least one name.
Stmt ReturnValue(Gen) {
  return S(kReturn, Expr(Name(0)));
}
// TO is the one byte that differs between the generations. The statement reads "STORE 1 TO X" if
// the procedure's first name is X.
Stmt Store(Gen g) {
  return S(kStore, Expr(Int(1)) + B({g == Gen::kFb ? 0x6C : 0x70}) + Name(0));
}

TEST(FbPrepass, MainOnlyWithZeroTable) {
  for (Gen g : {Gen::kFb, Gen::kFp1}) {
    SCOPED_TRACE(GenName(g));
    OldHarness h(g);
    ModuleSpec blueprint;
    blueprint.Generation = g;
    blueprint.ZeroTablePosition = true;
    blueprint.Procs.push_back(P("", {Store(g)}, {"X"}));
    EXPECT_EQ(h.Prepare(blueprint), 1);
    EXPECT_EQ(h.Lines(), (std::vector<std::string>{" STORE 1 TO X", "*"}));
    EXPECT_EQ(h.Module().ProcedureCount(), 0u);
    EXPECT_EQ(h.Module().Position(0), 34);
    EXPECT_EQ(h.Module().ProcedureName(0), "*main");
    // Asking for the line just past the last one returns an end mark.
    EXPECT_EQ(h.Line(2), "*-eof");
    std::vector<UnitSummary> units = h.Units();
    // One unit stands for the main program and one closes the list. The closing unit's FirstLine
    // equals the line count, so a unit's length is the next FirstLine minus its own.
    ASSERT_EQ(units.size(), 2u);
    EXPECT_EQ(units[0].FirstLine, 0u);
    EXPECT_EQ(units[1].FirstLine, 2u);
  }
}

TEST(FbPrepass, HeadersNamesAndKinds) {
  for (Gen g : {Gen::kFb, Gen::kFp1}) {
    SCOPED_TRACE(GenName(g));
    OldHarness h(g);
    ModuleSpec blueprint;
    blueprint.Generation = g;
    blueprint.Procs.push_back(P("", {Store(g)}, {"X"}));
    blueprint.Procs.push_back(P("ABCDEFGHIJ", {Store(g), ReturnValue(g)}, {"X"}));
    blueprint.Procs.push_back(P("PLAIN", {Return(g)}, {}));
    h.Prepare(blueprint);
    const bool fb = g == Gen::kFb;
    EXPECT_EQ(h.Lines(),
              (std::vector<std::string>{
                  " STORE 1 TO X", "*", fb ? "PROCEDURE ABCDEFGHIJ" : "FUNCTION ABCDEFGHIJ",
                  " STORE 1 TO X", " RETURN X", "*", "PROCEDURE PLAIN", " RETURN", "*"}));
    std::vector<LineEntry> e = h.Entries();
    ASSERT_EQ(e.size(), 9u);
    EXPECT_EQ(e[2].Procedure, 1);
    EXPECT_EQ(e[2].Position, 0);
    // For a header line this field carries the procedure kind instead of a level: 1 for PROCEDURE,
    // 0xFF for FUNCTION.
    EXPECT_EQ(e[2].LevelOrKind, fb ? 1 : 0xFF);
    EXPECT_EQ(e[3].Position, 2);  // the first record follows the code length
    std::vector<UnitSummary> units = h.Units();
    ASSERT_EQ(units.size(), 4u);
    const std::uint32_t firstLines[] = {0, 2, 6, 9};
    for (std::uint32_t k = 0; k < 4; ++k) {
      SCOPED_TRACE(k);
      EXPECT_EQ(units[k].FirstLine, firstLines[k]);
      if (k < 3) {
        EXPECT_EQ(units[k].NamePosition, k);
      }
    }
    EXPECT_EQ(units[1].Kind, fb ? 1 : 0xFF);
    EXPECT_EQ(units[2].Kind, 1);
    EXPECT_EQ(units[1].NameCount, 1);
  }
}

TEST(FbPrepass, FunctionCaseAndTrimOfHeaders) {
  OldHarness h(Gen::kFp1);
  h.Style.CommandCase = 2;
  h.Style.CommandTrim = 1;
  h.Style.VariableCase = 1;
  ModuleSpec blueprint;
  blueprint.Generation = Gen::kFp1;
  blueprint.Procs.push_back(P("", {}, {}));
  blueprint.Procs.push_back(P("CALC", {ReturnValue(Gen::kFp1)}, {"X"}));
  blueprint.Procs.push_back(P("SHOW", {Return(Gen::kFp1)}, {}));
  h.Prepare(blueprint);
  // The header word follows the command settings, capitalised by CommandCase 2 and cut to four
  // letters by CommandTrim 1; the procedure name follows the variable case.
  EXPECT_EQ(h.Line(1), "Func calc");
  EXPECT_EQ(h.Line(4), "Proc show");
}

// FoxBASE+ takes the name count from the span, FoxPro 1.0 from the block.
TEST(FbPrepass, NameCountsOfEachGeneration) {
  for (Gen g : {Gen::kFb, Gen::kFp1}) {
    SCOPED_TRACE(GenName(g));
    OldHarness h(g);
    ModuleSpec blueprint;
    blueprint.Generation = g;
    Proc main = P("", {S(kStore, Name(1))}, {"X", "Y"});
    // The block now claims no names although two are there. FoxPro 1.0 goes by that count and
    // marks Name(1) as unknown; FoxBASE+ works out the count from the space the names take and
    // still finds Y.
    main.StoredNameCount = 0;
    blueprint.Procs.push_back(main);
    blueprint.Procs.push_back(P("LAST", {S(kStore, Name(2))}, {"A", "B", "C"}));
    h.Prepare(blueprint);
    std::vector<std::string> lines = h.Lines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[0], g == Gen::kFb ? " STORE Y" : " STORE !_name=0x0001_?");
    EXPECT_EQ(lines[3], " STORE C");  // the last procedure's names lie within its span
  }
}

// Levels rendered with IndentWidth 1 and the statement's own space.
std::vector<std::string> Levels(Gen g, const std::vector<Stmt>& body) {
  OutputStyle style;
  // With a width of 1 the level is the number of leading blanks less one, so three blanks mean
  // level 2.
  style.IndentWidth = 1;
  return RenderMain(g, body, {"X"}, style);
}

// DO CASE raises the level by two, and CASE and OTHERWISE are written one back: with DO CASE at 0,
// CASE stands at 1 and its statements at 2, and ENDCASE returns to 0. ELSE stands level with its
// IF. The surplus ENDIF after ENDFOR must stay at 0, and TEXT opens no level.
TEST(FbPrepass, BlockStructureLevels) {
  for (Gen g : {Gen::kFb, Gen::kFp1}) {
    SCOPED_TRACE(GenName(g));
    const int doCase = g == Gen::kFb ? 0x20 : 0x25;
    const int doWhile = g == Gen::kFb ? 0x73 : 0x78;
    const Code cond = Expr(Name(0));
    std::vector<Stmt> body = {
        S(kDo, B({doCase})),
        S(kCaseCmd, cond),
        S(kIf, cond),
        Store(g),
        S(kElse),
        Store(g),
        S(kEndIf),
        S(kOtherwise),
        S(kDo, B({doWhile}) + cond),
        Store(g),
        S(kEndDo),
        S(kEndCase),
        S(kFor, Name(0)),
        Store(g),
        S(kEndFor),
        S(kEndIf),
        S(kText),
        S(kEndText),
        Return(g),
    };
    std::vector<std::string> lines = Levels(g, body);
    std::string wh = " WHILE X";
    std::vector<std::string> expected = {
        " DO CASE",         "  CASE X", "   IF X",     "    STORE 1 TO X", "   ELSE",
        "    STORE 1 TO X", "   ENDIF", "  OTHERWISE", "   DO" + wh,       "    STORE 1 TO X",
        "   ENDDO",         " ENDCASE", " FOR X",      "  STORE 1 TO X",   " ENDFOR",
        " ENDIF",           " TEXT",    " ENDTEXT",    " RETURN",          "*",
    };
    EXPECT_EQ(lines, expected);
  }
}

// Had the byte been taken for CASE, the statement behind DO would stand at level 2, with three
// blanks instead of one.
TEST(FbPrepass, DoBytesOfTheOtherGeneration) {
  // FoxPro 1.0's CASE code after DO means nothing to FoxBASE+, and back.
  std::vector<std::string> fb = Levels(Gen::kFb, {S(kDo, B({0x25})), Store(Gen::kFb)});
  EXPECT_EQ(fb[1], " STORE 1 TO X");
  std::vector<std::string> fp1 = Levels(Gen::kFp1, {S(kDo, B({0x20})), Store(Gen::kFp1)});
  EXPECT_EQ(fp1[1], " STORE 1 TO X");
}

// Both generations write the words SCAN and ENDSCAN; the difference is that FoxBASE+ gives the
// loop body no extra level.
TEST(FbPrepass, ScanOnlyInFoxPro1) {
  std::vector<Stmt> body = {S(kScan), Store(Gen::kFp1), S(kEndScan)};
  EXPECT_EQ(Levels(Gen::kFp1, body),
            (std::vector<std::string>{" SCAN", "  STORE 1 TO X", " ENDSCAN", "*"}));
  std::vector<Stmt> fbBody = {S(kScan), Store(Gen::kFb), S(kEndScan)};
  EXPECT_EQ(Levels(Gen::kFb, fbBody),
            (std::vector<std::string>{" SCAN", " STORE 1 TO X", " ENDSCAN", "*"}));
}

// A CASE line can be stored as plain text, for example with a macro in it, and the level must then
// come from the text itself. The word is matched in either case and after leading blanks, which
// stay in the output.
TEST(FbPrepass, TextCaseStandsLikeCase) {
  struct TextCase {
    const char* Text;
    bool FbCase;
    bool Fp1Case;
  };
  const TextCase cases[] = {
      {"CASE &cond", true, true}, {"  case x", true, true},
      {"CASEX", true, false},  // FoxPro 1.0 wants a blank after the word
      {"CAS", false, false},      {"STORE 1 TO x", false, false},
  };
  for (Gen g : {Gen::kFb, Gen::kFp1}) {
    for (const TextCase& c : cases) {
      SCOPED_TRACE(testing::Message() << GenName(g) << " " << c.Text);
      bool isCase = g == Gen::kFb ? c.FbCase : c.Fp1Case;
      const int doCase = g == Gen::kFb ? 0x20 : 0x25;
      std::vector<std::string> lines =
          Levels(g, {S(kDo, B({doCase})), TextStmt(c.Text), Store(g), S(kEndCase)});
      ASSERT_EQ(lines.size(), 5u);
      // Inside DO CASE a text taken as CASE stands at level 1, other text at level 2 like a
      // statement. The STORE behind it is at level 2 either way.
      EXPECT_EQ(lines[1], std::string(isCase ? "  " : "   ") + c.Text);
      EXPECT_EQ(lines[2], "   STORE 1 TO X");
      EXPECT_EQ(lines[3], " ENDCASE");
    }
  }
  // A CASE text outside DO CASE never goes below level 0.
  EXPECT_EQ(Levels(Gen::kFb, {TextStmt("CASE x"), Store(Gen::kFb)})[1], "  STORE 1 TO X");
}

TEST(FbPrepass, UnbalancedClosersStayAtZero) {
  for (Gen g : {Gen::kFb, Gen::kFp1}) {
    SCOPED_TRACE(GenName(g));
    EXPECT_EQ(Levels(g, {S(kEndIf), S(kEndCase), S(kEndDo), Store(g)}),
              (std::vector<std::string>{" ENDIF", " ENDCASE", " ENDDO", " STORE 1 TO X", "*"}));
  }
}

TEST(FbPrepass, WalkStopsAtCommandZeroAndAtTheEndRecord) {
  for (Gen g : {Gen::kFb, Gen::kFp1}) {
    SCOPED_TRACE(GenName(g));
    // Command 0 ends the walk ahead of the end record. The closing * comes from that record, so it
    // is absent here.
    EXPECT_EQ(RenderMain(g, {Store(g), S(0, Name(0)), Store(g)}, {"X"}),
              (std::vector<std::string>{" STORE 1 TO X"}));
    Proc main = P("", {Store(g)}, {"X"});
    // Keeps the fixture from adding an end record of its own, so that one can be placed by hand
    // ahead of the last statement.
    main.EndRecord = false;
    ModuleSpec blueprint;
    blueprint.Generation = g;
    blueprint.Procs.push_back(main);
    blueprint.Procs[0].Body.push_back(RawRecord(EndRecord(g)));
    blueprint.Procs[0].Body.push_back(Store(g));  // behind the end record: never indexed
    OldHarness h(g);
    h.Prepare(blueprint);
    EXPECT_EQ(h.Lines(), (std::vector<std::string>{" STORE 1 TO X", "*"}));
  }
}

TEST(FbPrepass, LineLimitStopsAtAProcedureBoundary) {
  for (Gen g : {Gen::kFb, Gen::kFp1}) {
    struct LimitCase {
      std::int32_t Limit;
      std::uint32_t Lines;
    };
    // Main 3 lines, then 3 procedures of 3 lines each (header, RETURN, *).
    const LimitCase cases[] = {{-1, 12}, {0, 12}, {1, 12}, {2, 3}, {3, 6}, {6, 9}, {25, 12}};
    // The limit is compared after each whole procedure, and the walk stops once the count is
    // greater. With 2 the 3 lines of the main program already exceed it; with 3 they don't, so P1
    // is added and the walk stops at 6. Values of 1 and below mean no limit.
    for (const LimitCase& c : cases) {
      SCOPED_TRACE(testing::Message() << GenName(g) << " limit " << c.Limit);
      OldHarness h(g);
      h.Context.LineLimit = c.Limit;
      ModuleSpec blueprint;
      blueprint.Generation = g;
      blueprint.Procs.push_back(P("", {Store(g), Store(g)}, {"X"}));
      for (const char* name : {"P1", "P2", "P3"}) blueprint.Procs.push_back(P(name, {Return(g)}));
      h.Prepare(blueprint);
      EXPECT_EQ(h.Module().LineCount(), c.Lines);
    }
  }
}

TEST(FbPrepass, ProceduresRenderInAnyOrder) {
  OldHarness h(Gen::kFp1);
  ModuleSpec blueprint;
  blueprint.Generation = Gen::kFp1;
  blueprint.Procs.push_back(P("", {S(kStore, Name(0))}, {"MAINVAR"}));
  blueprint.Procs.push_back(P("ONE", {S(kStore, Name(0))}, {"ONEVAR"}));
  h.Prepare(blueprint);
  EXPECT_EQ(h.Line(3), " STORE ONEVAR");
  EXPECT_EQ(h.Line(0), " STORE MAINVAR");
  EXPECT_EQ(h.Line(3), " STORE ONEVAR");
  // Style is read when a line is rendered, so a change after Prepare shows in a line already
  // rendered before.
  h.Style.VariableCase = 1;
  EXPECT_EQ(h.Line(3), " STORE onevar");
}

}  // namespace
}  // namespace kavex::test::fbfp1

namespace kavex::test::fbfp1 {
namespace {

// Beyond the 2,000 entries kept in memory the LineIndex continues in its
// file; every line still renders from its own procedure.
TEST(FbPrepass, ManyProceduresAndLongCode) {
  for (Gen g : {Gen::kFb, Gen::kFp1}) {
    SCOPED_TRACE(GenName(g));
    ModuleSpec blueprint;
    blueprint.Generation = g;
    // The main program alone gives 3001 lines with its *, which passes the 2,000 entries. Each
    // procedure adds three lines and has a variable name of its own, so a line rendered with
    // another procedure's names would show.
    std::vector<Stmt> longBody(3000, Store(g));
    blueprint.Procs.push_back(P("", longBody, {"X"}));
    for (int k = 1; k <= 1500; ++k)
      blueprint.Procs.push_back(
          P("P" + std::to_string(k), {S(kStore, Name(0))}, {"V" + std::to_string(k)}));
    OldHarness h(g);
    h.Prepare(blueprint);
    ASSERT_EQ(h.Module().LineCount(), 3001u + 1500u * 3u);
    EXPECT_EQ(h.Line(2999), " STORE 1 TO X");
    EXPECT_EQ(h.Line(3000), "*");
    EXPECT_EQ(h.Line(3001 + 1499 * 3), "PROCEDURE P1500");
    EXPECT_EQ(h.Line(3001 + 1499 * 3 + 1), " STORE V1500");
    EXPECT_EQ(h.Line(3001 + 1), " STORE V1");
  }
}

}  // namespace
}  // namespace kavex::test::fbfp1
