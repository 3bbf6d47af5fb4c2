/*
 * Stores unit summaries as fixed-size little-endian records, so that record i is found by its
 * offset alone, i times kUnitSummarySize.
 */
#include "fp2/decompile_context.h"

#include <array>

#include "startup/byte_reader.h"

namespace kavex {

// Writes at the current file position, which ReadUnitSummary leaves at the end of the file.
bool AppendUnitSummary(std::FILE* file, const UnitSummary& unit) {
  if (!file) return false;
  std::array<std::uint8_t, kUnitSummarySize> bytes{};
  PutLe32(bytes.data(), unit.FirstLine);
  PutLe32(bytes.data() + 4, unit.NamePosition);
  PutLe16(bytes.data() + 8, unit.CodeLength);
  PutLe16(bytes.data() + 10, unit.NameCount);
  bytes[12] = unit.Kind;
  bytes[13] = unit.Flags;
  return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

bool ReadUnitSummary(std::FILE* file, std::uint32_t i, UnitSummary& out) {
  if (!file) return false;
  std::array<std::uint8_t, kUnitSummarySize> bytes{};
  long at = static_cast<long>(i) * static_cast<long>(kUnitSummarySize);
  const bool read = std::fseek(file, at, SEEK_SET) == 0 &&
                    std::fread(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // The seek to the end runs even after a failed read, so the next append lands behind the last
  // record; on failure `out` is left untouched.
  if (std::fseek(file, 0, SEEK_END) != 0 || !read) return false;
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
