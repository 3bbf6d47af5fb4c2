#include "startup/named_memory.h"

#include <gtest/gtest.h>

#include <cstring>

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
