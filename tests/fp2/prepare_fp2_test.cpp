// The FoxPro 2 pre-pass: header checks, procedure kinds, indentation levels,
// damage re-synchronisation, unit records and the line limit.
#include <gtest/gtest.h>

#include <algorithm>

#include "fp2_harness.h"

namespace kavex::test::fp2 {
namespace {

constexpr std::uint8_t kIf = 37, kElse = 27, kEndIf = 30, kDo = 24, kCase = 12, kOtherwise = 50,
                       kEndCase = 28, kEndDo = 29, kStore = 0x4A, kReturn = 66, kText = 77,
                       kEndText = 31, kFor = 132, kEndFor = 133, kScan = 126, kEndScan = 127;

Stmt Plain() {
  return S(kStore, Expr(Int(1)) + B({0x28}) + Name(0));
}
Stmt DoCase() {
  return S(kDo, B({0xC9}));
}
Stmt DoWhile() {
  return S(kDo, B({0x2B}) + Expr(Name(0)));
}
Stmt If() {
  return S(kIf, Expr(Name(0)));
}
// A record of its length word and command only.
Stmt Raw3(std::uint8_t command) {
  Stmt s;
  s.Raw = B({0x03, 0x00, command});
  return s;
}

struct LevelCase {
  const char* Label;
  std::vector<Stmt> Body;
  std::vector<int> Levels;  // one per statement, then 0 for the end record
};

TEST(PrepareFp2, IndentLevelsFollowBlockCommands) {
  const LevelCase cases[] = {
      {"IF/ELSE/ENDIF", {If(), Plain(), S(kElse), Plain(), S(kEndIf)}, {0, 1, 0, 1, 0, 0}},
      {"DO CASE nesting",
       {DoCase(), S(kCase, Expr(Name(0))), Plain(), S(kOtherwise), Plain(), S(kEndCase)},
       {0, 1, 2, 1, 2, 0, 0}},
      {"IF inside a CASE body",
       {DoCase(), S(kCase, Expr(Name(0))), If(), Plain(), S(kEndIf), S(kEndCase)},
       {0, 1, 2, 3, 2, 0, 0}},
      {"DO WHILE/ENDDO", {DoWhile(), Plain(), S(kEndDo)}, {0, 1, 0, 0}},
      {"FOR and SCAN", {S(kFor), S(kScan), Plain(), S(kEndScan), S(kEndFor)}, {0, 1, 2, 1, 0, 0}},
      {"ENDIF without IF stays at 0", {S(kEndIf), S(kEndCase), Plain()}, {0, 0, 0, 0}},
      {"TEXT, ENDTEXT and RETURN keep the level",
       {If(), S(kText), S(kEndText), S(kReturn), S(kEndIf)},
       {0, 1, 1, 1, 0, 0}},
      {"a CASE kept as text",
       {DoCase(), TextStmt("CASE &x"), Plain(), S(kEndCase)},
       {0, 1, 2, 0, 0}},
      {"a text statement not starting with CASE",
       {If(), TextStmt("CASEX &y"), S(kEndIf)},
       {0, 1, 0, 0}},
  };
  for (const LevelCase& c : cases) {
    SCOPED_TRACE(c.Label);
    Fp2Harness h;
    ModuleSpec blueprint;
    blueprint.Procs.push_back(Proc{"", c.Body, {"X"}, true});
    ASSERT_TRUE(h.Prepare(blueprint));
    std::vector<LineEntry> entries = h.Entries();
    ASSERT_EQ(entries.size(), c.Levels.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
      EXPECT_EQ(entries[i].Procedure, 0);
      EXPECT_EQ(entries[i].LevelOrKind, c.Levels[i]) << "line " << i;
    }
  }
}

// The index keeps a level of 255 at most, while the walk counts on: 300
// nested IFs close again to level 0.
TEST(PrepareFp2, LevelsPast255AreStoredAs255) {
  std::vector<Stmt> body(300, If());
  body.insert(body.end(), 300, S(kEndIf));
  Fp2Harness h;
  ModuleSpec blueprint;
  blueprint.Procs.push_back(Proc{"", body, {"X"}, true});
  ASSERT_TRUE(h.Prepare(blueprint));
  std::vector<LineEntry> e = h.Entries();
  ASSERT_EQ(e.size(), 601u);
  for (int i = 0; i < 300; ++i) {
    EXPECT_EQ(e[i].LevelOrKind, std::min(i, 255)) << "IF " << i;
    EXPECT_EQ(e[300 + i].LevelOrKind, std::min(299 - i, 255)) << "ENDIF " << i;
  }
}

TEST(PrepareFp2, MainHasNoHeaderLineAndProceduresDo) {
  Fp2Harness h;
  ModuleSpec blueprint;
  blueprint.Procs.push_back(Proc{"", {Plain()}, {"X"}, true});
  blueprint.Procs.push_back(Proc{"ONE", {S(kReturn)}, {}, true});
  blueprint.Procs.push_back(Proc{"TWO", {S(kReturn, Expr(Int(1)))}, {}, true});
  ASSERT_TRUE(h.Prepare(blueprint));
  std::vector<LineEntry> e = h.Entries();
  ASSERT_EQ(e.size(), 8u);
  EXPECT_EQ(e[0].Position, 2);  // first record of every procedure at 2
  EXPECT_EQ(e[2].Procedure, 1);
  EXPECT_EQ(e[2].Position, 0);
  EXPECT_EQ(e[2].LevelOrKind, kKindProcedure);
  EXPECT_EQ(e[5].Procedure, 2);
  EXPECT_EQ(e[5].Position, 0);
  EXPECT_EQ(e[5].LevelOrKind, kKindFunction);
  EXPECT_EQ(h.Lines(), (std::vector<std::string>{" STORE 1 TO X", "*", "PROCEDURE ONE", " RETURN",
                                                 "*", "FUNCTION TWO", " RETURN 1", "*"}));
}

TEST(PrepareFp2, UnitSummariesCountLinesBeforeEachProcedure) {
  Fp2Harness h;
  ModuleSpec blueprint;
  blueprint.Procs.push_back(Proc{"", {Plain(), Plain()}, {"X"}, true});
  blueprint.Procs.push_back(Proc{"FN", {S(kReturn, Expr(Int(1)))}, {"A", "B"}, true});
  ASSERT_TRUE(h.Prepare(blueprint));
  std::vector<UnitSummary> u = h.Units();
  ASSERT_EQ(u.size(), 3u);
  EXPECT_EQ(u[0].FirstLine, 0u);
  EXPECT_EQ(u[0].NamePosition, 0u);
  EXPECT_EQ(u[0].Kind, kKindProcedure);
  EXPECT_EQ(u[0].NameCount, 1);
  EXPECT_EQ(u[1].FirstLine, 3u);
  EXPECT_EQ(u[1].NamePosition, 8u);
  EXPECT_EQ(u[1].Kind, kKindFunction);
  EXPECT_EQ(u[1].NameCount, 2);
  EXPECT_EQ(u[1].CodeLength, BuildRecord(S(kReturn, Expr(Int(1)))).size() + 3);
  EXPECT_EQ(u[2].FirstLine, 6u);
}

TEST(PrepareFp2, ReturnAfterDamageDoesNotMakeAFunction) {
  Fp2Harness h;
  ModuleSpec blueprint;
  blueprint.Procs.push_back(Proc{"", {}, {}, true});
  Stmt damaged = S(kStore, Expr(Int(1)), 0x33);  // last byte neither FE nor 0A
  blueprint.Procs.push_back(Proc{"P", {damaged, S(kReturn, Expr(Int(1)))}, {}, true});
  ASSERT_TRUE(h.Prepare(blueprint));
  EXPECT_EQ(h.Entries()[1].LevelOrKind, kKindProcedure);
}

// A procedure's kind, read by the scan that stops at the first record it
// does not accept, is the same whether its header line stays in memory
// (the kind found by the line walk) or goes to the spill file (a scan of
// its own). The walk takes records the scan does not: one ending in 0x55
// and one longer than 2,047 bytes.
TEST(PrepareFp2, KindIsTheSameWithTheHeaderInMemoryOrSpilled) {
  const Stmt function = S(kReturn, Expr(Int(1)));
  struct Case {
    const char* Label;
    std::vector<Stmt> Body;
    std::uint8_t Kind;
  };
  const Case cases[] = {
      {"RETURN with an expression after plain lines", {Plain(), Plain(), function}, kKindFunction},
      {"RETURN without one", {Plain(), S(kReturn)}, kKindProcedure},
      {"after a record ending in 0x55", {S(kStore, Expr(Int(1)), 0x55), function}, kKindProcedure},
      {"after a record of 2,100 bytes", {S(kStore, Code(2100, 0x01)), function}, kKindProcedure},
      {"after a record of 2,047 bytes", {S(kStore, Code(2043, 0x01)), function}, kKindFunction},
      {"after a record of 2,048 bytes", {S(kStore, Code(2044, 0x01)), function}, kKindProcedure},
      {"after a damaged record", {S(kStore, Expr(Int(1)), 0x33), function}, kKindProcedure},
      // Records of three bytes end in their command: shorter than the scan
      // takes.
      {"after a 3-byte record of command 0xFE", {Raw3(0xFE), function}, kKindProcedure},
      {"after a 3-byte record of command 0x0A", {Raw3(0x0A), function}, kKindProcedure},
      // Block commands pass the scan by the same rules as plain lines.
      {"after IF, ELSE and ENDIF", {If(), Plain(), S(kElse), S(kEndIf), function}, kKindFunction},
      {"after an IF ending in 0x55", {S(kIf, Expr(Name(0)), 0x55), function}, kKindProcedure},
      {"after an ENDIF of 2,048 bytes",
       {If(), S(kEndIf, Code(2044, 0x01)), function},
       kKindProcedure},
      {"after a DO CASE ending in 0x0A", {S(kDo, B({0xC9}), 0x0A), function}, kKindFunction},
      // The RETURN counts only in a record the scan takes.
      {"a RETURN with a value ending in 0x55", {S(kReturn, Expr(Int(1)), 0x55)}, kKindProcedure},
      {"a RETURN with a value of 2,048 bytes",
       {S(kReturn, Expr(Int(1)) + Code(2039, 0x01))},
       kKindProcedure},
      {"a RETURN with a value of 2,047 bytes",
       {S(kReturn, Expr(Int(1)) + Code(2038, 0x01))},
       kKindFunction},
  };
  for (const Case& c : cases) {
    // The index records go to the list 64 at a time: headers at 63 and 64
    // lie on either side of a run's end as the walk of their procedure
    // begins.
    for (std::size_t mainLines : {1u, 62u, 63u, 2100u}) {
      SCOPED_TRACE(std::string(c.Label) + (mainLines > 2000 ? ", header spilled" : "") +
                   ", header line " + std::to_string(mainLines + 1));
      Fp2Harness h;
      ModuleSpec blueprint;
      blueprint.Procs.push_back(Proc{"", std::vector<Stmt>(mainLines, Plain()), {"X"}, true});
      blueprint.Procs.push_back(Proc{"P", c.Body, {"X"}, true});
      ASSERT_TRUE(h.Prepare(blueprint));
      const std::vector<LineEntry> e = h.Entries();
      const LineEntry header = e[mainLines + 1];
      EXPECT_EQ(header.Procedure, 1);
      EXPECT_EQ(header.Position, 0);
      EXPECT_EQ(header.LevelOrKind, c.Kind);
      EXPECT_EQ(h.Units()[1].Kind, c.Kind);
      // The main program's kind, found by its own walk, in its unit record.
      EXPECT_EQ(h.Units()[0].Kind, kKindProcedure);
    }
  }
}

TEST(PrepareFp2, MainThatReturnsAValueIsAFunctionInItsUnitRecord) {
  Fp2Harness h;
  ModuleSpec blueprint;
  blueprint.Procs.push_back(Proc{"", {Plain(), S(kReturn, Expr(Int(1)))}, {"X"}, true});
  ASSERT_TRUE(h.Prepare(blueprint));
  EXPECT_EQ(h.Units()[0].Kind, kKindFunction);
}

TEST(PrepareFp2, DamagedRecordIsSkippedAndTheWalkResynchronises) {
  // The damaged record's bytes hold an 0xFE inside; the walk resumes after it.
  Stmt damaged;
  damaged.Raw = B({0x08, 0x00, 0x4A, 0x11, 0xFE, 0x06, 0x00, 0x33});
  std::vector<std::string> lines = RenderMain({damaged, S(0x53), Plain()}, {"X"});  // 0x53 ZAP
  // After the 0xFE at offset 4 the walk reads "06 00 33 ..." as a record of
  // length 6 whose last byte is not a terminator: skipped again, then ZAP.
  EXPECT_EQ(lines.back(), "*");
  EXPECT_NE(std::find(lines.begin(), lines.end(), " STORE 1 TO X"), lines.end());
  for (const std::string& l : lines) EXPECT_EQ(l.find("!_err"), std::string::npos) << l;
}

TEST(PrepareFp2, ModuleWithoutProceduresAndZeroTableEndsAtTheModuleSize) {
  Fp2Harness h;
  ModuleSpec blueprint;
  blueprint.ZeroTablePosition = true;
  blueprint.Procs.push_back(Proc{"", {Plain()}, {"X"}, true});
  ASSERT_TRUE(h.Prepare(blueprint));
  EXPECT_EQ(h.Lines(), (std::vector<std::string>{" STORE 1 TO X", "*"}));
  EXPECT_EQ(h.Module().CodePosition(1), static_cast<std::int32_t>(BuildModule(blueprint).size()));
}

TEST(PrepareFp2, HeaderRejects) {
  struct Case {
    const char* Label;
    ModuleSpec Blueprint;
    std::size_t Cut = 0;  // truncate the module to this many bytes when set
  };
  ModuleSpec base;
  base.Procs.push_back(Proc{"", {Plain()}, {"X"}, true});
  ModuleSpec mainAt31 = base;
  mainAt31.MainPosition = 31;
  ModuleSpec negativeTable = base;
  negativeTable.TablePosition = -1;
  ModuleSpec tableBeyond = base;
  tableBeyond.TablePosition = 100000;
  const Case cases[] = {
      {"main program not at 30", mainAt31},
      {"procedure table negative", negativeTable},
      {"procedure table beyond the module", tableBeyond},
      {"module shorter than its header", base, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Label);
    Fp2Harness h;
    h.Context.LineLimit = 25;
    Code m = BuildModule(c.Blueprint);
    if (c.Cut) m.resize(c.Cut);
    EXPECT_FALSE(h.Prepare(m));
    EXPECT_EQ(h.Module().LineCount(), 0u);
    EXPECT_EQ(h.Context.LineLimit, kNoLineLimit);
    EXPECT_EQ(h.Line(0), "*-eof");
  }
}

TEST(PrepareFp2, ProcedureOutsideTheModuleRendersCorrupted) {
  Fp2Harness h;
  ModuleSpec blueprint;
  blueprint.Procs.push_back(Proc{"", {Plain()}, {"X"}, true});
  blueprint.Procs.push_back(Proc{"LOST", {Plain()}, {"X"}, true});
  blueprint.ProcPositions = {999999};
  ASSERT_TRUE(h.Prepare(blueprint));
  std::vector<std::string> lines = h.Lines();
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], " STORE 1 TO X");
  EXPECT_EQ(lines[2], "corrupted");
  // Going back to the main program reloads it.
  EXPECT_EQ(h.Line(0), " STORE 1 TO X");
}

