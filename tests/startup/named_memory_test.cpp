#include "startup/named_memory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

namespace kavex {
namespace {

TEST(NamedMemory, ZeroSizedBlockIsValidAndCosts33Bytes) {
  NamedMemory memory(1000);
  std::uint8_t* block = memory.Take(0, "Empty");
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(memory.SizeOf(block), 0);
  EXPECT_EQ(memory.Available(), 1000 - 33);
  memory.Free(block);
  EXPECT_EQ(memory.Available(), 1000);
}

TEST(NamedMemory, FirstTwelveCallerBytesAreCleared) {
  NamedMemory memory(100000);
  std::uint8_t* block = memory.Take(64, "PUBLIC");
  for (int i = 0; i < 12; ++i) EXPECT_EQ(block[i], 0) << i;
}

TEST(NamedMemory, LowWaterMarkOnlyFalls) {
  NamedMemory memory(10000);
  EXPECT_EQ(memory.LowWaterMark(), 0x7FFFFFFF);
  std::uint8_t* a = memory.Take(1000, "A");
  EXPECT_EQ(memory.LowWaterMark(), 10000 - 1033);
  memory.Free(a);
  memory.Take(10, "B");
  EXPECT_EQ(memory.LowWaterMark(), 10000 - 1033);
}

// The system's figure as a test sets it, how often it was asked, and the
// clock the figure's age is measured by.
struct FakeSystem {
  std::int64_t Figure = 0;
  int Asked = 0;
  std::int64_t Time = 5000;
  NamedMemory::SystemFigure Question() {
    return [this] {
      ++Asked;
      return Figure;
    };
  }
  NamedMemory::Clock Clock() {
    return [this] { return Time; };
  }
  void Attach(NamedMemory& memory) {
    memory.SetSystemFigure(Question());
    memory.SetClock(Clock());
  }
};

TEST(NamedMemory, NewComponentAsksAgainOnlyWhenTheFigureIsOld) {
  struct Step {
    std::int64_t Elapsed;  // since the figure was asked, at NewComponent
    int AskedAfter;
  };
  const Step steps[] = {
      {0, 1}, {kFigureFreshMs - 1, 1}, {kFigureFreshMs, 2}, {1, 2}, {10 * kFigureFreshMs, 3},
  };
  FakeSystem system{100000};
  NamedMemory memory;
  system.Attach(memory);
  for (int i = 0; i < 3; ++i) memory.Take(1000, "Pr_Memo");
  EXPECT_EQ(system.Asked, 1);
  // Counted down from the one figure, as asking before each block would
  // have seen it with the blocks in use.
  EXPECT_EQ(memory.LowWaterMark(), 100000 - 3 * 1033);
  std::int64_t askedAt = system.Time;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.Elapsed);
    system.Time = askedAt + step.Elapsed;
    memory.NewComponent();
    memory.Take(10, "Pr_Memo");
    EXPECT_EQ(system.Asked, step.AskedAfter);
    if (step.Elapsed >= kFigureFreshMs) askedAt = system.Time;
  }
  // The count went on over the components that kept the figure.
  EXPECT_EQ(memory.LowWaterMark(), 100000 - 3 * 1033 - 2 * 43);
}

TEST(NamedMemory, BlockBeyondTheCountedFigureAsksAgain) {
  FakeSystem system{5000};
  NamedMemory memory;
  system.Attach(memory);
  memory.Take(3000, "A");  // 1,967 bytes counted as left
  system.Figure = 10000;   // freed by others meanwhile
  ASSERT_NE(memory.Take(4000, "B"), nullptr);
  EXPECT_EQ(system.Asked, 2);
  EXPECT_EQ(memory.LowWaterMark(), 5000 - 3033);  // the low-water mark only falls
}

TEST(NamedMemory, FailsOnlyAgainstAFreshFigure) {
  FakeSystem system{100000};
  NamedMemory memory;
  system.Attach(memory);
  memory.Take(10, "A");
  system.Figure = 2000;
  system.Time += kFigureFreshMs;
  memory.NewComponent();
  MemoryFailure seen;
  memory.SetFailureDialog([&](const MemoryFailure& f) {
    seen = f;
    return MemoryFailureAnswer::kEnd;
  });
  EXPECT_THROW(memory.Take(5000, "Pr_Memo"), MemoryErrorExit);
  EXPECT_EQ(seen.Free, 2000);
  // Within one component too: the counted figure would not hold the block,
  // so the system is asked, and the block fits what it answers.
  system.Figure = 100000;
  system.Time += kFigureFreshMs;
  memory.NewComponent();
  memory.Take(10, "B");
  system.Figure = 3000;
  EXPECT_THROW(memory.Take(99990, "C"), MemoryErrorExit);
  EXPECT_EQ(seen.Free, 3000);
  EXPECT_EQ(memory.LiveBlocks(), 2u);
}

