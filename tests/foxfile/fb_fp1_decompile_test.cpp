// FoxBASE+ and FoxPro 1.0 modules through the file layer: identification,
// the analyser table entries, DecompileFile writing ".prg" source, the
// encrypted mark in the description, and the line limit of a preview.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "decompiling_run.h"
#include "foxfile/decompile_file.h"
#include "foxfile/fb_fp1_analysers.h"
#include "foxfile/source_writer.h"
#include "fp2/decompile_context.h"
#include "fp2/fb_fixture.h"
#include "options/settings.h"
#include "startup/named_memory.h"
#include "startup/spill_list.h"
#include "support/corpus.h"
#include "vocab/keywords.h"

namespace kavex {
namespace {

using namespace kavex::test::fbfp1;

constexpr std::uint8_t kStore = 0x4A, kReturn = 0x42;

// Builds a module of two procedures: an unnamed main one that stores 1 in A, and DONE, which
// returns A. Each has its own name list, and Name(0) refers to the first entry of that list. The
// code between the value and the name stands for TO and differs between the generations, so it has
// to follow g.
Code Module(Gen g, bool encrypted = false) {
  ModuleSpec blueprint;
  blueprint.Generation = g;
  blueprint.Encrypted = encrypted;
  const int to = g == Gen::kFb ? 0x6C : 0x70;
  blueprint.Procs.push_back(P("", {S(kStore, Expr(Int(1)) + B({to}) + Name(0))}, {"A"}));
  blueprint.Procs.push_back(P("DONE", {S(kReturn, Expr(Name(0)))}, {"A"}));
  return BuildModule(blueprint);
}

// A run with both old analysers installed that also collects the descriptions sent to the top
// line. The analysers and the hook refer to members of this object, so it has to stay in place;
// the base class already forbids copying.
struct OldRun : test::DecompilingRun {
  std::vector<std::string> TopLines;

  OldRun() : DecompilingRun(kVersionUnknown) {
    Fox.Analysers.FoxBase = MakeFbAnalyser(Context);
    Fox.Analysers.FoxPro1 = MakeFp1Analyser(Context);
    Fox.Hooks.TopLine = [this](std::string_view t) {
      // Empty texts are left out so that TopLines.front() is the first real description.
      if (!t.empty()) TopLines.emplace_back(t);
    };
  }
  DecompileResult Decompile(const std::string& in, const std::string& out) {
    return DecompileFile(Fox, in, out, WriterOptions());
  }
};

// Keeps the bytes as they are, so the comparisons cover the CR LF line ends too.
std::string Read(const std::string& path) {
  std::vector<unsigned char> b = test::ReadWholeFile(path);
  return std::string(b.begin(), b.end());
}

TEST(FbFp1Decompile, FoxFileGivesPrgSource) {
  EXPECT_EQ(OutputNameFor("X.FOX"), "X.prg");
  struct Case {
    Gen Generation;
    const char* Description;
    const char* Source;
  };
  // The main procedure comes first and has no heading line. The same DONE is headed PROCEDURE in
  // one generation and FUNCTION in the other, and a line with an asterisk closes each procedure.
  const Case cases[] = {
      {Gen::kFb, " FoxBASE +  ", " STORE 1 TO A\r\n*\r\nPROCEDURE DONE\r\n RETURN A\r\n*\r\n"},
      {Gen::kFp1, " FoxPro 1.0 ", " STORE 1 TO A\r\n*\r\nFUNCTION DONE\r\n RETURN A\r\n*\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Description);
    test::ScratchDir dir;
    std::string in = dir / "X.FOX";
    test::WriteWholeFile(in, Module(c.Generation));
    // Declared after dir and therefore destroyed before it, so the run lets go of its files first.
    OldRun run;
    std::string out = dir / std::string(OutputNameFor("X.FOX"));
    EXPECT_EQ(run.Decompile(in, out), DecompileResult::kWritten);
    EXPECT_EQ(Read(out), c.Source);
    ASSERT_FALSE(run.TopLines.empty());
    EXPECT_EQ(run.TopLines.front(), c.Description);
  }
}

TEST(FbFp1Decompile, EncryptedModulesAreMarkedAndNotDecompiled) {
  const std::pair<Gen, const char*> cases[] = {{Gen::kFb, " FoxBASE +  [encr] "},
                                               {Gen::kFp1, " FoxPro 1.0 [encr] "}};
  for (const auto& [g, description] : cases) {
    SCOPED_TRACE(description);
    test::ScratchDir dir;
    std::string in = dir / "X.FOX";
    test::WriteWholeFile(in, Module(g, true));
    OldRun run;
    // The description is still reported for an encrypted module, but the result is kNoProgram and
    // no output file is created.
    EXPECT_EQ(run.Decompile(in, dir / "X.prg"), DecompileResult::kNoProgram);
    EXPECT_FALSE(std::filesystem::exists(dir / "X.prg"));
    ASSERT_FALSE(run.TopLines.empty());
    EXPECT_EQ(run.TopLines.front(), description);
  }
}

TEST(FbFp1Decompile, AnalyseComponentInstallsTheLines) {
  for (Gen g : {Gen::kFb, Gen::kFp1}) {
    SCOPED_TRACE(g == Gen::kFb ? "FoxBASE+" : "FoxPro 1.0");
    test::ScratchDir dir;
    std::string in = dir / "X.FOX";
    test::WriteWholeFile(in, Module(g));
    OldRun run;
    std::unique_ptr<FoxFileInfo> record = OpenFoxFile(run.Fox, in, OpenMode::kReadOnly);
    ASSERT_TRUE(record);
    EXPECT_EQ(run.Fox.Current.Version, g == Gen::kFb ? kVersionFoxBase : kVersionFoxPro10);
    EXPECT_EQ(AnalyseComponent(run.Fox, *record, 0, kNoLineLimit), AnalyseOutcome::kProgram);
    ASSERT_TRUE(run.Fox.Lines);
    // The five lines are STORE, an asterisk, the heading of DONE, RETURN and the closing asterisk.
    EXPECT_EQ(run.Fox.Lines->LineCount(), 5u);
    EXPECT_EQ(run.Fox.Lines->Line(0), " STORE 1 TO A");
    // A preview limit of 1 has no effect; the file's limit goes back unchanged.
    EXPECT_EQ(AnalyseComponent(run.Fox, *record, 0, 1), AnalyseOutcome::kProgram);
    EXPECT_EQ(run.Fox.Lines->LineCount(), 5u);
    EXPECT_EQ(run.Fox.Current.LineLimit, 1);
    CloseFoxFile(run.Fox, std::move(record));
  }
}

TEST(FbFp1Decompile, WithoutTheAnalyserTheModuleIsData) {
  test::ScratchDir dir;
  std::string in = dir / "X.FOX";
  test::WriteWholeFile(in, Module(Gen::kFb));
  OldRun run;
  // OldRun installs no data view either, so nothing is left to run for this module. The FoxPro 1.0
  // analyser is still in its slot and is not used in its place; the outcome is kData rather than
  // an error.
  run.Fox.Analysers.FoxBase = nullptr;
  std::unique_ptr<FoxFileInfo> record = OpenFoxFile(run.Fox, in, OpenMode::kReadOnly);
  ASSERT_TRUE(record);
  EXPECT_EQ(AnalyseComponent(run.Fox, *record, 0, kNoLineLimit), AnalyseOutcome::kData);
  CloseFoxFile(run.Fox, std::move(record));
}

}  // namespace
}  // namespace kavex
