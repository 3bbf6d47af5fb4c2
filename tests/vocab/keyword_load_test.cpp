// Loading the keyword block from FOXWORDS.MEM beside the program: a good
// file is used, name mismatches are reported and loading goes on, a damaged
// or truncated file is reported and the built-in block is used.
#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "startup/byte_reader.h"
#include "vocab/keywords.h"

namespace kavex {
namespace {

namespace fs = std::filesystem;
using Block = std::vector<std::uint8_t>;

// A table record is a name field, a 4-byte length and then the table's data, so the data begins
// this many bytes after the start of the record.
constexpr std::size_t kRecordHead = kKeywordNameField + 4;

// Gives each caller its own vector to change or shorten, so the built-in tables stay as they are
// for the comparisons made later in the same test.
Block EmbeddedCopy() {
  Bytes b = EmbeddedKeywordBlock();
  return Block(b.begin(), b.end());
}

// Offsets of the 27 table records (their name fields) in a good block.
std::vector<std::size_t> RecordOffsets(const Block& block) {
  // The block opens with a 4-byte little-endian length and the word list itself, so the first
  // record sits at 4 plus that length. The walk relies on the lengths it reads and checks no
  // bounds, so it needs a block whose length fields are still intact.
  std::vector<std::size_t> offsets;
  std::size_t at = 4 + (Le32(block, 0) & 0xFFFF);
  for (std::size_t i = 0; i < kKeywordTableCount; ++i) {
    offsets.push_back(at);
    // Steps over the name field, the length and the data. With a 16-byte name field, a record at
    // 1000 with 50 data bytes puts the next one at 1000 + 20 + 50 = 1070.
    at += kRecordHead + (Le32(block, at + kKeywordNameField) & 0xFFFF);
  }
  return offsets;
}

// The enum value serves as the record's index, so the order of KeywordTable must match the order
// of the records in the block.
std::size_t TableDataOffset(const Block& block, KeywordTable table) {
  return RecordOffsets(block)[static_cast<std::size_t>(table)] + kRecordHead;
}

// Replaces the name without moving anything, so offsets taken before stay valid. The name must not
// be longer than the field: the copy has no bound and would run into the length behind it.
Block WithTableName(Block block, KeywordTable table, std::string_view name) {
  std::size_t at = RecordOffsets(block)[static_cast<std::size_t>(table)];
  // Clearing the whole field first ends a shorter name with zeros instead of leaving the tail of
  // the old one behind it.
  std::fill_n(block.begin() + static_cast<std::ptrdiff_t>(at), kKeywordNameField, 0);
  std::copy(name.begin(), name.end(), block.begin() + static_cast<std::ptrdiff_t>(at));
  return block;
}

// The first occurrence of `word` in the block respelt (same length).
Block WithWordSpelt(Block block, std::string_view word, std::string_view spelling) {
  // A plain byte search that knows no word boundaries, so it also finds the letters inside a
  // longer word. The word must occur, because the copy writes at the position found without
  // testing it. An equal length keeps the offsets of the words behind it valid.
  auto it = std::search(block.begin(), block.end(), word.begin(), word.end());
  std::copy(spelling.begin(), spelling.end(), it);
  return block;
}

// The word "APPEND" (command 0x06) spelt differently, same length.
Block WithAppendSpelt(Block block, std::string_view spelling) {
  return WithWordSpelt(std::move(block), "APPEND", spelling);
}

// A table's data begins with a header as wide as one entry, and the entry count fills the header's
// last two bytes.
Block WithEntryCount(Block block, KeywordTable table, std::uint16_t count) {
  std::size_t at = TableDataOffset(block, table) + KeywordEntryWidth(table) - 2;
  PutLe16(block.data() + at, count);
  return block;
}

// Entry 0 is the header, so entry 1 is the first real one. An entry keeps its word offset in its
// last two bytes: with a width of 6, entry 7 has it at 7 * 6 + 4 = 46 bytes into the data.
Block WithWordOffset(Block block, KeywordTable table, std::size_t entry, std::uint16_t offset) {
  const std::size_t width = KeywordEntryWidth(table);
  PutLe16(block.data() + TableDataOffset(block, table) + entry * width + width - 2, offset);
  return block;
}

// The block is taken by value, here as in the other helpers, so the caller's good block can serve
// for the next case.
Block WithByte(Block block, std::size_t at, std::uint8_t value) {
  block[at] = value;
  return block;
}

Block Truncated(Block block, std::size_t size) {
  block.resize(size);
  return block;
}

// The closing '*' of a good block (before its 8 zero bytes).
std::size_t EndMark(const Block& block) {
  // The 8 zero bytes fill the last 8 places, which puts the mark 9 from the end. Cutting to this
  // value drops the mark, and cutting to one more keeps it.
  return block.size() - 9;
}

// Gives each test an empty folder and a program path inside it. WriteBlockFile places a block file
// there, and Load makes the vocabulary look for it beside that path.
class KeywordFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep tests that run at the same time out of each other's
    // folders.
    folder_ = fs::temp_directory_path() /
              ("kavex_vocab_" + std::to_string(::getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // A run that was broken off may have left a folder with the same name, and an old block file
    // in it would spoil the test that expects none.
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    // No program is created under this path; the tests need it just to lead the loader to the
    // folder.
    program_ = (folder_ / "kavex").string();
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Opening the stream empties an existing file, so a shorter block leaves no tail of a longer
  // one. The stream closes on return, which puts the bytes in place before the next Load.
  void WriteBlockFile(const Block& block) {
    std::ofstream out(folder_ / "FOXWORDS.MEM", std::ios::binary);
    out.write(reinterpret_cast<const char*>(block.data()),
              static_cast<std::streamsize>(block.size()));
  }
  KeywordLoadReport Load() {
    // Each line arrives as a view and is stored as a string of its own, so it can still be
    // compared after the call.
    return vocabulary_.LoadKeywordTables(
        program_, [this](std::string_view line) { shown_.emplace_back(line); });
  }

  fs::path folder_;
  std::string program_;
  // One vocabulary serves all loads of a test, which lets a test see what a later load does to an
  // earlier one.
  Vocabulary vocabulary_;
  // Lines pile up over several calls of Load; a test that loads repeatedly must clear them itself.
  std::vector<std::string> shown_;
};

TEST_F(KeywordFile, NoFileKeepsTheBuiltInBlockSilently) {
  KeywordLoadReport report = Load();
  EXPECT_FALSE(report.fileFound);
  EXPECT_EQ(report.source, KeywordSource::kEmbedded);
  // The path that was tried is reported even though nothing was found there.
  EXPECT_EQ(report.filePath, (folder_ / "FOXWORDS.MEM").string());
  EXPECT_TRUE(report.messages.empty());
  EXPECT_TRUE(shown_.empty());
  EXPECT_TRUE(vocabulary_.UsingEmbeddedBlock());
}

TEST_F(KeywordFile, GoodFileIsReadInsteadOfTheBuiltInBlock) {
  // The changed spelling is what tells the two sources apart: APPENX can come from the file alone,
  // while an unchanged copy would look like the built-in block.
  WriteBlockFile(WithAppendSpelt(EmbeddedCopy(), "APPENX"));
  KeywordLoadReport report = Load();
  EXPECT_TRUE(report.fileFound);
  EXPECT_EQ(report.source, KeywordSource::kFile);
  EXPECT_TRUE(report.messages.empty());
  EXPECT_FALSE(vocabulary_.UsingEmbeddedBlock());
  EXPECT_EQ(vocabulary_.LookupWord(KeywordTable::kKeyWordS, 0x06), "APPENX");
  // A code without a word gives a text that names the code in hexadecimal, not an empty word.
  EXPECT_EQ(vocabulary_.LookupWord(KeywordTable::kKeyWordS, 0x30), "!_err=0x30_?");
}

TEST_F(KeywordFile, FileWithoutTheTrailingZerosIsGood) {
  Block block = EmbeddedCopy();
  // One more than the mark's offset keeps the '*' as the last byte and drops the 8 zeros behind
  // it.
  WriteBlockFile(Truncated(block, EndMark(block) + 1));
  EXPECT_EQ(Load().source, KeywordSource::kFile);
}

TEST_F(KeywordFile, OnlyTheLow16BitsOfALengthCount) {
  Block block = WithAppendSpelt(EmbeddedCopy(), "APPENX");
  // Byte 2 holds bits 16 to 23 of the little-endian length, so this adds 0x10000. A loader that
  // used the full value would look for the first record far behind its real place.
  block[2] = 0x01;  // word list length 0x1xxxx
  WriteBlockFile(block);
  EXPECT_EQ(Load().source, KeywordSource::kFile);
  EXPECT_EQ(vocabulary_.LookupWord(KeywordTable::kKeyWordS, 0x06), "APPENX");
}

TEST_F(KeywordFile, MismatchedTableNameIsShownAndLoadingGoesOn) {
  // A name that does not match is no damage: the message gives the name found, then the name
  // expected, and the source stays the file.
  Block block = WithTableName(EmbeddedCopy(), KeywordTable::kKeyWrdFB, "KeyWrdXX");
  block = WithTableName(block, KeywordTable::kKeyW4_VFP, "ABCDEFGHIJKLMNOP");  // no terminator
  WriteBlockFile(WithAppendSpelt(block, "APPENX"));
  KeywordLoadReport report = Load();
  EXPECT_EQ(report.source, KeywordSource::kFile);
  const std::vector<std::string> expected = {"KeyWrdXX | KeyWrdFB", "ABCDEFGHIJKLMNOP | KeyW4_VFP"};
  EXPECT_EQ(report.messages, expected);
  // The lines shown carry a line end that the messages in the report do not have.
  const std::vector<std::string> shown = {"KeyWrdXX | KeyWrdFB\r\n",
                                          "ABCDEFGHIJKLMNOP | KeyW4_VFP\r\n"};
  EXPECT_EQ(shown_, shown);
  // The table read goes into the expected slot.
  EXPECT_EQ(vocabulary_.LookupWord(KeywordTable::kKeyWrdFB, 0x16), "ALTERNATE");
  EXPECT_EQ(vocabulary_.LookupWord(KeywordTable::kKeyWordS, 0x06), "APPENX");
}

// One way to damage a block, with the text by which the loader must describe it.
struct DamageCase {
  const char* what;
  Block block;
  const char* reason;  // part of the message
};

TEST_F(KeywordFile, DamagedFileIsReportedAndTheBuiltInBlockUsed) {
  // The good block already differs from the built-in one, so a lookup that gives APPEND afterwards
  // proves that nothing of the damaged file was taken over.
  const Block good = WithAppendSpelt(EmbeddedCopy(), "APPENX");
  const std::vector<std::size_t> records = RecordOffsets(good);
  const std::size_t fbData = TableDataOffset(good, KeywordTable::kKeyWrdFB);
  // Most rows cut or change one place. Lowering the list length by one makes the list end before
  // its closing zero. The list length used as a word offset is the first offset past the list. A
  // '*' at the start of records[26] ends the block after records 0 to 25, thus 26 tables, and an
  // 'X' in place of the closing mark looks like the start of a 28th.
  const DamageCase cases[] = {
      {"empty file", {}, "too short"},
      {"two bytes", Truncated(good, 2), "too short"},
      {"inside the word list", Truncated(good, 4 + 100), "word list is cut short"},
      {"word list not zero-ended", WithByte(good, 0, static_cast<std::uint8_t>(good[0] - 1)),
       "word list does not end with a zero byte"},
      {"right after the word list", Truncated(good, records[0]), "before the closing '*'"},
      {"inside a record head", Truncated(good, records[1] + 10), "record of table KeyWrdFB"},
      {"inside a table's data", Truncated(good, fbData + 30), "data of table KeyWrdFB"},
      {"before the closing mark", Truncated(good, EndMark(good)), "before the closing '*'"},
      {"count beyond the data", WithEntryCount(good, KeywordTable::kKeyWrdFB, 181),
       "table KeyWrdFB is unusable: its entry count 181 exceeds its data"},
      {"huge count", WithEntryCount(good, KeywordTable::kKeyW2_VFP, 0xFFFF),
       "table KeyW2_VFP is unusable"},
      {"header without 0xFF", WithByte(good, fbData, 0x00), "does not start with 0xFF"},
      {"data shorter than header and trailer", WithByte(good, records[4] + kKeywordNameField, 5),
       "shorter than a header"},
      {"word offset outside the list",
       WithWordOffset(good, KeywordTable::kKeyW3_VFP, 7, static_cast<std::uint16_t>(Le32(good, 0))),
       "table KeyW3_VFP is unusable: entry 7 points outside the word list"},
      {"closing mark early", WithByte(good, records[26], '*'), "only 26 of 27 tables"},
      {"closing mark missing", WithByte(good, EndMark(good), 'X'), "more than 27 tables"},
  };
  for (const DamageCase& c : cases) {
    SCOPED_TRACE(c.what);
    // The fixture lives through all rows, so the lines of the row before must go or the count of
    // two below would fail from the second row on.
    shown_.clear();
    WriteBlockFile(c.block);
    KeywordLoadReport report = Load();
    EXPECT_TRUE(report.fileFound);
    EXPECT_EQ(report.source, KeywordSource::kEmbedded);
    // Stops the test here on a wrong count, since the next lines index both messages.
    ASSERT_EQ(report.messages.size(), 2u);
    EXPECT_NE(report.messages[0].find("keyword block damaged: "), std::string::npos)
        << report.messages[0];
    EXPECT_NE(report.messages[0].find(c.reason), std::string::npos) << report.messages[0];
    EXPECT_EQ(report.messages[1], report.filePath + ": the built-in keyword tables are used");
    EXPECT_EQ(shown_.size(), 2u);
    EXPECT_TRUE(vocabulary_.UsingEmbeddedBlock());
    EXPECT_EQ(vocabulary_.LookupWord(KeywordTable::kKeyWordS, 0x06), "APPEND");
  }
}

TEST_F(KeywordFile, UnreadableFileIsReported) {
  // A directory of that name exists but cannot be read as a file. Unlike withdrawn permissions,
  // this also works when the tests run as root.
  fs::create_directories(folder_ / "FOXWORDS.MEM");
  KeywordLoadReport report = Load();
  EXPECT_TRUE(report.fileFound);
  EXPECT_EQ(report.source, KeywordSource::kEmbedded);
  // One message, not two: no content was read, so there is no damage to describe.
  ASSERT_EQ(report.messages.size(), 1u);
  EXPECT_NE(report.messages[0].find("the built-in keyword tables are used"), std::string::npos);
  EXPECT_TRUE(vocabulary_.UsingEmbeddedBlock());
}

TEST_F(KeywordFile, RemovedFileReturnsToTheBuiltInBlock) {
  WriteBlockFile(WithAppendSpelt(EmbeddedCopy(), "APPENX"));
  Load();
  EXPECT_EQ(vocabulary_.LookupWord(KeywordTable::kKeyWordS, 0x06), "APPENX");
  fs::remove(folder_ / "FOXWORDS.MEM");
  // A load that finds no file switches back to the built-in block; it does not keep the words of
  // the earlier file.
  Load();
  EXPECT_EQ(vocabulary_.LookupWord(KeywordTable::kKeyWordS, 0x06), "APPEND");
}

// LoadBlock differs from loading a file here: on failure it returns false and leaves the current
// block in use instead of going back to the built-in one.
TEST(KeywordBlockInMemory, DamagedBlockKeepsThePreviousOne) {
  Vocabulary vocabulary;
  std::vector<std::string> messages;
  ASSERT_TRUE(vocabulary.LoadBlock(WithAppendSpelt(EmbeddedCopy(), "APPENX"), messages));
  EXPECT_FALSE(vocabulary.LoadBlock(Truncated(EmbeddedCopy(), 3000), messages));
  // Both calls were given the same vector, so a count of one also shows that the successful load
  // added no message.
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(vocabulary.LookupWord(KeywordTable::kKeyWordS, 0x06), "APPENX");
}

TEST(KeywordBlockInMemory, CommandWordsFollowEveryBlockChange) {
  Vocabulary vocabulary;
  std::vector<std::string> messages;
  // Asking before the first change matters: it gives the vocabulary a chance to remember a word
  // that the next block makes out of date.
  EXPECT_EQ(vocabulary.CommandWord(0x06), "APPEND");
  ASSERT_TRUE(vocabulary.LoadBlock(WithAppendSpelt(EmbeddedCopy(), "APPENX"), messages));
  EXPECT_EQ(vocabulary.CommandWord(0x06), "APPENX");
  // Two changes between words: the second block may sit where the first was.
  ASSERT_TRUE(vocabulary.LoadBlock(WithAppendSpelt(EmbeddedCopy(), "APPENY"), messages));
  // No word is asked for between these two loads. If this block lands at the address the APPENX
  // block had, a word remembered by address alone would still come out as APPENX.
  ASSERT_TRUE(vocabulary.LoadBlock(WithAppendSpelt(EmbeddedCopy(), "APPENZ"), messages));
  EXPECT_EQ(vocabulary.CommandWord(0x06), "APPENZ");
  vocabulary.UseEmbeddedBlock();
  EXPECT_EQ(vocabulary.CommandWord(0x06), "APPEND");
}

TEST(KeywordBlockInMemory, ClauseAndFunctionWordsFollowEveryBlockChange) {
  Vocabulary vocabulary;
  std::vector<std::string> messages;
  // The word is looked up anew on each call and the result copied into a string, so no view into a
  // replaced block is kept.
  auto clause = [&vocabulary] {
    return std::string(vocabulary.ClauseWord(vocabulary.LookupWord(KeywordTable::kKeyWordS, 0x06)));
  };
  EXPECT_EQ(clause(), "APPEND");
  ASSERT_TRUE(vocabulary.LoadBlock(WithAppendSpelt(EmbeddedCopy(), "APPENX"), messages));
  EXPECT_EQ(clause(), "APPENX");
  ASSERT_TRUE(vocabulary.LoadBlock(WithAppendSpelt(EmbeddedCopy(), "APPENY"), messages));
  ASSERT_TRUE(vocabulary.LoadBlock(WithAppendSpelt(EmbeddedCopy(), "APPENZ"), messages));
  EXPECT_EQ(clause(), "APPENZ");
  vocabulary.UseEmbeddedBlock();
  EXPECT_EQ(clause(), "APPEND");
}

TEST(KeywordBlockInMemory, ClauseTableWordsFollowEveryBlockChange) {
  Vocabulary vocabulary;
  std::vector<std::string> messages;
  // The four numbers are command, first, last and token; together with the table they form the
  // context that selects ALIAS.
  auto alias = [&vocabulary] {
    return std::string(
        vocabulary.ClauseTableWordStyled(KeywordTable::kKeyW1_FP2, true, true, 0x06, 0x00, 0x02, 0x02).word);
  };
  EXPECT_EQ(alias(), "ALIAS");
  ASSERT_TRUE(vocabulary.LoadBlock(WithWordSpelt(EmbeddedCopy(), "ALIAS", "ALIAX"), messages));
  EXPECT_EQ(alias(), "ALIAX");
  ASSERT_TRUE(vocabulary.LoadBlock(WithWordSpelt(EmbeddedCopy(), "ALIAS", "ALIAY"), messages));
  ASSERT_TRUE(vocabulary.LoadBlock(WithWordSpelt(EmbeddedCopy(), "ALIAS", "ALIAZ"), messages));
  EXPECT_EQ(alias(), "ALIAZ");
  // The copy is made while ALIAZ is loaded and must keep that block when the original changes to
  // another.
  Vocabulary copy = vocabulary;
  vocabulary.UseEmbeddedBlock();
  EXPECT_EQ(alias(), "ALIAS");
  EXPECT_EQ(copy.ClauseTableWordStyled(KeywordTable::kKeyW1_FP2, true, true, 0x06, 0x00, 0x02, 0x02).word,
            "ALIAZ");
}

// The styled word remembered with a context follows the context, the trim
// and case options and the block: each row changes one of them.
TEST(KeywordBlockInMemory, StyledClauseTableWordsFollowOptionsContextsAndBlocks) {
  // Trim and case are set anew in each row, but a loaded block stays in use for the rows after it
  // until another row names one.
  struct Case {
    const char* Label;
    std::int16_t Trim;
    std::int16_t Case;
    std::array<std::uint8_t, 4> Context;  // command, first, last, token
    const char* Block;                    // the spelling of ALIAS loaded before, or nullptr
    const char* Word;
    const char* Styled;
  };
  constexpr std::array<std::uint8_t, 4> kAlias = {0x06, 0x00, 0x02, 0x02};
  constexpr std::array<std::uint8_t, 4> kStructure = {0x73, 0xD3, 0x22, 0xD9};
  const Case cases[] = {
      {"full, upper", 0, 0, kAlias, nullptr, "ALIAS", "ALIAS"},
      {"trimmed", 1, 0, kAlias, nullptr, "ALIAS", "ALIA"},
      {"trimmed, lower", 1, 1, kAlias, nullptr, "ALIAS", "alia"},
      {"full, capital", 0, 2, kAlias, nullptr, "ALIAS", "Alias"},
      {"another context", 0, 2, kStructure, nullptr, "STRUCTURE", "Structure"},
      {"the first again", 0, 2, kAlias, nullptr, "ALIAS", "Alias"},
      {"another block", 0, 2, kAlias, "ALIAX", "ALIAX", "Aliax"},
      {"the embedded block", 0, 2, kAlias, "ALIAS", "ALIAS", "Alias"},
  };
  // The vocabulary is given this object and the loop changes it afterwards; the new values must
  // show without another call to the vocabulary.
  OutputStyle style;
  Vocabulary vocabulary(style, kVersionFoxPro25);
  std::vector<std::string> messages;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Label);
    if (c.Block)
      ASSERT_TRUE(vocabulary.LoadBlock(WithWordSpelt(EmbeddedCopy(), "ALIAS", c.Block), messages));
    style.ClauseTrim = c.Trim;
    style.ClauseCase = c.Case;
    // The second round repeats the question with nothing changed, so a remembered answer has to
    // equal the one just made.
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(round == 0 ? "first" : "asked again");
      const auto [word, styled] =
          vocabulary.ClauseTableWordStyled(KeywordTable::kKeyW1_FP2, true, true, c.Context[0],
                                           c.Context[1], c.Context[2], c.Context[3]);
      EXPECT_EQ(word, c.Word);
      EXPECT_EQ(styled, c.Styled);
      // Reads the byte just behind the view: callers may rely on a styled word being
      // zero-terminated.
      EXPECT_EQ(styled.data()[styled.size()], '\0');
    }
  }
}

