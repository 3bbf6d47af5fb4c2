// The unit summary records of the component analysed last: appends after
// reads land at the end in order, and an emptied list shows none of the
// records of the component before even though the file keeps them. The
// first records stay in memory; only the ones past them reach the file.
#include "startup/unit_summary_file.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <numeric>
#include <vector>

namespace kavex {
namespace {

UnitSummary Unit(std::uint32_t firstLine) {
  UnitSummary u;
  u.FirstLine = firstLine;
  u.NamePosition = firstLine * 7;
  u.CodeLength = static_cast<std::uint16_t>(firstLine + 1);
  u.NameCount = 3;
  u.Kind = 1;
  u.Flags = 0x80;
  return u;
}

std::vector<std::uint32_t> FirstLines(UnitSummaryFile& file) {
  std::vector<std::uint32_t> lines;
  UnitSummary u;
  for (std::uint32_t i = 0; file.Read(i, u); ++i) lines.push_back(u.FirstLine);
  return lines;
}

TEST(UnitSummaryFile, AppendsAfterReadsGoToTheEnd) {
  UnitSummaryFile file;
  ASSERT_TRUE(file.Usable());
  ASSERT_TRUE(file.Append(Unit(10)));
  ASSERT_TRUE(file.Append(Unit(20)));
  UnitSummary first;
  ASSERT_TRUE(file.Read(0, first));
  EXPECT_EQ(first.NamePosition, 70u);
  EXPECT_EQ(first.CodeLength, 11);
  EXPECT_EQ(first.NameCount, 3);
  EXPECT_EQ(first.Kind, 1);
  EXPECT_EQ(first.Flags, 0x80);
  ASSERT_TRUE(file.Append(Unit(30)));
  UnitSummary missing;
  EXPECT_FALSE(file.Read(3, missing));
  ASSERT_TRUE(file.Append(Unit(40)));
  EXPECT_EQ(FirstLines(file), (std::vector<std::uint32_t>{10, 20, 30, 40}));
}

TEST(UnitSummaryFile, EmptiedListHidesTheRecordsOfTheComponentBefore) {
  UnitSummaryFile file;
  for (std::uint32_t line : {1u, 2u, 3u, 4u}) ASSERT_TRUE(file.Append(Unit(line)));
  file.Reset();
  EXPECT_EQ(file.Count(), 0u);
  UnitSummary stale;
  EXPECT_FALSE(file.Read(0, stale));
  ASSERT_TRUE(file.Append(Unit(50)));
  ASSERT_TRUE(file.Append(Unit(60)));
  EXPECT_EQ(FirstLines(file), (std::vector<std::uint32_t>{50, 60}));
  // Emptied right after a read: the next record still goes first.
  file.Reset();
  ASSERT_TRUE(file.Append(Unit(70)));
  EXPECT_EQ(FirstLines(file), (std::vector<std::uint32_t>{70}));
}

constexpr std::uint32_t kInMemory = UnitSummaryFile::kMemoryRecords;

// Appends first lines from, from + 1, ... for n records.
void AppendRun(UnitSummaryFile& file, std::uint32_t from, std::uint32_t n) {
  for (std::uint32_t i = 0; i < n; ++i) ASSERT_TRUE(file.Append(Unit(from + i)));
}

std::vector<std::uint32_t> LineRun(std::uint32_t from, std::uint32_t n) {
  std::vector<std::uint32_t> lines(n);
  std::iota(lines.begin(), lines.end(), from);
  return lines;
}

long FileLength(std::FILE* file) {
  std::fflush(file);
  long at = std::ftell(file);
  std::fseek(file, 0, SEEK_END);
  long length = std::ftell(file);
  std::fseek(file, at, SEEK_SET);
  return length;
}

TEST(UnitSummaryFile, BorrowedFileStaysOpenAndHoldsTheRecordsPastMemory) {
  std::FILE* borrowed = std::tmpfile();
  ASSERT_NE(borrowed, nullptr);
  {
    UnitSummaryFile file(borrowed);
    AppendRun(file, 5, kInMemory + 1);
  }
  ASSERT_EQ(std::fflush(borrowed), 0);
  std::rewind(borrowed);
  unsigned char first[kUnitSummarySize] = {};
  ASSERT_EQ(std::fread(first, 1, sizeof first, borrowed), sizeof first);
  EXPECT_EQ(first[0] | first[1] << 8, static_cast<int>(5 + kInMemory));
  EXPECT_EQ(first[12], 1);
  EXPECT_EQ(first[13], 0x80);
  unsigned char more = 0;
  EXPECT_EQ(std::fread(&more, 1, 1, borrowed), 0u);
  std::fclose(borrowed);
}

// Components of several sizes in turn, each read back whole: the records
// on both sides of the memory bound come back in order, and the file only
// grows for the records past memory.
TEST(UnitSummaryFile, ComponentsOnBothSidesOfTheMemoryBound) {
  struct Component {
    std::uint32_t Records;  // and one more appended after reading them
    long FileRecords;       // the file keeps its longest run
  };
  const Component components[] = {
      {3, 0},  {kInMemory, 1},      {kInMemory + 1, 2}, {kInMemory + 40, 41},
      {2, 41}, {kInMemory + 3, 41}, {0, 41},
  };
  std::FILE* borrowed = std::tmpfile();
  ASSERT_NE(borrowed, nullptr);
  UnitSummaryFile file(borrowed);
  std::uint32_t from = 100;
  for (const Component& c : components) {
    SCOPED_TRACE(c.Records);
    file.Reset();
    AppendRun(file, from, c.Records);
    EXPECT_EQ(file.Count(), c.Records);
    EXPECT_EQ(FirstLines(file), LineRun(from, c.Records));
    // Appends after the reads still go to the end.
    ASSERT_TRUE(file.Append(Unit(7)));
    UnitSummary last;
    ASSERT_TRUE(file.Read(c.Records, last));
    EXPECT_EQ(last.FirstLine, 7u);
    EXPECT_EQ(last.CodeLength, 8);
    EXPECT_EQ(FileLength(borrowed), c.FileRecords * static_cast<long>(kUnitSummarySize));
    from += 1000;
  }
  std::fclose(borrowed);
}

TEST(UnitSummaryFile, FailedWritesAreReportedAndNotCounted) {
  std::FILE* readOnly = std::fopen("/dev/null", "r");
  ASSERT_NE(readOnly, nullptr);
  {
    UnitSummaryFile file(readOnly);
    // The records in memory need no file; the first one past them fails.
    AppendRun(file, 1, kInMemory);
    EXPECT_FALSE(file.Append(Unit(1)));
    EXPECT_EQ(file.Count(), kInMemory);
    UnitSummary missing;
    EXPECT_FALSE(file.Read(kInMemory, missing));
  }
  std::fclose(readOnly);
  UnitSummaryFile none(nullptr);
  EXPECT_FALSE(AppendUnitSummary(&none, Unit(1)));
  EXPECT_EQ(none.Count(), 0u);
  EXPECT_FALSE(AppendUnitSummary(nullptr, Unit(1)));
}

}  // namespace
}  // namespace kavex
