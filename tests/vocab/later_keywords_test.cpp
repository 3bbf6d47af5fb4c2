// The words of the Visual FoxPro compilers after 6.0: their arrays are
// sorted and unique, they are found only for generation 0x60 and only when
// the keyword block's own table misses, and they never stand in for a word
// the 6.0 tables give.
#include "vocab/later_keywords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "startup/byte_reader.h"
#include "vocab/keyword_source.h"
#include "vocab/keywords.h"

namespace kavex {
namespace {

struct LaterArray {
  const char* name;
  KeywordTable base;  // the table it extends (its key width)
  std::span<const KeywordSourceEntry> (*entries)();
};

const LaterArray kArrays[] = {
    {"KeyWordS_VFP7", KeywordTable::kKeyWordS, LaterKeywordsKeyWordS},
    {"SetArgVFP7", KeywordTable::kSetArgVFP, LaterKeywordsSetArgVFP},
    {"SysVarVFP7", KeywordTable::kSysVarVFP, LaterKeywordsSysVarVFP},
    {"SysFunVFP7_", KeywordTable::kSysFunVFP_, LaterKeywordsSysFunVFP_},
    {"KeyW2_VFP7", KeywordTable::kKeyW2_VFP, LaterKeywordsKeyW2_VFP},
    // The 0x1A function page has no table in the block; its key is one byte.
    {"SysFunVFP7_1A", KeywordTable::kSysFunVFP_, LaterFunctions1A},
};

std::span<const std::uint8_t> KeyOf(const KeywordSourceEntry& e, int width) {
  return std::span<const std::uint8_t>(e.key).first(static_cast<std::size_t>(width));
}

std::string KeyText(std::span<const std::uint8_t> key) {
  std::string text;
  char hex[4];
  for (std::uint8_t b : key) {
    std::snprintf(hex, sizeof hex, "%02X ", b);
    text += hex;
  }
  return text;
}

TEST(LaterKeywords, EveryArrayIsSortedUniqueAndOfItsTablesKeyWidth) {
  for (const LaterArray& array : kArrays) {
    SCOPED_TRACE(array.name);
    const int width = KeywordKeyWidth(array.base);
    auto entries = array.entries();
    ASSERT_FALSE(entries.empty());
    for (std::size_t i = 0; i < entries.size(); ++i) {
      SCOPED_TRACE(KeyText(KeyOf(entries[i], width)));
      EXPECT_NE(std::string(entries[i].word), "");
      for (std::size_t b = static_cast<std::size_t>(width); b < kMaxKeyWidth; ++b) {
        EXPECT_EQ(entries[i].key[b], 0) << "key byte beyond the table's width";
      }
      if (i > 0) {
        auto prev = KeyOf(entries[i - 1], width);
        auto cur = KeyOf(entries[i], width);
        EXPECT_TRUE(std::lexicographical_compare(prev.begin(), prev.end(), cur.begin(), cur.end()))
            << "not above the previous key";
      }
      EXPECT_EQ(FindLaterKeyword(entries, KeyOf(entries[i], width)),
                std::string_view(entries[i].word));
    }
  }
}

// A later word may only replace what would otherwise be a marker: its key is
// missing from the table it extends, and a clause key (C, K) also from
// KeyW1_VFP, the only table the clause lookup tries after KeyW2_VFP.
TEST(LaterKeywords, NoKeyIsOneTheBlockAlreadyNames) {
  Vocabulary vocabulary;
  for (const LaterArray& array : kArrays) {
    if (array.entries == LaterFunctions1A) continue;
    SCOPED_TRACE(array.name);
    const int width = KeywordKeyWidth(array.base);
    for (const KeywordSourceEntry& e : array.entries()) {
      SCOPED_TRACE(KeyText(KeyOf(e, width)));
      EXPECT_FALSE(vocabulary.LookupKey(array.base, KeyOf(e, width)).has_value());
      if (array.base == KeywordTable::kKeyW2_VFP) {
        const std::uint8_t clause[1] = {e.key[1]};
        EXPECT_FALSE(vocabulary.LookupKey(KeywordTable::kKeyW1_VFP, clause).has_value());
      }
    }
  }
}

TEST(LaterKeywords, TheBlocksTablesKeepTheirOwnCounts) {
  const OutputStyle plainStyle;
  Vocabulary vocabulary(plainStyle, kVersionVfp60);
  EXPECT_EQ(vocabulary.Table(KeywordTable::kKeyWordS).count, 168);
  EXPECT_EQ(vocabulary.Table(KeywordTable::kSetArgVFP).count, 135);
  EXPECT_EQ(vocabulary.Table(KeywordTable::kSysVarVFP).count, 74);
  EXPECT_EQ(vocabulary.Table(KeywordTable::kSysFunVFP_).count, 223);
  EXPECT_EQ(vocabulary.Table(KeywordTable::kKeyW2_VFP).count, 304);
  EXPECT_EQ(EmbeddedKeywordBlock().size(), 24144u);
}

struct NamedCode {
  const char* what;
  std::string_view (*word)(Vocabulary&);
  const char* expected;
};

std::string_view Opt(std::optional<std::string_view> word) {
  return word ? *word : std::string_view("(nothing)");
}

// A few codes the corpus established, asked the way the decompiler asks.
const NamedCode kEstablished[] = {
    {"command BA", [](Vocabulary& v) { return v.CommandWord(0xBA); }, "TRY"},
    {"command BB", [](Vocabulary& v) { return v.CommandWord(0xBB); }, "CATCH"},
    {"command BC", [](Vocabulary& v) { return v.CommandWord(0xBC); }, "FINALLY"},
    {"command BD", [](Vocabulary& v) { return v.CommandWord(0xBD); }, "THROW"},
    {"command BE", [](Vocabulary& v) { return v.CommandWord(0xBE); }, "ENDTRY"},
    {"function EAEE", [](Vocabulary& v) { return v.FunctionWord(0xEAEE); }, "GETWORDNUM"},
    {"function EAF0", [](Vocabulary& v) { return v.FunctionWord(0xEAF0); }, "STREXTRACT"},
    {"function 1A0C", [](Vocabulary& v) { return v.FunctionWord(0x1A0C); }, "EVL"},
    {"function 1A0E", [](Vocabulary& v) { return v.FunctionWord(0x1A0E); }, "ICASE"},
    {"function 1A0F", [](Vocabulary& v) { return v.FunctionWord(0x1A0F); }, "CAST"},
    // Established by one exact line each.
    {"function 1A01", [](Vocabulary& v) { return v.FunctionWord(0x1A01); }, "CURSORTOXML"},
    {"function EAED", [](Vocabulary& v) { return v.FunctionWord(0xEAED); }, "GETWORDCOUNT"},
    {"SET argument 95", [](Vocabulary& v) { return v.SetArgWord(0x95); }, "VARCHARMAPPING"},
    {"system variable 50",
     [](Vocabulary& v) { return v.LookupWord(KeywordTable::kSysVarVFP, 0x50); }, "_INCSEEK"},
    {"SET argument 94", [](Vocabulary& v) { return v.SetArgWord(0x94); }, "TABLEPROMPT"},
    {"system variable 4D",
     [](Vocabulary& v) { return v.LookupWord(KeywordTable::kSysVarVFP, 0x4D); }, "_FOXCODE"},
    {"TEXT clause 60",
     [](Vocabulary& v) { return Opt(v.LookupWord2(KeywordTable::kKeyW2_VFP, 0x4D, 0x60)); },
     "TEXTMERGE"},
    {"CATCH clause D2",
     [](Vocabulary& v) { return Opt(v.LookupWord2(KeywordTable::kKeyW2_VFP, 0xBB, 0xD2)); },
     "WHEN"},
    {"SELECT clause D7",
     [](Vocabulary& v) { return Opt(v.LookupWord2(KeywordTable::kKeyW2_VFP, 0x6F, 0xD7)); },
     "READWRITE"},
    {"LOCAL clause C3",
     [](Vocabulary& v) { return Opt(v.LookupWord2(KeywordTable::kKeyW2_VFP, 0xAE, 0xC3)); }, "OF"},
    // A later clause word lives at its own key width: the wider tables the
    // clause lookup tries first still miss.
    {"TEXT clause 60 by three bytes",
     [](Vocabulary& v) { return Opt(v.LookupWord3(KeywordTable::kKeyW3_VFP, 0x4D, 0x28, 0x60)); },
     "(nothing)"},
    // Codes no table names stay markers, with the whole code.
    {"command BF", [](Vocabulary& v) { return v.CommandWord(0xBF); }, "!_err=0xBF_?"},
    {"function 1AFF", [](Vocabulary& v) { return v.FunctionWord(0x1AFF); }, "!_err=0x1AFF_?"},
    {"function EAEA", [](Vocabulary& v) { return v.FunctionWord(0xEAEA); }, "!_err=0xEAEA_?"},
    {"function 1A00", [](Vocabulary& v) { return v.FunctionWord(0x1A00); }, "!_err=0x1A00_?"},
    // Words the 6.0 tables hold are untouched.
    {"command 25", [](Vocabulary& v) { return v.CommandWord(0x25); }, "IF"},
    {"function EAE3", [](Vocabulary& v) { return v.FunctionWord(0xEAE3); }, "COMARRAY"},
};

TEST(LaterKeywords, EstablishedCodesByNameInGeneration60) {
  OutputStyle style;
  Vocabulary vocabulary(style, kVersionVfp60);
  for (const NamedCode& c : kEstablished) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.word(vocabulary), c.expected);
  }
}