// Words looked up before a copy are the copy's own words afterwards, also
// when the original is gone.
TEST(KeywordBlockInMemory, ACopyLooksUpInItsOwnBlock) {
  std::vector<std::string> messages;
  // Held by pointer so that the original can be destroyed while the copy lives on.
  auto original = std::make_unique<Vocabulary>();
  ASSERT_TRUE(original->LoadBlock(WithAppendSpelt(EmbeddedCopy(), "APPENX"), messages));
  // These lookups come before the copy so that anything the original remembers from them is copied
  // too. Views into the original's block would dangle after the reset below.
  EXPECT_EQ(original->LookupWord(KeywordTable::kKeyWordS, 0x06), "APPENX");
  EXPECT_EQ(original->LookupWord2(KeywordTable::kKeyW2_FP2, 0x73, 0xE0), "|FILL|SIZE");
  Vocabulary copy = *original;
  original.reset();
  EXPECT_EQ(copy.LookupWord(KeywordTable::kKeyWordS, 0x06), "APPENX");
  EXPECT_EQ(copy.LookupWord2(KeywordTable::kKeyW2_FP2, 0x73, 0xE0), "|FILL|SIZE");
  EXPECT_EQ(copy.ClauseWord(copy.LookupWord(KeywordTable::kKeyWordS, 0x06)), "APPENX");
}

TEST(KeywordBlockInMemory, EveryTruncationIsRejectedWithoutReadingPastTheEnd) {
  const Block good = EmbeddedCopy();
  const std::size_t end = EndMark(good);
  Vocabulary vocabulary;
  // Samples lengths 0, 97, 194 and so on up to the mark's offset. Each of them leaves out the
  // closing '*', so none may load.
  for (std::size_t size = 0; size <= end; size += 97) {
    std::vector<std::string> messages;
    // An exactly sized copy, so that a read past it is a sanitizer error.
    auto bytes = std::make_unique<std::uint8_t[]>(size);
    std::copy_n(good.begin(), size, bytes.get());
    EXPECT_FALSE(vocabulary.LoadBlock(std::span<const std::uint8_t>(bytes.get(), size), messages))
        << size;
  }
  std::vector<std::string> messages;
  // One byte more than the longest length tried above can be, and the block is complete. This
  // shows that the rejections came from the cut and not from the copy.
  EXPECT_TRUE(vocabulary.LoadBlock(Truncated(good, end + 1), messages));
}

}  // namespace
}  // namespace kavex
