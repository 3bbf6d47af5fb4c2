// The Visual FoxPro clause words by command and token (the rows of
// ClauseTableWordStyled) give what the search through the four clause
// tables gives, for every context, generation, option and block.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "vocab/keywords.h"

namespace kavex {
namespace {

struct Context {
  bool four, three;
  std::uint8_t command, first, last, token;
};

// The word as the tables give it: the most specific key first.
std::string SearchedWord(Vocabulary& words, const Context& c) {
  std::optional<std::string_view> found;
  if (c.four)
    found = words.LookupWord4(KeywordTable::kKeyW4_VFP, c.command, c.first, c.last, c.token);
  if (!found && c.three)
    found = words.LookupWord3(KeywordTable::kKeyW3_VFP, c.command, c.first, c.token);
  if (!found) found = words.LookupWord2(KeywordTable::kKeyW2_VFP, c.command, c.token);
  return std::string(found ? *found : words.LookupWord(KeywordTable::kKeyW1_VFP, c.token));
}

// The first clauses that start a three- or four-byte key with `command`.
std::vector<std::uint8_t> WideFirsts(const Vocabulary& words, std::uint8_t command) {
  std::vector<std::uint8_t> firsts;
  for (KeywordTable table : {KeywordTable::kKeyW3_VFP, KeywordTable::kKeyW4_VFP}) {
    const KeywordTableView view = words.Table(table);
    for (std::size_t i = 1; i <= view.count; ++i) {
      if (view.Key(i)[0] == command) firsts.push_back(view.Key(i)[1]);
    }
  }
  std::sort(firsts.begin(), firsts.end());
  firsts.erase(std::unique(firsts.begin(), firsts.end()), firsts.end());
  return firsts;
}

// Per command: no first clause, its first clauses with wider keys and one
// without, each with and without a last clause; every token.
std::vector<Context> AllContexts(const Vocabulary& words) {
  std::vector<Context> contexts;
  for (int command = 0; command < 256; ++command) {
    const auto c = static_cast<std::uint8_t>(command);
    std::vector<std::uint8_t> firsts = WideFirsts(words, c);
    std::uint8_t plain = 1;
    while (std::binary_search(firsts.begin(), firsts.end(), plain)) ++plain;
    firsts.push_back(plain);
    for (int token = 0; token < 256; ++token) {
      const auto t = static_cast<std::uint8_t>(token);
      contexts.push_back({false, false, c, 0, 0, t});
      for (std::uint8_t first : firsts) {
        contexts.push_back({false, true, c, first, 0, t});
        contexts.push_back({true, true, c, first, 0x22, t});
      }
    }
  }
  return contexts;
}

TEST(ClauseRows, EveryContextHasTheSearchedWordAndItsStyling) {
  OutputStyle style;
  Vocabulary vocabulary(style, kVersionVfp60);
  const std::vector<Context> contexts = AllContexts(vocabulary);
  ASSERT_GT(WideFirsts(vocabulary, 0x47).size(), 0u) << "SET has three-byte keys";
  const struct {
    const char* label;
    std::uint8_t version;
    std::int16_t clauseCase, clauseTrim;
  } steps[] = {
      {"later compilers", kVersionVfp60, 0, 0},
      {"5.0, lower case", kVersionVfp50, 1, 0},
      {"later compilers again, trimmed", kVersionVfp60, 0, 1},
      {"first letter upper", kVersionVfp60, 2, 1},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.label);
    vocabulary.SetVersion(step.version);
    style.ClauseCase = step.clauseCase;
    style.ClauseTrim = step.clauseTrim;
    std::size_t fromRows = 0;
    for (int round = 0; round < 2; ++round) {
      for (const Context& c : contexts) {
        const auto [word, styled] = vocabulary.ClauseTableWordStyled(
            KeywordTable::kKeyW1_VFP, c.four, c.three, c.command, c.first, c.last, c.token);
        const std::string gotWord(word), gotStyled(styled);
        ASSERT_EQ(styled.data()[styled.size()], '\0');
        ASSERT_EQ(gotWord, SearchedWord(vocabulary, c))
            << "command " << int(c.command) << " first " << int(c.first) << " last " << int(c.last)
            << " token " << int(c.token) << " round " << round;
        ASSERT_EQ(gotStyled, vocabulary.ClauseWord(gotWord))
            << "command " << int(c.command) << " token " << int(c.token);
        // Once asked, the row has the word, unless it is the miss text or
        // another word with its mark.
        const std::string_view row =
            vocabulary.RowStyledClauseWord(c.three || c.four, c.command, c.first, c.token);
        if (row.data() == nullptr) continue;
        ++fromRows;
        ASSERT_EQ(std::string(row), gotStyled) << "command " << int(c.command);
        ASSERT_NE(gotWord.substr(0, 1), "!") << "command " << int(c.command);
      }
    }
    EXPECT_GT(fromRows, 0u);
  }
}

// A word the rows hold is stale once another block is loaded; a copy keeps
// the words of its own block.
TEST(ClauseRows, WordsFollowTheBlockAndCopiesKeepTheirs) {
  Vocabulary vocabulary;
  vocabulary.SetVersion(kVersionVfp50);
  // A command and token whose two-byte context is spelt ALIAS, asked with
  // and without a first clause.
  std::optional<Context> alias;
  for (int command = 0; command < 256 && !alias; ++command) {
    const auto c = static_cast<std::uint8_t>(command);
    const std::vector<std::uint8_t> wide = WideFirsts(vocabulary, c);
    if (std::binary_search(wide.begin(), wide.end(), std::uint8_t{1})) continue;
    for (int token = 0; token < 256 && !alias; ++token) {
      const Context two{false, false, c, 0, 0, static_cast<std::uint8_t>(token)};
      if (SearchedWord(vocabulary, two) == "ALIAS") alias = two;
    }
  }
  ASSERT_TRUE(alias.has_value());
  auto ask = [&](Vocabulary& words, bool withFirst) {
    const Context& c = *alias;
    return std::string(words
                           .ClauseTableWordStyled(KeywordTable::kKeyW1_VFP, withFirst, withFirst,
                                                  c.command, withFirst ? 1 : 0, withFirst ? 2 : 0,
                                                  c.token)
                           .styled);
  };
  EXPECT_EQ(ask(vocabulary, false), "ALIAS");
  EXPECT_EQ(ask(vocabulary, true), "ALIAS");

  const std::span<const std::uint8_t> embedded = EmbeddedKeywordBlock();
  std::vector<std::uint8_t> block(embedded.begin(), embedded.end());
  const std::string_view word = "ALIAS";
  auto at = std::search(block.begin(), block.end(), word.begin(), word.end());
  ASSERT_NE(at, block.end());
  at[4] = 'X';
  std::vector<std::string> messages;
  ASSERT_TRUE(vocabulary.LoadBlock(block, messages));
  EXPECT_EQ(ask(vocabulary, true), "ALIAX");
  EXPECT_EQ(ask(vocabulary, false), "ALIAX");

  Vocabulary copy = vocabulary;
  vocabulary.UseEmbeddedBlock();
  EXPECT_EQ(ask(vocabulary, false), "ALIAS");
  EXPECT_EQ(ask(copy, false), "ALIAX");
  EXPECT_EQ(ask(copy, true), "ALIAX");
}

}  // namespace
}  // namespace kavex
