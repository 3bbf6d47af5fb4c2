// What the Visual FoxPro statement and expression renderers read: the unit
// loaded in Pr_Memo with its names, the keyword layer, the output style, the
// generation and the list file, and a read cursor over one line record that
// never goes past the record's last byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "startup/byte_reader.h"
#include "startup/short_moves.h"
#include "startup/text_buffer.h"

namespace kavex {

class Vocabulary;
class ListFile;
class VfpModule;
struct OutputStyle;

inline constexpr std::size_t kMaxLineText = 8000;

// Cuts a line, or an operand text of one, to the longest line.
inline void KeepToLineBound(std::string& text) {
  if (text.size() > kMaxLineText) text.resize(kMaxLineText);
}

// The text of a line while it is built: the statement's words and clauses
// and its expressions are written into the one buffer, which keeps the
// room of the longest line so far.
using VfpLineText = TextBuffer;

inline void KeepToLineBound(VfpLineText& text) {
  if (text.size() > kMaxLineText) text.Cut(kMaxLineText);
}

struct VfpRenderEnv {
  VfpModule& Module;
  Vocabulary& Words;
  const OutputStyle& Style;
  std::uint8_t Version = 0x50;
  ListFile* List = nullptr;
  std::uint8_t Command = 0;  // the statement's command code (0x6F: inside SELECT)
};

// A clause keyword of a statement whose clauses are put in order, with
// where it begins in the line.
struct VfpClauseSegment {
  std::size_t Start;
  std::uint8_t Code;
};

// The texts a statement sets aside while its line is built (vfp_statement.h).
// The module keeps one set for all its lines, emptied as each line starts:
// a line neither constructs nor frees them.
struct VfpSetAsideTexts {
  VfpLineText WaitMessage;
  VfpLineText UseIn;
  VfpLineText UseFlags;
  VfpLineText Tail;
  std::vector<VfpClauseSegment> Segments;

  void Clear() {
    WaitMessage.clear();
    UseIn.clear();
    UseFlags.clear();
    Tail.clear();
    Segments.clear();
  }
};

// Name i of the loaded unit (" *** " beyond the name count) is UnitNameOf
// of vfp_module.h, inline there.

// A cursor over the bytes of one record inside the unit. At or past the
// record's last byte every read gives 0xFE and the cursor stays there, so
// that no token is read beyond the record and every loop ends. The last
// byte lies inside the unit (it is 0 for an empty unit), so a position
// below it can be read.
class RecordCursor {
 public:
  RecordCursor(Bytes unit, std::size_t pos, std::size_t last)
      : unit_(unit),
        pos_(pos),
        last_(last < unit.size() ? last : (unit.empty() ? 0 : unit.size() - 1)) {}
  // A cursor over nothing, at 0, until one is set on a record.
  RecordCursor() : pos_(0), last_(0) {}
  // A record whose last byte the caller knows to lie inside the unit.
  static RecordCursor InsideUnit(Bytes unit, std::size_t pos, std::size_t last) {
    RecordCursor cursor;
    cursor.unit_ = unit;
    cursor.pos_ = pos;
    cursor.last_ = last;
    return cursor;
  }

  std::size_t Pos() const { return pos_; }
  std::size_t Last() const { return last_; }
  bool AtEnd() const { return pos_ >= last_; }
  void Seek(std::size_t pos) { pos_ = pos < last_ ? pos : last_; }
  void StepBack() {
    if (pos_ > 0) --pos_;
  }

  std::uint8_t Peek(std::size_t ahead = 0) const {
    std::size_t at = pos_ + ahead;
    if (at < last_) [[likely]] return unit_[at];
    return 0xFE;
  }
  std::uint8_t Next() {
    if (pos_ >= last_) {
      pos_ = last_;
      return 0xFE;
    }
    return unit_[pos_++];
  }
  // Steps over the byte Peek() gave; only after a Peek() other than 0xFE,
  // which lies before the last byte.
  void Skip() { ++pos_; }
  // Byte at an absolute position of the unit (0 outside).
  std::uint8_t At(std::size_t pos) const { return pos < unit_.size() ? unit_[pos] : 0; }
  // Name indexes, counts and most operands: one bound test for both bytes
  // where the record holds them, which is nearly always (the hint keeps
  // that path straight in the code, without a jump out and back).
  std::uint16_t U16() {
    if (pos_ + 2 <= last_) [[likely]] {
      const std::uint16_t v = static_cast<std::uint16_t>(unit_[pos_] | (unit_[pos_ + 1] << 8));
      pos_ += 2;
      return v;
    }
    std::uint16_t lo = NextRaw();
    return static_cast<std::uint16_t>(lo | (NextRaw() << 8));
  }
  std::uint32_t U32() {
    std::uint32_t lo = U16();
    return lo | (static_cast<std::uint32_t>(U16()) << 16);
  }
  std::uint64_t U64() {
    std::uint64_t lo = U32();
    return lo | (static_cast<std::uint64_t>(U32()) << 32);
  }
  std::uint8_t U8() { return NextRaw(); }
  // n counted bytes, cut at the record's last byte.
  std::string_view Text(std::size_t n) {
    std::size_t room = pos_ < last_ ? last_ - pos_ : 0;
    std::size_t take = n < room ? n : room;
    std::string_view s(reinterpret_cast<const char*>(unit_.data()) + pos_, take);
    pos_ += take;
    return s;
  }
  Bytes Unit() const { return unit_; }

 private:
  // Operand bytes: zero once the record is used up.
  std::uint8_t NextRaw() {
    if (pos_ >= last_) {
      pos_ = last_;
      return 0;
    }
    return unit_[pos_++];
  }

  Bytes unit_;
  std::size_t pos_;
  std::size_t last_;
};

}  // namespace kavex
