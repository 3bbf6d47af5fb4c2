#include "startup/unit_summary_file.h"

#include <stdio.h>

#include "startup/byte_reader.h"

namespace kavex {
namespace {

// Where record i lies in the file: the file holds the records after the
// ones kept in memory.
long FileOffset(std::uint32_t i) {
  return static_cast<long>(i - UnitSummaryFile::kMemoryRecords) *
         static_cast<long>(kUnitSummarySize);
}

}  // namespace

UnitSummaryFile::UnitSummaryFile() : file_(std::tmpfile()), owned_(true) {}

UnitSummaryFile::~UnitSummaryFile() {
  if (owned_ && file_) std::fclose(file_);
}

bool UnitSummaryFile::AppendToFile(const UnitSummary& unit) {
  fileUsed_ = true;
  if (!atEnd_) {
    if (std::fseek(file_, FileOffset(count_), SEEK_SET) != 0) return false;
    atEnd_ = true;
  }
  std::array<std::uint8_t, kUnitSummarySize> bytes{};
  PutLe32(bytes.data(), unit.FirstLine);
  PutLe32(bytes.data() + 4, unit.NamePosition);
  PutLe16(bytes.data() + 8, unit.CodeLength);
  PutLe16(bytes.data() + 10, unit.NameCount);
  bytes[12] = unit.Kind;
  bytes[13] = unit.Flags;
  // The file belongs to this thread: putc_unlocked, a store into the stdio
  // buffer while it has room, spares the lock and the library call fwrite
  // makes for every 14-byte record.
  for (std::uint8_t b : bytes) {
    if (::putc_unlocked(b, file_) == EOF) {
      // Part of the record may be buffered; the next append seeks back over it.
      atEnd_ = false;
      return false;
    }
  }
  ++count_;
  return true;
}

bool UnitSummaryFile::Read(std::uint32_t i, UnitSummary& out) {
  if (!file_ || i >= count_) return false;
  if (i < kMemoryRecords) {
    out = memory_[i];
    return true;
  }
  std::array<std::uint8_t, kUnitSummarySize> bytes{};
  atEnd_ = false;
  fileUsed_ = true;
  if (std::fseek(file_, FileOffset(i), SEEK_SET) != 0 ||
      std::fread(bytes.data(), 1, bytes.size(), file_) != bytes.size())
    return false;
  Bytes b(bytes);
  out.FirstLine = Le32(b, 0);
  out.NamePosition = Le32(b, 4);
  out.CodeLength = Le16(b, 8);
  out.NameCount = Le16(b, 10);
  out.Kind = bytes[12];
  out.Flags = bytes[13];
  return true;
}

}  // namespace kavex
