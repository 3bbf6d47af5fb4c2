// Real tables, forms and class libraries from the corpus. Expected values
// were read from the files with a separate dump of their headers.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>

#include "support/corpus.h"
#include "table_fixtures.h"

namespace kavex::test {
namespace {

namespace fs = std::filesystem;

// The text is compared whole, so the blanks that fill the field to its width are part of the
// expectation.
struct FieldExpectation {
  const char* field;
  const char* text;
};

// Paths are relative to the corpus root. The type is the one the opened table reports, and
// firstRecord lists just the fields worth checking; it is empty for the table without records.
struct CorpusTable {
  const char* path;
  std::uint8_t type;
  int fields;
  std::uint32_t records;
  std::vector<FieldExpectation> firstRecord;
};

// The texts are read right after opening, with no move to a record, so this also checks that a
// table opens on its first record.
TEST(CorpusTables, OpenWithTheirFieldsAndTexts) {
  KAVEX_REQUIRE_CORPUS();
  const CorpusTable cases[] = {
      {"tables/desarrolloelsaurio+disden-sistema/CAJAS/MIXTA.DBF",
       0x03,
       10,
       236,
       {{"TEXTO1", "SANTA FE            "}, {"FECHA", "{01/29/1994}"}, {"NU3", "   0.00"}}},
      {"tables/desarrolloelsaurio+disden-sistema/CAJAS/PERSONAS.DBF",
       0xF5,
       23,
       8,
       {{"CLIENTE", "REINER GREGORIO               "}, {"LEGAJO", "         8"}}},
      {"tables/desarrolloelsaurio+disden-sistema/FRASES/LIBROS.DBF",
       0xF5,
       12,
       442,
       {{"LIBRO", "Ley de Murphy II                                       "}, {"LOTENGO", "T"}}},
      {"tables/marianot2017+IW/00/IVF007.DBF", 0xF5, 11, 1129, {{"D7PERI", "09/2010"}}},
      {"tables/marianot2017+IW/FEX/FFO.DBF",
       0xF5,
       3,
       3,
       {{"D55CODI", "AA"}, {"D55MEMO", "         8"}, {"D55CACP", " 0"}}},
      {"tables/scgonzalez2406+sisconot-pago/AD0-1201.DBF", 0x03, 39, 0, {}},
      {"tables/SpinnakerContract+SPN2000/DATA/savmdd1.DBF",
       0x30,
       14,
       53,
       {{"LOCATION", "0"}, {"NO_SWAP", "F"}}},
      {"tables/SpinnakerContract+SPN2000/DATA/savmdind.DBF",
       0x30,
       13,
       112,
       {{"TAG_NAME", "DATE_DESC "}, {"INDEX_EXPR", "147"}}},
      {"vfp5/SpinnakerContract+SPN2000/FORMS/ACK_WIND.SCX",
       0x30,
       23,
       7,
       {{"PLATFORM", "COMMENT "}, {"UNIQUEID", "Screen    "}}},
      {"vfp5/SpinnakerContract+SPN2000/proctrls.vcx",
       0x30,
       23,
       44,
       {{"PLATFORM", "COMMENT "}, {"UNIQUEID", "Class     "}}},
  };
  for (const CorpusTable& c : cases) {
    SCOPED_TRACE(c.path);
    NamedMemory memory;
    std::unique_ptr<Table> t = OpenTableFile((CorpusRoot() / c.path).string(), memory, {});
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->Type(), c.type);
    EXPECT_EQ(t->FieldCount(), c.fields);
    EXPECT_EQ(t->RecordCount(), c.records);
    for (const FieldExpectation& f : c.firstRecord) {
      SCOPED_TRACE(f.field);
      // A name that is not found leaves -1, and the assertion below then stops the test before the
      // index is used.
      int index = -1;
      for (int i = 0; i < t->FieldCount(); ++i)
        if (t->Field(i).Name == f.field) index = i;
      ASSERT_GE(index, 0);
      EXPECT_EQ(*t->FieldText(index), f.text);
    }
  }
}

TEST(CorpusTables, BadAndUnsupportedTablesAreRefused) {
  KAVEX_REQUIRE_CORPUS();
  const char* paths[] = {
      "tables/cabelloej+Oil-Industry-Payroll-Nomina.tot-Ver2/IPNFALSO.DBF",  // first byte E9
      "tables/xtet2008+Foxpro/VF9_Table.dbf",  // type 0x32 (varchar fields)
      "tables/SpinnakerContract+SPN2000/DATA/savmdd1.FPT",
      "tables/SpinnakerContract+SPN2000/DATA/SAVMDD1.CDX",
  };
  for (const char* path : paths) {
    SCOPED_TRACE(path);
    NamedMemory memory;
    EXPECT_EQ(OpenTableFile((CorpusRoot() / path).string(), memory, {}), nullptr);
    // A refused open must give back each block it took, so the count has to be 0 again once
    // nullptr is returned.
    EXPECT_EQ(memory.LiveBlocks(), 0u);
  }
}

// The record number counts from 1, and the text is just the beginning of the memo.
struct CorpusMemo {
  const char* path;
  const char* field;
  std::uint32_t record;
  const char* begins;
};

TEST(CorpusTables, MemoTexts) {
  KAVEX_REQUIRE_CORPUS();
  const CorpusMemo cases[] = {
      {"tables/desarrolloelsaurio+disden-sistema/CAJAS/PERSONAS.DBF", "LEGAJO", 1,
       "SJKSADKJJKSDAJK\r\nSDALKSDAJJLKSDA\r\n"},
      {"tables/marianot2017+IW/FEX/FFO.DBF", "D55MEMO", 1, "0-------010-------020-------03"},
      {"tables/SpinnakerContract+SPN2000/DATA/savmdind.DBF", "INDEX_EXPR", 1,
       "STR(10000000000000-VAL(SYS(11,DATE)+STRTRAN(TIME,\":\")),13)+USER+PREFIX"},
      {"vfp5/SpinnakerContract+SPN2000/FORMS/ACK_WIND.SCX", "METHODS", 3,
       "PROCEDURE Init\r\nLPARAM zzInstruct,zzPhrase,zzTop,zzLeft,zmes"},
      {"vfp5/SpinnakerContract+SPN2000/proctrls.vcx", "METHODS", 14,
       "PROCEDURE Refresh\r\nDODEFAULT()\r\n\r\nIF TYPE('ThisForm.lEditMod"},
  };
  for (const CorpusMemo& c : cases) {
    SCOPED_TRACE(c.path);
    NamedMemory memory;
    std::unique_ptr<Table> t = OpenTableFile((CorpusRoot() / c.path).string(), memory, {});
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(t->HasMemoFile());
    // GoRecord counts from 0, so record 1 of the case is passed as 0. The result expected for a
    // record that is there is 1.
    ASSERT_EQ(t->GoRecord(c.record - 1), 1);
    // The field is looked up by name and type letter together, so a field of that name with
    // another type does not count.
    int field = t->FindField(c.field, 'M');
    ASSERT_GE(field, 0);
    std::optional<MemoData> memo = t->ReadMemo(field);
    ASSERT_TRUE(memo.has_value());
    // The memo is cut to the length of the expected beginning. One that is shorter than that is
    // left as it is and fails the comparison.
    EXPECT_EQ(std::string(AsText(memo->View())).substr(0, std::strlen(c.begins)), c.begins);
  }
}

// The code starts 8 bytes into its block, after the block's type and length words. For the first
// case the block is at 1386 and the code at 1394.
struct CorpusCode {
  const char* table;
  const char* memo;
  std::uint32_t record;
  std::uint64_t dataPosition;  // in the memo file
  std::size_t length;
  const char* timestamp;
};

TEST(CorpusTables, CompiledMemosAreReturnedByteForByte) {
  KAVEX_REQUIRE_CORPUS();
  const CorpusCode cases[] = {
      {"vfp5/SpinnakerContract+SPN2000/FORMS/ACK_WIND.SCX",
       "vfp5/SpinnakerContract+SPN2000/FORMS/ACK_WIND.SCT", 3, 1386 + 8, 592,
       "  TIMESTAMP  1215452454 = 2016/03/18 10:41:12 "},
      {"vfp5/SpinnakerContract+SPN2000/proctrls.vcx", "vfp5/SpinnakerContract+SPN2000/proctrls.vct",
       14, 23075 + 8, 458, "  TIMESTAMP   641615733 = 1999/01/30 08:59:42 "},
  };
  for (const CorpusCode& c : cases) {
    SCOPED_TRACE(c.table);
    // The expected bytes are cut straight from the memo file without the table code, so a fault in
    // finding the memo cannot hide itself by changing both sides.
    std::vector<unsigned char> memoFile = ReadWholeFile(CorpusRoot() / c.memo);
    // Keeps the iterators below inside the buffer: the first case needs at least 1394 + 592 = 1986
    // bytes.
    ASSERT_GE(memoFile.size(), c.dataPosition + c.length);
    ByteVector expected(memoFile.begin() + static_cast<long>(c.dataPosition),
                        memoFile.begin() + static_cast<long>(c.dataPosition + c.length));
    NamedMemory memory;
    std::unique_ptr<Table> t = OpenTableFile((CorpusRoot() / c.table).string(), memory, {});
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->GoRecord(c.record - 1), 1);
    int objcode = t->FindField("OBJCODE", 'M');
    ASSERT_GE(objcode, 0);
    std::optional<MemoData> memo = t->ReadMemo(objcode);
    ASSERT_TRUE(memo.has_value());
    EXPECT_TRUE(memo->Compiled);
    EXPECT_EQ(memo->FullLength, static_cast<std::int64_t>(c.length));
    EXPECT_EQ(memo->Position, c.dataPosition);
    EXPECT_EQ(ByteVector(memo->View().begin(), memo->View().end()), expected);
    // If the sample held no zero byte, the comparison above could not tell a full copy from one
    // that stops at the first zero.
    EXPECT_GT(std::count(expected.begin(), expected.end(), 0), 0);  // zeros were kept
    // LocateMemo gives the start of the block, whereas the memo's Position is past the 8-byte
    // head.
    std::optional<MemoLocation> at = t->LocateMemo(objcode);
    ASSERT_TRUE(at.has_value());
    EXPECT_EQ(at->BlockPosition + 8, c.dataPosition);
    // The number packs a date and time: from the top, the year less 1980, then month, day, hour,
    // minute and half the seconds in 4, 5, 5, 6 and 5 bits. 1215452454 splits into 36, 3, 18, 10,
    // 41 and 6, which gives 2016/03/18 10:41:12.
    EXPECT_EQ(t->FieldLine(t->FindField("TIMESTAMP", 'N')), c.timestamp);
  }
}