// Procedure B's code position is placed inside procedure A's block, so A's
// code and name table run past its own span: A still renders from its whole
// stored block, as far as the block buffer reaches.
TEST(PrepareFp2, BlockLongerThanItsSpanStillLoadsWhole) {
  ModuleSpec blueprint;
  blueprint.Procs.push_back(Proc{"", {Plain()}, {"X"}, true});
  blueprint.Procs.push_back(Proc{"A",
                            {S(kStore, Expr(Int(1)) + B({0x28}) + Name(2)),
                             S(kStore, Expr(Int(2)) + B({0x28}) + Name(1)), S(kReturn)},
                            {"X", "YY", "ZZZ"},
                            true});
  blueprint.Procs.push_back(Proc{"B", {Plain()}, {"X"}, true});
  Fp2Harness whole;
  ASSERT_TRUE(whole.Prepare(blueprint));
  const std::vector<std::string> expected = whole.Lines();
  const auto bAt = std::find(expected.begin(), expected.end(), "PROCEDURE B");
  ASSERT_NE(bAt, expected.end());
  const std::int32_t aPos = whole.Module().CodePosition(1);
  // Offsets of B inside A: before A's length word is complete, inside its
  // code, inside its name table.
  for (std::int32_t offset : {1, 3, 4, 9, 20}) {
    SCOPED_TRACE(offset);
    ModuleSpec overlapped = blueprint;
    overlapped.ProcPositions = {aPos, aPos + offset};
    Fp2Harness h;
    ASSERT_TRUE(h.Prepare(overlapped));
    std::vector<std::string> lines = h.Lines();
    ASSERT_GE(lines.size(), static_cast<std::size_t>(bAt - expected.begin()));
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + (bAt - expected.begin())),
              std::vector<std::string>(expected.begin(), bAt));
  }
}

