// The UnitSummary records of the component analysed last, one 14-byte
// record per procedure or class (little-endian: u32 first line, u32 name
// position, u16 code length, u16 name count, u8 kind, u8 flags), kept in a
// temporary file.
//
// Emptying the list keeps the file and its length: the record count says
// where the records end, and the next component writes over the old ones.
// Truncating the file instead cost a flush and an ftruncate per component,
// more than decompiling a small component takes.
#pragma once

#include <cstdint>
#include <cstdio>

#include "startup/line_provider.h"

namespace kavex {

class UnitSummaryFile {
 public:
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

  void Reset();
  // False when the file cannot take the record (disk full); the count then
  // stays as it was.
  bool Append(const UnitSummary& unit);
  // False when i is not below Count() or the read fails.
  bool Read(std::uint32_t i, UnitSummary& out);

 private:
  std::FILE* file_ = nullptr;
  bool owned_ = false;
  std::uint32_t count_ = 0;
  // The stream stands at the end of the records, so an append needs no
  // seek: a seek flushes what is buffered.
  bool atEnd_ = true;
};

// The null-safe form for the pre-passes, whose context may have no file.
inline bool AppendUnitSummary(UnitSummaryFile* file, const UnitSummary& unit) {
  return file && file->Append(unit);
}

}  // namespace kavex
