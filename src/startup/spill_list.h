// A list of 5-byte records (16-bit word, 16-bit word, byte, little-endian)
// whose first 2,000 records live in TmpBuf and the rest in a temporary file,
// so that a list of any length keeps at most 10,000 bytes in memory (and a
// run of 64 records read back from the file).
#pragma once

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>

namespace kavex {

struct SpillRecord {
  std::uint16_t First = 0;
  std::uint16_t Second = 0;
  std::uint8_t Third = 0;
};

inline constexpr std::uint32_t kSpillRecordSize = 5;
inline constexpr std::uint32_t kSpillMemoryBytes = 10000;  // the size of TmpBuf

class SpillList {
 public:
  // memory: the TmpBuf block of `capacity` bytes; file: an anonymous
  // temporary file owned by the caller (tmpfile()).
  SpillList(std::uint8_t* memory, std::uint32_t capacity, std::FILE* file)
      : memory_(memory), capacity_(capacity), file_(file) {}

  void Reset();
  // False when the spill file could not take the record (disk full).
  bool Append(std::uint16_t first, std::uint16_t second, std::uint8_t third) {
    const std::uint64_t at = static_cast<std::uint64_t>(count_) * kSpillRecordSize;
    if (at + kSpillRecordSize > capacity_) return AppendToFile(first, second, third);
    Encode(memory_ + at, first, second, third);
    ++count_;
    held_ = count_;
    return true;
  }
  // Appends n records already in their 5-byte form: the part that fits in
  // one copy into memory, the rest in one write to the file. False when the
  // file could not take them all; the records it took count.
  bool AppendRun(const std::uint8_t* records, std::uint32_t n);
  // Room for n more records in memory, for a pre-pass that encodes its
  // records straight into the list instead of into a run it then copies:
  // null unless the list is all in memory and n more would still fit.
  // CommitInMemory(k) then appends the first k (k <= n) encoded there.
  std::uint8_t* RoomInMemory(std::uint32_t n) const {
    const std::uint64_t at = static_cast<std::uint64_t>(count_) * kSpillRecordSize;
    if (held_ != count_ || at + std::uint64_t{n} * kSpillRecordSize > capacity_) return nullptr;
    return memory_ + at;
  }
  void CommitInMemory(std::uint32_t k) {
    count_ += k;
    held_ = count_;
  }
  // Replaces record i when it lies in memory (a record in the file is never
  // rewritten: that would cost a seek and a write); false otherwise.
  bool RewriteInMemory(std::uint32_t i, std::uint16_t first, std::uint16_t second,
                       std::uint8_t third) {
    const std::uint64_t at = static_cast<std::uint64_t>(i) * kSpillRecordSize;
    if (i >= count_ || at + kSpillRecordSize > capacity_) return false;
    Encode(memory_ + at, first, second, third);
    return true;
  }
  // False (and a zero record) when i is not below Count() or the read fails.
  // The records in memory are read here, once per rendered line.
  bool Get(std::uint32_t i, SpillRecord& out) const {
    if (i < held_) {
      Decode(memory_ + std::size_t{i} * kSpillRecordSize, out);
      return true;
    }
    // A record of the file read with the ones before it (the run holds
    // records of this list only).
    if (i - runFirst_ < runCount_) {
      Decode(readRun_ + std::size_t{i - runFirst_} * kSpillRecordSize, out);
      return true;
    }
    return GetFromFile(i, out);
  }
  SpillRecord Get(std::uint32_t i) const {
    SpillRecord r;
    Get(i, r);
    return r;
  }
  // A record's bytes, the same in memory and in the file (and in the runs
  // the pre-passes fill themselves).
  static void Encode(std::uint8_t* rec, std::uint16_t first, std::uint16_t second,
                     std::uint8_t third) {
    if constexpr (std::endian::native == std::endian::little) {
      // The two words as one store: the compiler does not merge the bytes.
      const std::uint32_t words = first | (std::uint32_t{second} << 16);
      std::memcpy(rec, &words, sizeof words);
    } else {
      rec[0] = static_cast<std::uint8_t>(first);
      rec[1] = static_cast<std::uint8_t>(first >> 8);
      rec[2] = static_cast<std::uint8_t>(second);
      rec[3] = static_cast<std::uint8_t>(second >> 8);
    }
    rec[4] = third;
  }
  std::uint32_t Count() const { return count_; }
  // Record i is (or, appended, would be) kept in memory.
  bool InMemory(std::uint32_t i) const {
    return static_cast<std::uint64_t>(i) * kSpillRecordSize + kSpillRecordSize <= capacity_;
  }