TEST(PrepareFp2, CodeBlockWithoutEndRecordGetsOnlyItsHeader) {
  Fp2Harness h;
  ModuleSpec blueprint;
  blueprint.Procs.push_back(Proc{"", {Plain()}, {"X"}, true});
  blueprint.Procs.push_back(Proc{"NOEND", {Plain(), Plain()}, {"X"}, false});
  ASSERT_TRUE(h.Prepare(blueprint));
  EXPECT_EQ(h.Lines(), (std::vector<std::string>{" STORE 1 TO X", "*", "PROCEDURE NOEND"}));
}

TEST(PrepareFp2, LineLimitStopsAtTheFirstProcedureBoundaryBeyondIt) {
  struct Case {
    std::int32_t Limit;
    std::uint32_t Lines;
  };
  // Ten procedures of 3 lines each (header, statement, "*") after a main of 2.
  const Case cases[] = {{25, 26}, {-1, 32}, {0, 32}, {1, 32}, {2, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Limit);
    Fp2Harness h;
    h.Context.LineLimit = c.Limit;
    ModuleSpec blueprint;
    blueprint.Procs.push_back(Proc{"", {Plain()}, {"X"}, true});
    for (int i = 0; i < 10; ++i)
      blueprint.Procs.push_back(Proc{"P" + std::to_string(i), {Plain()}, {"X"}, true});
    ASSERT_TRUE(h.Prepare(blueprint));
    EXPECT_EQ(h.Module().LineCount(), c.Lines);
  }
}

