// The embedded keyword block: layout, word list, every table's entry count,
// key order, and that every source entry is found by the lookup.
#include <gtest/gtest.h>

#include <array>
#include <set>
#include <string>

#include "startup/byte_reader.h"
#include "vocab/keyword_source.h"
#include "vocab/keywords.h"

namespace kavex {
namespace {

// Pins the keyword block from two sides: as raw bytes with fixed sizes, counts and framing, and
// through the lookups of Vocabulary that read words out of it. A table's index ties everything
// together, since row i of the expected shapes is compared with KeywordTableAt(i). The layout
// tests establish what the lookup tests build on: fixed-width entries of key plus word offset,
// keys in ascending order, and words ending in a zero byte. Each test that needs a Vocabulary
// creates its own, so tests can run in any order.
struct TableShape {
  const char* name;
  // Bytes per key, 1 to 4. A stored entry is two bytes wider, because the offset of its word
  // follows the key.
  int keyWidth;
  // Counts real entries only; the header and trailer entries of the table come on top.
  std::uint16_t entries;
};

// Name, key width and entry count of each table, in block order.
constexpr TableShape kShapes[kKeywordTableCount] = {
    {"KeyWordS", 1, 168},    {"KeyWrdFB", 1, 180},     {"KeyWrdFP1", 1, 165},
    {"SetArgFP1", 1, 91},    {"SysVarFP1", 1, 30},     {"SysFunFP1", 1, 197},
    {"SetArgFP2", 1, 116},   {"SysOptFP2_0A", 1, 121}, {"SysOptFP2_0B", 1, 138},
    {"SysVarFP2_0A", 1, 49}, {"SysVarFP2_0B", 1, 57},  {"SysFunFP2_", 1, 79},
    {"SysFunSQL", 1, 9},     {"KeyW1_FP2", 1, 66},     {"KeyW2_FP2", 2, 351},
    {"KeyW3_FP2", 3, 151},   {"KeyW4_FP2", 4, 7},      {"SetArgVFP", 1, 135},
    {"SysVarVFP", 1, 74},    {"SysOptVFP_30", 1, 210}, {"SysOptVFP_50", 1, 254},
    {"SysFunVFP", 1, 176},   {"SysFunVFP_", 1, 223},   {"KeyW1_VFP", 1, 87},
    {"KeyW2_VFP", 2, 304},   {"KeyW3_VFP", 3, 288},    {"KeyW4_VFP", 4, 16},
};

std::string KeyText(std::span<const std::uint8_t> key) {
  std::string text;
  // Exactly enough for one byte's text: two hex digits, a space and the terminating zero.
  char hex[4];
  for (std::uint8_t b : key) {
    std::snprintf(hex, sizeof hex, "%02X ", b);
    text += hex;
  }
  return text;
}

TEST(KeywordBlock, EmbeddedBlockHasTheStoredSize) {
  // The total follows from the layout: 4 bytes of list length, 10577 of words, 27 tables with 20
  // bytes of name and length each (540), 13014 bytes of entries and a 9-byte tail give 24144.
  // Adding a word or an entry changes this number as well as the counts below.
  EXPECT_EQ(EmbeddedKeywordBlock().size(), 24144u);
}

TEST(KeywordBlock, WordListHoldsEveryDistinctWordOnceWithHashFirst) {
  Vocabulary vocabulary;
  Bytes list = vocabulary.WordList();
  EXPECT_EQ(list.size(), 10577u);
  EXPECT_EQ(Le32(EmbeddedKeywordBlock(), 0), list.size());
  EXPECT_EQ(vocabulary.WordAt(0), "#");
  std::set<std::string> words;
  std::size_t count = 0;
  // Walks the list by word length plus one for the terminating zero, so an empty word still
  // advances by a byte. The offset fits the 16 bits that WordAt takes because the list has only
  // 10577 bytes.
  for (std::size_t at = 0; at < list.size(); ++count) {
    std::string word = std::string(vocabulary.WordAt(static_cast<std::uint16_t>(at)));
    EXPECT_TRUE(words.insert(word).second) << "word listed twice: " << word;
    at += word.size() + 1;
  }
  EXPECT_EQ(count, 1310u);
}

TEST(KeywordBlock, TablesHaveTheirNamesWidthsAndEntryCounts) {
  Vocabulary vocabulary;
  for (std::size_t i = 0; i < kKeywordTableCount; ++i) {
    const KeywordTable table = KeywordTableAt(i);
    SCOPED_TRACE(kShapes[i].name);
    EXPECT_EQ(KeywordTableName(table), kShapes[i].name);
    EXPECT_EQ(KeywordKeyWidth(table), kShapes[i].keyWidth);
    KeywordTableView view = vocabulary.Table(table);
    EXPECT_EQ(view.count, kShapes[i].entries);
    // The 2 stands for the header and the trailer. SysFunSQL has 9 entries of 3 bytes, so its data
    // is (9 + 2) * 3 = 33 bytes; KeyW4_FP2 has 7 of 6 bytes, so (7 + 2) * 6 = 54.
    EXPECT_EQ(view.data.size(), (kShapes[i].entries + 2u) * view.EntryWidth());
  }
}

TEST(KeywordBlock, KeysAscendUniquelyInEveryTable) {
  Vocabulary vocabulary;
  for (std::size_t i = 0; i < kKeywordTableCount; ++i) {
    KeywordTableView view = vocabulary.Table(KeywordTableAt(i));
    // Entry 0 is the header and entry 1 has no real predecessor, so comparing starts at 2 and ends
    // at the last real entry, before the trailer.
    for (std::size_t e = 2; e <= view.count; ++e) {
      auto before = view.Key(e - 1);
      auto key = view.Key(e);
      // The comparison is strict, so a duplicate key fails here just as a misplaced one does.
      EXPECT_TRUE(
          std::lexicographical_compare(before.begin(), before.end(), key.begin(), key.end()))
          << kShapes[i].name << " entry " << e << ": " << KeyText(before) << "then "
          << KeyText(key);
    }
  }
}

TEST(KeywordBlock, HeaderAndTrailerEntriesFrameEveryTable) {
  Vocabulary vocabulary;
  for (std::size_t i = 0; i < kKeywordTableCount; ++i) {
    SCOPED_TRACE(kShapes[i].name);
    KeywordTableView view = vocabulary.Table(KeywordTableAt(i));
    auto header = view.Key(0);
    EXPECT_EQ(header[0], 0xFF);
    // Does not run for one-byte tables, where the header key is the single byte FF and equals the
    // trailer key; only the position tells the two apart.
    for (std::size_t b = 1; b < header.size(); ++b) EXPECT_EQ(header[b], 0);
    for (std::uint8_t b : view.Key(view.count + 1u)) EXPECT_EQ(b, 0xFF);
    // Zero is also the valid offset of the word "#", so a trailer that was taken for a match would
    // yield a real word instead of an obvious error.
    EXPECT_EQ(view.WordOffset(view.count + 1u), 0);
  }
}

TEST(KeywordBlock, BuiltBlockEqualsTheEmbeddedCopy) {
  std::vector<std::uint8_t> built = BuildKeywordBlock();
  Bytes embedded = EmbeddedKeywordBlock();
  // Must stop the test on a mismatch: std::equal below reads as many bytes from the embedded block
  // as the built one has.
  ASSERT_EQ(built.size(), embedded.size());
  EXPECT_TRUE(std::equal(built.begin(), built.end(), embedded.begin()));
  // The block closes with nine bytes after the last table: an asterisk at index 24135 of 24144,
  // then eight zeros.
  EXPECT_EQ(built[built.size() - 9], '*');
  for (std::size_t i = built.size() - 8; i < built.size(); ++i) EXPECT_EQ(built[i], 0);
}

TEST(KeywordBlock, EverySourceEntryIsFoundWithItsWord) {
  Vocabulary vocabulary;
  for (std::size_t i = 0; i < kKeywordTableCount; ++i) {
    const KeywordTable table = KeywordTableAt(i);
    const auto width = static_cast<std::size_t>(KeywordKeyWidth(table));
    for (const KeywordSourceEntry& entry : KeywordSource(table)) {
      // Source keys are stored in a fixed array, so the span is cut to the table's width; with the
      // unused bytes included the key would have the wrong length and find nothing.
      std::span<const std::uint8_t> key(entry.key.data(), width);
      auto word = vocabulary.LookupKey(table, key);
      ASSERT_TRUE(word.has_value()) << kShapes[i].name << " " << KeyText(key);
      EXPECT_EQ(*word, entry.word) << kShapes[i].name << " " << KeyText(key);
      // Reads one byte past the view on purpose: a word must stay usable as a C string through
      // data().
      EXPECT_EQ(word->data()[word->size()], '\0');
    }
  }
}

struct WideCase {
  KeywordTable table;
  std::array<std::uint8_t, 4> key;
  const char* word;  // nullptr: not in the table
};

TEST(KeywordLookup, MultiByteTablesFindTheirRowsAndMissOthers) {
  // The misses sit close to real keys: 02 CE lies between 02 CD and 02 CF, which both have words.
  // The header and trailer keys are present in the table's bytes and must still not be found. An
  // empty expected word is a hit, unlike nullptr.
  const WideCase cases[] = {
      {KeywordTable::kKeyW2_FP2, {0x02, 0xCD}, "FUNCTION"},
      {KeywordTable::kKeyW2_FP2, {0x02, 0xCF}, "PICTURE"},
      {KeywordTable::kKeyW2_FP2, {0x02, 0xDD}, "STYLE"},
      {KeywordTable::kKeyW2_FP2, {0x02, 0xCE}, nullptr},
      {KeywordTable::kKeyW3_FP2, {0x04, 0x34, 0xD1}, "TAB"},
      {KeywordTable::kKeyW3_FP2, {0x04, 0x34, 0xE0}, "SIZE"},
      {KeywordTable::kKeyW3_FP2, {0x04, 0x34, 0xD2}, nullptr},
      {KeywordTable::kKeyW4_FP2, {0x06, 0x15, 0xE1, 0xD1}, "MOD"},
      {KeywordTable::kKeyW4_FP2, {0x11, 0x28, 0xDE, 0xD1}, "TAB"},
      {KeywordTable::kKeyW4_FP2, {0x47, 0x21, 0xD0, 0xD0}, "OF"},
      {KeywordTable::kKeyW4_FP2, {0x51, 0xCE, 0xD0, 0xD0}, "OF"},
      {KeywordTable::kKeyW4_FP2, {0x73, 0xD3, 0x22, 0xD9}, "STRUCTURE"},
      {KeywordTable::kKeyW4_FP2, {0x7B, 0x06, 0xD0, 0xC9}, "ACTIVATE"},
      {KeywordTable::kKeyW4_FP2, {0x7B, 0xC9, 0xD0, 0xC9}, "ACTIVATE"},
      {KeywordTable::kKeyW4_FP2, {0xFF, 0xFF, 0xFF, 0xFF}, nullptr},  // the trailer
      {KeywordTable::kKeyW4_FP2, {0xFF, 0x00, 0x00, 0x00}, nullptr},  // the header
      {KeywordTable::kKeyW4_VFP, {0x06, 0x15, 0xBA, 0xD6}, "SHEET"},
      {KeywordTable::kKeyW4_VFP, {0x73, 0x06, 0xBE, 0x06}, ""},
      {KeywordTable::kKeyW4_VFP, {0x73, 0xC6, 0x22, 0xCC}, "STRUCTURE"},
      {KeywordTable::kKeyW4_VFP, {0x73, 0xC6, 0x22, 0xCD}, nullptr},
  };
  Vocabulary vocabulary;
  for (const WideCase& c : cases) {
    const auto width = static_cast<std::size_t>(KeywordKeyWidth(c.table));
    SCOPED_TRACE(std::string(KeywordTableName(c.table)) + " " +
                 KeyText(std::span<const std::uint8_t>(c.key.data(), width)));
    std::optional<std::string_view> word;
    switch (width) {
      case 2:
        word = vocabulary.LookupWord2(c.table, c.key[0], c.key[1]);
        break;
      case 3:
        word = vocabulary.LookupWord3(c.table, c.key[0], c.key[1], c.key[2]);
        break;
      // Reached for width 4 only, as the cases above name no one-byte table.
      default:
        word = vocabulary.LookupWord4(c.table, c.key[0], c.key[1], c.key[2], c.key[3]);
        break;
    }
    // Decided before any comparison, since a string_view must not be made from a null pointer.
    if (c.word == nullptr) {
      EXPECT_FALSE(word.has_value());
    } else {
      ASSERT_TRUE(word.has_value());
      EXPECT_EQ(*word, c.word);
    }
  }
}

TEST(KeywordLookup, KeyOfTheWrongWidthFindsNothing) {
  Vocabulary vocabulary;
  // 02 is the first byte of real two-byte keys such as 02 CD, so this also shows that a prefix is
  // not accepted as a match.
  const std::uint8_t key[1] = {0x02};
  EXPECT_FALSE(vocabulary.LookupKey(KeywordTable::kKeyW2_FP2, key).has_value());
  // LookupWord returns a plain view with no empty state, so its miss shows up as marker text.
  EXPECT_EQ(vocabulary.LookupWord(KeywordTable::kKeyW2_FP2, 0x02), "!_err=0x02_?");
}

struct OneByteCase {
  KeywordTable table;
  // May be wider than the key: the low byte selects the entry, as in EAFD finding FD, while the
  // marker for a miss prints the whole code.
  std::uint16_t code;
  const char* word;
};

TEST(KeywordLookup, OneByteTablesGiveTheWordOrTheMissText) {
  // Markers use two hex digits for codes up to FF and four above, so 0 gives 0x00 and EAF5 gives
  // 0xEAF5. Code 54 has an entry whose word is empty, which must not turn into a marker.
  const OneByteCase cases[] = {
      {KeywordTable::kKeyWordS, 0x01, "&"},
      {KeywordTable::kKeyWordS, 0x30, "!_err=0x30_?"},
      {KeywordTable::kKeyWordS, 0x54, ""},
      {KeywordTable::kKeyWordS, 0x8D, "\\"},
      {KeywordTable::kKeyWordS, 0x8E, "\\\\"},
      {KeywordTable::kKeyWordS, 0xAE, "LOCAL|"},
      {KeywordTable::kKeyWordS, 0xB7, "DOEVENTS"},
      {KeywordTable::kKeyWordS, 0xB8, "!_err=0xB8_?"},
      {KeywordTable::kKeyWordS, 0x0000, "!_err=0x00_?"},
      {KeywordTable::kKeyWordS, 0xFFFF, "!_err=0xFFFF_?"},  // key 0xFF: the trailer
      {KeywordTable::kSysFunSQL, 0xEAFD, "MIN"},
      {KeywordTable::kSysFunSQL, 0xEAF5, "!_err=0xEAF5_?"},
      {KeywordTable::kSysFunSQL, 0xEAF6, "ANY"},
      {KeywordTable::kSysFunSQL, 0xEAFE, "MAX"},
  };
  Vocabulary vocabulary;
  for (const OneByteCase& c : cases) {
    SCOPED_TRACE(std::string(KeywordTableName(c.table)) + " " + std::to_string(c.code));
    std::string_view word = vocabulary.LookupWord(c.table, c.code);
    EXPECT_EQ(word, c.word);
    EXPECT_EQ(word.data()[word.size()], '\0');
  }
}

struct ClauseContextCase {
  const char* label;
  KeywordTable oneByteTable;
  bool four;
  bool three;
  // The four-byte key uses all of these, the three-byte key drops last, the two-byte key is
  // command and token, and the one-byte key is the token alone. So 04 34 99 D1 misses with four
  // bytes and finds TAB under 04 34 D1.
  std::array<std::uint8_t, 4> context;  // command, first, last, token
  std::uint8_t version;
  const char* word;
};

// The most specific key that the flags allow and a table knows gives the
// word; the same context with other flags or another generation is another
// word, also when it was asked for just before.
TEST(KeywordLookup, ClauseTableWordTakesTheMostSpecificKnownKey) {
  constexpr KeywordTable kFp2 = KeywordTable::kKeyW1_FP2;
  constexpr KeywordTable kVfp = KeywordTable::kKeyW1_VFP;
  // The rows for 73 D3 22 D9 show the fallback with one context: STRUCTURE by four bytes, RELATIVE
  // by 73 D3 D9 once four are disallowed, and the marker when only 73 D9 and D9 are left to try.
  const ClauseContextCase cases[] = {
      {"four-byte key", kFp2, true, true, {0x06, 0x15, 0xE1, 0xD1}, kVersionFoxPro25, "MOD"},
      {"same bytes, four-byte key not allowed", kFp2, false, true, {0x06, 0x15, 0xE1, 0xD1},
       kVersionFoxPro25, "TAB"},
      {"four-byte miss, three-byte key", kFp2, true, true, {0x04, 0x34, 0x99, 0xD1},
       kVersionFoxPro25, "TAB"},
      {"two-byte key only", kFp2, false, false, {0x04, 0x34, 0x00, 0xD1}, kVersionFoxPro25,
       "SAY"},
      {"one-byte table", kFp2, true, true, {0x06, 0x00, 0x02, 0x02}, kVersionFoxPro25, "ALIAS"},
      {"four bytes of a longer word", kFp2, true, true, {0x73, 0xD3, 0x22, 0xD9},
       kVersionFoxPro25, "STRUCTURE"},
      {"three bytes of it", kFp2, false, true, {0x73, 0xD3, 0x22, 0xD9}, kVersionFoxPro25,
       "RELATIVE"},
      {"no table knows it", kFp2, false, false, {0x73, 0xD3, 0x22, 0xD9}, kVersionFoxPro25,
       "!_err=0xD9_?"},
      {"a later compilers' word", kVfp, false, false, {0x4D, 0x00, 0x00, 0x60}, kVersionVfp60,
       "TEXTMERGE"},
      {"not a word of 5.0", kVfp, false, false, {0x4D, 0x00, 0x00, 0x60}, kVersionVfp50,
       "!_err=0x60_?"},
      {"the other generation's tables", kVfp, false, true, {0x73, 0xC6, 0x00, 0xCC},
       kVersionVfp50, "RELATIVE"},
      {"the same bytes in FoxPro 2", kFp2, false, true, {0x73, 0xC6, 0x00, 0xCC},
       kVersionFoxPro25, "FLOAT"},
  };
  Vocabulary vocabulary;
  // One vocabulary serves both rounds, so the second asks each context after all the others. A
  // result kept from an earlier call without regard to flags or version would surface as a wrong
  // word.
  for (int round = 0; round < 2; ++round) {
    for (const ClauseContextCase& c : cases) {
      SCOPED_TRACE(std::string(c.label) + (round == 0 ? "" : ", asked again"));
      // Needed before every lookup, because the version set by the previous case stays in force.
      vocabulary.SetVersion(c.version);
      const std::string_view word =
          vocabulary.ClauseTableWordStyled(c.oneByteTable, c.four, c.three, c.context[0],
                                     c.context[1], c.context[2], c.context[3]).word;
      EXPECT_EQ(word, c.word);
      EXPECT_EQ(word.data()[word.size()], '\0');
    }
  }
}

TEST(KeywordLookup, CopiedVocabularyKeepsItsOwnBlock) {
  auto copy = std::make_unique<Vocabulary>();
  Vocabulary vocabulary = *copy;
  // Destroys the original before the lookup; if the copy still referred to the original's storage,
  // the word would be read from freed memory.
  copy.reset();
  EXPECT_EQ(vocabulary.LookupWord(KeywordTable::kKeyWordS, 0x06), "APPEND");
}

}  // namespace
}  // namespace kavex
