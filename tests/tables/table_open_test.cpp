#include <gtest/gtest.h>

#include "table_fixtures.h"

namespace kavex::test {
namespace {

std::vector<FieldSpec> TwoFields() {
  return {{"NAME", 'C', 10}, {"AMOUNT", 'N', 8, 2}};
}

TEST(OpenTable, AcceptsEveryTableType) {
  const std::uint8_t types[] = {0x02, 0x03, 0x30, 0x43, 0x63, 0x83, 0x8B, 0xCB, 0xF5, 0xFB};
  for (std::uint8_t type : types) {
    SCOPED_TRACE(testing::Message() << "type 0x" << std::hex << int(type));
    NamedMemory memory;
    ByteVector bytes = TableBuilder(type, TwoFields())
                           .Record({Text("ALPHA"), Text("   12.50")})
                           .Record({Text("BETA"), Text("    1.00")})
                           .Build();
    OpenedTable t = OpenInMemory(memory, bytes);
    ASSERT_NE(t.Table, nullptr);
    EXPECT_EQ(t.Table->Type(), type);
    EXPECT_EQ(t.Table->FieldCount(), 2);
    EXPECT_EQ(t.Table->RecordCount(), 2u);
    EXPECT_EQ(t.Table->RecordNumber(), 1u);
    EXPECT_EQ(*t.Table->FieldText(0), "ALPHA     ");
  }
}

TEST(OpenTable, RefusesOtherTypes) {
  const std::uint8_t types[] = {0x00, 0x04, 0x31, 0x32, 0x7B, 0xE9, 0xF4};
  for (std::uint8_t type : types) {
    SCOPED_TRACE(testing::Message() << "type 0x" << std::hex << int(type));
    NamedMemory memory;
    ByteVector bytes = TableBuilder(type, TwoFields()).Record({Text("A"), Text("1")}).Build();
    EXPECT_EQ(OpenInMemory(memory, bytes).Table, nullptr);
    EXPECT_EQ(memory.LiveBlocks(), 0u);
  }
}

// Visual FoxPro: 32-byte header, descriptors, 0x0D, 263 bytes, records;
// with an even header length the terminator lies 264 bytes before the
// first record.
TEST(OpenTable, VisualFoxProTerminatorLies264BytesBeforeTheFirstRecord) {
  NamedMemory memory;
  TableBuilder builder(0x30, TwoFields());
  ByteVector bytes = builder.Record({Text("X"), Text("1")}).Build();
  std::uint16_t h = builder.HeaderLength();
  ASSERT_EQ(h % 2, 0);
  ASSERT_EQ(bytes[h - 264], 0x0D);
  OpenedTable t = OpenInMemory(memory, bytes);
  ASSERT_NE(t.Table, nullptr);
  EXPECT_EQ(t.Table->FieldCount(), 2);
  EXPECT_EQ(*t.Table->FieldText(0), "X         ");
}

TEST(OpenTable, VisualFoxProTableWithoutItsBacklinkAreaIsRefused) {
  NamedMemory memory;
  // A type 0x30 byte on a FoxPro 2 layout: the byte 264 before the first
  // record is inside the descriptors.
  ByteVector bytes = TableBuilder(0x03, TwoFields()).Record({Text("X"), Text("1")}).Build();
  bytes[0] = 0x30;
  EXPECT_EQ(OpenInMemory(memory, bytes).Table, nullptr);
}

TEST(OpenTable, ShortFieldListEndsAtTheTerminator) {
  NamedMemory memory;
  ByteVector bytes =
      TableBuilder(0x03, TwoFields()).SpareDescriptors(3).Record({Text("A"), Text("2")}).Build();
  OpenedTable t = OpenInMemory(memory, bytes);
  ASSERT_NE(t.Table, nullptr);
  EXPECT_EQ(t.Table->FieldCount(), 2);
  EXPECT_EQ(*t.Table->FieldText(1), "2       ");
}

TEST(OpenTable, EvenHeaderLengthHasItsTerminatorTwoBytesBeforeTheRecords) {
  NamedMemory memory;
  ByteVector bytes = TableBuilder(0x03, TwoFields()).EvenHeader().Record({Text("EVEN")}).Build();
  OpenedTable t = OpenInMemory(memory, bytes);
  ASSERT_NE(t.Table, nullptr);
  EXPECT_EQ(*t.Table->FieldText(0), "EVEN      ");
}

TEST(OpenTable, RefusesDamagedHeaders) {
  struct Case {
    const char* what;
    void (*damage)(ByteVector&);
  };
  const Case cases[] = {
      {"record length 0", [](ByteVector& b) { PutLe16(&b[10], 0); }},
      {"record length below the first displacement", [](ByteVector& b) { PutLe32(&b[44], 40); }},
      {"no terminator", [](ByteVector& b) { b[96] = 0x20; }},
      {"header length 0", [](ByteVector& b) { PutLe16(&b[8], 0); }},
      {"header length past the end", [](ByteVector& b) { PutLe16(&b[8], 60001); }},
      {"file of 40 bytes", [](ByteVector& b) { b.resize(40); }},
      {"empty file", [](ByteVector& b) { b.clear(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    NamedMemory memory;
    ByteVector bytes = TableBuilder(0x03, TwoFields()).Record({Text("A")}).Build();
    c.damage(bytes);
    EXPECT_EQ(OpenInMemory(memory, bytes).Table, nullptr);
  }
}

TEST(OpenTable, RecomputesDisplacementsFromTheFieldLengths) {
  NamedMemory memory;
  ByteVector bytes = TableBuilder(0x03, {{"A", 'C', 3}, {"B", 'C', 2}, {"C", 'C', 4}})
                         .Record({Text("aaa"), Text("bb"), Text("cccc")})
                         .Build();
  // dBASE III stores a memory address in place of the displacement.
  PutLe32(&bytes[32 + 32 + 12], 0x1234);
  PutLe32(&bytes[32 + 64 + 12], 0);
  OpenedTable t = OpenInMemory(memory, bytes);
  ASSERT_NE(t.Table, nullptr);
  EXPECT_EQ(t.Table->Field(0).Displacement, 1);
  EXPECT_EQ(t.Table->Field(1).Displacement, 4);
  EXPECT_EQ(t.Table->Field(2).Displacement, 6);
  EXPECT_EQ(*t.Table->FieldText(2), "cccc");
}

TEST(OpenTable, DisplayAndColumnWidths) {
  struct Case {
    FieldSpec field;
    std::uint16_t display;
    std::uint16_t column;
  };
  const Case cases[] = {
      {{"NAME", 'C', 20}, 20, 21},       {{"CODE", 'C', 3}, 3, 5},
      {{"NUL", 'C', 3, 0, 0x02}, 6, 7},  {{"NUL6", 'C', 6, 0, 0x02}, 6, 7},
      {{"NUL7", 'C', 7, 0, 0x02}, 7, 8}, {{"L", 'L', 1, 0, 0x02}, 6, 7},
      {{"WHEN", 'D', 8}, 12, 13},        {{"STAMP", 'T', 8}, 24, 25},
      {{"NOTES", 'M', 4}, 8, 9},         {{"PICTURE", 'G', 4}, 8, 9},
      {{"COUNT", 'I', 4}, 12, 13},       {{"RATE", 'B', 8}, 22, 23},
      {{"PRICE", 'Y', 8}, 22, 23},       {{"N", 'N', 5, 2}, 5, 6},
      {{"LONGNAME_10", 'N', 2}, 2, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field.Name);
    NamedMemory memory;
    OpenedTable t = OpenInMemory(memory, TableBuilder(0x30, {c.field}).Build());
    ASSERT_NE(t.Table, nullptr);
    EXPECT_EQ(t.Table->Field(0).DisplayWidth, c.display);
    EXPECT_EQ(t.Table->Field(0).ColumnWidth, c.column);
  }
}

TEST(OpenTable, TakesItsNamedBlocksAndFreesThemOnClose) {
  NamedMemory memory;
  OpenedTable t = OpenInMemory(memory, TableBuilder(0x03, TwoFields()).Record({}).Build());
  ASSERT_NE(t.Table, nullptr);
  EXPECT_EQ(memory.LiveBlocks(), 3u);  // DBF, DB_fld, DB_rcd
  CloseTable(t.Table);
  EXPECT_EQ(t.Table, nullptr);
  EXPECT_EQ(memory.LiveBlocks(), 0u);
}

TEST(OpenTable, EmptyTableHasNoCurrentRecord) {
  NamedMemory memory;
  OpenedTable t = OpenInMemory(memory, TableBuilder(0x03, TwoFields()).Build());
  ASSERT_NE(t.Table, nullptr);
  EXPECT_EQ(t.Table->RecordCount(), 0u);
  EXPECT_FALSE(t.Table->RecordExists());
  EXPECT_EQ(t.Table->GoRecord(0), 0);
}

TEST(MemoFileName, DerivesTheMemoExtension) {
  struct Case {
    const char* table;
    std::uint8_t type;
    const char* memo;
  };
  const Case cases[] = {
      {"CUSTOMER.DBF", 0xF5, "CUSTOMER.FPT"}, {"customer.dbf", 0x30, "customer.FPT"},
      {"OLD.DBF", 0x83, "OLD.DBt"},           {"OLD4.DBF", 0x8B, "OLD4.DBt"},
      {"HELP.HLP", 0xF5, "HELP.FPT"},         {"DATA.DBC", 0x30, "DATA.DCT"},
      {"FORM.SCX", 0x30, "FORM.SCt"},         {"lib.vcx", 0x30, "lib.vct"},
      {"REPORT.FRX", 0x30, "REPORT.FRt"},     {"LABEL.LBX", 0x30, "LABEL.LBt"},
      {"MENU.MNX", 0x30, "MENU.MNt"},         {"PROJ.PJX", 0x30, "PROJ.PJt"},
      {"dir.x/NOEXT", 0x30, "dir.x/NOEXT.t"}, {"A.B", 0x30, "A.Bt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.table);
    EXPECT_EQ(MemoFileName(c.table, c.type), c.memo);
  }
}

TEST(FindField, MatchesNameExactlyAndType) {
  NamedMemory memory;
  OpenedTable t = OpenInMemory(
      memory,
      TableBuilder(0x30, {{"METHODS", 'M', 4}, {"OBJCODE", 'M', 4}, {"NAME", 'C', 5}}).Build());
  ASSERT_NE(t.Table, nullptr);
  EXPECT_EQ(t.Table->FindField("OBJCODE", 'M'), 1);
  EXPECT_EQ(t.Table->FindField("METHODS", 'M'), 0);
  EXPECT_EQ(t.Table->FindField("NAME", 'M'), -1);
  EXPECT_EQ(t.Table->FindField("methods", 'M'), -1);
  EXPECT_EQ(t.Table->FindField("METHOD", 'M'), -1);
}

}  // namespace
}  // namespace kavex::test
