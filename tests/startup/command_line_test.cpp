/*
 * Checks the way from raw arguments to directories: telling switches from paths, parsing them into
 * a CommandLine, and deriving the input directory, pattern and output directory from that. It
 * works on strings alone; whether a path is a directory is asked through a callback, so no files
 * are needed.
 */
#include "startup/command_line.h"

#include <gtest/gtest.h>

namespace kavex {
namespace {

// After a slash, up to three letters count as a switch, so "/tmp" is one and "/ABCD" is not. A
// second slash makes the argument a path, even in "/O=../OUT".
TEST(IsSwitch, DashAlwaysSlashOnlyWhenNotAPath) {
  struct Case {
    const char* arg;
    bool isSwitch;
  } cases[] = {
      {"-R", true},      {"-so", true},       {"/r", true},        {"/SO", true},
      {"/CTX", true},    {"/ABCD", false},    {"/tmp", true} /* three letters */, {"/tmp/out", false},
      {"/O=OUT", true}, {"/O=../OUT", false}, {"/#5-9", true},  {"/x1", false},
      {"DEMO.APP", false}, {"-", false},      {"/", false},
  };
  for (const Case& c : cases) EXPECT_EQ(IsSwitch(c.arg), c.isSwitch) << c.arg;
}

TEST(ParseCommandLine, ModesSubModesAndPositionals) {
  struct Case {
    std::vector<std::string> args;
    RunMode mode;
    // Expected in lower case however the switch was typed, as "-SO" gives 'o'; 0 means that no
    // sub-mode was given.
    char subMode;
    std::size_t positional;
  } cases[] = {
      {{"*.fxp", "-R"}, RunMode::kDecompile, 0, 1},
      {{"X.APP", "/tmp/out", "-SO"}, RunMode::kSplit, 'o', 2},
      {{"-s", "apps/"}, RunMode::kSplit, 0, 1},
      {{"/r", "a.fxp"}, RunMode::kDecompile, 0, 1},
      {{"-CT", "a.prg"}, RunMode::kCompare, 't', 1},
      {{"-C"}, RunMode::kCompare, 0, 0},
      {{"-RL", "x.fxp"}, RunMode::kDecompile, 'l', 1},
      {{"DEMO.APP"}, RunMode::kInteractive, 0, 1},
  };
  for (const Case& c : cases) {
    CommandLine line = ParseCommandLine(c.args);
    // Uses the first argument as the label, so each case needs at least one.
    SCOPED_TRACE(c.args[0]);
    EXPECT_EQ(line.Mode, c.mode);
    EXPECT_EQ(line.SubMode, c.subMode);
    EXPECT_EQ(line.Positional.size(), c.positional);
    EXPECT_FALSE(line.UsageError);
  }
}

TEST(ParseCommandLine, FlagsAndValues) {
  // With a dash the value may contain slashes, unlike "/O=../OUT", which is taken as a path.
  CommandLine line = ParseCommandLine({"-X", "-T", "-D", "-O=../OUT", "-#5-9", "a.fxp", "-R"});
  EXPECT_TRUE(line.ListFile);
  EXPECT_TRUE(line.NoTitle);
  EXPECT_TRUE(line.DefaultDirs);
  EXPECT_EQ(line.OutputOption, "../OUT");
  EXPECT_EQ(line.LineRange, "#5-9");
  EXPECT_EQ(line.Positional, std::vector<std::string>{"a.fxp"});
  EXPECT_TRUE(ParseCommandLine({"-G"}).ShowPicture);
  // The '#' is kept as part of the range, so the 15 characters are '#' and the first 14 of the 19
  // digits.
  EXPECT_EQ(ParseCommandLine({"-#1234567890123456789"}).LineRange.size(), 15u);
}

TEST(ParseCommandLine, UnknownSwitchIsAUsageError) {
  CommandLine line = ParseCommandLine({"-Q"});
  EXPECT_TRUE(line.UsageError);
  EXPECT_EQ(line.BadSwitch, "-Q");
}

TEST(UsageText, ExactLinesWithoutHighlightMarks) {
  std::string text = UsageText();
  // The text mixes "\r\n" with bare "\n", and the checks spell out both, so evening out the line
  // breaks or trimming trailing blanks fails here.
  EXPECT_EQ(text.rfind("\r\nVFP Kavex 8.0   \r\n============== \r\n\r\nuse: \r\n", 0), 0u);
  EXPECT_NE(text.find("        switch \r\n\n               T        ... no Title screen \r\n"),
            std::string::npos);
  EXPECT_NE(text.find("               X        ... Create Kavex Info File .LST\r\n"), std::string::npos);
  EXPECT_NE(text.find("               O=out    ... Output = D:\\dir_1\\...\\dir_n\\ \r\n"),
            std::string::npos);
  EXPECT_NE(text.find("KAVEX.INI \r\n\n Examples:\r\n"), std::string::npos);
  EXPECT_EQ(text.find('~'), std::string::npos);
  EXPECT_TRUE(text.ends_with("          Kavex  *.fxp -R \r\n"));
}

// Says yes only to the form without a trailing separator, so "/c/APPS" becomes an input directory
// while "/tmp/out" and the others do not.
bool OnlyAppsIsADirectory(const std::string& path) { return path == "/c/APPS"; }

TEST(DeriveDirectories, InputAndOutputRules) {
  struct Case {
    std::vector<std::string> args;
    const char* inputDir;
    const char* pattern;
    const char* outputDir;
  } cases[] = {
      {{"*.fxp", "-R"}, "/a/b/", "*.fxp", "/a/b/"},
      {{"X.APP", "/tmp/out", "-SO"}, "/a/b/", "X.APP", "/tmp/out/"},
      {{"/c/APPS/", "-s"}, "/c/APPS/", "*.*", "/a/b/"},
      {{"/c/APPS", "-s"}, "/c/APPS/", "*.*", "/a/b/"},  // an existing directory
      {{"src/main.fxp", "-R"}, "/a/b/src/", "main.fxp", "/a/b/"},
      {{"../x/*.spx", "out", "-R"}, "/a/x/", "*.spx", "/a/b/out/"},
      {{"-O=../OUT", "-R"}, "/a/b/", "*.*", "/a/OUT/"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    RunDirectories d = DeriveDirectories(ParseCommandLine(c.args), "/a/b/", "", "", OnlyAppsIsADirectory);
    EXPECT_EQ(d.InputDir, c.inputDir);
    EXPECT_EQ(d.InputPattern, c.pattern);
    EXPECT_EQ(d.OutputDir, c.outputDir);
  }
}

TEST(DeriveDirectories, DefaultDirectoriesOnlyWithD) {
  // "/in" is absolute and only gains a separator; "out" is relative and is joined to "/w/". The
  // second call passes the same defaults without -D, and they must have no effect.
  RunDirectories with = DeriveDirectories(ParseCommandLine({"-D", "-R"}), "/w/", "/in", "out", nullptr);
  EXPECT_EQ(with.InputDir, "/in/");
  EXPECT_EQ(with.OutputDir, "/w/out/");
  RunDirectories without = DeriveDirectories(ParseCommandLine({"-R"}), "/w/", "/in", "out", nullptr);
  EXPECT_EQ(without.InputDir, "/w/");
  EXPECT_EQ(without.OutputDir, "/w/");
}

}  // namespace
}  // namespace kavex