// A name is its table entry up to the first NUL, ten characters at most, of
// the procedure loaded last, in the variable case applied last.
TEST(Fp2Module, NamesComeFromTheLoadedTableInTheAppliedCase) {
  struct Case {
    const char* Label;
    std::uint32_t Procedure;
    std::int16_t VariableCase;
    std::vector<std::string> Names;  // NameAt(0 ..), then one index beyond the table
  };
  const Case cases[] = {
      {"the table the pre-pass left loaded, taken again without a read", 1, 0, {"LONGERNAME", "Q"}},
      {"main: ten letters, a NUL inside, an empty entry", 0, 0, {"X", "TENLETTERS", "AB", ""}},
      {"another procedure's table", 1, 0, {"LONGERNAME", "Q"}},
      {"lower case applied", 1, 1, {"longername", "q"}},
      {"back to the main table", 0, 2, {"X", "Tenletters", "Ab", ""}},
  };
  Fp2Harness h;
  ModuleSpec blueprint;
  blueprint.Procs.push_back(
      Proc{"", {Plain()}, {"X", "TENLETTERS", std::string("AB\0CD", 5), ""}, true});
  blueprint.Procs.push_back(Proc{"P", {Plain()}, {"LONGERNAME", "Q"}, true});
  ASSERT_TRUE(h.Prepare(blueprint));
  Fp2Module& module = h.Module();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Label);
    ASSERT_TRUE(module.LoadProcedure(c.Procedure));
    h.Style.VariableCase = c.VariableCase;
    module.ApplyNameCase();
    ASSERT_EQ(module.NameCount(), c.Names.size());
    for (std::uint32_t i = 0; i < c.Names.size(); ++i) EXPECT_EQ(module.NameAt(i), c.Names[i]);
    EXPECT_EQ(module.NameAt(module.NameCount()), "");
  }
}