// Each table with this extension under the generation folder must have exactly this type and field
// count.
struct Family {
  const char* generation;  // first folder under the corpus root
  const char* extension;   // upper case
  std::uint8_t type;
  int fields;
};

// Every form, class library, menu and project table of the corpus opens,
// finds its memo file, and every record and memo can be shown.
TEST(CorpusTables, EveryFormClassLibraryMenuAndProjectOpens) {
  KAVEX_REQUIRE_CORPUS();
  const Family families[] = {
      {"foxpro2x", ".SCX", 0xF5, 79}, {"foxpro2x", ".MNX", 0xF5, 23},
      {"foxpro2x", ".PJX", 0xF5, 31}, {"vfp5", ".SCX", 0x30, 23},
      {"vfp5", ".VCX", 0x30, 23},     {"vfp5", ".PJX", 0x30, 28},
      {"vfp7-9", ".SCX", 0x30, 23},   {"vfp7-9", ".VCX", 0x30, 23},
      {"vfp7-9", ".MNX", 0x30, 25},   {"vfp7-9", ".PJX", 0x30, 28},
  };
  int opened = 0;
  for (const Family& family : families) {
    fs::path root = CorpusRoot() / family.generation;
    // A generation folder that is absent is passed over; the count at the end catches a corpus
    // with too little in it.
    if (!fs::exists(root)) continue;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(root)) {
      std::string ext = e.path().extension().string();
      // File names in the corpus come in either case, so ".scx" and ".SCX" must both match.
      std::transform(ext.begin(), ext.end(), ext.begin(), ::toupper);
      if (!e.is_regular_file() || ext != family.extension) continue;
      SCOPED_TRACE(e.path().string());
      NamedMemory memory;
      std::unique_ptr<Table> t = OpenTableFile(e.path().string(), memory, {});
      ASSERT_NE(t, nullptr);
      EXPECT_EQ(t->Type(), family.type);
      EXPECT_EQ(t->FieldCount(), family.fields);
      EXPECT_TRUE(t->HasMemoFile());
      for (std::uint32_t r = 0; r < t->RecordCount(); ++r) {
        // The field calls below take no record number, so they rely on this call to make r the
        // current record.
        ASSERT_NE(t->RecordLine(r), kEndOfLines);
        ASSERT_TRUE(t->RecordExists());
        for (int f = 0; f < t->FieldCount(); ++f) {
          t->FieldLine(f);
          // MemoBlock is asked of each field, memo or not. Just a block number above 0 points to a
          // memo that must be readable.
          if (t->MemoBlock(f) > 0) {
            EXPECT_TRUE(t->ReadMemo(f).has_value()) << "field " << f;
          }
        }
      }
      ++opened;
    }
  }
  // Without a lower bound the test would pass when no file matched at all.
  EXPECT_GT(opened, 400);
}

}  // namespace
}  // namespace kavex::test