 private:
  friend class SpillAppender;
  static void Decode(const std::uint8_t* rec, SpillRecord& out) {
    if constexpr (std::endian::native == std::endian::little) {
      std::uint32_t words;
      std::memcpy(&words, rec, sizeof words);
      out.First = static_cast<std::uint16_t>(words);
      out.Second = static_cast<std::uint16_t>(words >> 16);
    } else {
      out.First = static_cast<std::uint16_t>(rec[0] | (rec[1] << 8));
      out.Second = static_cast<std::uint16_t>(rec[2] | (rec[3] << 8));
    }
    out.Third = rec[4];
  }
  bool AppendToFile(std::uint16_t first, std::uint16_t second, std::uint8_t third);
  bool AppendRunToFile(const std::uint8_t* records, std::uint32_t n);
  // Ends a read, if one came last, where the next record goes.
  bool SeekToEnd();
  bool GetFromFile(std::uint32_t i, SpillRecord& out) const;
  // Reads records i, i + 1, ... (kReadRun at most, none past the count) into
  // readRun_; false when none could be read.
  bool FillReadRun(std::uint32_t i) const;
  // Moves the stream to `offset` for reading; false when the seek fails.
  bool SeekToRead(std::int64_t offset) const;

  // Records read from the file at a time: the renderers ask for the lines
  // in order, and one read from the stdio buffer per run costs less than
  // five getc per record.
  static constexpr std::uint32_t kReadRun = 64;

  std::uint8_t* memory_;
  std::uint32_t capacity_;
  std::FILE* file_;
  std::uint32_t count_ = 0;
  // The records 0 .. held_ - 1 lie in memory: one comparison finds a record
  // there, as the renderers look up every line.
  std::uint32_t held_ = 0;
  // The file was written or read since the last rewind.
  mutable bool fileUsed_ = true;
  mutable bool fileAtEnd_ = true;  // the file position is where the next record goes
  // The file offset the stream stands at after the last Get, or -1 after a
  // write: a Get of the next record reads on without a seek, from the stdio
  // buffer.
  mutable std::int64_t readNext_ = -1;
  // Records runFirst_ .. runFirst_ + runCount_ - 1, read from the file. The
  // file's records never change until Reset, which empties the run.
  mutable std::uint8_t readRun_[kReadRun * kSpillRecordSize];
  mutable std::uint32_t runFirst_ = 0;
  mutable std::uint32_t runCount_ = 0;
};

// Collects the records a pre-pass appends one by one and hands them to the
// list in runs: a copy or a write per run instead of a call per record.
// The run buffer is the caller's (kRunBytes, on its stack): with only the
// buffer handed to the list, the appender's count can stay in a register.
// The list's Count() does not include the records held here until Flush
// (or the destructor) hands them on.
class SpillAppender {
 public:
  static constexpr std::uint32_t kRun = 64;
  static constexpr std::size_t kRunBytes = kRun * kSpillRecordSize;

  SpillAppender(SpillList& list, std::uint8_t (&run)[kRunBytes]) : list_(list), run_(run) {}
  // Goes on with the `held` records an appender over the same run buffer
  // left there (see Hold).
  SpillAppender(SpillList& list, std::uint8_t (&run)[kRunBytes], std::uint32_t held)
      : list_(list), run_(run), held_(held) {}
  ~SpillAppender() { Flush(); }
  SpillAppender(const SpillAppender&) = delete;
  SpillAppender& operator=(const SpillAppender&) = delete;

  void Append(std::uint16_t first, std::uint16_t second, std::uint8_t third) {
    if (held_ == kRun) Flush();
    SpillList::Encode(run_ + held_ * kSpillRecordSize, first, second, third);
    ++held_;
  }
  // Inline, so that the appender itself is never handed to a call.
  [[gnu::always_inline]] bool Flush() {
    const std::uint32_t n = held_;
    held_ = 0;
    return n == 0 || list_.AppendRun(run_, n);
  }
  // Leaves the records held in the run buffer, for the next appender over
  // it, and returns their number: a walk per procedure then fills one run
  // across the procedures instead of a short one each.
  std::uint32_t Hold() {
    const std::uint32_t n = held_;
    held_ = 0;
    return n;
  }
  // Record i of those held (i below the number held), rewritten.
  void Rewrite(std::uint32_t i, std::uint16_t first, std::uint16_t second, std::uint8_t third) {
    SpillList::Encode(run_ + i * kSpillRecordSize, first, second, third);
  }

 private:
  SpillList& list_;
  std::uint8_t* run_;
  std::uint32_t held_ = 0;
};

// A SpillList with memory and a temporary file of its own, for whoever has
// no session's TmpBuf to lend: a module decoded on its own, tests,
// benchmarks and fuzz targets.
class SpillStore {
 public:
  SpillStore();
  ~SpillStore();
  SpillStore(const SpillStore&) = delete;
  SpillStore& operator=(const SpillStore&) = delete;

  SpillList& List() { return list_; }
  const SpillList& List() const { return list_; }

 private:
  std::unique_ptr<std::uint8_t[]> memory_;
  std::FILE* file_;
  SpillList list_;
};

}  // namespace kavex
