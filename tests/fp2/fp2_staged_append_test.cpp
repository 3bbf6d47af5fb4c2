// The staged appends of the FoxPro 2 renderer: spaces and a word appended
// through one fixed-size block must read exactly as the library's appends,
// on both sides of the staged sizes and behind text already in the line.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "fp2/fp2_renderer.h"

namespace kavex {
namespace {

constexpr std::string_view kLongWord = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";  // 26 letters

struct IndentCase {
  std::string_view before;  // the line so far
  std::size_t spaces;
  std::size_t wordLength;  // a prefix of kLongWord
};

TEST(Fp2StagedAppend, IndentAndWordReadAsTheLibrarysAppends) {
  // 32 spaces and 16 characters are the staged limits; one more of either
  // goes the library's way.
  const IndentCase cases[] = {
      {"", 1, 0},      {"", 1, 1},   {"", 1, 7},     {"", 4, 8},      {"", 1, 16},
      {"", 1, 17},     {"", 0, 3},   {"", 32, 16},   {"", 33, 4},     {"", 32, 17},
      {"", 300, 5},    {"\xFE", 7, 4}, {std::string_view("AB\0C", 4), 2, 12},
  };
  for (const IndentCase& c : cases) {
    const std::string_view word = kLongWord.substr(0, c.wordLength);
    SCOPED_TRACE(testing::Message() << "spaces " << c.spaces << " word " << word);
    std::string expected(c.before);
    expected.append(c.spaces, ' ');
    expected += word;
    std::string line(c.before);
    AppendIndentAndWord(line, c.spaces, word);
    EXPECT_EQ(line, expected);
    EXPECT_EQ(line.c_str()[line.size()], '\0');
  }
}

struct SpacedCase {
  std::string_view before;
  bool spaced;
  std::string_view word;
  std::string_view expected;
};

TEST(Fp2StagedAppend, SpacedWordTakesOneSpaceUnlessTheLineEndsWithOne) {
  const SpacedCase cases[] = {
      {"", true, "TO", " TO"},
      {"SET", true, "TO", "SET TO"},
      {"SET ", true, "TO", "SET TO"},
      {"X(", true, ")", "X( )"},
      {"X(a", false, ")", "X(a)"},
      {"USE", true, "", "USE "},
      {"@ 1,2", true, "abcdefghijklmnop", "@ 1,2 abcdefghijklmnop"},
      {"@ 1,2", true, "abcdefghijklmnopq", "@ 1,2 abcdefghijklmnopq"},
      {"@ 1,2 ", false, kLongWord, "@ 1,2 ABCDEFGHIJKLMNOPQRSTUVWXYZ"},
  };
  for (const SpacedCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "'" << c.before << "' + '" << c.word << "'");
    std::string line(c.before);
    AppendSpacedWord(line, c.spaced, c.word);
    EXPECT_EQ(line, c.expected);
  }
}

TEST(Fp2StagedAppend, GrowsALineWithoutRoomAndKeepsItsText) {
  // A line filled to its capacity must grow for the staged block, however
  // few of its bytes stay.
  std::string line;
  line.assign(line.capacity(), 'x');
  const std::string before = line;
  AppendSpacedWord(line, true, "ON");
  EXPECT_EQ(line, before + " ON");
  line.assign(line.capacity(), 'y');
  const std::string full = line;
  AppendIndentAndWord(line, 3, "IF");
  EXPECT_EQ(line, full + "   IF");
}

}  // namespace
}  // namespace kavex