struct FailureCase {
  const char* name;
  std::int32_t size;
  bool analysisRunning;
  MemoryFailureAnswer answer;
  bool expectAbandon;  // else the memory error exit
};

TEST(NamedMemory, FailureGoesThroughTheDialog) {
  const FailureCase cases[] = {
      {"negative size, Esc outside analysis", -1, false, MemoryFailureAnswer::kIgnore, false},
      {"negative size, Esc in analysis", -5, true, MemoryFailureAnswer::kIgnore, true},
      {"too big, Esc in analysis", 5000, true, MemoryFailureAnswer::kIgnore, true},
      {"too big, other key in analysis", 5000, true, MemoryFailureAnswer::kEnd, false},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    NamedMemory memory(1000);
    memory.SetSubject("MAIN.FXP");
    MemoryFailure seen;
    memory.SetFailureDialog([&](const MemoryFailure& f) {
      seen = f;
      return c.answer;
    });
    if (c.analysisRunning) memory.BeginAnalysis();
    if (c.expectAbandon) {
      EXPECT_THROW(memory.Take(c.size, "Pr_Memo"), AnalysisAbandoned);
    } else {
      EXPECT_THROW(memory.Take(c.size, "Pr_Memo"), MemoryErrorExit);
    }
    EXPECT_EQ(seen.Need, c.size);
    EXPECT_EQ(seen.Subject, "MAIN.FXP");
    EXPECT_EQ(seen.Free, 1000);
    EXPECT_EQ(memory.LiveBlocks(), 0u);
  }
}

TEST(NamedMemory, FailureTextNamesSubjectNeedAndFree) {
  EXPECT_EQ(NamedMemory::FailureText({"X.APP", 70000, 1234}),
            " no memory for X.APP; need=70000, free=1234 ...");
}

TEST(NamedMemory, FreeIgnoresNullAndForeignAddresses) {
  NamedMemory memory(1000);
  std::uint8_t* block = memory.Take(10, "A");
  memory.Free(nullptr);
  int local = 0;
  memory.Free(&local);
  memory.Free(block + 1);
  EXPECT_EQ(memory.LiveBlocks(), 1u);
  memory.Free(block);
  memory.Free(block);  // twice: the second is not a live block
  EXPECT_EQ(memory.LiveBlocks(), 0u);
}

// Blocks freed in any order leave the others live with their sizes, and
// the heap report lists the live ones by address.
TEST(NamedMemory, BlocksFreedInAnyOrderLeaveTheOthersLive) {
  const std::vector<std::vector<int>> freeOrders = {
      {0, 1, 2, 3}, {3, 2, 1, 0}, {1, 3, 0, 2}, {2, 0}, {3}, {}};
  for (const std::vector<int>& order : freeOrders) {
    SCOPED_TRACE(::testing::PrintToString(order));
    NamedMemory memory(100000);
    const char* names[] = {"Blk_A", "Blk_B", "Blk_C", "Blk_D"};
    std::vector<std::uint8_t*> blocks;
    for (int i = 0; i < 4; ++i) blocks.push_back(memory.Take(10 * (i + 1), names[i]));
    std::vector<bool> live(4, true);
    for (int i : order) {
      memory.Free(blocks[static_cast<std::size_t>(i)]);
      live[static_cast<std::size_t>(i)] = false;
    }
    std::int64_t used = 0;
    std::vector<int> byAddress;
    for (int i = 0; i < 4; ++i) {
      const bool isLive = live[static_cast<std::size_t>(i)];
      EXPECT_EQ(memory.SizeOf(blocks[static_cast<std::size_t>(i)]), isLive ? 10 * (i + 1) : -1);
      if (!isLive) continue;
      used += 10 * (i + 1) + kBlockOverhead;
      byAddress.push_back(i);
    }
    EXPECT_EQ(memory.LiveBlocks(), byAddress.size());
    EXPECT_EQ(memory.Available(), 100000 - used);
    std::sort(byAddress.begin(), byAddress.end(), [&](int a, int b) {
      return std::less<std::uint8_t*>()(blocks[static_cast<std::size_t>(a)],
                                        blocks[static_cast<std::size_t>(b)]);
    });
    const std::string report = memory.HeapReport();
    std::size_t at = 0;
    for (int i : byAddress) {
      std::size_t found = report.find(names[i], at);
      ASSERT_NE(found, std::string::npos) << names[i];
      at = found;
    }
    for (int i = 0; i < 4; ++i) {
      if (!live[static_cast<std::size_t>(i)]) EXPECT_EQ(report.find(names[i]), std::string::npos);
    }
  }
}

