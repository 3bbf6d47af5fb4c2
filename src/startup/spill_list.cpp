#include "startup/spill_list.h"

#include <stdio.h>

#include <algorithm>
#include <cstring>

namespace kavex {

void SpillList::Reset() {
  count_ = 0;
  held_ = 0;
  // A list that stayed in memory never moved the file from the start: a
  // rewind would only cost a seek per component.
  if (file_ && fileUsed_) std::rewind(file_);
  fileUsed_ = false;
  fileAtEnd_ = true;
  readNext_ = -1;
  runCount_ = 0;
}

bool SpillList::SeekToEnd() {
  fileUsed_ = true;
  // A Get in between may have moved the file position; records go in order.
  readNext_ = -1;
  if (fileAtEnd_) return true;
  const std::uint64_t at = static_cast<std::uint64_t>(count_) * kSpillRecordSize;
  if (std::fseek(file_, static_cast<long>(at - capacity_), SEEK_SET) != 0) return false;
  fileAtEnd_ = true;
  return true;
}

bool SpillList::AppendToFile(std::uint16_t first, std::uint16_t second, std::uint8_t third) {
  if (!file_) return false;
  std::uint8_t rec[kSpillRecordSize];
  Encode(rec, first, second, third);
  if (!SeekToEnd()) return false;
  // The list's file belongs to this thread: the unlocked forms spare a lock
  // per 5-byte record, and putc_unlocked, a store into the stdio buffer
  // while it has room, spares the library call fwrite makes per record.
  for (std::uint8_t b : rec)
    if (::putc_unlocked(b, file_) == EOF) return false;
  ++count_;
  return true;
}

bool SpillList::AppendRun(const std::uint8_t* records, std::uint32_t n) {
  const std::uint64_t at = static_cast<std::uint64_t>(count_) * kSpillRecordSize;
  if (at < capacity_) {
    const auto room = static_cast<std::uint32_t>((capacity_ - at) / kSpillRecordSize);
    const std::uint32_t now = n < room ? n : room;
    std::memcpy(memory_ + at, records, std::size_t{now} * kSpillRecordSize);
    count_ += now;
    held_ = count_;
    records += std::size_t{now} * kSpillRecordSize;
    n -= now;
  }
  return n == 0 || AppendRunToFile(records, n);
}

bool SpillList::AppendRunToFile(const std::uint8_t* records, std::uint32_t n) {
  if (!file_ || !SeekToEnd()) return false;
  const std::size_t taken = ::fwrite_unlocked(records, kSpillRecordSize, n, file_);
  count_ += static_cast<std::uint32_t>(taken);
  return taken == n;
}

bool SpillList::GetFromFile(std::uint32_t i, SpillRecord& out) const {
  if (i >= count_ || !file_ || (i - runFirst_ >= runCount_ && !FillReadRun(i))) {
    out = {};
    return false;
  }
  Decode(readRun_ + std::size_t{i - runFirst_} * kSpillRecordSize, out);
  return true;
}

bool SpillList::FillReadRun(std::uint32_t i) const {
  runCount_ = 0;
  // The seek also ends a pending write (a stream may not read straight
  // after writing). Reading on from the last record read needs none: it
  // comes from the stdio buffer, one read(2) per buffer.
  const std::uint64_t at = static_cast<std::uint64_t>(i) * kSpillRecordSize;
  const auto offset = static_cast<std::int64_t>(at - capacity_);
  if (readNext_ != offset && !SeekToRead(offset)) return false;
  const std::uint32_t want = std::min(kReadRun, count_ - i);
  const std::size_t got = ::fread_unlocked(readRun_, kSpillRecordSize, want, file_);
  // A short read leaves the stream somewhere within a record: seek next time.
  readNext_ = got == want ? offset + static_cast<std::int64_t>(got * kSpillRecordSize) : -1;
  runFirst_ = i;
  runCount_ = static_cast<std::uint32_t>(got);
  return got > 0;
}

bool SpillList::SeekToRead(std::int64_t offset) const {
  fileAtEnd_ = false;
  fileUsed_ = true;
  if (std::fseek(file_, static_cast<long>(offset), SEEK_SET) == 0) return true;
  readNext_ = -1;
  return false;
}

SpillStore::SpillStore()
    : memory_(std::make_unique<std::uint8_t[]>(kSpillMemoryBytes)),
      file_(std::tmpfile()),
      list_(memory_.get(), kSpillMemoryBytes, file_) {}

SpillStore::~SpillStore() {
  if (file_) std::fclose(file_);
}

}  // namespace kavex
