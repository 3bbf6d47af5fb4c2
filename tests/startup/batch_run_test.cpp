/*
 * Runs RunBatch on files in a scratch directory with operations that only log their arguments, so
 * a test sees which files were picked, in what order and with which output paths. The tests build
 * a command line and a set of directories, then check the log, the printed text and the exit
 * status. ReplaceExtension is checked on its own at the end.
 */
#include "startup/batch_run.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "support/corpus.h"

namespace kavex {
namespace {

using test::ScratchDir;

struct Recorded {
  std::vector<std::string> calls;
};

// Both operations write to rec by reference, so the log must outlive the returned object. The
// outcome is copied in and returned for each file, so one value decides how the whole run ends.
BatchOperations Recording(Recorded& rec, FileOutcome outcome) {
  BatchOperations ops;
  ops.Decompile = [&rec, outcome](const std::string& in, const std::string& out, std::ostream&) {
    rec.calls.push_back("R " + in + " " + out);
    return outcome;
  };
  ops.Split = [&rec, outcome](const std::string& in, const std::string& dir, bool decompile,
                              std::ostream&) {
    rec.calls.push_back("S " + in + " " + dir + (decompile ? " +d" : " -d"));
    return outcome;
  };
  ops.OutputExtension = [](const std::string& name) {
    // The comparison is case-sensitive: "MENU.SPX" gives ".spr", while "menu.spx" would give
    // ".prg".
    return name.ends_with(".SPX") ? std::string(".spr") : std::string(".prg");
  };
  return ops;
}

TEST(RunBatch, DecompilesEveryMatchingOrdinaryFileInNameOrder) {
  ScratchDir dir;
  for (const char* name : {"b.fxp", "A.FXP", "MENU.SPX", ".hidden.fxp", "noext"}) {
    std::ofstream(dir / name) << "x";
  }
  // The name fits the pattern, so only its being a directory can keep it out of the log.
  std::filesystem::create_directory(dir / "sub.fxp");
  std::string base = dir.Path().string() + "/";
  CommandLine line = ParseCommandLine({"*.*x*", "-R"});
  RunDirectories dirs{base, "*.*x*", base + "out/"};
  Recorded rec;
  std::ostringstream out;
  BatchResult result = RunBatch(line, dirs, Recording(rec, FileOutcome::kDone), out);
  EXPECT_EQ(result.ExitStatus(), 0);
  // The order is by byte value, which puts the capitals of "MENU.SPX" before the small "b.fxp".
  EXPECT_EQ(rec.calls, (std::vector<std::string>{
                           "R " + base + "A.FXP " + base + "out/A.prg",
                           "R " + base + "MENU.SPX " + base + "out/MENU.spr",
                           "R " + base + "b.fxp " + base + "out/b.prg",
                       }));
  std::string text = out.str();
  EXPECT_EQ(text.rfind("\nMod:R\nInp:" + base + "*.*x*\nOut:" + base + "out/\n", 0), 0u);
  EXPECT_NE(text.find("A.FXP         -> " + base + "out/A.prg\n"), std::string::npos);
}

TEST(RunBatch, NoFileFoundEndsNormallyWithFailureStatus) {
  ScratchDir dir;
  std::string base = dir.Path().string() + "/";
  Recorded rec;
  std::ostringstream out;
  // The operations would report success, so status 1 can only come from the empty search.
  BatchResult result = RunBatch(ParseCommandLine({"-R"}), {base, "*.fxp", base},
                                Recording(rec, FileOutcome::kDone), out);
  EXPECT_TRUE(result.NoFileFound);
  EXPECT_EQ(result.ExitStatus(), 1);
  EXPECT_TRUE(rec.calls.empty());
  EXPECT_NE(out.str().find("\nOut:" + base + "\nNo File Found ...\n"), std::string::npos);
}

TEST(RunBatch, SplitHeaderCarriesSubModeAndDecompileFlag) {
  ScratchDir dir;
  std::ofstream(dir / "X.APP") << "x";
  std::string base = dir.Path().string() + "/";
  // The line break in "Mod:S\n" matters: a bare "Mod:S" is also found inside "Mod:So" and would
  // not show that the sub-mode is absent.
  for (auto [sw, header, flag] : {std::tuple{"-SO", "Mod:So", " -d"}, std::tuple{"-S", "Mod:S\n", " +d"}}) {
    Recorded rec;
    std::ostringstream out;
    RunBatch(ParseCommandLine({sw}), {base, "X.APP", "/tmp/out/"}, Recording(rec, FileOutcome::kDone), out);
    EXPECT_NE(out.str().find(header), std::string::npos) << sw;
    ASSERT_EQ(rec.calls.size(), 1u);
    EXPECT_EQ(rec.calls[0], "S " + base + "X.APP /tmp/out/" + flag);
  }
}

TEST(RunBatch, FailedOrUnavailableOperationsGiveStatusOne) {
  ScratchDir dir;
  std::ofstream(dir / "a.fxp") << "x";
  std::string base = dir.Path().string() + "/";
  Recorded rec;
  std::ostringstream out;
  EXPECT_EQ(RunBatch(ParseCommandLine({"-R"}), {base, "*.fxp", base},
                     Recording(rec, FileOutcome::kFailed), out).ExitStatus(), 1);
  std::ostringstream none;
  // No operations are supplied here, and the run must say so in its output and fail rather than
  // end as if it had compared something.
  BatchResult unavailable = RunBatch(ParseCommandLine({"-C"}), {base, "*.fxp", base}, {}, none);
  EXPECT_EQ(unavailable.ExitStatus(), 1);
  EXPECT_NE(none.str().find("comparing is not available"), std::string::npos);
}

TEST(ReplaceExtension, ReplacesOrAppends) {
  EXPECT_EQ(ReplaceExtension("MAIN.FXP", ".prg"), "MAIN.prg");
  EXPECT_EQ(ReplaceExtension("noext", ".prg"), "noext.prg");
  EXPECT_EQ(ReplaceExtension("a.b.spx", ".spr"), "a.b.spr");
}

}  // namespace
}  // namespace kavex
