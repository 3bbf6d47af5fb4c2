// Damaged FoxBASE+ and FoxPro 1.0 modules: truncation anywhere, records
// that run past their code or end badly, positions outside the module, huge
// counts and lengths, and random bytes. Nothing may crash, loop or read
// outside the module, and damage shows in the lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <vector>

#include "fb_harness.h"

namespace kavex::test::fbfp1 {
namespace {

// Both generations share these two command codes, so the samples need no choice by generation.
constexpr std::uint8_t kStore = 0x4A, kReturn = 0x42;

const char* GenName(Gen g) {
  return g == Gen::kFb ? "FoxBASE+" : "FoxPro 1.0";
}

// Builds "STORE 1 TO name". Only the token between value and name differs by generation. The name
// is an index into the procedure's own name table, so Store(g, 1) in the main program of Sample
// writes to Y.
Stmt Store(Gen g, std::uint16_t name = 0) {
  return S(kStore, Expr(Int(1)) + B({g == Gen::kFb ? 0x6C : 0x70}) + Name(name));
}

// A sound module to damage: index 0 means X in the main program but Z in ONE, so the rendered line
// tells which name table was used.
ModuleSpec Sample(Gen g) {
  ModuleSpec blueprint;
  blueprint.Generation = g;
  blueprint.Procs.push_back(P("", {Store(g), Store(g, 1), S(kReturn)}, {"X", "Y"}));
  blueprint.Procs.push_back(P("ONE", {Store(g), S(kReturn, Expr(Name(0)))}, {"Z"}));
  return blueprint;
}

// Compares whole lines, so the leading blank of a statement has to be in the text.
bool HasLine(const std::vector<std::string>& lines, const std::string& text) {
  return std::find(lines.begin(), lines.end(), text) != lines.end();
}

// Every line renders, within the line buffer; asking again gives the same.
std::vector<std::string> RenderAll(OldHarness& h) {
  std::vector<std::string> lines = h.Lines();
  for (std::uint32_t i = 0; i < lines.size(); ++i) {
    EXPECT_LT(lines[i].size(), 8192u);
    EXPECT_EQ(h.Line(i), lines[i]);
  }
  // One past the last line must give the end marker; this also covers a module without lines.
  EXPECT_EQ(h.Line(static_cast<std::uint32_t>(lines.size())), "*-eof");
  return lines;
}

// Cuts the module at each length from 0 up to one byte short. Prepare has to return 1 even for
// empty input, because damage is reported in the lines and not by the return value.
TEST(FbDamage, TruncatedAnywhere) {
  for (Gen g : {Gen::kFb, Gen::kFp1}) {
    Code whole = BuildModule(Sample(g));
    OldHarness full(g);
    full.Prepare(whole);
    std::vector<std::string> sound = RenderAll(full);
    // The marker must be absent from the whole module, or finding it after a cut would prove
    // nothing.
    ASSERT_FALSE(HasLine(sound, "corrupted"));
    // The main program's code runs from 36 to the end of its code.
    const std::size_t mainCodeEnd = 36 + (whole[34] | (whole[35] << 8));
    for (std::size_t cut = 0; cut < whole.size(); ++cut) {
      SCOPED_TRACE(testing::Message() << GenName(g) << " cut at " << cut);
      OldHarness h(g);
      EXPECT_EQ(h.Prepare(Code(whole.begin(), whole.begin() + cut)), 1);
      std::vector<std::string> lines = RenderAll(h);
      // From this cut on the main program's code is complete. Later cuts hit its names, ONE or the
      // procedure table, and those modules only have to render.
      if (cut < mainCodeEnd) {
        EXPECT_TRUE(HasLine(lines, "corrupted"));
      }
    }
  }
}

TEST(FbDamage, RecordRunningPastTheCode) {
  for (Gen g : {Gen::kFb, Gen::kFp1}) {
    SCOPED_TRACE(GenName(g));
    // Both records claim 200 bytes where only a few are left. The bytes behind the length would
    // otherwise pass for a STORE, so a walk that ignored the length would show another statement.
    Code tooLong = g == Gen::kFb ? B({200, kStore, 0xF7, 0, 0, 0xFE}) : B({200, 0, kStore, 0xFE});
    std::vector<std::string> lines = RenderMain(g, {Store(g), RawRecord(tooLong), Store(g)}, {"X"});
    // The walk stops at the marker: neither the STORE behind the bad record nor the closing "*"
    // may appear, since the next record's start is unknown.
    EXPECT_EQ(lines, (std::vector<std::string>{" STORE 1 TO X", "corrupted"}));
  }
}

TEST(FbDamage, RecordLengthsTooSmall) {
  // FoxBASE+ n = 0 has no command; FoxPro 1.0 lengths 0 to 2 cannot hold one.
  std::vector<std::string> fb = RenderMain(Gen::kFb, {Store(Gen::kFb), RawRecord(B({0}))}, {"X"});
  EXPECT_EQ(fb, (std::vector<std::string>{" STORE 1 TO X", "corrupted"}));
  // This generation counts the two length bytes as well, so 3, the length of the end record, is
  // the least that holds a command. A length of 0 would not move the walk forward at all.
  for (int len : {0, 1, 2}) {
    SCOPED_TRACE(len);
    std::vector<std::string> lines =
        RenderMain(Gen::kFp1, {Store(Gen::kFp1), RawRecord(B({len, 0, kStore, 0xFE}))}, {"X"});
    EXPECT_EQ(lines, (std::vector<std::string>{" STORE 1 TO X", "corrupted"}));
  }
}

TEST(FbDamage, BadRecordEndIsMarkedAndTheWalkGoesOn) {
  for (Gen g : {Gen::kFb, Gen::kFp1}) {
    SCOPED_TRACE(GenName(g));
    // Only the terminator is wrong, 0x33 for 0xFE. The record's length still holds, so the next
    // record can be found and the walk need not stop.
    std::vector<std::string> lines = RenderMain(g, {S(kStore, Name(0), 0x33), Store(g)}, {"X"});
    EXPECT_EQ(lines, (std::vector<std::string>{" STORE X !_end=0x33_?", " STORE 1 TO X", "*"}));
  }
}

TEST(FbDamage, LeftoverBytesAfterTheLastRecord) {
  for (Gen g : {Gen::kFb, Gen::kFp1}) {
    SCOPED_TRACE(GenName(g));
    ModuleSpec blueprint;
    blueprint.Generation = g;
    // The last record is only a length: 5 bytes to follow in FoxBASE+, 9 in all in FoxPro 1.0. The
    // name count comes right behind it in the module and must not be read as code.
    Proc main = P("", {Store(g), RawRecord(g == Gen::kFb ? B({5}) : B({9, 0}))}, {"X"});
    main.EndRecord = false;
    blueprint.Procs.push_back(main);
    OldHarness h(g);
    h.Prepare(blueprint);
    EXPECT_EQ(RenderAll(h), (std::vector<std::string>{" STORE 1 TO X", "corrupted"}));
  }
}

TEST(FbDamage, PositionsOutsideTheModule) {
  for (Gen g : {Gen::kFb, Gen::kFp1}) {
    // Stored as unsigned 32 bits, -5 becomes 0xFFFFFFFB. The last value is the signed maximum,
    // where adding even 1 no longer fits.
    for (std::int32_t pos : {-5, 100000, 0x7FFFFFFF}) {
      SCOPED_TRACE(testing::Message() << GenName(g) << " position " << pos);
      ModuleSpec blueprint = Sample(g);
      blueprint.Procs.push_back(P("GONE", {Store(g)}, {"X"}));
      // Positions start with procedure 1: ONE keeps its real one and GONE gets the bad one.
      blueprint.ProcPositions = {std::nullopt, pos};
      OldHarness h(g);
      h.Prepare(blueprint);
      std::vector<std::string> lines = RenderAll(h);
      ASSERT_FALSE(lines.empty());
      EXPECT_EQ(lines.back(), "corrupted");  // the header line of GONE
      // ONE's span now ends at a bogus position: FoxBASE+, which counts the
      // names by the span, loses them visibly.
      EXPECT_TRUE(HasLine(lines, g == Gen::kFb ? "PROCEDURE ONE" : "FUNCTION ONE"));
      EXPECT_TRUE(HasLine(lines, " STORE 1 TO Z") || HasLine(lines, " STORE 1 TO !_name=0x0000_?"));
    }
  }
}

TEST(FbDamage, ProcedureTableOutsideTheModule) {
  for (Gen g : {Gen::kFb, Gen::kFp1}) {
    // The last table would end at 0x7FFFFFFE, so its end still fits a signed 32-bit value and only
    // a comparison with the module's size rules it out.
    for (std::int32_t at : {-1, 5000, 0x7FFFFFF0}) {
      SCOPED_TRACE(testing::Message() << GenName(g) << " table at " << at);
      ModuleSpec blueprint = Sample(g);
      blueprint.TablePosition = at;
      OldHarness h(g);
      h.Prepare(blueprint);
      // The header still counts one procedure, but no entry can be read. The main program starts
      // at a fixed place and renders without the table.
      EXPECT_EQ(h.Module().ProcedureCount(), 0u);
      std::vector<std::string> lines = RenderAll(h);
      EXPECT_EQ(lines[0], " STORE 1 TO X");
    }
  }
}

TEST(FbDamage, HugeCountsStayWithinTheModule) {
  for (Gen g : {Gen::kFb, Gen::kFp1}) {
    SCOPED_TRACE(GenName(g));
    auto start = std::chrono::steady_clock::now();
    // A procedure count far beyond the table: only the entries present count.
    ModuleSpec blueprint = Sample(g);
    blueprint.Count = 0xFFFF;
    OldHarness h(g);
    h.Prepare(blueprint);
    // The table is the last thing in the module and holds one 14-byte entry, so 1 of the claimed
    // 65535 is left.
    EXPECT_EQ(h.Module().ProcedureCount(), 1u);
    RenderAll(h);

    // The table placed over the whole module: every 14 bytes an entry.
    ModuleSpec over = Sample(g);
    over.Count = 0xFFFF;
    over.TablePosition = 0;
    OldHarness h2(g);
    Code bytes = BuildModule(over);
    h2.Prepare(bytes);
    // The division rounds down: 100 bytes would have room for 7 entries at most.
    EXPECT_LE(h2.Module().ProcedureCount(), bytes.size() / 14);
    RenderAll(h2);

    // Stored code length and name count far beyond the module.
    ModuleSpec big = Sample(g);
    big.Procs[0].StoredCodeLength = 0xFFFF;
    big.Procs[1].StoredNameCount = 0xFFFF;
    big.Procs[1].StoredCodeLength = 0xFFFF;
    big.Procs[1].EndRecord = false;
    OldHarness h3(g);
    h3.Prepare(big);
    std::vector<std::string> lines = RenderAll(h3);
    EXPECT_TRUE(HasLine(lines, "corrupted"));
    // The start is taken once per generation, so the limit covers all three modules. Work has to
    // follow the bytes present, not the counts claimed.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
  }
}

TEST(FbDamage, ExpressionsCutByTheRecordEnd) {
  for (Gen g : {Gen::kFb, Gen::kFp1}) {
    SCOPED_TRACE(GenName(g));
    const std::vector<std::string> names = {"X"};
    struct Cut {
      const char* Label;
      Code Tokens;
    };
    // None of these closes its expression with FD. The long ones stay below the 8-bit record
    // length of FoxBASE+: FC and 240 tokens, plus command and terminator, make 243.
    const Cut cuts[] = {
        {"open expression", B({0xFC}) + Name(0)},
        {"number", B({0xFC, 0xFA, 10, 2, 1, 2})},
        {"string longer than the record", B({0xFC, 0xFB, 200, 'a', 'b'})},
        {"alias", B({0xFC, 0xF4, 0})},
        {"open argument lists", B({0xFC, 120, 70, 120, 70})},
        {"many operands", B({0xFC}) + Code(240, 0xF7)},
        {"many lists", B({0xFC}) + Code(240, g == Gen::kFb ? 120 : 70)},
    };
    for (const Cut& c : cuts) {
      SCOPED_TRACE(c.Label);
      std::vector<std::string> lines = RenderMain(g, {S(kStore, c.Tokens), Store(g)}, names);
      // The record lengths are right, so damage stays in the first line, whose text is left open.
      // The second STORE and the closing "*" follow as usual.
      ASSERT_EQ(lines.size(), 3u);
      EXPECT_EQ(lines[1], " STORE 1 TO X");
    }
  }
}

TEST(FbDamage, RandomModules) {
  // The fixed seed gives the same modules on each run, so a failing round number can be repeated.
  std::mt19937 random(20240611);
  for (Gen g : {Gen::kFb, Gen::kFp1}) {
    Code base = BuildModule(Sample(g));
    for (int round = 0; round < 400; ++round) {
      SCOPED_TRACE(testing::Message() << GenName(g) << " round " << round);
      // Starts from the sound module again, so damage does not pile up over the rounds.
      Code bytes = base;
      int flips = 1 + static_cast<int>(random() % 12);
      for (int i = 0; i < flips; ++i)
        bytes[random() % bytes.size()] = static_cast<std::uint8_t>(random());
      // Cutting comes after the byte changes because it can leave nothing, and the modulo above
      // needs a size above 0.
      if (round % 4 == 0) bytes.resize(random() % bytes.size());
      OldHarness h(g);
      h.Style.IndentWidth = static_cast<std::int16_t>(random() % 4);
      EXPECT_EQ(h.Prepare(bytes), 1);
      RenderAll(h);
    }
  }
}

}  // namespace
}  // namespace kavex::test::fbfp1
