// The staged appends of the FoxPro 2 renderer: spaces and a word written
// as one fixed-size block into the line's room must read exactly as plain
// appends, on both sides of the staged sizes and behind text already in
// the line.
#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "fp2/fp2_renderer.h"
#include "startup/text_buffer.h"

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
    TextBuffer line;
    line.assign(c.before);
    AppendIndentAndWord(line, c.spaces, word);
    EXPECT_EQ(std::string_view(line), expected);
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
    TextBuffer line;
    line.assign(c.before);
    AppendSpacedWord(line, c.spaced, c.word);
    EXPECT_EQ(std::string_view(line), c.expected);
  }
}

TEST(Fp2StagedAppend, GrowsALineWithoutRoomAndKeepsItsText) {
  // A line filled to its room must grow for the staged block, however few
  // of its bytes stay.
  TextBuffer line;
  auto fill = [&line](char c) {
    line.clear();
    line.push_back(c);
    while (line.Fits(1)) line.push_back(c);
    return std::string(line);
  };
  const std::string before = fill('x');
  AppendSpacedWord(line, true, "ON");
  EXPECT_EQ(std::string_view(line), before + " ON");
  const std::string full = fill('y');
  AppendIndentAndWord(line, 3, "IF");
  EXPECT_EQ(std::string_view(line), full + "   IF");
}

}  // namespace
}  // namespace kavex