// The module cases its name table itself; every style, in and out of the
// range the vocabulary knows, gives what VariableWord gives for the stored
// name: '*' names and "!_err=" markers keep their letters, digits and '_'
// stay, the capital of styles 2..4 may fall past a short name.
TEST(Fp2Module, NameCaseIsTheVocabularysVariableCase) {
  // The letters' neighbours ('@', '[', '`', '{') and bytes above 0x7F
  // are no letters; names fill up to all ten bytes of their entry.
  const std::vector<std::string> names = {"mixedCASE",  "*Star",       "!_err=0x1f", "a",
                                          "Z9_q",       "ab",          "!_ERR=x",    "_UNDER",
                                          "@AZ[`az{~",  "\xC4\xE4\xDFzA", "ABCDEFGHIJ", "abcdefghi",
                                          "qRSTUVWXyz"};
  Fp2Harness h;
  ModuleSpec blueprint;
  blueprint.Procs.push_back(Proc{"", {Plain()}, names, true});
  ASSERT_TRUE(h.Prepare(blueprint));
  Fp2Module& module = h.Module();
  for (std::int16_t style : {-1, 0, 1, 2, 3, 4, 5, 2}) {
    SCOPED_TRACE(style);
    ASSERT_TRUE(module.LoadProcedure(0));
    h.Style.VariableCase = style;
    module.ApplyNameCase();
    ASSERT_EQ(module.NameCount(), names.size());
    for (std::uint32_t i = 0; i < names.size(); ++i)
      EXPECT_EQ(module.NameAt(i), std::string(h.Context.Words->VariableWord(names[i])));
  }
  h.Style.VariableCase = 3;
  ASSERT_TRUE(module.LoadProcedure(0));
  module.ApplyNameCase();
  EXPECT_EQ(module.NameAt(0), "mIxedcase");
  EXPECT_EQ(module.NameAt(3), "a");
}

