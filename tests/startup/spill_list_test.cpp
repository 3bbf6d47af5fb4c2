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

  // Records 0 .. total - 1 are (i, 3i, i), as the runs below append them.
  void ExpectCountingRecords(std::uint32_t total) {
    for (std::uint32_t i = 0; i < total; ++i) {
      SpillRecord r;
      ASSERT_TRUE(list_.Get(i, r)) << i;
      EXPECT_EQ(r.First, static_cast<std::uint16_t>(i)) << i;
      EXPECT_EQ(r.Second, static_cast<std::uint16_t>(i * 3)) << i;
      EXPECT_EQ(r.Third, static_cast<std::uint8_t>(i)) << i;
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

// After a Reset no record of the earlier list is read, neither one that
// lay in memory nor one in the file; records appended again are.
TEST_F(SpillListTest, ResetForgetsTheRecordsInMemoryToo) {
  Fill(2100, 0);
  list_.Reset();
  for (std::uint32_t i : {0u, 1999u, 2050u}) {
    SpillRecord r;
    EXPECT_FALSE(list_.Get(i, r)) << i;
    EXPECT_EQ(r.First, 0) << i;
  }
  Fill(1, 42);
  EXPECT_EQ(list_.Get(0).First, 42);
  SpillRecord r;
  EXPECT_FALSE(list_.Get(1, r));
}

// Records in the file read in any order, runs of them at a time: forward,
// backward, in long strides, and again after a Reset filled the list with
// other records (nothing of the earlier list is served).
TEST_F(SpillListTest, FileRecordsReadInAnyOrderAndAfterAReset) {
  const std::vector<std::vector<std::uint32_t>> orders = {
      {2100, 2000, 2001, 2063, 2064, 2065, 2999},
      {2999, 2998, 2936, 2000},
      {2500, 2037, 2963, 2001, 2500, 2064}};
  for (std::uint16_t salt : {0, 7}) {
    if (salt != 0) list_.Reset();
    Fill(3000, salt);
    for (const std::vector<std::uint32_t>& order : orders) {
      for (std::uint32_t i : order) {
        SpillRecord r;
        ASSERT_TRUE(list_.Get(i, r)) << i;
        EXPECT_EQ(r.First, static_cast<std::uint16_t>(i + salt)) << i;
        EXPECT_EQ(r.Second, static_cast<std::uint16_t>(i * 3)) << i;
        EXPECT_EQ(r.Third, static_cast<std::uint8_t>(i)) << i;
      }
    }
  }
  // Records appended after a read are read too.
  EXPECT_EQ(list_.Get(2999).First, 2999 + 7);
  ASSERT_TRUE(list_.Append(9, 9, 9));
  EXPECT_EQ(list_.Get(3000).First, 9);
  EXPECT_EQ(list_.Get(2998).First, 2998 + 7);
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

// Records appended in runs land where Append would put them one by one:
// runs that stay in memory, cross into the file or lie wholly in it, and
// runs longer than the appender holds.
TEST_F(SpillListTest, AppenderRunsLandWhereSingleAppendsWould) {
  struct Case {
    std::uint32_t Before;  // records appended one by one first
    std::uint32_t Run;     // then through an appender
  };
  const Case cases[] = {{0, 10}, {1990, 30}, {2000, 100}, {1995, 64 * 3 + 7}, {2300, 64}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Before << " + " << c.Run);
    list_.Reset();
    Fill(c.Before, 0);
    {
      std::uint8_t run[SpillAppender::kRunBytes];
      SpillAppender appender(list_, run);
      for (std::uint32_t i = 0; i < c.Run; ++i) {
        const std::uint32_t n = c.Before + i;
        appender.Append(static_cast<std::uint16_t>(n), static_cast<std::uint16_t>(n * 3),
                        static_cast<std::uint8_t>(n));
      }
    }
    const std::uint32_t total = c.Before + c.Run;
    ASSERT_EQ(list_.Count(), total);
    ExpectCountingRecords(total);
    // The cases grow: the file (never cut) is as long as the last list.
    if (total > 2000) {
      EXPECT_EQ(FileSize(), static_cast<long>(total - 2000) * 5);
    }
  }
}

// A run after reads from the file goes behind the last record, and the
// appender's records count only once it has handed them on.
TEST_F(SpillListTest, AppenderAfterReadsWritesAtTheEnd) {
  Fill(2100, 0);
  EXPECT_EQ(list_.Get(2050).First, 2050);
  std::uint8_t run[SpillAppender::kRunBytes];
  SpillAppender appender(list_, run);
  for (std::uint16_t i = 0; i < 5; ++i) appender.Append(9000 + i, 0, 0);
  EXPECT_EQ(list_.Count(), 2100u);
  EXPECT_TRUE(appender.Flush());
  EXPECT_EQ(list_.Count(), 2105u);
  EXPECT_EQ(list_.Get(2050).First, 2050);
  EXPECT_EQ(list_.Get(2100).First, 9000);
  EXPECT_EQ(list_.Get(2104).First, 9004);
  EXPECT_EQ(FileSize(), 105 * 5);
}

// Without a file the records that fit in memory are kept and the run fails.
TEST(SpillListMemory, RunWithoutAFileKeepsWhatFitsInMemory) {
  std::vector<std::uint8_t> memory(10);
  SpillList list(memory.data(), 10, nullptr);
  const std::uint8_t run[15] = {1, 0, 2, 0, 3, 4, 0, 5, 0, 6, 7, 0, 8, 0, 9};
  EXPECT_FALSE(list.AppendRun(run, 3));
  EXPECT_EQ(list.Count(), 2u);
  EXPECT_EQ(list.Get(1).First, 4);
  EXPECT_EQ(list.Get(1).Third, 6);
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

// Room in memory is lent only while the list is all in memory and the
// records asked for still fit; the records encoded there count from the
// commit on, in order behind the others, and only as many as committed.
TEST_F(SpillListTest, RoomInMemoryIsLentOnlyWhereAllRecordsFit) {
  struct Case {
    std::uint32_t Before;  // records appended one by one first
    std::uint32_t Asked;   // room asked for
    std::uint32_t Put;     // records encoded there and committed
    bool Lent;
  };
  const Case cases[] = {
      {0, 10, 10, true},       {0, 2000, 3, true},   {1990, 10, 10, true},
      {1990, 11, 0, false},    {2000, 1, 0, false},  {2001, 1, 0, false},
      {5, 0, 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.Before << " + " << c.Asked);
    list_.Reset();
    Fill(c.Before, 0);
    std::uint8_t* room = list_.RoomInMemory(c.Asked);
    ASSERT_EQ(room != nullptr, c.Lent);
    if (!room) {
      EXPECT_EQ(list_.Count(), c.Before);
      continue;
    }
    for (std::uint32_t k = 0; k < c.Put; ++k) {
      const std::uint32_t n = c.Before + k;
      SpillList::Encode(room + k * kSpillRecordSize, static_cast<std::uint16_t>(n),
                        static_cast<std::uint16_t>(n * 3), static_cast<std::uint8_t>(n));
    }
    list_.CommitInMemory(c.Put);
    const std::uint32_t total = c.Before + c.Put;
    ASSERT_EQ(list_.Count(), total);
    ExpectCountingRecords(total);
    SpillRecord r;
    EXPECT_FALSE(list_.Get(total, r));
    // The next record appended goes behind the committed ones.
    ASSERT_TRUE(list_.Append(0xABCD, 1, 2));
    EXPECT_EQ(list_.Get(total).First, 0xABCD);
  }
}

}  // namespace
}  // namespace kavex
