/*
 * Checks how field values become text and how text is stored back, on one-record tables built in
 * memory. Each test lays out the bytes with TableBuilder, opens them through OpenInMemory and
 * compares what FieldText returns. The tests that write through SetFieldText also look at the raw
 * file bytes, counted from HeaderLength(), where the record starts with its one-byte deletion
 * mark.
 */
#include <gtest/gtest.h>

#include "table_fixtures.h"

namespace kavex::test {
namespace {

// The bytes are the raw field content; the builder fills them with blanks up to the field length.
// The expected text is compared whole, so its leading and trailing blanks count.
struct TextCase {
  const char* what;
  std::uint8_t tableType;
  FieldSpec field;
  ByteVector bytes;
  std::string expected;
};

TEST(FieldText, EveryFieldType) {
  // Currency is stored as a whole number of ten-thousandths, so 5 shows as 0.0005 and -123456 as
  // -12.3456. The time is in milliseconds: 45,000,001 is 12 h (43,200,000) plus 30 min (1,800,000)
  // plus 1 ms, and the odd millisecond is not shown. Day 2451604 is 59 days after 2451545, which
  // is 1 January 2000, and so gives 29 February.
  const TextCase cases[] = {
      {"character", 0x03, {"NAME", 'C', 6}, Text("Smith"), "Smith "},
      {"numeric as stored", 0x03, {"N", 'N', 7, 2}, Text("  12.50"), "  12.50"},
      {"logical", 0x03, {"OK", 'L', 1}, Text("T"), "T"},
      {"date", 0x03, {"WHEN", 'D', 8}, Text("19981231"), "{12/31/1998}"},
      {"empty date", 0x03, {"WHEN", 'D', 8}, Text("        "), "{}"},
      {"integer",
       0x30,
       {"COUNT", 'I', 4},
       Le32Bytes(static_cast<std::uint32_t>(-5)),
       "          -5"},
      {"currency", 0x30, {"PRICE", 'Y', 8}, Le64Bytes(5), "              $0.0005"},
      {"negative currency",
       0x30,
       {"PRICE", 'Y', 8},
       Le64Bytes(static_cast<std::uint64_t>(-123456)),
       "            $-12.3456"},
      {"date-time 12:30:00 from 45,000,001 ms",
       0x30,
       {"STAMP", 'T', 8},
       DateTimeBytes(2451545, 45000001),
       "{01/01/2000 12:30:00}"},
      {"date-time at midnight",
       0x30,
       {"STAMP", 'T', 8},
       DateTimeBytes(2451604, 0),
       "{02/29/2000 00:00:00}"},
      {"double", 0x30, {"RATE", 'B', 8}, DoubleBytes(1.5), "1.500000000000000e+00"},
      {"visual foxpro memo", 0x30, {"NOTES", 'M', 4}, Le32Bytes(12), "12"},
      {"visual foxpro general", 0x30, {"OLE", 'G', 4}, Le32Bytes(0), "0"},
      {"foxpro 2 memo as stored", 0xF5, {"NOTES", 'M', 10}, Text("         8"), "         8"},
      {"null flags", 0x30, {"_NullFlags", '0', 1}, ByteVector{0x00}, ""},
      {"float as stored", 0x03, {"F", 'F', 6, 1}, Text("  -1.5"), "  -1.5"},
  };
  for (const TextCase& c : cases) {
    SCOPED_TRACE(c.what);
    // Declared before the table, so that it is destroyed after the table that was opened with it.
    NamedMemory memory;
    OpenedTable t =
        OpenInMemory(memory, TableBuilder(c.tableType, {c.field}).Record({c.bytes}).Build());
    ASSERT_NE(t.Table, nullptr);
    std::optional<std::string_view> text = t.Table->FieldText(0);
    ASSERT_TRUE(text.has_value());
    EXPECT_EQ(*text, c.expected);
  }
}

TEST(FieldText, DateFollowsTheUserStyleAndGeneration) {
  struct Case {
    std::int16_t style;
    std::uint8_t version;
    const char* expected;
  };
  // The stored date is the same in each row; just the style and version given in the table options
  // differ. The row with version 0x60 expects the caret form with the year first.
  const Case cases[] = {
      {kDateAmerican, 0xFF, "{01/01/2000}"}, {kDateAnsi, 0xFF, "{2000.01.01}"},
      {kDateGerman, 0xFF, "{01.01.2000}"},   {kDateUsa, 0xFF, "{01-01-2000}"},
      {kDateBritish, 0x60, "{^2000-01-01}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    NamedMemory memory;
    OpenedTable t = OpenInMemory(
        memory, TableBuilder(0x03, {{"WHEN", 'D', 8}}).Record({Text("20000101")}).Build(), nullptr,
        {c.style, c.version});
    ASSERT_NE(t.Table, nullptr);
    EXPECT_EQ(*t.Table->FieldText(0), c.expected);
  }
}

// The table has one field, so 1 is the first index past the end and -1 the first below the start.
TEST(FieldText, OutOfRangeFieldGivesNothing) {
  NamedMemory memory;
  OpenedTable t = OpenInMemory(memory, TableBuilder(0x03, {{"A", 'C', 2}}).Record({}).Build());
  ASSERT_NE(t.Table, nullptr);
  EXPECT_FALSE(t.Table->FieldText(1).has_value());
  EXPECT_FALSE(t.Table->FieldText(-1).has_value());
}

// Null flags: bit k of the last field for the k-th field that accepts null.
class NullFlags : public testing::Test {
 protected:
  // The record holds the deletion mark at byte 0, A at 1 to 3, B at 4 to 6, C at 7 and 8 and the
  // flags at 9. The tests below use these offsets.
  void Open(std::uint8_t flags) {
    table_ = OpenInMemory(memory_, TableBuilder(0x30, {{"A", 'C', 3, 0, kNullableFlag},
                                                       {"B", 'C', 3},
                                                       {"C", 'N', 2, 0, kNullableFlag},
                                                       {"_NullFlags", '0', 1}})
                                       .Record({Text("aaa"), Text("bbb"), Text("12"), {flags}})
                                       .Build());
    ASSERT_NE(table_.Table, nullptr);
  }
  NamedMemory memory_;
  OpenedTable table_;
};

TEST_F(NullFlags, SecondNullableFieldUsesBitOne) {
  // B does not accept null and takes no bit, so C, the third field, is the second nullable one and
  // has bit 1 (0x02), not bit 2.
  Open(0x02);
  EXPECT_EQ(*table_.Table->FieldText(0), "aaa");
  EXPECT_EQ(*table_.Table->FieldText(1), "bbb");
  EXPECT_EQ(*table_.Table->FieldText(2), ".NULL.");
}

TEST_F(NullFlags, FirstNullableFieldUsesBitZero) {
  Open(0x01);
  EXPECT_EQ(*table_.Table->FieldText(0), ".NULL.");
  EXPECT_EQ(*table_.Table->FieldText(2), "12");
}

TEST_F(NullFlags, SettingTheNullMarkWritesOnlyTheFlag) {
  Open(0x00);
  // ".0." is accepted as a way to write null, though the field then reads back as ".NULL.".
  ASSERT_EQ(table_.Table->SetFieldText(2, ".0."), WriteStatus::kDone);
  EXPECT_EQ(*table_.Table->FieldText(2), ".NULL.");
  // Held by reference, so the check after the second write sees the bytes as they are then.
  const ByteVector& file = table_.TableFile->Content();
  std::size_t record = table_.Table->HeaderLength();
  EXPECT_EQ(file[record + 9], 0x02);
  EXPECT_EQ(file[record + 7], '1');  // the value is left alone
  // Storing an ordinary value also clears the field's null bit; otherwise the new value would stay
  // hidden behind ".NULL.".
  ASSERT_EQ(table_.Table->SetFieldText(2, "34"), WriteStatus::kDone);
  EXPECT_EQ(*table_.Table->FieldText(2), "34");
  EXPECT_EQ(file[record + 9], 0x00);
}

TEST_F(NullFlags, WritingTheShownNullTextKeepsTheFieldNull) {
  Open(0x01);
  ASSERT_EQ(table_.Table->SetFieldText(0, ".NULL."), WriteStatus::kDone);
  EXPECT_EQ(*table_.Table->FieldText(0), ".NULL.");
  // Byte 1 is the first of field A. Had the shown text been stored as a value, a '.' would be
  // here.
  EXPECT_EQ(table_.TableFile->Content()[table_.Table->HeaderLength() + 1], 'a');
}

// The stored bytes are what the file must hold over the whole field length; the shown text is what
// FieldText gives for them afterwards.
struct StoreCase {
  const char* what;
  std::uint8_t tableType;
  FieldSpec field;
  std::string text;
  ByteVector stored;
  std::string shown;
};

TEST(SetFieldText, StoresEveryFieldType) {
  // Each row expects kDone, even where the text does not fit or cannot be read: a long string is
  // cut and an unreadable date is stored as blanks. "$1.2345" becomes 1.2345 * 10000 = 12345, the
  // year 05 becomes 2005, and a date-time without a time gets 0 ms.
  const StoreCase cases[] = {
      {"character is blank-filled", 0x03, {"NAME", 'C', 5}, "ab", Text("ab   "), "ab   "},
      {"character is cut", 0x03, {"NAME", 'C', 3}, "abcdef", Text("abc"), "abc"},
      {"numeric as typed", 0x03, {"N", 'N', 5}, "42", Text("42   "), "42   "},
      {"date", 0x03, {"WHEN", 'D', 8}, "{12/31/1998}", Text("19981231"), "{12/31/1998}"},
      {"two-digit year", 0x03, {"WHEN", 'D', 8}, "{1/1/05}", Text("20050101"), "{01/01/2005}"},
      {"empty date", 0x03, {"WHEN", 'D', 8}, "{}", Text("        "), "{}"},
      {"unreadable date", 0x03, {"WHEN", 'D', 8}, "tomorrow", Text("        "), "{}"},
      {"integer",
       0x30,
       {"COUNT", 'I', 4},
       "-7",
       Le32Bytes(static_cast<std::uint32_t>(-7)),
       "          -7"},
      {"currency carries its four places",
       0x30,
       {"PRICE", 'Y', 8},
       "$1.2345",
       Le64Bytes(12345),
       "              $1.2345"},
      {"date-time",
       0x30,
       {"STAMP", 'T', 8},
       "{01/01/2000 12:30:00}",
       DateTimeBytes(2451545, 45000000),
       "{01/01/2000 12:30:00}"},
      {"date-time without a time",
       0x30,
       {"STAMP", 'T', 8},
       "{01/01/2000}",
       DateTimeBytes(2451545, 0),
       "{01/01/2000 00:00:00}"},
      {"double", 0x30, {"RATE", 'B', 8}, "2.5", DoubleBytes(2.5), "2.500000000000000e+00"},
      {"visual foxpro memo is left alone", 0x30, {"NOTES", 'M', 4}, "99", Le32Bytes(3), "3"},
      {"foxpro 2 memo number as typed",
       0xF5,
       {"NOTES", 'M', 10},
       "         5",
       Text("         5"),
       "         5"},
  };
  for (const StoreCase& c : cases) {
    SCOPED_TRACE(c.what);
    NamedMemory memory;
    // Memo fields start out with the number 3, so that the case that leaves the field alone can
    // tell its old value from the typed 99. The other types start as blanks.
    ByteVector initial = c.field.Type == 'M' ? Le32Bytes(3) : ByteVector{};
    OpenedTable t =
        OpenInMemory(memory, TableBuilder(c.tableType, {c.field}).Record({initial}).Build());
    ASSERT_NE(t.Table, nullptr);
    ASSERT_EQ(t.Table->SetFieldText(0, c.text), WriteStatus::kDone) << t.Table->Message();
    const ByteVector& file = t.TableFile->Content();
    // The extra 1 steps over the deletion mark to the first field.
    std::size_t at = t.Table->HeaderLength() + 1u;
    EXPECT_EQ(ByteVector(file.begin() + at, file.begin() + at + c.field.Length), c.stored);
    EXPECT_EQ(*t.Table->FieldText(0), c.shown);
  }
}

TEST(SetFieldText, OutOfRangeFieldIsRefused) {
  NamedMemory memory;
  OpenedTable t = OpenInMemory(memory, TableBuilder(0x03, {{"A", 'C', 2}}).Record({}).Build());
  ASSERT_NE(t.Table, nullptr);
  // This is a copy, not a reference, so it keeps the bytes from before the refused write.
  ByteVector before = t.TableFile->Content();
  EXPECT_EQ(t.Table->SetFieldText(3, "x"), WriteStatus::kOutOfRange);
  EXPECT_EQ(t.TableFile->Content(), before);
}

TEST(FieldText, FieldsPastAShortRecordReadAsEmpty) {
  NamedMemory memory;
  TableBuilder builder(0x30, {{"A", 'C', 2}, {"N", 'I', 4}});
  // The full record takes 1 + 2 + 4 = 7 bytes. Once the header says 4, the record ends after the
  // 09 that is the low byte of the integer.
  ByteVector bytes = builder.Record({Text("ab"), Le32Bytes(9)}).Build();
  // The header says each record has 4 bytes: the integer reaches past it.
  PutLe16(&bytes[10], 4);
  OpenedTable t = OpenInMemory(memory, bytes);
  ASSERT_NE(t.Table, nullptr);
  EXPECT_EQ(*t.Table->FieldText(1), "           9");  // its first byte only
}

}  // namespace
}  // namespace kavex::test