// An entry cased in place keeps no byte behind its name: the bytes past a
// NUL inside the entry are cleared, in the first eight bytes and in the
// last two, whether the style changes letters or not.
TEST(Fp2Module, CasedEntriesKeepNoBytesBehindTheirNames) {
  const std::vector<std::string> names = {
      std::string("ab\0XYZ", 6),      std::string("abcdefgh\0Z", 10),
      std::string("abcdefg\0yZ", 10), std::string("abcdefghi\0", 10),
      std::string("*st\0ar", 6),      "ABCDEFGHIJ",
  };
  Fp2Harness h;
  ModuleSpec blueprint;
  blueprint.Procs.push_back(Proc{"", {Plain()}, names, true});
  ASSERT_TRUE(h.Prepare(blueprint));
  Fp2Module& module = h.Module();
  for (std::int16_t style : {0, 1, 2, 4, 5}) {
    SCOPED_TRACE(style);
    ASSERT_TRUE(module.LoadProcedure(0));
    h.Style.VariableCase = style;
    module.ApplyNameCase();
    for (std::uint32_t i = 0; i < names.size(); ++i) {
      const std::string stored = names[i].substr(0, names[i].find('\0'));
      EXPECT_EQ(module.NameAt(i), std::string(h.Context.Words->VariableWord(stored))) << i;
      const std::uint8_t* entry = module.Memo() + 4 + module.CodeLength() + i * 10;
      for (std::size_t j = stored.size(); j < 10; ++j) EXPECT_EQ(entry[j], 0) << i << " " << j;
    }
  }
}

