/*
 * Checks how a table reads memos through the block numbers in its records and how it appends new
 * blocks. The FptMemo fixture builds a table and an FPT file that agree, opens both from memory
 * and keeps the memo bytes as built in memo_, so write tests can compare them with what the
 * in-memory file holds afterwards. Append tests make a chosen write fail and expect both files
 * back at their old bytes. The last test damages table and memo bytes in a repeatable way and
 * walks the views without checking their results.
 */
#include <gtest/gtest.h>

#include "support/corpus.h"
#include "table_fixtures.h"

namespace kavex::test {
namespace {

std::string AsString(Bytes b) {
  return std::string(AsText(b));
}

// A Visual FoxPro table with one memo field and the FPT beside it.
class FptMemo : public testing::Test {
 protected:
  // The block number goes into the record as four little-endian bytes for type 0x30 and as ten
  // characters of right-aligned text otherwise. An empty memo adds no block: its record gets 0, or
  // blanks in the text form. A further call replaces memo_ and table_, so a loop can open a fresh
  // pair in each round.
  void Open(std::uint8_t type, const std::vector<ByteVector>& memos, std::uint16_t blockSize = 64) {
    FptBuilder fpt(blockSize);
    bool vfp = type == 0x30;
    TableBuilder builder(
        type, {{"NAME", 'C', 2}, {"NOTES", 'M', static_cast<std::uint8_t>(vfp ? 4 : 10)}});
    for (const ByteVector& m : memos) {
      std::uint32_t block = m.empty() ? 0 : fpt.Add(m);
      char text[16];
      std::snprintf(text, sizeof text, "%10u", block);
      builder.Record({Text("r"), vfp ? Le32Bytes(block) : Text(m.empty() ? "" : text)});
    }
    memo_ = fpt.Build();
    table_ = OpenInMemory(memory_, builder.Build(), &memo_);
    ASSERT_NE(table_.Table, nullptr);
    ASSERT_TRUE(table_.Table->HasMemoFile());
  }
  Table& T() { return *table_.Table; }
  NamedMemory memory_;
  ByteVector memo_;
  OpenedTable table_;
};

TEST_F(FptMemo, ReadsTheText) {
  Open(0x30, {Text("PROCEDURE Init\r\nRETURN\r\n")});
  EXPECT_EQ(T().MemoBlockSize(), 64);
  std::optional<MemoData> memo = T().ReadMemo(1);
  ASSERT_TRUE(memo.has_value());
  EXPECT_EQ(AsString(memo->View()), "PROCEDURE Init\r\nRETURN\r\n");
  EXPECT_EQ(memo->FullLength, 24);
  // The 512-byte file header takes up blocks 0 to 7 of 64 bytes, so the first memo is block 8 at
  // byte 512. Its text starts after the 8-byte block header, at 520.
  EXPECT_EQ(memo->Position, 512u + 8u);
  EXPECT_FALSE(memo->Compiled);
  // The named memory block is seven bytes longer than the text, here 31.
  EXPECT_EQ(memory_.SizeOf(memo->Block.Data()), 24 + 7);
}

// One or two zero bytes in a row become as many blanks. A run of three cuts the text before the
// run, and the bytes after it are not shown.
TEST_F(FptMemo, ZeroBytesBecomeBlanksAndThreeEndTheText) {
  struct Case {
    const char* what;
    ByteVector data;
    std::string text;
  };
  const Case cases[] = {
      {"single zeros", {'a', 0, 'b', 0, 0, 'c'}, "a b  c"},
      {"three zeros", {'a', 0, 0, 0, 'b'}, "a"},
      {"zeros at the end", {'a', 'b', 0, 0}, "ab  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open(0x30, {c.data});
    std::optional<MemoData> memo = T().ReadMemo(1);
    ASSERT_TRUE(memo.has_value());
    EXPECT_EQ(AsString(memo->View()), c.text);
  }
}

TEST_F(FptMemo, CompiledMemoIsReturnedByteForByte) {
  // The three zeros in a row would end a text memo after its sixth byte. The leading FE F2 marks
  // the memo as compiled, so all twelve bytes must come back, zeros included.
  ByteVector code = {0xFE, 0xF2, 0xFF, 0x20, 0x02, 0x01, 0x00, 0x00, 0x00, 0x41, 0x00, 0x00};
  Open(0x30, {code});
  std::optional<MemoData> memo = T().ReadMemo(1);
  ASSERT_TRUE(memo.has_value());
  EXPECT_TRUE(memo->Compiled);
  EXPECT_EQ(ByteVector(memo->View().begin(), memo->View().end()), code);
}

TEST_F(FptMemo, CompiledMarkCountsOnlyInVisualFoxProTables) {
  Open(0xF5, {{0xFE, 0xF2, 0x00, 'x'}});
  std::optional<MemoData> memo = T().ReadMemo(1);
  ASSERT_TRUE(memo.has_value());
  EXPECT_FALSE(memo->Compiled);
  EXPECT_EQ(AsString(memo->View()), "\xFE\xF2 x");
}

TEST_F(FptMemo, ReadsAtMost2048Bytes) {
  ByteVector big(5000, 'x');
  Open(0xF5, {big});
  std::optional<MemoData> memo = T().ReadMemo(1);
  ASSERT_TRUE(memo.has_value());
  // ReadMemo stops at 2048 bytes but still reports the full 5000; ReadWholeMemo returns all of
  // them.
  EXPECT_EQ(memo->Size, 2048u);
  EXPECT_EQ(memo->FullLength, 5000);
  std::optional<ByteVector> whole = T().ReadWholeMemo(1);
  ASSERT_TRUE(whole.has_value());
  EXPECT_EQ(*whole, big);
}

TEST_F(FptMemo, LengthsPastTheLimitBecomeTheLimit) {
  struct Case {
    std::uint8_t type;
    std::uint32_t stated;
    std::int64_t full;
  };
  // Type 0xF5 stops at 32768 bytes, type 0x30 at 1048576. As signed 32-bit numbers 0xFFFFFFF0 and
  // 0x80000000 would be negative, and 70000 would shrink to 4464 if only its low 16 bits were
  // kept; all three must end at the limit.
  const Case cases[] = {
      {0xF5, 40000, 32768},     {0xF5, 32768, 32768},        {0x30, 40000, 40000},
      {0x30, 2000000, 1048576}, {0x30, 0xFFFFFFF0, 1048576}, {0xF5, 0x80000000, 32768},
      {0xF5, 70000, 32768},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "type " << int(c.type) << " length " << c.stated);
    FptBuilder fpt(64);
    std::uint32_t block = fpt.AddWithLength(Text("short"), c.stated);
    char text[16];
    std::snprintf(text, sizeof text, "%10u", block);
    bool vfp = c.type == 0x30;
    ByteVector bytes =
        TableBuilder(c.type, {{"NOTES", 'M', static_cast<std::uint8_t>(vfp ? 4 : 10)}})
            .Record({vfp ? Le32Bytes(block) : Text(text)})
            .Build();
    ByteVector memo = fpt.Build();
    NamedMemory memory;
    OpenedTable t = OpenInMemory(memory, bytes, &memo);
    ASSERT_NE(t.Table, nullptr);
    std::optional<MemoData> data = t.Table->ReadMemo(0);
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(data->FullLength, c.full);
    EXPECT_EQ(AsString(data->View()).substr(0, 5), "short");  // the file ends after the block
  }
}

// Field 1 holds block 0, field 0 is a character field, and field 7 doesn't exist in a table of two
// fields. All three give no value rather than an empty memo.
TEST_F(FptMemo, EmptyMemoAndNonMemoFieldsGiveNothing) {
  Open(0x30, {ByteVector{}});
  EXPECT_FALSE(T().ReadMemo(1).has_value());
  EXPECT_FALSE(T().ReadMemo(0).has_value());
  EXPECT_FALSE(T().ReadMemo(7).has_value());
}

TEST_F(FptMemo, TruncatedMemoFileGivesNothing) {
  Open(0x30, {Text("gone")});
  // The same table over a memo file cut before the block.
  ByteVector cut(memo_.begin(), memo_.begin() + 516);
  // The 516 bytes end halfway through the block header at 512 to 519, before the length. The field
  // line still shows block 8, since that number comes from the record.
  OpenedTable t = OpenInMemory(memory_, table_.TableFile->Content(), &cut);
  ASSERT_NE(t.Table, nullptr);
  EXPECT_FALSE(t.Table->ReadMemo(1).has_value());
  EXPECT_EQ(t.Table->FieldLine(1),
            "      NOTES  \x1A"
            "8");
}

TEST(Memo, MissingMemoFileShowsBlockNumbers) {
  NamedMemory memory;
  OpenedTable t =
      OpenInMemory(memory, TableBuilder(0x30, {{"NOTES", 'M', 4}}).Record({Le32Bytes(8)}).Build());
  ASSERT_NE(t.Table, nullptr);
  EXPECT_FALSE(t.Table->HasMemoFile());
  EXPECT_EQ(*t.Table->FieldText(0), "8");
  EXPECT_FALSE(t.Table->ReadMemo(0).has_value());
}

TEST(Memo, MemoFileIsAskedForByItsDerivedName) {
  NamedMemory memory;
  std::string asked;
  TableSource source;
  source.Table = {std::make_shared<MemoryInput>(
                      TableBuilder(0x30, {{"METHODS", 'M', 4}}).Record({Le32Bytes(0)}).Build()),
                  nullptr};
  source.Name = "controls.vcx";
  // The lookup notes the name it is asked for and returns an empty FileSide; the table must open
  // even so. The derived name keeps the lower case and changes only the final x to t.
  source.FindMemo = [&asked](const std::string& name) {
    asked = name;
    return FileSide{};
  };
  ASSERT_NE(OpenTable(source, memory, {}), nullptr);
  EXPECT_EQ(asked, "controls.vct");
}

TEST(Memo, TableWithoutMemoFieldsLooksForNoMemoFile) {
  NamedMemory memory;
  bool asked = false;
  TableSource source;
  source.Table = {std::make_shared<MemoryInput>(TableBuilder(0x30, {{"A", 'C', 1}}).Build()),
                  nullptr};
  source.FindMemo = [&asked](const std::string&) {
    asked = true;
    return FileSide{};
  };
  ASSERT_NE(OpenTable(source, memory, {}), nullptr);
  EXPECT_FALSE(asked);
}

struct DbtCase {
  const char* what;
  std::uint8_t type;
  std::string text;
  std::string shown;
  std::int64_t full;
};

TEST(Memo, DbaseMemoFiles) {
  // For dBASE III, FullLength is 4096 whatever the size of the text, which is ended by its 0x1A
  // bytes. The dBASE IV block states 12 for "four", its 8 header bytes included, which leaves 4.
  // The text with a zero byte is built with its length of 3, or the string would end at the zero.
  const DbtCase cases[] = {
      {"dBASE III ends at 0x1A", 0x83, "old text", "old text", 4096},
      {"dBASE III zero bytes", 0x83, std::string("a\0b", 3), "a b", 4096},
      {"dBASE IV counts its header", 0x8B, "four", "four", 4},
  };
  for (const DbtCase& c : cases) {
    SCOPED_TRACE(c.what);
    NamedMemory memory;
    ByteVector memo = DbtFile({Text("first"), Text(c.text)}, c.type == 0x8B);
    ByteVector bytes =
        TableBuilder(c.type, {{"NOTES", 'M', 10}}).Record({Text("         2")}).Build();
    OpenedTable t = OpenInMemory(memory, bytes, &memo, {}, false, "OLD.DBF");
    ASSERT_NE(t.Table, nullptr);
    EXPECT_EQ(t.Table->MemoBlockSize(), 512);
    std::optional<MemoData> data = t.Table->ReadMemo(0);
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(AsString(data->View()), c.shown);
    EXPECT_EQ(data->FullLength, c.full);
    std::optional<ByteVector> whole = t.Table->ReadWholeMemo(0);
    ASSERT_TRUE(whole.has_value());
    EXPECT_EQ(*whole, Text(c.text));
  }
}

TEST(Memo, VcxMemosComeFromTheVctFileOnDisk) {
  ScratchDir dir;
  FptBuilder fpt(1);
  std::uint32_t block = fpt.Add(Text("PROCEDURE Click\r\n"));
  ByteVector memo = fpt.Build();
  ByteVector table = TableBuilder(0x30, {{"METHODS", 'M', 4}}).Record({Le32Bytes(block)}).Build();
  WriteWholeFile(dir / "buttons.vcx", std::vector<unsigned char>(table.begin(), table.end()));
  // The extension is in capitals beside a lower-case table name, so on a file system that tells
  // case apart the search has to find the memo file regardless.
  WriteWholeFile(dir / "buttons.VCT", std::vector<unsigned char>(memo.begin(), memo.end()));
  NamedMemory memory;
  std::unique_ptr<Table> t = OpenTableFile(dir / "buttons.vcx", memory, {});
  ASSERT_NE(t, nullptr);
  ASSERT_TRUE(t->HasMemoFile());
  std::optional<MemoData> data = t->ReadMemo(0);
  ASSERT_TRUE(data.has_value());
  EXPECT_EQ(AsString(data->View()), "PROCEDURE Click\r\n");
}

// Appending a memo block: the next-free pointer must match the file's
// length; the block goes at the end, the pointer and the record follow.
class AppendMemo : public FptMemo {};

TEST_F(AppendMemo, AddsABlockAndPointsTheRecordAtIt) {
  Open(0x30, {Text("old")});
  // The first four bytes hold the next free block, big-endian. The 512-byte header and one 64-byte
  // block make 576 bytes, so it is 9. The new 128 bytes go there, and the pointer moves on to 11.
  std::uint32_t oldFree = Be32(memo_, 0);
  std::size_t oldLength = memo_.size();
  ByteVector text = Text(std::string(100, 's'));
  ASSERT_EQ(T().AppendMemo(1, text), WriteStatus::kDone) << T().Message();
  const ByteVector& after = table_.MemoFile->Content();
  // 108 bytes take two 64-byte blocks.
  EXPECT_EQ(after.size(), oldLength + 128);
  EXPECT_EQ(Be32(after, 0), oldFree + 2);
  EXPECT_EQ(Be32(after, oldLength), 1u);
  EXPECT_EQ(Be32(after, oldLength + 4), 100u);
  EXPECT_EQ(T().MemoBlock(1), static_cast<std::int64_t>(oldFree));
  // The deletion byte and the two bytes of NAME come before NOTES in the record.
  std::size_t field = T().HeaderLength() + 3u;
  EXPECT_EQ(Le32(table_.TableFile->Content(), field), oldFree);
  std::optional<MemoData> data = T().ReadMemo(1);
  ASSERT_TRUE(data.has_value());
  EXPECT_EQ(AsString(data->View()), std::string(100, 's'));
  // A second block follows the first.
  ASSERT_EQ(T().AppendMemo(1, Text("x")), WriteStatus::kDone);
  EXPECT_EQ(T().MemoBlock(1), static_cast<std::int64_t>(oldFree + 2));
}

TEST_F(AppendMemo, ExactMultipleOfTheBlockSize) {
  Open(0x30, {Text("old")});
  std::size_t oldLength = memo_.size();
  // The 8-byte header and 56 bytes of data fill one block exactly; padding must not add a second
  // one.
  ASSERT_EQ(T().AppendMemo(1, ByteVector(56, 'z')), WriteStatus::kDone);
  EXPECT_EQ(table_.MemoFile->Content().size(), oldLength + 64);
}

TEST_F(AppendMemo, BlockSizeOfOneByte) {
  Open(0x30, {Text("old")}, 1);
  std::size_t oldLength = memo_.size();
  ASSERT_EQ(T().AppendMemo(1, Text("abc")), WriteStatus::kDone);
  EXPECT_EQ(table_.MemoFile->Content().size(), oldLength + 11);
  // With one-byte blocks nothing is padded: 8 + 3 makes 11 bytes, and the pointer equals the file
  // length.
  EXPECT_EQ(Be32(table_.MemoFile->Content(), 0), oldLength + 11);
}

TEST_F(AppendMemo, FoxPro2RecordGetsTheNumberAsText) {
  Open(0xF5, {Text("old")});
  std::uint32_t oldFree = Be32(memo_, 0);
  ASSERT_EQ(T().AppendMemo(1, Text("new")), WriteStatus::kDone);
  char expected[16];
  std::snprintf(expected, sizeof expected, "%10u", oldFree);
  EXPECT_EQ(*T().FieldText(1), expected);
  EXPECT_EQ(AsString(T().ReadMemo(1)->View()), "new");
}

TEST_F(AppendMemo, MismatchedPointerLeavesBothFilesAlone) {
  struct Case {
    const char* what;
    int cut;  // bytes taken from the memo file's end (negative: added)
  };
  const Case cases[] = {{"truncated memo file", 10}, {"memo file with trailing bytes", -3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open(0x30, {Text("old text")});
    ByteVector memo = memo_;
    // A negative cut wraps in unsigned arithmetic and so adds: taking away -3 gives three more
    // bytes, filled with zeros.
    memo.resize(memo.size() - c.cut, 0);
    OpenedTable t = OpenInMemory(memory_, table_.TableFile->Content(), &memo);
    ASSERT_NE(t.Table, nullptr);
    ByteVector tableBefore = t.TableFile->Content();
    EXPECT_EQ(t.Table->AppendMemo(1, Text("new")), WriteStatus::kMemoMismatch);
    char message[64];
    // LOC is the real length of the memo file, LEN the length its pointer implies: 566 against 576
    // in the first case, 579 against 576 in the second.
    std::snprintf(message, sizeof message, "LOC=%zu x LEN=%zu", memo.size(), memo_.size());
    EXPECT_EQ(t.Table->Message(), message);
    EXPECT_EQ(t.MemoFile->Content(), memo);
    EXPECT_EQ(t.TableFile->Content(), tableBefore);
    // Equal contents could also come from an undo; a count of zero shows that the check comes
    // before the first write.
    EXPECT_EQ(t.MemoFile->Writes() + t.TableFile->Writes(), 0);
  }
}

TEST_F(AppendMemo, FailingMemoWriterLeavesBothFilesAlone) {
  // Writes: block header, text, padding, pointer.
  for (int failing = 0; failing < 4; ++failing) {
    SCOPED_TRACE(failing);
    Open(0x30, {Text("old")});
    ByteVector tableBefore = table_.TableFile->Content();
    // Two bytes of the failing write are stored, so partial data has to be undone too. Later
    // writes succeed, which lets the undo go through. Header and text take 16 bytes and leave 48
    // to pad, so the padding write does take place and can be made to fail.
    table_.MemoFile->FailWrite(failing, 2);
    EXPECT_EQ(T().AppendMemo(1, Text("new text")), WriteStatus::kFailed);
    EXPECT_EQ(table_.MemoFile->Content(), memo_);
    EXPECT_EQ(table_.TableFile->Content(), tableBefore);
    EXPECT_NE(T().Message().find("No space left on device"), std::string::npos);
    EXPECT_EQ(AsString(T().ReadMemo(1)->View()), "old");
  }
}

TEST_F(AppendMemo, FailingTableWriterTakesTheBlockBack) {
  Open(0x30, {Text("old")});
  ByteVector tableBefore = table_.TableFile->Content();
  // The memo block is in place before the record is written, so this failure has to undo both: the
  // three of four bytes stored in the record, and the block with its pointer.
  table_.TableFile->FailWrite(0, 3);
  EXPECT_EQ(T().AppendMemo(1, Text("new text")), WriteStatus::kFailed);
  EXPECT_EQ(table_.MemoFile->Content(), memo_);
  EXPECT_EQ(table_.TableFile->Content(), tableBefore);
  EXPECT_EQ(AsString(T().ReadMemo(1)->View()), "old");
}

TEST(AppendMemoRefused, WhereNoBlockCanBeAdded) {
  NamedMemory memory;
  FptBuilder fpt(64);
  ByteVector fptBytes = fpt.Build();
  ByteVector vfp = TableBuilder(0x30, {{"NAME", 'C', 2}, {"NOTES", 'M', 4}})
                       .Record({Text("a"), Le32Bytes(0)})
                       .Build();
  struct Case {
    const char* what;
    ByteVector table;
    const ByteVector* memo;
    bool component;
    int field;
    WriteStatus status;
  };
  ByteVector dbt = DbtFile({}, false);
  ByteVector dbase3 = TableBuilder(0x83, {{"NOTES", 'M', 10}}).Record({Text("")}).Build();
  const Case cases[] = {
      {"not a memo field", vfp, &fptBytes, false, 0, WriteStatus::kRefused},
      {"no memo file", vfp, nullptr, false, 1, WriteStatus::kRefused},
      {"component of a container", vfp, &fptBytes, true, 1, WriteStatus::kRefused},
      {"dBASE III memo file", dbase3, &dbt, false, 0, WriteStatus::kRefused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenedTable t = OpenInMemory(memory, c.table, c.memo, {}, c.component);
    ASSERT_NE(t.Table, nullptr);
    EXPECT_EQ(t.Table->AppendMemo(c.field, Text("x")), c.status);
    EXPECT_FALSE(t.Table->Message().empty());
    EXPECT_EQ(t.TableFile->Writes(), 0);
    if (t.MemoFile) {
      EXPECT_EQ(t.MemoFile->Writes(), 0);
    }
  }
}

TEST(AppendMemoRefused, ReadOnlyMemoFile) {
  NamedMemory memory;
  ByteVector fpt = FptBuilder(64).Build();
  auto table = std::make_shared<MemoryFile>(
      TableBuilder(0x30, {{"NOTES", 'M', 4}}).Record({Le32Bytes(0)}).Build());
  auto memo = std::make_shared<MemoryFile>(fpt, false);
  TableSource source;
  // One object serves as both input and output. The table can be written and the memo file can't,
  // so the read-only status has to come from the memo side.
  source.Table = {table, table};
  source.Name = "F.SCX";
  source.FindMemo = [memo](const std::string&) { return FileSide{memo, memo}; };
  std::unique_ptr<Table> t = OpenTable(source, memory, {});
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->AppendMemo(0, Text("x")), WriteStatus::kReadOnly);
  EXPECT_EQ(memo->Content(), fpt);
}

}  // namespace
}  // namespace kavex::test

namespace kavex::test {
namespace {

// Damaged tables and memo files must give partial results, never reads
// outside their bytes (run under the sanitizers).
TEST(DamagedTables, EveryViewStaysInsideTheBytes) {
  FptBuilder fpt(64);
  std::uint32_t a = fpt.Add(Text("memo text"));
  std::uint32_t b = fpt.Add({0xFE, 0xF2, 0, 0, 1});
  ByteVector memo = fpt.Build();
  ByteVector table = TableBuilder(0x30, {{"NAME", 'C', 4, 0, kNullableFlag},
                                         {"NOTES", 'M', 4},
                                         {"WHEN", 'T', 8},
                                         {"PRICE", 'Y', 8},
                                         {"_NullFlags", '0', 1}})
                         .Record({Text("one"), Le32Bytes(a), DateTimeBytes(2451545, 1000)})
                         .Record({Text("two"), Le32Bytes(b)})
                         .Build();
  // A fixed seed gives the same damage on each run, so the round number in a failure is enough to
  // find the case again.
  std::uint32_t seed = 12345;
  // A linear congruential generator modulo 2^32. Its low bits repeat after a few steps, so the
  // callers shift them away.
  auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
  for (int round = 0; round < 400; ++round) {
    SCOPED_TRACE(round);
    ByteVector t = table;
    ByteVector m = memo;
    for (int k = 0; k < 3; ++k) {
      ByteVector& target = (next() >> 8) % 3 == 0 ? m : t;
      target[(next() >> 8) % target.size()] = static_cast<std::uint8_t>(next() >> 16);
    }
    if (round % 7 == 0) t.resize((next() >> 8) % t.size());
    NamedMemory memory;
    OpenedTable opened = OpenInMemory(memory, t, &m);
    // A table too damaged to open is an accepted result.
    if (!opened.Table) continue;
    Table& view = *opened.Table;
    view.HeaderLine();
    // A damaged header can state billions of records, so at most four are walked, two more than
    // were built.
    for (std::uint32_t r = 0; r < std::min<std::uint32_t>(view.RecordCount(), 4); ++r) {
      view.RecordLine(r);
      for (int f = 0; f < view.FieldCount(); ++f) {
        view.FieldLine(f);
        view.ReadMemo(f);
        view.ReadWholeMemo(f);
      }
    }
  }
}

}  // namespace
}  // namespace kavex::test
