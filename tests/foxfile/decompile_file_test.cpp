// DecompileFile over fixture files: one module, a container of several
// components, appending with '+', encrypted and unknown inputs.
#include "foxfile/decompile_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>

#include "decompiling_run.h"
#include "fp2/decompile_context.h"
#include "fp2/fp2_fixture.h"
#include "options/settings.h"
#include "startup/named_memory.h"
#include "startup/spill_list.h"
#include "support/corpus.h"
#include "vocab/keywords.h"

namespace kavex {
namespace {

using namespace kavex::test::fp2;

constexpr std::uint8_t kStore = 0x4A, kTo = 0x28, kReturn = 66;

Code Module(std::string_view var) {
  ModuleSpec blueprint;
  blueprint.Procs.push_back(
      Proc{"", {S(kStore, Expr(Int(1)) + B({kTo}) + Name(0))}, {std::string(var)}, true});
  blueprint.Procs.push_back(Proc{"DONE", {S(kReturn)}, {}, true});
  return BuildModule(blueprint);
}

// A decompiling run with the FoxPro 2 analyser installed.
struct DecompileRun : test::DecompilingRun {
  DecompileRun() : DecompilingRun(kVersionFoxPro25) {
    Fox.Analysers.FoxPro2 = MakeFp2Analyser(Context);
  }
  DecompileResult Decompile(const std::string& in, const std::string& out) {
    return DecompileFile(Fox, in, out, WriterOptions());
  }
};

std::string Read(const std::string& path) {
  std::vector<unsigned char> b = test::ReadWholeFile(path);
  return std::string(b.begin(), b.end());
}

constexpr const char* kModuleText = " STORE 1 TO A\r\n*\r\nPROCEDURE DONE\r\n RETURN\r\n*\r\n";

TEST(DecompileFile, SingleModuleWithoutHeaderBlock) {
  test::ScratchDir dir;
  std::string in = dir / "MAIN.FXP";
  test::WriteWholeFile(in, BuildContainer({{"MAIN.FXP", 0, Module("A")}}));
  DecompileRun run;
  EXPECT_EQ(run.Decompile(in, dir / "MAIN.prg"), DecompileResult::kWritten);
  EXPECT_EQ(Read(dir / "MAIN.prg"), kModuleText);
}

TEST(DecompileFile, ContainerWritesEveryProgramComponentWithHeaders) {
  test::ScratchDir dir;
  std::string in = dir / "APP.APP";
  test::WriteWholeFile(in, BuildContainer({{"FIRST.FXP", 0, Module("A")},
                                           {"DATA.DBF", 3, Code(64, 0x20)},
                                           {"SECOND.FXP", 0, Module("B")}}));
  DecompileRun run;
  EXPECT_EQ(run.Decompile(in, dir / "APP.ref"), DecompileResult::kWritten);
  std::string second = kModuleText;
  second.replace(second.find(" A\r"), 2, " B");
  EXPECT_EQ(Read(dir / "APP.ref"), "**\r\n** FIRST.FXP\r\n**\r\n" + std::string(kModuleText) +
                                       "**\r\n** SECOND.FXP\r\n**\r\n" + second);
}

// An analysis abandoned in a container turns the file into one unknown
// component: what was written before stays, and no later component of the
// old directory is analysed or written.
TEST(DecompileFile, AbandonedComponentEndsTheContainersRun) {
  test::ScratchDir dir;
  std::string in = dir / "APP.APP";
  test::WriteWholeFile(in, BuildContainer({{"FIRST.FXP", 0, Module("A")},
                                           {"SECOND.FXP", 0, Module("B")},
                                           {"THIRD.FXP", 0, Module("C")}}));
  DecompileRun run;
  std::vector<std::string> analysed;
  run.Fox.Analysers.FoxPro2 = [&analysed, real = run.Fox.Analysers.FoxPro2](FoxFileContext& fox) {
    analysed.push_back(fox.Current.ComponentShortName);
    if (fox.Current.ComponentShortName == "SECOND.FXP") throw AnalysisAbandoned();
    return real(fox);
  };
  EXPECT_EQ(run.Decompile(in, dir / "APP.ref"), DecompileResult::kWritten);
  EXPECT_EQ(analysed, (std::vector<std::string>{"FIRST.FXP", "SECOND.FXP"}));
  EXPECT_EQ(Read(dir / "APP.ref"), "**\r\n** FIRST.FXP\r\n**\r\n" + std::string(kModuleText));
}

// The unit summaries are those of the component analysed last, however many
// the one before left in the file.
TEST(DecompileFile, UnitSummariesBelongToTheLastComponent) {
  ModuleSpec many;
  many.Procs.push_back(Proc{"", {S(kReturn)}, {}, true});
  for (const char* name : {"ONE", "TWO", "THREE", "FOUR"})
    many.Procs.push_back(Proc{name, {S(kReturn)}, {}, true});
  test::ScratchDir dir;
  std::string in = dir / "APP.APP";
  test::WriteWholeFile(
      in, BuildContainer({{"FIRST.FXP", 0, BuildModule(many)}, {"SECOND.FXP", 0, Module("B")}}));
  DecompileRun run;
  ASSERT_EQ(run.Decompile(in, dir / "APP.ref"), DecompileResult::kWritten);
  // Main program, DONE, and the closing record with the line count.
  ASSERT_EQ(run.Units.Count(), 3u);
  UnitSummary closing;
  ASSERT_TRUE(run.Units.Read(2, closing));
  EXPECT_EQ(closing.FirstLine, 5u);
  UnitSummary beyond;
  EXPECT_FALSE(run.Units.Read(3, beyond));
}

// The components of a container share module objects in turn; each starts
// from a clean one. A small module after a large one (more procedures,
// lines and names) renders exactly as on its own, and the finished run
// holds no blocks.
TEST(DecompileFile, ComponentAfterLargerOnesRendersAsOnItsOwn) {
  ModuleSpec large;
  std::vector<std::string> names;
  for (int i = 0; i < 60; ++i) names.push_back("NAME" + std::to_string(i));
  large.Procs.push_back(
      Proc{"", {S(kStore, Expr(Int(7)) + B({kTo}) + Name(59)), S(kReturn)}, names, true});
  for (int i = 0; i < 30; ++i)
    large.Procs.push_back(Proc{"P" + std::to_string(i), {S(kReturn)}, names, true});
  struct Case {
    const char* name;
    std::vector<Component> before;
  };
  const Case cases[] = {
      {"after a large module", {{"LARGE.FXP", 0, BuildModule(large)}}},
      // The module object the large one used serves the last one.
      {"after a large and a small one",
       {{"LARGE.FXP", 0, BuildModule(large)}, {"FIRST.FXP", 0, Module("A")}}},
  };
  auto lastComponent = [](const std::string& text) {
    const std::string mark = "** LAST.FXP\r\n**\r\n";
    const std::size_t at = text.find(mark);
    return at == std::string::npos ? std::string("(none)") : text.substr(at + mark.size());
  };
  test::ScratchDir dir;
  std::string second = kModuleText;
  second.replace(second.find(" A\r"), 2, " B");
  // The small module alone, after a component that is no program.
  DecompileRun alone;
  test::WriteWholeFile(
      dir / "ALONE.APP",
      BuildContainer({{"DATA.DBF", 3, Code(64, 0x20)}, {"LAST.FXP", 0, Module("B")}}, 1));
  ASSERT_EQ(alone.Decompile(dir / "ALONE.APP", dir / "ALONE.ref"), DecompileResult::kWritten);
  ASSERT_EQ(lastComponent(Read(dir / "ALONE.ref")), second);
  // The finished run let go of its modules: their blocks are given back,
  // though a module object waits for the next component.
  EXPECT_EQ(alone.Memory.LiveBlocks(), 0u);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<Component> entries = c.before;
    entries.push_back({"LAST.FXP", 0, Module("B")});
    const auto main = static_cast<std::uint16_t>(entries.size() - 1);
    test::WriteWholeFile(dir / "APP.APP", BuildContainer(entries, main));
    DecompileRun run;
    ASSERT_EQ(run.Decompile(dir / "APP.APP", dir / "APP.ref"), DecompileResult::kWritten);
    EXPECT_EQ(lastComponent(Read(dir / "APP.ref")), second);
    EXPECT_EQ(run.Memory.LiveBlocks(), 0u);
  }
}

TEST(DecompileFile, PlusAppendsToTheExistingFile) {
  test::ScratchDir dir;
  std::string in = dir / "X.FXP";
  test::WriteWholeFile(in, BuildContainer({{"X.FXP", 0, Module("A")}}));
  std::string out = dir / "X.PRG";
  test::WriteWholeFile(out, {'o', 'l', 'd', '\r', '\n'});
  DecompileRun run;
  EXPECT_EQ(run.Decompile(in, out + "+"), DecompileResult::kWritten);
  EXPECT_EQ(Read(out), "old\r\n" + std::string(kModuleText));
  EXPECT_EQ(run.Decompile(in, out), DecompileResult::kWritten);
  EXPECT_EQ(Read(out), kModuleText);
}

TEST(DecompileFile, MissingInputWritesNothing) {
  test::ScratchDir dir;
  DecompileRun run;
  EXPECT_EQ(run.Decompile(dir / "NONE.FXP", dir / "NONE.prg"), DecompileResult::kNotOpened);
  EXPECT_FALSE(std::filesystem::exists(dir / "NONE.prg"));
}

TEST(DecompileFile, DamagedModuleHeaderGivesNoLines) {
  test::ScratchDir dir;
  std::string in = dir / "BAD.FXP";
  Code module = Module("A");
  module[2] = 31;  // main program position 31 instead of 30
  test::WriteWholeFile(in, BuildContainer({{"BAD.FXP", 0, module}}));
  DecompileRun run;
  DecompileResult r = run.Decompile(in, dir / "BAD.prg");
  // Nothing could be decompiled: that is a failure, and no empty source
  // file is left behind.
  EXPECT_TRUE(r == DecompileResult::kNoProgram || r == DecompileResult::kNotFox);
  EXPECT_FALSE(std::filesystem::exists(dir / "BAD.prg"));
}

TEST(DecompileFile, AppendingNothingKeepsTheExistingFile) {
  test::ScratchDir dir;
  std::string in = dir / "BAD.FXP";
  Code module = Module("A");
  module[2] = 31;
  test::WriteWholeFile(in, BuildContainer({{"BAD.FXP", 0, module}}));
  test::WriteWholeFile(dir / "ALL.prg", {'x', '\r', '\n'});
  DecompileRun run;
  EXPECT_NE(run.Decompile(in, dir / "ALL.prg+"), DecompileResult::kWritten);
  EXPECT_EQ(Read(dir / "ALL.prg"), "x\r\n");
}

// Headers and lines fill the 64 KiB output blocks; with these names the
// header of C3872.FXP finds 6 bytes free at the end of the first block and
// goes whole into the next. The file is every header and module in order.
TEST(DecompileFile, HeaderBlocksAcrossTheEndOfAnOutputBlock) {
  test::ScratchDir dir;
  std::vector<Component> components;
  std::string expected;
  for (int i = 1; i <= 3900; ++i) {
    const std::string name = "C" + std::to_string(i) + ".FXP";
    components.push_back({name, 0, Module("A")});
    expected += "**\r\n** " + name + "\r\n**\r\n" + kModuleText;
  }
  test::WriteWholeFile(dir / "MANY.APP", BuildContainer(components));
  DecompileRun run;
  ASSERT_EQ(run.Decompile(dir / "MANY.APP", dir / "MANY.ref"), DecompileResult::kWritten);
  const std::string text = Read(dir / "MANY.ref");
  ASSERT_GT(text.size(), 65536u);
  EXPECT_EQ(text, expected);
}

TEST(DecompileFile, OutputThatCannotBeCreated) {
  test::ScratchDir dir;
  std::string in = dir / "X.FXP";
  test::WriteWholeFile(in, BuildContainer({{"X.FXP", 0, Module("A")}}));
  DecompileRun run;
  EXPECT_EQ(run.Decompile(in, dir / "no/such/dir/X.prg"), DecompileResult::kNoOutput);
}

TEST(DecompileFile, DiskFullIsReported) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  test::ScratchDir dir;
  std::string in = dir / "X.FXP";
  test::WriteWholeFile(in, BuildContainer({{"X.FXP", 0, Module("A")}}));
  DecompileRun run;
  EXPECT_EQ(run.Decompile(in, "/dev/full"), DecompileResult::kWriteError);
  ASSERT_FALSE(run.Messages.empty());
  EXPECT_EQ(run.Messages.back(), "write error!  disk full?");
}

}  // namespace
}  // namespace kavex