// The pre-pass leaves the procedure it walked last in Pr_Memo; a module
// without procedures then renders from those bytes. Whatever the module
// rendered, forgot or was prepared for before, its lines are those of the
// component it was prepared for last, with the stored names in the case
// asked for now.
TEST(Fp2Module, RendersTheComponentPreparedLastFromItsStoredBytes) {
  struct Step {
    const char* Label;
    int Component;  // prepared anew (0 or 1), or -1: the module forgets its procedure
    std::int16_t VariableCase;
    std::vector<std::string> Lines;  // none: the step renders nothing
  };
  const Step steps[] = {
      {"first component", 0, 1, {" RETURN mixedname", "*"}},
      {"forgotten, letters kept", -1, 7, {" RETURN MixedName", "*"}},
      {"prepared again, not rendered", 0, 7, {}},
      {"another component of one procedure", 1, 7, {" = Other+1", "*"}},
      {"forgotten, upper case", -1, 0, {" = OTHER+1", "*"}},
      {"forgotten, letters kept again", -1, 7, {" = Other+1", "*"}},
      {"the first again", 0, 2, {" RETURN Mixedname", "*"}},
  };
  ModuleSpec components[2];
  components[0].Procs.push_back(Proc{"", {S(kReturn, Expr(Name(0)))}, {"MixedName"}, true});
  components[1].Procs.push_back(
      Proc{"", {S(0x86 /* = */, Expr(Bin(Name(0), 6 /* + */, Int(1))))}, {"Other"}, true});
  Fp2Harness h;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.Label);
    if (step.Component >= 0) {
      ASSERT_TRUE(h.Prepare(components[step.Component]));
    } else {
      h.Module().ForgetLoadedProcedure();
    }
    h.Style.VariableCase = step.VariableCase;
    if (!step.Lines.empty()) {
      EXPECT_EQ(h.Lines(), step.Lines);
    }
  }
  // A procedure number no table has loads nothing, whatever the block
  // holds, and the lines load theirs again.
  EXPECT_FALSE(h.Module().LoadProcedure(0xFFFFFFFFu));
  EXPECT_EQ(h.Lines(), (std::vector<std::string>{" RETURN Mixedname", "*"}));
}

TEST(PrepareFp2, TruncatedModulesNeverCrash) {
  ModuleSpec blueprint;
  blueprint.Procs.push_back(Proc{"", {If(), Plain(), S(kEndIf)}, {"X"}, true});
  blueprint.Procs.push_back(Proc{"P", {S(kReturn, Expr(Bin(Name(0), 6, Int(2))))}, {"X"}, true});
  Code full = BuildModule(blueprint);
  for (std::size_t n = 0; n <= full.size(); ++n) {
    SCOPED_TRACE(n);
    Fp2Harness h;
    Code cut(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(n));
    if (h.Prepare(cut)) {
      for (std::uint32_t i = 0; i <= h.Module().LineCount(); ++i) (void)h.Line(i);
    }
  }
}

}  // namespace
}  // namespace kavex::test::fp2
