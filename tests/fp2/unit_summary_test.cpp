// The temporary file of 14-byte unit summaries: records appended after a
// read land at the end, in order, and a truncated file starts again.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "fp2/decompile_context.h"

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

std::vector<std::uint32_t> FirstLines(std::FILE* file) {
  std::vector<std::uint32_t> lines;
  UnitSummary u;
  for (std::uint32_t i = 0; ReadUnitSummary(file, i, u); ++i) lines.push_back(u.FirstLine);
  return lines;
}

TEST(UnitSummaryFile, AppendsAfterReadsGoToTheEnd) {
  std::FILE* file = std::tmpfile();
  ASSERT_NE(file, nullptr);
  ASSERT_TRUE(AppendUnitSummary(file, Unit(10)));
  ASSERT_TRUE(AppendUnitSummary(file, Unit(20)));
  UnitSummary first;
  ASSERT_TRUE(ReadUnitSummary(file, 0, first));
  EXPECT_EQ(first.NamePosition, 70u);
  EXPECT_EQ(first.CodeLength, 11);
  EXPECT_EQ(first.Flags, 0x80);
  ASSERT_TRUE(AppendUnitSummary(file, Unit(30)));
  UnitSummary missing;
  EXPECT_FALSE(ReadUnitSummary(file, 5, missing));
  ASSERT_TRUE(AppendUnitSummary(file, Unit(40)));
  EXPECT_EQ(FirstLines(file), (std::vector<std::uint32_t>{10, 20, 30, 40}));

  // Emptied as the analysis of the next component empties it.
  std::rewind(file);
  std::fflush(file);
  ASSERT_EQ(::ftruncate(::fileno(file), 0), 0);
  ASSERT_TRUE(AppendUnitSummary(file, Unit(50)));
  EXPECT_EQ(FirstLines(file), (std::vector<std::uint32_t>{50}));
  std::fclose(file);
}

}  // namespace
}  // namespace kavex
