#include "startup/spill_list.h"

#include <gtest/gtest.h>

#include <vector>

namespace kavex {
namespace {

class SpillListTest : public ::testing::Test {
 protected:
  SpillListTest()
      : memory_(kSpillMemoryBytes),
        file_(std::tmpfile()),
        list_(memory_.data(), kSpillMemoryBytes, file_) {}
  ~SpillListTest() override { std::fclose(file_); }

  long FileSize() {
    std::fflush(file_);
    std::fseek(file_, 0, SEEK_END);
    return std::ftell(file_);
  }
  void Fill(std::uint32_t n, std::uint16_t salt) {
    for (std::uint32_t i = 0; i < n; ++i) {
      ASSERT_TRUE(list_.Append(static_cast<std::uint16_t>(i + salt),
                               static_cast<std::uint16_t>(i * 3), static_cast<std::uint8_t>(i)));
    }
  }

  std::vector<std::uint8_t> memory_;
  std::FILE* file_;
  SpillList list_;
};

TEST_F(SpillListTest, Record1999IsLastInMemoryAnd2000FirstInFile) {
  Fill(2000, 0);
  EXPECT_EQ(FileSize(), 0);
  EXPECT_TRUE(list_.InMemory(1999));
  EXPECT_FALSE(list_.InMemory(2000));
  Fill(1, 7);  // record 2000
  EXPECT_EQ(FileSize(), 5);
  SpillRecord r = list_.Get(1999);
  EXPECT_EQ(r.First, 1999);
  EXPECT_EQ(r.Second, 1999 * 3);
  EXPECT_EQ(r.Third, static_cast<std::uint8_t>(1999));
  // Little-endian bytes at 5 * 1999 of the memory part.
  EXPECT_EQ(memory_[9995], 1999 & 0xFF);
  EXPECT_EQ(memory_[9996], 1999 >> 8);
  EXPECT_EQ(list_.Get(2000).First, 7);
}

TEST_F(SpillListTest, ReadsAndAppendsInterleave) {
  Fill(2100, 0);
  for (std::uint32_t i = 2100; i < 2200; ++i) {
    EXPECT_EQ(list_.Get(2050).First, 2050);
    ASSERT_TRUE(list_.Append(static_cast<std::uint16_t>(i), 0, 0));
  }
  for (std::uint32_t i = 0; i < 2200; i += 37) EXPECT_EQ(list_.Get(i).First, i) << i;
  EXPECT_EQ(FileSize(), 200 * 5);
}

TEST_F(SpillListTest, ResetOverwritesTheFileFromItsStart) {
  Fill(3000, 0);
  list_.Reset();
  EXPECT_EQ(list_.Count(), 0u);
  Fill(2010, 500);
  EXPECT_EQ(list_.Get(2005).First, 2005 + 500);
  SpillRecord stale;
  EXPECT_FALSE(list_.Get(2500, stale));  // an earlier list's record is not read
  EXPECT_EQ(stale.First, 0);
}

TEST_F(SpillListTest, ResetAfterAListInMemoryStillWritesFromTheStart) {
  Fill(2500, 0);
  list_.Reset();
  Fill(100, 1);  // stays in memory: the file is not touched
  list_.Reset();
  Fill(2010, 900);
  EXPECT_EQ(list_.Get(2005).First, 2005 + 900);
  EXPECT_EQ(list_.Get(2009).First, 2009 + 900);
  EXPECT_EQ(list_.Get(150).First, 150 + 900);
}

TEST_F(SpillListTest, IndexBeyondCountFails) {
  SpillRecord r;
  EXPECT_FALSE(list_.Get(0, r));
  Fill(1, 0);
  EXPECT_TRUE(list_.Get(0, r));
  EXPECT_FALSE(list_.Get(1, r));
}

// Only a record in memory is rewritten; one in the file, or past the end,
// is left as it is.
TEST_F(SpillListTest, RewriteInMemoryLeavesFileRecordsAlone) {
  Fill(2010, 0);
  struct Case {
    std::uint32_t Index;
    bool Rewritten;
  };
  const Case cases[] = {{0, true}, {1999, true}, {2000, false}, {2009, false}, {2010, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Index);
    SpillRecord before;
    const bool existed = list_.Get(c.Index, before);
    EXPECT_EQ(list_.RewriteInMemory(c.Index, 0xBEEF, 0x1234, 0x56), c.Rewritten);
    SpillRecord after;
    EXPECT_EQ(list_.Get(c.Index, after), existed);
    EXPECT_EQ(after.First, c.Rewritten ? 0xBEEF : before.First);
    EXPECT_EQ(after.Second, c.Rewritten ? 0x1234 : before.Second);
    EXPECT_EQ(after.Third, c.Rewritten ? 0x56 : before.Third);
  }
  EXPECT_EQ(list_.Count(), 2010u);
}

// A store of its own: records past the 2,000 in its memory go to its file.
TEST(SpillStore, KeepsRecordsPastItsMemory) {
  SpillStore store;
  SpillList& list = store.List();
  for (std::uint16_t i = 0; i < 2500; ++i) ASSERT_TRUE(list.Append(i, i + 1, 7));
  EXPECT_FALSE(list.InMemory(2400));
  EXPECT_EQ(list.Get(1999).First, 1999);
  EXPECT_EQ(list.Get(2400).Second, 2401);
  EXPECT_EQ(list.Get(2499).Third, 7);
}

}  // namespace
}  // namespace kavex
