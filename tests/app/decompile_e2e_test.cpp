// The real binary decompiling hand-built modules of the older generations
// and the bundled sample, with the shipped settings beside it.
#include <gtest/gtest.h>

#include "fp2/fb_fixture.h"
#include "fp2/sample_module.h"
#include "support/corpus.h"
#include "support/run_kavex.h"

namespace kavex {
namespace {

using namespace kavex::test::fbfp1;
using test::RunProgram;
using test::ScratchDir;

constexpr std::uint8_t kStore = 0x4A, kReturn = 0x42;

// Builds the same two procedures for either generation: an unnamed main one with STORE 1 TO A, and
// DONE with RETURN A. Name(0) is an index into the name list of its own procedure, which is why
// each lists A again.
Code OldModule(Gen g) {
  ModuleSpec blueprint;
  blueprint.Generation = g;
  // The byte between the stored value and its target differs by generation, 0x6C for FoxBASE and
  // 0x70 for FoxPro 1.0; with the wrong one the STORE line would not be encoded as that generation
  // expects.
  const int to = g == Gen::kFb ? 0x6C : 0x70;
  blueprint.Procs.push_back(P("", {S(kStore, Expr(Int(1)) + B({to}) + Name(0))}, {"A"}));
  blueprint.Procs.push_back(P("DONE", {S(kReturn, Expr(Name(0)))}, {"A"}));
  return BuildModule(blueprint);
}

std::string Read(const std::string& path) {
  auto b = test::ReadWholeFile(path);
  return {b.begin(), b.end()};
}

TEST(KavexBinary, DecompilesFoxBaseAndFoxPro1ModulesToPrg) {
  struct Case {
    Gen Generation;
    // The heading expected for DONE depends on the generation, although its body returns a value
    // in both cases.
    const char* Unit;
  } cases[] = {{Gen::kFb, "PROCEDURE DONE"}, {Gen::kFp1, "FUNCTION DONE"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Unit);
    ScratchDir dir;
    test::WriteWholeFile(dir / "OLD.FOX", OldModule(c.Generation));
    // The pattern is in lower case and the file in upper case, so the run also relies on matching
    // without regard to case.
    auto r = RunProgram(KAVEX_BINARY, {"*.fox", dir / "out", "-R"}, dir.Path());
    EXPECT_EQ(r.Status, 0) << r.Out;
    std::string source = Read(dir / "out/OLD.prg");
    EXPECT_NE(source.find("STORE 1 TO A\r\n"), std::string::npos) << source;
    EXPECT_NE(source.find(std::string(c.Unit) + "\r\n"), std::string::npos) << source;
  }
}

TEST(KavexBinary, DecompilesTheBundledSampleWithCrLfLines) {
  ScratchDir dir;
  test::WriteWholeFile(dir / "SAMPLE.FXP", test::fp2::sample::SampleFile());
  auto r = RunProgram(KAVEX_BINARY, {"SAMPLE.FXP", dir / "out", "-R"}, dir.Path());
  ASSERT_EQ(r.Status, 0) << r.Out;
  std::string source = Read(dir / "out/SAMPLE.prg");
  EXPECT_NE(source.find("PROCEDURE GREET\r\n"), std::string::npos) << source;
  EXPECT_NE(source.find("ENDSCAN\r\n"), std::string::npos);
  EXPECT_EQ(source.find("!_err="), std::string::npos);
  // Lines end in CR LF and nowhere a bare LF.
  for (std::size_t at = source.find('\n'); at != std::string::npos; at = source.find('\n', at + 1)) {
    // Without this guard a line feed at position 0 would make the next index wrap around.
    ASSERT_GT(at, 0u);
    ASSERT_EQ(source[at - 1], '\r');
  }
}

TEST(KavexBinary, LineRangeLimitsTheWrittenLines) {
  ScratchDir dir;
  test::WriteWholeFile(dir / "SAMPLE.FXP", test::fp2::sample::SampleFile());
  auto r = RunProgram(KAVEX_BINARY, {"SAMPLE.FXP", dir / "out", "-R", "-#1-3"}, dir.Path());
  ASSERT_EQ(r.Status, 0) << r.Out;
  std::string source = Read(dir / "out/SAMPLE.prg");
  // Counting line feeds means the third line must be ended too; which lines were written is not
  // checked.
  EXPECT_EQ(std::count(source.begin(), source.end(), '\n'), 3) << source;
}

TEST(KavexBinary, UnreadableInputIsAFailure) {
  ScratchDir dir;
  // Only the two opening bytes of a FoxPro file are present, so the input looks right at the start
  // but has no header or module to read.
  test::WriteWholeFile(dir / "BAD.FXP", {0xFE, 0xF2});
  auto r = RunProgram(KAVEX_BINARY, {"BAD.FXP", dir / "out", "-R"}, dir.Path());
  EXPECT_EQ(r.Status, 1) << r.Out;
}

}  // namespace
}  // namespace kavex