TEST(LaterKeywords, LaterWordsAreStyledLikeTheirTablesWords) {
  OutputStyle style;
  style.CommandTrim = 1;
  style.CommandCase = 1;
  style.FunctionTrim = 1;
  style.FunctionCase = 2;
  Vocabulary vocabulary(style, kVersionVfp60);
  EXPECT_EQ(vocabulary.CommandWord(0xBE), "endt");
  EXPECT_EQ(vocabulary.CommandWord(0xBA), "try");
  // Two-byte function codes, of either page, are never abbreviated.
  EXPECT_EQ(vocabulary.FunctionWord(0xEAF0), "Strextract");
  EXPECT_EQ(vocabulary.FunctionWord(0x1A0C), "Evl");
}

// Earlier generations see exactly what the block gives them.
struct OtherGeneration {
  std::uint8_t version;
  const char* functionWord1A0C;  // as before: the one-byte table by the low byte
};

const OtherGeneration kOthers[] = {
    {kVersionVfp30, "!_err=0x1A0C_?"},
    {kVersionVfp50, "!_err=0x1A0C_?"},
    {kVersionFoxPro25, "!_err=0x1A0C_?"},
    {kVersionUnknown, "*error*"},
};

TEST(LaterKeywords, NoEffectOnOtherGenerations) {
  for (const OtherGeneration& g : kOthers) {
    SCOPED_TRACE(static_cast<int>(g.version));
    const OutputStyle plainStyle;
    Vocabulary other(plainStyle, g.version);
    EXPECT_EQ(other.LookupWord(KeywordTable::kKeyWordS, 0xBA), "!_err=0xBA_?");
    EXPECT_EQ(other.CommandWord(0xBE), "!_err=0xBE_?");
    EXPECT_EQ(other.LookupWord(KeywordTable::kSysFunVFP_, 0xEAF0), "!_err=0xEAF0_?");
    EXPECT_EQ(other.LookupWord(KeywordTable::kSetArgVFP, 0x94), "!_err=0x94_?");
    EXPECT_EQ(other.LookupWord(KeywordTable::kSysVarVFP, 0x4D), "!_err=0x4D_?");
    EXPECT_FALSE(other.LookupWord2(KeywordTable::kKeyW2_VFP, 0x4D, 0x60).has_value());
    EXPECT_EQ(other.FunctionWord(0x1A0C), g.functionWord1A0C);
  }
  // The same low byte with a word: the one-byte table still answers there.
  const OutputStyle plainStyle;
  Vocabulary vfp5(plainStyle, kVersionVfp50);
  const std::uint8_t low = vfp5.Table(KeywordTable::kSysFunVFP).Key(1)[0];
  std::string oneByte(vfp5.FunctionWord(low));
  EXPECT_EQ(vfp5.FunctionWord(static_cast<std::uint16_t>(0x1A00 | low)), oneByte);
}

