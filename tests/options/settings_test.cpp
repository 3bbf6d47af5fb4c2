/*
 * Checks that settings survive the way from text to fields and back. ParseSettings fills a
 * Settings from lines, FormatSettings writes one out again, and SettingsFile does the same against
 * a file on disk. The tests compare either single fields or the written text, from which LineOf
 * cuts the line of one key.
 */
#include "options/settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "support/corpus.h"

namespace kavex {
namespace {

// The key must stand at the start of a line, so a value that happens to contain it is not taken.
// The first line has no CR LF before it and is tested on its own. A last line without CR LF is
// returned up to the end of the text.
std::string LineOf(const std::string& text, const std::string& key) {
  std::size_t at = text.find("\r\n" + key);
  if (text.rfind(key, 0) == 0) at = 0; else if (at != std::string::npos) at += 2;
  if (at == std::string::npos) return "<missing>";
  return text.substr(at, text.find("\r\n", at) - at);
}

TEST(Settings, StartValuesWriteTheDocumentedLines) {
  std::string text = FormatSettings(Settings{});
  EXPECT_EQ(text,
            "OP=00000000\r\nSY=00000000\r\nCA=00000\r\nTR=0000000\r\nST=0000000\r\nVU=0\r\n"
            "BM=0\r\nFD=1\r\nSB=1 \r\nDI=\r\nDO=\r\nMF=...\r\nTX=\r\n");
}

TEST(Settings, LineRoundTrips) {
  struct Case {
    const char* input;  // one line of a settings file
    const char* key;
    const char* written;
  } cases[] = {
      {"TR=000031", "TR=", "TR=0000310"},
      {"SB=15", "SB=", "SB=15"},
      {"SB=5", "SB=", "SB=5 "},
      {"SY=0000000:", "SY=", "SY=0000000:"},
      {"ST=9999999", "ST=", "ST=4114110"},  // each digit modulo its range
      {"VU=3", "VU=", "VU=1"},
      {"FD=2", "FD=", "FD=0"},
      {"op=11111111", "OP=", "OP=00000000"},  // keys are case-sensitive
      {"DI=/data/in", "DI=", "DI=/data/in"},
      {"MF=", "MF=", "MF=..."},  // an empty value keeps the setting
  };
  for (const Case& c : cases) {
    // A fresh Settings for each case: a line that is not taken, such as the lower-case "op=", must
    // leave the start value to be written.
    Settings s;
    ParseSettings(std::string(c.input) + "\r\n", s);
    EXPECT_EQ(LineOf(FormatSettings(s), c.key), c.written) << c.input;
  }
}

TEST(Settings, CaseLineSetsEveryWordClassOnly) {
  Settings s;
  ParseSettings("CA=11111\r\n", s);
  EXPECT_EQ(s.Style.CommandCase, 1);
  EXPECT_EQ(s.Style.ClauseCase, 1);
  EXPECT_EQ(s.Style.SetArgCase, 1);
  EXPECT_EQ(s.Style.FunctionCase, 1);
  EXPECT_EQ(s.Style.VariableCase, 1);
  EXPECT_EQ(s.Style.CommandTrim, 0);
  EXPECT_EQ(s.View.ScreenSaveMinutes, 1);
}

// Digits count by position: in 000031 the fifth gives the indent and the sixth the continuation.
TEST(Settings, TrimLineGivesIndentAndContinuation) {
  Settings s;
  ParseSettings("TR=000031\r\n", s);
  EXPECT_EQ(s.Style.IndentWidth, 3);
  EXPECT_EQ(s.Style.ContinuationLines, 1);
}

// The digit is the character less '0', with no range applied: 'A' gives 65 - 48 = 17.
TEST(Settings, NonDigitsGiveOutOfRangeValues) {
  Settings s;
  ParseSettings("OP=A\r\n", s);
  EXPECT_EQ(s.Style.PowerOp, 'A' - '0');
}

// Of /p0 to /p14 the first thirteen lines stay, so /p13 and /p14 are dropped. The line "*" opens
// the history.
TEST(Settings, PathHistoryKeepsThirteenNewestFirst) {
  std::string text = "*\r\n";
  for (int i = 0; i < 15; ++i) text += "Path /p" + std::to_string(i) + "\r\n";
  Settings s;
  ParseSettings(text, s);
  ASSERT_EQ(s.PathHistory.size(), 13u);
  EXPECT_EQ(s.PathHistory.front(), "/p0");
  std::string written = FormatSettings(s);
  EXPECT_NE(written.find("TX=\r\n*\r\nPath /p0\r\nPath /p1\r\n"), std::string::npos);
  EXPECT_EQ(written.find("/p13"), std::string::npos);
}

TEST(SettingsFile, MissingFileIsCreatedAndRewrittenInPlace) {
  test::ScratchDir dir;
  std::string path = dir / "kavex.INI";
  Settings s;
  {
    SettingsFile file;
    ASSERT_TRUE(file.Open(path, s));
    EXPECT_TRUE(std::filesystem::exists(path));
    EXPECT_EQ(std::filesystem::file_size(path), 0u);
    s.Style.IndentWidth = 3;
    s.TitleText = "A much longer title than before";
    ASSERT_TRUE(file.Write(s));
    s.TitleText = "short";
    // Without the cut, the tail of the longer text would remain and the comparison below would
    // fail.
    ASSERT_TRUE(file.Write(s));  // shorter: the file is cut
  }
  auto bytes = test::ReadWholeFile(path);
  std::string text(bytes.begin(), bytes.end());
  EXPECT_EQ(text, FormatSettings(s));
  Settings again;
  SettingsFile reopened;
  ASSERT_TRUE(reopened.Open(path, again));
  EXPECT_EQ(again.Style.IndentWidth, 3);
  EXPECT_EQ(again.TitleText, "short");
}

// The extension is sought in the file name alone: the dot in the directory k.v stays.
TEST(SettingsFile, PathForProgram) {
  EXPECT_EQ(SettingsPathFor("/usr/bin/kavex"), "/usr/bin/kavex.INI");
  EXPECT_EQ(SettingsPathFor("/opt/k.v/KAVEX.EXE"), "/opt/k.v/KAVEX.INI");
}

}  // namespace
}  // namespace kavex
