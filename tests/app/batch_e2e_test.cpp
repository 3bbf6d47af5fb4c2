// The real binary, run as a batch tool without a terminal.
#include <gtest/gtest.h>

#include <fstream>

#include "support/corpus.h"
#include "support/run_kavex.h"

namespace kavex {
namespace {

using test::RunProgram;
using test::ScratchDir;

// The scratch directory is empty and no file is named, so the exit status 2 comes from the switch
// alone. Status 1 is used elsewhere for runs that find no input or cannot read it.
TEST(KavexBinary, UnknownSwitchPrintsUsageAndExitsTwoAtOnce) {
  ScratchDir dir;
  auto r = RunProgram(KAVEX_BINARY, {"-Q"}, dir.Path());
  EXPECT_EQ(r.Status, 2);
  EXPECT_NE(r.Out.find("VFP Kavex 8.0"), std::string::npos);
  // The match includes the leading blanks and the blank before the line end, so realigning the
  // usage text breaks this test.
  EXPECT_NE(r.Out.find("               S[O]     ... Split[only] \n"), std::string::npos);
  EXPECT_EQ(r.Out.find('\r'), std::string::npos);  // plain lines on standard output
}

TEST(KavexBinary, PatternWithoutMatchesSaysSoAndExitsOne) {
  ScratchDir dir;
  auto r = RunProgram(KAVEX_BINARY, {"*.fxp", "-R"}, dir.Path());
  EXPECT_EQ(r.Status, 1);
  // No output directory is given, so the header must show the working directory for both Inp and
  // Out, each with a slash at the end.
  std::string cwd = dir.Path().string() + "/";
  EXPECT_NE(r.Out.find("Mod:R\nInp:" + cwd + "*.fxp\nOut:" + cwd + "\nNo File Found ...\n"),
            std::string::npos)
      << r.Out;
}

TEST(KavexBinary, SplitOnlyHeaderShowsModeSubModeAndDirectories) {
  ScratchDir dir;
  // X.APP is never created, so only the header is checked here and the exit status is left open.
  auto r = RunProgram(KAVEX_BINARY, {"X.APP", dir / "out", "-SO"}, dir.Path());
  EXPECT_NE(r.Out.find("Mod:So\nInp:" + dir.Path().string() + "/X.APP\nOut:" + (dir / "out") + "/\n"),
            std::string::npos)
      << r.Out;
}

TEST(KavexBinary, WithoutModeSwitchAndTerminalSaysSoAndExitsTwo) {
  ScratchDir dir;
  auto r = RunProgram(KAVEX_BINARY, {}, dir.Path());
  EXPECT_EQ(r.Status, 2);
  EXPECT_NE(r.Err.find("needs a terminal"), std::string::npos);
}

TEST(KavexBinary, ListFileLogsStartAndFinish) {
  ScratchDir dir;
  auto r = RunProgram(KAVEX_BINARY, {"*.none", "-R", "-X"}, dir.Path());
  auto bytes = test::ReadWholeFile(dir / "Kavex.lst");
  std::string log(bytes.begin(), bytes.end());
  // Searching backwards from position 0 can match only at the start, which makes this a prefix
  // test. Unlike standard output, the log has CR LF line ends, and it is written even though the
  // pattern matches nothing.
  EXPECT_EQ(log.rfind("Kavex 8.0  \r\nSTART  ", 0), 0u) << log;
  EXPECT_NE(log.find("\r\nFINISH  "), std::string::npos);
}

}  // namespace
}  // namespace kavex

namespace kavex {
namespace {

TEST(KavexBinary, FormGivenAsFileIsCopiedAndRestoredBesideNotInPlace) {
  KAVEX_REQUIRE_CORPUS();
  std::filesystem::path form;
  for (const auto& e : test::CorpusManifest()) {
    // A find result of 0 means the description begins with this text; the first such form in the
    // manifest is enough.
    if (e.File.extension() == ".SCX" && e.Generation.find("VFP 5.0 form") == 0) {
      form = e.File;
      break;
    }
  }
  ASSERT_FALSE(form.empty());
  // The bytes are taken before the run so that the last check can prove the input form was left
  // untouched.
  auto before = test::ReadWholeFile(form);
  ScratchDir dir;
  auto r = test::RunProgram(KAVEX_BINARY, {form.string(), dir / "out", "-R"}, dir.Path());
  EXPECT_EQ(r.Status, 0) << r.Out;
  EXPECT_NE(r.Out.find("source memos restored:"), std::string::npos) << r.Out;
  EXPECT_TRUE(std::filesystem::exists(dir.Path() / "out" / form.filename()));
  EXPECT_EQ(test::ReadWholeFile(form), before);
}

}  // namespace
}  // namespace kavex