// Where a block's own table has the key, its word wins, for generation 0x60
// too: the later words are asked only on a miss.
class LaterKeywordsOverBlock : public ::testing::Test {
 protected:
  // Offset of a table's data in a block: the word list, then per table a
  // 16-byte name, a 4-byte length and the data.
  static std::size_t TableData(const std::vector<std::uint8_t>& block, KeywordTable table) {
    std::size_t at = 4 + (Le32(block, 0) & 0xFFFF);
    for (std::size_t i = 0; i < static_cast<std::size_t>(table); ++i) {
      at += kKeywordNameField + 4 + (Le32(block, at + kKeywordNameField) & 0xFFFF);
    }
    return at + kKeywordNameField + 4;
  }
  // Gives the last entry of `table` (whose key is the highest) a new key.
  static void RekeyLastEntry(std::vector<std::uint8_t>& block, KeywordTable table,
                             std::initializer_list<std::uint8_t> key) {
    const std::size_t width = KeywordEntryWidth(table);
    const std::size_t data = TableData(block, table);
    const std::uint16_t count = Le16(block, data + width - 2);
    std::copy(key.begin(), key.end(),
              block.begin() + static_cast<std::ptrdiff_t>(data + count * width));
  }

  void SetUp() override {
    block_.assign(EmbeddedKeywordBlock().begin(), EmbeddedKeywordBlock().end());
    // The last entries: B7 "DOEVENTS" and AD CA "PIXELS"; the new keys stay
    // above every other key, so the tables stay sorted.
    RekeyLastEntry(block_, KeywordTable::kKeyWordS, {0xBA});
    RekeyLastEntry(block_, KeywordTable::kKeyW2_VFP, {0xBB, 0xD2});
    std::vector<std::string> messages;
    ASSERT_TRUE(vocabulary_.LoadBlock(block_, messages));
  }

  std::vector<std::uint8_t> block_;
  OutputStyle style_;
  Vocabulary vocabulary_{style_, kVersionVfp60};
};

TEST_F(LaterKeywordsOverBlock, TheBlocksWordWins) {
  EXPECT_EQ(vocabulary_.CommandWord(0xBA), "DOEVENTS");
  EXPECT_EQ(Opt(vocabulary_.LookupWord2(KeywordTable::kKeyW2_VFP, 0xBB, 0xD2)), "PIXELS");
  // Keys the block still lacks go on to the later words.
  EXPECT_EQ(vocabulary_.CommandWord(0xBB), "CATCH");
  // The re-keyed code is a miss everywhere now.
  EXPECT_EQ(vocabulary_.CommandWord(0xB7), "!_err=0xB7_?");
}

}  // namespace
}  // namespace kavex
