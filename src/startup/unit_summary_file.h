// The UnitSummary records of the component analysed last, one per procedure
// or class. The first records stay in memory (at most
// kUnitSummaryMemoryBytes); the rest go to a temporary file as 14-byte
// records (little-endian: u32 first line, u32 name position, u16 code length,
// u16 name count, u8 kind, u8 flags), so a component of any size keeps the
// memory bounded and a small one never touches the file.
//
// Emptying the list keeps the file and its length: the record count says
// where the records end, and the next component writes over the old ones.
// Truncating the file instead cost a flush and an ftruncate per component,
// more than decompiling a small component takes.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>

#include "startup/line_provider.h"

namespace kavex {

inline constexpr std::uint32_t kUnitSummaryMemoryBytes = 10000;

class UnitSummaryFile {
 public:
  // Records kept in memory before the file is used.
  static constexpr std::uint32_t kMemoryRecords = kUnitSummaryMemoryBytes / sizeof(UnitSummary);

  // Opens and owns an anonymous temporary file; Usable() is false when it
  // could not be opened.
  UnitSummaryFile();
  // Uses a temporary file owned by the caller.
  explicit UnitSummaryFile(std::FILE* borrowed) : file_(borrowed) {}
  ~UnitSummaryFile();
  UnitSummaryFile(const UnitSummaryFile&) = delete;
  UnitSummaryFile& operator=(const UnitSummaryFile&) = delete;

  bool Usable() const { return file_ != nullptr; }
  std::uint32_t Count() const { return count_; }

  void Reset() {
    count_ = 0;
    // The file position is only wrong when the records reached the file.
    if (fileUsed_) atEnd_ = false;
    fileUsed_ = false;
  }
  // False when the file cannot take the record (disk full), and always
  // without a file; the count then stays as it was.
  bool Append(const UnitSummary& unit) {
    if (!file_) return false;
    if (count_ >= kMemoryRecords) return AppendToFile(unit);
    memory_[count_++] = unit;
    return true;
  }
  // False when i is not below Count() or the read fails.
  bool Read(std::uint32_t i, UnitSummary& out);

 private:
  bool AppendToFile(const UnitSummary& unit);

  std::FILE* file_ = nullptr;
  bool owned_ = false;
  std::uint32_t count_ = 0;
  // The stream stands at the end of the file's records, so an append needs
  // no seek: a seek flushes what is buffered.
  bool atEnd_ = true;
  // The file was written or read since the last Reset.
  bool fileUsed_ = false;
  std::array<UnitSummary, kMemoryRecords> memory_;
};

// The null-safe form for the pre-passes, whose context may have no file.
inline bool AppendUnitSummary(UnitSummaryFile* file, const UnitSummary& unit) {
  return file && file->Append(unit);
}

}  // namespace kavex
