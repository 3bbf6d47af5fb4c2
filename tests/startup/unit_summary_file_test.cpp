// The unit summary records of the component analysed last: appends after
// reads land at the end in order, and an emptied list shows none of the
// records of the component before even though the file keeps them.
#include "startup/unit_summary_file.h"

#include <gtest/gtest.h>

#include <cstdio>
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

TEST(UnitSummaryFile, BorrowedFileStaysOpenAndHoldsTheRecords) {
  std::FILE* borrowed = std::tmpfile();
  ASSERT_NE(borrowed, nullptr);
  {
    UnitSummaryFile file(borrowed);
    ASSERT_TRUE(file.Append(Unit(5)));
  }
  ASSERT_EQ(std::fflush(borrowed), 0);
  std::rewind(borrowed);
  unsigned char first = 0;
  ASSERT_EQ(std::fread(&first, 1, 1, borrowed), 1u);
  EXPECT_EQ(first, 5);
  std::fclose(borrowed);
}

TEST(UnitSummaryFile, FailedWritesAreReportedAndNotCounted) {
  std::FILE* readOnly = std::fopen("/dev/null", "r");
  ASSERT_NE(readOnly, nullptr);
  {
    UnitSummaryFile file(readOnly);
    EXPECT_FALSE(file.Append(Unit(1)));
    EXPECT_EQ(file.Count(), 0u);
  }
  std::fclose(readOnly);
  UnitSummaryFile none(nullptr);
  EXPECT_FALSE(AppendUnitSummary(&none, Unit(1)));
  EXPECT_FALSE(AppendUnitSummary(nullptr, Unit(1)));
}

}  // namespace
}  // namespace kavex
