// The token cursor over one line record in Pr_Memo. The record's terminator
// (its last byte) bounds every read: any byte at or behind it reads as 0xFE,
// the end-of-record token, so a loop over tokens always ends there, whatever
// the stored terminator (0xFE or 0x0A) and however the tokens are damaged.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace kavex {

inline constexpr std::uint8_t kTokEndRecord = 0xFE;
inline constexpr std::uint8_t kTokEndExpr = 0xFD;
inline constexpr std::uint8_t kTokExpr = 0xFC;

class TokenCursor {
 public:
  TokenCursor(const std::uint8_t* data, std::uint32_t pos, std::uint32_t end)
      : data_(data), at_(data + pos), end_(data + end) {}

  std::uint32_t Pos() const { return static_cast<std::uint32_t>(at_ - data_); }
  std::uint32_t End() const { return static_cast<std::uint32_t>(end_ - data_); }
  void Seek(std::uint32_t pos) { at_ = data_ + pos; }
  // Steps back one byte (onto the token just read).
  void Back() {
    if (at_ > data_) --at_;
  }
  bool Passed() const { return at_ > end_; }
  bool AtOrPastEnd() const { return at_ >= end_; }
  // Before each token: a cursor that has run past the terminator is pulled
  // back onto it.
  void PullBack() {
    if (at_ > end_) at_ = end_;
  }

  std::uint8_t U8() {
    if (at_ < end_) return *at_++;
    if (at_ == end_) ++at_;
    return kTokEndRecord;
  }
  std::uint8_t Peek(std::uint32_t ahead = 0) const {
    return static_cast<std::ptrdiff_t>(ahead) < Left() ? at_[ahead] : kTokEndRecord;
  }
  // The wider reads take their bytes at once when all of them lie before
  // the terminator, and byte by byte (as U8 reads them) otherwise.
  std::uint16_t U16() {
    if (Room(2)) return static_cast<std::uint16_t>(Bytes<2>());
    std::uint16_t lo = U8();
    return static_cast<std::uint16_t>(lo | (U8() << 8));
  }
  std::int16_t S16() { return static_cast<std::int16_t>(U16()); }
  std::int32_t S32() {
    std::uint32_t v = 0;
    if (Room(4)) {
      v = static_cast<std::uint32_t>(Bytes<4>());
    } else {
      for (int i = 0; i < 4; ++i) v |= static_cast<std::uint32_t>(U8()) << (8 * i);
    }
    return static_cast<std::int32_t>(v);
  }
  double F64() {
    std::uint64_t v = 0;
    if (Room(8)) {
      v = Bytes<8>();
    } else {
      for (int i = 0; i < 8; ++i) v |= static_cast<std::uint64_t>(U8()) << (8 * i);
    }
    return std::bit_cast<double>(v);
  }
  void Skip(std::uint32_t n) {
    if (Room(n)) {
      at_ += n;
      return;
    }
    for (std::uint32_t i = 0; i < n; ++i) U8();
  }
  // The n bytes at the cursor, to be looked at in place, when they all lie
  // before the terminator; nullptr otherwise.
  const std::uint8_t* Ahead(std::uint32_t n) const { return Room(n) ? at_ : nullptr; }
  // n stored bytes, cut so that they stop before the terminator.
  std::string Text(std::uint32_t n) { return std::string(TextView(n)); }
  // The same bytes in place: valid while the record stays loaded.
  std::string_view TextView(std::uint32_t n) {
    const std::ptrdiff_t left = Left();
    const std::size_t room = left > 0 ? static_cast<std::size_t>(left) : 0;
    const std::size_t take = n < room ? n : room;
    std::string_view s(reinterpret_cast<const char*>(at_), take);
    at_ += take;
    return s;
  }

 private:
  // Bytes before the terminator: -1 for a cursor behind it.
  std::ptrdiff_t Left() const { return end_ - at_; }
  // True when the n bytes at the cursor all lie before the terminator; for
  // n = 0 a cursor on the terminator passes too, which moves it by nothing
  // all the same.
  bool Room(std::uint32_t n) const { return static_cast<std::ptrdiff_t>(n) <= Left(); }
  // The N little-endian bytes at the cursor, which Room(N) vouched for.
  // On a little-endian machine that is one load.
  template <int N>
  std::uint64_t Bytes() {
    std::uint64_t v = 0;
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(&v, at_, N);
    } else {
      for (int i = 0; i < N; ++i) v |= static_cast<std::uint64_t>(at_[i]) << (8 * i);
    }
    at_ += N;
    return v;
  }

  // The record's bytes: positions count from data_, the cursor reads at
  // at_, and end_ is the terminator. Pointers rather than positions, so
  // that a read is one load and compare less.
  const std::uint8_t* data_;
  const std::uint8_t* at_;
  const std::uint8_t* end_;
};

// The next token of a statement's clauses; false at the record end.
inline bool NextClauseToken(TokenCursor& cur, std::uint8_t& token) {
  if (cur.AtOrPastEnd()) {
    cur.PullBack();
    return false;
  }
  token = cur.U8();
  return token != kTokEndRecord;
}

// The next token of an expression; false at its end, where 0xFD is consumed
// and a record end is left at the cursor.
// A cursor at or past the terminator reads it as the record end, which is
// left at the cursor: it stands on the terminator.
inline bool NextExprToken(TokenCursor& cur, std::uint8_t& token) {
  if (cur.AtOrPastEnd()) {
    cur.Seek(cur.End());
    token = kTokEndRecord;
    return false;
  }
  token = cur.U8();
  if (token == kTokEndExpr) return false;
  if (token == kTokEndRecord) {
    cur.Back();
    return false;
  }
  return true;
}

// After a token that could not be rendered, the rest of the expression is
// passed over up to its 0xFD, or up to the record end. With `nested`, a
// 0xFC inside opens an expression whose own 0xFD does not end this one.
inline void SkipExprRest(TokenCursor& cur, bool nested) {
  int depth = 0;
  for (;;) {
    cur.PullBack();
    std::uint8_t b = cur.Peek();
    if (b == kTokEndRecord) return;
    cur.U8();
    if (b == kTokExpr && nested) ++depth;
    if (b == kTokEndExpr && depth-- == 0) return;
  }
}

}  // namespace kavex
