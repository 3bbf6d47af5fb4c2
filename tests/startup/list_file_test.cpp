/*
 * Follows a list file from its opening lines through a written clause to the finish stamp, and
 * checks that a list never opened ignores every call. The text is read back from disk, once while
 * the list is still open.
 */
#include "startup/list_file.h"

#include <gtest/gtest.h>

#include <regex>

#include "support/corpus.h"

namespace kavex {
namespace {

std::string ReadText(const std::string& path) {
  auto bytes = test::ReadWholeFile(path);
  return {bytes.begin(), bytes.end()};
}

TEST(ListFile, OpeningLinesUnknownClauseAndFinish) {
  test::ScratchDir dir;
  std::string path = dir / "Kavex.lst";
  ListFile list;
  ASSERT_TRUE(list.Open(path));
  // Committed at once: readable before the file is closed.
  std::string start = ReadText(path);
  // regex_match must cover the whole text, so nothing may follow the start stamp yet.
  EXPECT_TRUE(std::regex_match(start, std::regex("Kavex 8\\.0  \r\nSTART  \\d{4}\\.\\d\\d\\.\\d\\d "
                                                 "\\d\\d:\\d\\d:\\d\\d,\\d\\d\r\n")))
      << start;
  list.ListWrite("FP25-[47 21 D0 D0] SET OF \r\n");
  list.Finish();
  EXPECT_FALSE(list.IsOpen());
  std::string all = ReadText(path);
  EXPECT_NE(all.find("\r\nFP25-[47 21 D0 D0] SET OF \r\nFINISH  "), std::string::npos);
}

TEST(ListFile, WritesNothingWhenInactive) {
  ListFile list;
  list.ListWrite("ignored");
  list.ListStamp();
  list.Finish();
  EXPECT_FALSE(list.IsOpen());
}

TEST(ListFile, StampHasHundredths) {
  std::timespec when {};
  when.tv_sec = 0;
  // 470,000,000 ns divided by 10,000,000 gives the 47 hundredths.
  when.tv_nsec = 470000000;
  std::string s = ListFile::StampText(when);
  EXPECT_TRUE(s.ends_with(",47\r\n")) << s;
  // Only the length is compared, because the local time zone can move the hour and even the date.
  EXPECT_EQ(s.size(), std::string(" 1970.01.01 00:00:00,47\r\n").size());
}

}  // namespace
}  // namespace kavex
