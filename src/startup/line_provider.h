// The line seam shared by the decompilers, the source writer and the views:
// the installed renderer turns a line number into that line's text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kavex {

inline constexpr std::string_view kEndOfLines = "*-eof";
inline constexpr std::int32_t kNoLineLimit = -1;

// A LineIndex entry (one 5-byte spill record per output line).
struct LineEntry {
  std::uint16_t Procedure = 0;  // procedure number
  std::uint16_t Position = 0;   // record position in the loaded procedure; 0 = header line
  std::uint8_t LevelOrKind = 0; // indent level, or for a header 1 PROCEDURE / 0xFF FUNCTION
};

class LineProvider {
 public:
  virtual ~LineProvider() = default;
  virtual std::uint32_t LineCount() const = 0;
  // The text of line n (valid until the next call); kEndOfLines at or beyond
  // the count.
  virtual std::string_view Line(std::uint32_t n) = 0;
};

// Lists the object code of one line, asked with the same numbers.
class CodeListProvider {
 public:
  virtual ~CodeListProvider() = default;
  virtual std::string_view Listing(std::uint32_t n) = 0;
};

// The 14-byte record each pre-pass writes per procedure or class.
struct UnitSummary {
  std::uint32_t FirstLine = 0;
  std::uint32_t NamePosition = 0;
  std::uint16_t CodeLength = 0;
  std::uint16_t NameCount = 0;
  std::uint8_t Kind = 0;   // 0 class, 1 procedure, other function
  std::uint8_t Flags = 0;
};
inline constexpr std::size_t kUnitSummarySize = 14;

}  // namespace kavex
