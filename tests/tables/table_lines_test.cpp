/*
 * Checks the text lines a table gives for its records and fields, and how positions map to record
 * numbers in natural, descending and index order. The fixture opens a three-record table from
 * memory; its tests move that table with GoRecord, RecordLine or a line provider and then look at
 * the current record. The position lives in the table, so a field line depends on the last move
 * made. Free-standing tests build their own tables for FoxPro 2 memo numbers, currency and
 * TIMESTAMP values.
 */
#include <gtest/gtest.h>

#include "table_fixtures.h"

namespace kavex::test {
namespace {

constexpr char kMark = static_cast<char>(0xFF);

// Columns: NAME C5 (width 6), QTY N3 (width 4), NOTES M4 (width 8 + 1).
class RecordView : public testing::Test {
 protected:
  // The second record is deleted and names memo block 9 although no memo file is given, so the
  // deletion mark and the block number both show up in lines. A failed ASSERT here keeps the test
  // body from running, so T() never meets a null table.
  void SetUp() override {
    ByteVector bytes = TableBuilder(0x30, {{"NAME", 'C', 5}, {"QTY", 'N', 3}, {"NOTES", 'M', 4}})
                           .Record({Text("ab"), Text("  7"), Le32Bytes(0)})
                           .Record({Text("cdefg"), Text(" 12"), Le32Bytes(9)}, true)
                           .Record({Text("h"), Text("  1"), Le32Bytes(0)})
                           .Build();
    table_ = OpenInMemory(memory_, bytes);
    ASSERT_NE(table_.Table, nullptr);
  }
  Table& T() { return *table_.Table; }
  NamedMemory memory_;
  OpenedTable table_;
};

TEST_F(RecordView, RecordLinesHaveMarkedColumns) {
  struct Case {
    std::uint32_t position;
    std::string line;
  };
  // A line starts with 0x04 and a blank for a deleted record, or with two blanks. Values are
  // blank-filled to their columns, and kMark ends each column but the last. Memo block 0 reads
  // <memo>, any other block here <MEMO>.
  const Case cases[] = {
      {0, std::string("  ab   ") + kMark + "  7" + kMark + "<memo>  "},
      {1, std::string("\x04 cdefg") + kMark + " 12" + kMark + "<MEMO>  "},
      {2, std::string("  h    ") + kMark + "  1" + kMark + "<memo>  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.position);
    EXPECT_EQ(T().RecordLine(c.position), c.line);
    EXPECT_EQ(T().RecordNumber(), c.position + 1);
  }
}

TEST_F(RecordView, HeaderLineNamesTheColumns) {
  EXPECT_EQ(T().HeaderLine(), "  NAME  QTY NOTES    ");
}

TEST_F(RecordView, FieldLinesOfTheCurrentRecord) {
  ASSERT_EQ(T().GoRecord(1), 1);
  EXPECT_EQ(T().FieldLine(0), "       NAME  cdefg ");
  EXPECT_EQ(T().FieldLine(1), "        QTY   12 ");
  // The literal is split because a hex escape takes in all hex digits that follow; unsplit, the 9
  // would become part of the escape.
  EXPECT_EQ(T().FieldLine(2),
            "      NOTES  \x1A"
            "9");
  ASSERT_EQ(T().GoRecord(0), 1);
  EXPECT_EQ(T().FieldLine(2), "      NOTES  0 ");
  EXPECT_EQ(T().FieldLine(3), kEndOfLines);
}

TEST_F(RecordView, GoRecordKeepsThePositionWhenOutOfRange) {
  ASSERT_EQ(T().GoRecord(2), 1);
  EXPECT_EQ(T().GoRecord(3), 0);
  // The largest 32-bit position must be refused too: adding one to it would wrap to record number
  // 0.
  EXPECT_EQ(T().GoRecord(0xFFFFFFFFu), 0);
  EXPECT_EQ(T().ShownPosition(), 2u);
  EXPECT_EQ(T().RecordNumber(), 3u);
  EXPECT_EQ(T().RecordLine(3), kEndOfLines);
}

TEST_F(RecordView, DescendingOrderReversesThePositions) {
  T().SetDescending(true);
  ASSERT_EQ(T().GoRecord(0), 1);
  EXPECT_EQ(T().RecordNumber(), 3u);
  ASSERT_EQ(T().GoRecord(2), 1);
  EXPECT_EQ(T().RecordNumber(), 1u);
}

TEST_F(RecordView, IndexOrderGivesTheRecordNumbers) {
  ByteVector order;
  for (std::uint32_t n : {2u, 3u, 1u}) {
    ByteVector e = Le32Bytes(n);
    order.insert(order.end(), e.begin(), e.end());
  }
  // The entries are little-endian 32-bit record numbers 2, 3, 1. Position 0 gives record 2, and in
  // descending order the last entry, record 1.
  T().SetOrder(std::make_shared<MemoryInput>(order), 3);
  ASSERT_EQ(T().GoRecord(0), 1);
  EXPECT_EQ(T().RecordNumber(), 2u);
  EXPECT_EQ(*T().FieldText(0), "cdefg");
  T().SetDescending(true);
  ASSERT_EQ(T().GoRecord(0), 1);
  EXPECT_EQ(T().RecordNumber(), 1u);
}

TEST_F(RecordView, OrderEntryPastTheTableLeavesNoRecord) {
  T().SetOrder(std::make_shared<MemoryInput>(Le32Bytes(40)), 2);
  // GoRecord succeeds because position 0 is below the stated count of 2; the entry itself, 40,
  // names no record in a table of three.
  ASSERT_EQ(T().GoRecord(0), 1);
  EXPECT_FALSE(T().RecordExists());
  EXPECT_EQ(T().FieldLine(0), "       NAME  ");
  ASSERT_EQ(T().GoRecord(1), 1);  // past the order file's end
  EXPECT_FALSE(T().RecordExists());
}

TEST_F(RecordView, LineProvidersServeTheViews) {
  RecordLines records(T());
  FieldLines fields(T());
  EXPECT_EQ(records.LineCount(), 3u);
  EXPECT_EQ(fields.LineCount(), 3u);
  EXPECT_EQ(records.Line(2), std::string("  h    ") + kMark + "  1" + kMark + "<memo>  ");
  EXPECT_EQ(fields.Line(0), "       NAME  h     ");
  EXPECT_EQ(records.Line(3), kEndOfLines);
  EXPECT_EQ(fields.Line(3), kEndOfLines);
}

TEST(RecordLine, GeneralFieldsAndFoxPro2MemoNumbers) {
  NamedMemory memory;
  ByteVector bytes = TableBuilder(0xF5, {{"PIC", 'G', 10}, {"TXT", 'M', 10}})
                         .Record({Text("          "), Text("        12")})
                         .Build();
  OpenedTable t = OpenInMemory(memory, bytes);
  ASSERT_NE(t.Table, nullptr);
  EXPECT_EQ(t.Table->RecordLine(0), std::string("  <gen>   ") + kMark + "<MEMO>  ");
  EXPECT_EQ(t.Table->FieldLine(1),
            "        TXT  \x1A"
            "12");
  EXPECT_EQ(t.Table->FieldLine(0), "        PIC             ");
}

TEST(RecordLine, LongTextIsCutAtItsColumn) {
  NamedMemory memory;
  // A currency text is 21 characters in a column of 23; a name shorter than
  // its field still gets the field's width.
  ByteVector bytes =
      TableBuilder(0x30, {{"P", 'Y', 8}, {"Q", 'C', 2}}).Record({Le64Bytes(1), Text("zz")}).Build();
  OpenedTable t = OpenInMemory(memory, bytes);
  ASSERT_NE(t.Table, nullptr);
  EXPECT_EQ(t.Table->RecordLine(0), std::string("                $0.0001 ") + kMark + "zz");
}

struct StampCase {
  const char* value;
  std::string line;
};

// The number packs a date: years since 1980 from bit 25, month from bit 21, day from bit 16, hour
// from bit 11, minute from bit 5, and half the seconds below. In 1215452454 these are 36, 3, 18,
// 10, 41 and 6, which gives 2016/03/18 10:41:12. Zero and blank values get no date.
TEST(FieldLine, TimestampOfVisualFoxProTables) {
  const StampCase cases[] = {
      {"1215452454", "  TIMESTAMP  1215452454 = 2016/03/18 10:41:12 "},
      {" 641615733", "  TIMESTAMP   641615733 = 1999/01/30 08:59:42 "},
      {"         0", "  TIMESTAMP           0 "},
      {"          ", "  TIMESTAMP             "},
  };
  for (const StampCase& c : cases) {
    SCOPED_TRACE(c.value);
    NamedMemory memory;
    OpenedTable t = OpenInMemory(
        memory, TableBuilder(0x30, {{"TIMESTAMP", 'N', 10}}).Record({Text(c.value)}).Build());
    ASSERT_NE(t.Table, nullptr);
    EXPECT_EQ(t.Table->FieldLine(0), c.line);
  }
}

TEST(FieldLine, TimestampOnlyInVisualFoxProTables) {
  NamedMemory memory;
  OpenedTable t = OpenInMemory(
      memory, TableBuilder(0xF5, {{"TIMESTAMP", 'N', 10}}).Record({Text("1215452454")}).Build());
  ASSERT_NE(t.Table, nullptr);
  EXPECT_EQ(t.Table->FieldLine(0), "  TIMESTAMP  1215452454 ");
}

}  // namespace
}  // namespace kavex::test
