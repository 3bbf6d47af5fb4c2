/*
 * Reads small fixed arrays through a reader that advances with each read, through functions that
 * take an offset, and through inputs that show a window of another input. The expected values
 * settle what happens at the edges: a short read gives zeros and is flagged, and a window is cut
 * to what its parent holds.
 */
#include "startup/byte_reader.h"

#include <gtest/gtest.h>

#include <vector>

#include "startup/random_input.h"

namespace kavex {
namespace {

// The reads take 2 + 4 + 2 bytes, exactly the eight there are, so the reader is at its end without
// having overrun. Be32 takes its own offset: bytes 4 to 7 are 34 12 AB CD, high byte first.
TEST(ByteReader, LittleAndBigEndianReads) {
  const std::vector<std::uint8_t> bytes = {0x34, 0x12, 0x78, 0x56, 0x34, 0x12, 0xAB, 0xCD};
  ByteReader r(bytes);
  EXPECT_EQ(r.U16(), 0x1234);
  EXPECT_EQ(r.U32(), 0x12345678u);
  EXPECT_EQ(r.U16Be(), 0xABCD);
  EXPECT_TRUE(r.AtEnd());
  EXPECT_FALSE(r.Overrun());
  EXPECT_EQ(Be32(bytes, 4), 0x3412ABCDu);
}

// Words at odd offsets, with the top bits set, read the same whichever way
// the bytes are loaded.
TEST(ByteReader, WordsAtAnyOffset) {
  const std::vector<std::uint8_t> bytes = {0x00, 0xFF, 0x80, 0x01, 0xFE, 0x7F, 0x81};
  struct Case {
    std::size_t At;
    std::uint16_t Le16Value;
    std::uint32_t Le32Value;
  };
  // Offset 3 is the last where four of the seven bytes remain. At offset 1 the bytes FF 80 01 FE
  // give 0xFE0180FF; a byte widened with its sign would spoil the bits above it.
  const Case cases[] = {
      {0, 0xFF00, 0x0180FF00u},
      {1, 0x80FF, 0xFE0180FFu},
      {2, 0x0180, 0x7FFE0180u},
      {3, 0xFE01, 0x817FFE01u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.At);
    EXPECT_EQ(Le16(bytes, c.At), c.Le16Value);
    EXPECT_EQ(Le32(bytes, c.At), c.Le32Value);
  }
  EXPECT_EQ(Le16(bytes, 5), 0x817F);  // the last two bytes
}

TEST(ByteReader, ReadsPastTheEndGiveZeroAndFlag) {
  const std::vector<std::uint8_t> bytes = {1, 2, 3};
  ByteReader r(bytes);
  EXPECT_EQ(r.U16(), 0x0201);
  // One byte is left where four are needed. The result is 0, not the partial value 3, and the
  // leftover byte is used up, so the U8 that follows gives 0 too.
  EXPECT_EQ(r.U32(), 0u);
  EXPECT_TRUE(r.Overrun());
  EXPECT_EQ(r.U8(), 0);
  EXPECT_EQ(r.Remaining(), 0u);
}

TEST(ByteReader, TakeBytesPadsAShortSource) {
  const std::vector<std::uint8_t> bytes = {9, 8};
  CodeCursor cursor(bytes);
  // Filled with a value other than zero, so the zeros found later must have been written as
  // padding.
  std::uint8_t dst[4] = {0xEE, 0xEE, 0xEE, 0xEE};
  EXPECT_FALSE(cursor.TakeBytes(dst, 4));
  EXPECT_EQ(dst[0], 9);
  EXPECT_EQ(dst[1], 8);
  EXPECT_EQ(dst[2], 0);
  EXPECT_EQ(dst[3], 0);
}

TEST(ByteReader, CStringStopsAtTerminatorOrLimit) {
  const std::vector<std::uint8_t> bytes = {'A', 'B', 0, 'C', 'D', 'E'};
  ByteReader r(bytes);
  EXPECT_EQ(r.CString(10), "AB");
  EXPECT_EQ(r.CString(2), "CD");
  // "AB" and its terminator took three bytes and "CD" two more. Stopping at the limit consumes
  // nothing further, so 'E' is still there to read.
  EXPECT_EQ(r.Pos(), 5u);
  EXPECT_EQ(r.CString(10), "E");  // the end of the data ends it too
  EXPECT_EQ(r.CString(10), "");
  EXPECT_EQ(r.Pos(), 6u);
}

TEST(SubInput, LooksLikeAFileAndIsClippedToItsParent) {
  MemoryInput file({0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
  SubInput inner(file, 2, 6);       // bytes 2..7
  // Byte 3 of inner is byte 2 + 3 = 5 of the file, and the length 100 is cut to the 6 - 3 = 3
  // bytes that inner has left.
  SubInput nested(inner, 3, 100);   // bytes 5..7 of the file
  EXPECT_EQ(nested.Size(), 3u);
  EXPECT_EQ(nested.ReadVector(0, 10), (std::vector<std::uint8_t>{5, 6, 7}));
  EXPECT_TRUE(nested.ReadVector(3, 1).empty());
  SubInput beyond(file, 50, 5);
  EXPECT_EQ(beyond.Size(), 0u);
}

}  // namespace
}  // namespace kavex

namespace kavex {
namespace {

TEST(MemoryInput, EmptyReadsAreHarmless) {
  MemoryInput empty(std::vector<std::uint8_t>{});
  EXPECT_EQ(empty.ReadAt(0, {}), 0u);
  MemoryInput some({1, 2});
  EXPECT_EQ(some.ReadAt(1, {}), 0u);
  EXPECT_TRUE(some.ReadVector(2, 5).empty());
}

}  // namespace
}  // namespace kavex