// A freed block's storage serves a later Take that fits it, the smallest
// that fits first, cleared and named like a new block; a Take larger than
// every kept block gets storage of its own. Of five freed blocks the four
// largest are kept.
TEST(NamedMemory, FreedStorageServesLaterTakesThatFit) {
  NamedMemory memory(100000);
  std::vector<std::uint8_t*> freed;
  for (std::int32_t size : {10, 20, 30, 40, 50}) freed.push_back(memory.Take(size, "Old"));
  for (std::uint8_t* block : freed) {
    std::memset(block, 0xEE, 12);
    memory.Free(block);
  }
  EXPECT_EQ(memory.LiveBlocks(), 0u);
  EXPECT_EQ(memory.Available(), 100000);
  std::uint8_t* large = memory.Take(60, "Large");
  for (std::uint8_t* block : freed) EXPECT_NE(large, block);
  std::uint8_t* small = memory.Take(5, "New");
  EXPECT_EQ(small, freed[1]);  // the 10-byte block was not kept
  EXPECT_EQ(memory.SizeOf(small), 5);
  for (int i = 0; i < 12; ++i) EXPECT_EQ(small[i], 0) << i;
  EXPECT_EQ(memory.Take(35, "Next"), freed[3]);
  const std::string report = memory.HeapReport();
  EXPECT_NE(report.find("New "), std::string::npos);
  EXPECT_EQ(report.find("Old"), std::string::npos);
  EXPECT_EQ(memory.Available(), 100000 - (60 + 5 + 35 + 3 * kBlockOverhead));
}

TEST(NamedMemory, RenewTakesANewBlockUnderTheNewName) {
  NamedMemory memory(100000);
  std::uint8_t* a = memory.Take(10, "Old");
  std::uint8_t* b = memory.Renew(a, 20, "New");
  EXPECT_EQ(memory.LiveBlocks(), 1u);
  EXPECT_EQ(memory.SizeOf(b), 20);
  EXPECT_NE(memory.HeapReport().find("New"), std::string::npos);
  EXPECT_EQ(memory.HeapReport().find("Old"), std::string::npos);
}

TEST(NamedMemory, HeapReportListsBlocksByNameAndShowsUnnamedAsBlank) {
  NamedMemory memory(100000);
  std::uint8_t* named = memory.Take(16, "TmpBuf");
  std::memcpy(named + 12, "DATA", 4);
  memory.Take(8, {});
  std::string report = memory.HeapReport();
  EXPECT_EQ(report.rfind("Stack - SEG=", 0), 0u);
  EXPECT_NE(report.find("Heap -\r\n   Size   Status \r\n   ----   ------ \r\n"), std::string::npos);
  EXPECT_NE(report.find("     16    used   "), std::string::npos);
  EXPECT_NE(report.find("TmpBuf               0 "), std::string::npos);
  // The unnamed block prints 20 blanks where the name goes.
  EXPECT_NE(report.find("      8    used   "), std::string::npos);
  EXPECT_NE(report.find(std::string(20, ' ') + " 0 "), std::string::npos);
  EXPECT_NE(report.find("...free \r\n"), std::string::npos);
}

TEST(NamedMemory, StatusLineShowsLowWaterAndFree) {
  NamedMemory memory(5000);
  memory.Take(967, "A");
  EXPECT_EQ(memory.StatusLine(0x1234, 0xFFEE), " 1234/FFEE 4000/4000 ");
}

TEST(BlockHandle, FreesOnDestructionAndMove) {
  NamedMemory memory(1000);
  {
    BlockHandle a(memory, 10, "A");
    BlockHandle b = std::move(a);
    EXPECT_EQ(a.Data(), nullptr);
    EXPECT_EQ(memory.LiveBlocks(), 1u);
  }
  EXPECT_EQ(memory.LiveBlocks(), 0u);
}

}  // namespace
}  // namespace kavex
