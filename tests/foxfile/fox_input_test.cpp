// The input file's read window must give exactly what pread gives: the
// same bytes wherever a read starts, short reads at the end of the file,
// and what a write through the file put there.
#include "foxfile/fox_input.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "support/corpus.h"

namespace kavex {
namespace {

using test::ScratchDir;

// Every byte tells its own position, so a read from the wrong place shows.
std::vector<std::uint8_t> PositionBytes(std::size_t size) {
  std::vector<std::uint8_t> bytes(size);
  for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>(i * 7 + i / 251);
  return bytes;
}

// A file of PositionBytes in a scratch directory, opened for reading (and
// for writing when asked).
struct PositionFile {
  PositionFile(std::size_t size, bool writable) : bytes(PositionBytes(size)) {
    test::WriteWholeFile(dir / "in.bin", bytes);
    file = FoxInputFile::Open(dir / "in.bin", writable);
  }
  ScratchDir dir;
  std::vector<std::uint8_t> bytes;
  std::shared_ptr<FoxInputFile> file;
};

std::vector<std::uint8_t> Read(const FoxInputFile& file, std::uint64_t pos, std::size_t size) {
  std::vector<std::uint8_t> out(size, 0xEE);
  out.resize(file.ReadAt(pos, out));
  return out;
}

std::vector<std::uint8_t> Slice(const std::vector<std::uint8_t>& b, std::size_t pos,
                                std::size_t size) {
  if (pos >= b.size()) return {};
  std::size_t end = std::min(b.size(), pos + size);
  return {b.begin() + static_cast<std::ptrdiff_t>(pos),
          b.begin() + static_cast<std::ptrdiff_t>(end)};
}

TEST(FoxInputFile, ReadsMatchTheFileWhereverTheyStart) {
  const std::size_t size = 200'000;  // three windows and a part
  PositionFile in(size, false);
  const std::vector<std::uint8_t>& bytes = in.bytes;
  const std::shared_ptr<FoxInputFile>& file = in.file;
  ASSERT_TRUE(file);
  struct Case {
    const char* what;
    std::uint64_t pos;
    std::size_t size;
  } cases[] = {
      {"first bytes", 0, 16},
      {"forward in the same window", 4000, 300},
      {"a step back", 3990, 20},
      {"across the window's end", 65'530, 40},
      {"far ahead", 150'001, 1000},
      {"back to the start", 2, 2},
      {"larger than half a window", 10, 40'000},
      {"up to the last byte", size - 10, 10},
      {"past the end, served short", size - 10, 100},
      {"at the end", size, 8},
      {"beyond the end", size + 5000, 8},
      {"nothing", 77, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Read(*file, c.pos, c.size), Slice(bytes, c.pos, c.size));
  }
}

TEST(FoxInputFile, AReadAfterAWriteSeesTheWrittenBytes) {
  PositionFile in(10'000, true);
  const std::vector<std::uint8_t>& bytes = in.bytes;
  const std::shared_ptr<FoxInputFile>& file = in.file;
  ASSERT_TRUE(file && file->Writable());
  ASSERT_EQ(Read(*file, 100, 4), Slice(bytes, 100, 4));  // fills the window
  const std::uint8_t patch[] = {1, 2, 3, 4};
  ASSERT_EQ(file->WriteAt(101, patch), 4u);
  EXPECT_EQ(Read(*file, 100, 6), (std::vector<std::uint8_t>{bytes[100], 1, 2, 3, 4, bytes[105]}));
  ASSERT_EQ(file->WriteAt(10'000, patch), 4u);  // the file grows
  EXPECT_EQ(Read(*file, 9'998, 8),
            (std::vector<std::uint8_t>{bytes[9'998], bytes[9'999], 1, 2, 3, 4}));
}

// Two places read in turn are each held by a window; a write reaches both.
TEST(FoxInputFile, AWriteReachesBothWindows) {
  PositionFile in(300'000, true);
  const std::vector<std::uint8_t>& bytes = in.bytes;
  const std::shared_ptr<FoxInputFile>& file = in.file;
  ASSERT_TRUE(file && file->Writable());
  for (std::uint64_t pos : {100u, 250'000u, 104u, 250'004u}) {
    ASSERT_EQ(Read(*file, pos, 4), Slice(bytes, pos, 4)) << pos;
  }
  const std::uint8_t patch[] = {1, 2};
  ASSERT_EQ(file->WriteAt(101, patch), 2u);
  ASSERT_EQ(file->WriteAt(250'001, patch), 2u);
  EXPECT_EQ(Read(*file, 100, 4), (std::vector<std::uint8_t>{bytes[100], 1, 2, bytes[103]}));
  EXPECT_EQ(Read(*file, 250'000, 4),
            (std::vector<std::uint8_t>{bytes[250'000], 1, 2, bytes[250'003]}));
}

// A reader that names its range (a component's) gets the same bytes as any
// other: ranges that fit a window from their first page, from their first
// byte only, or not at all, reads larger than half a window inside one, a
// range at the end of the file, and reads in between without a range.
TEST(FoxInputFile, ReadsInARangeMatchTheFile) {
  const std::size_t size = 400'000;
  PositionFile in(size, false);
  const std::vector<std::uint8_t>& bytes = in.bytes;
  const std::shared_ptr<FoxInputFile>& file = in.file;
  ASSERT_TRUE(file);
  struct Case {
    const char* what;
    std::uint64_t first, end;  // the range; first == end: a plain read
    std::uint64_t pos;
    std::size_t size;
  } cases[] = {
      {"a component's header", 5000, 60'000, 5000, 37},
      {"its directories behind the code", 5000, 60'000, 59'000, 1000},
      {"back to its code", 5000, 60'000, 5040, 3000},
      {"the next component, begun in the same window", 60'000, 70'000, 60'000, 16},
      {"its end", 60'000, 70'000, 69'990, 10},
      {"more than half a window in a range that fits", 70'000, 200'000, 71'000, 90'000},
      {"a range that fits only from its first byte", 204'799, 335'871, 335'000, 871},
      {"its first byte", 204'799, 335'871, 204'799, 1},
      {"a plain read in between", 150, 150, 150, 300},
      {"a plain read at the far end of a half window", 100'000, 100'000, 100'000, 32 * 1024},
      {"a plain read past that half window", 160'000, 160'000, 160'000, 4000},
      {"a plain read running past the end of the file", size - 50, size - 50, size - 50, 200},
      {"a range larger than a window", 0, 300'000, 250'000, 500},
      {"a read running out of its range", 300'000, 300'100, 300'050, 200},
      {"a range at the end of the file", size - 1000, size, size - 1000, 1000},
      {"the last bytes of it", size - 1000, size, size - 10, 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint8_t> out(c.size, 0xEE);
    out.resize(file->ReadInRange(c.pos, out, c.first, c.end));
    EXPECT_EQ(out, Slice(bytes, c.pos, c.size));
  }
}

// Unbuffered reads give the file's bytes, clipped as ReadAt clips them, also
// through a sub-range, and leave what the windows hold correct.
TEST(FoxInputFile, UnbufferedReadsMatchTheFile) {
  const std::size_t size = 100'000;
  PositionFile in(size, false);
  const std::vector<std::uint8_t>& bytes = in.bytes;
  const std::shared_ptr<FoxInputFile>& file = in.file;
  ASSERT_TRUE(file);
  SubInput part(*file, 1000, 50'000);
  struct Case {
    const char* what;
    const RandomInput* input;
    std::uint64_t pos;
    std::size_t size;
    std::size_t base;  // of the input in the file
    std::size_t length;
  } cases[] = {
      {"inside the file", file.get(), 4000, 700, 0, size},
      {"past the end of the file", file.get(), size - 5, 50, 0, size},
      {"inside the sub-range", &part, 10, 300, 1000, 50'000},
      {"past the end of the sub-range", &part, 49'990, 300, 1000, 50'000},
      {"beyond the sub-range", &part, 50'000, 4, 1000, 50'000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint8_t> out(c.size, 0xEE);
    out.resize(c.input->ReadUnbuffered(c.pos, out));
    const std::size_t n = c.pos >= c.length ? 0 : std::min(c.size, c.length - c.pos);
    EXPECT_EQ(out, Slice(bytes, c.base + c.pos, n));
    EXPECT_EQ(Read(*file, 4000, 16), Slice(bytes, 4000, 16));
  }
}

}  // namespace
}  // namespace kavex
