// Bounds-checked reading of outside input. Every byte Kavex takes from a
// file goes through ByteReader (a cursor over a span) or RandomInput (a file
// or a sub-range of one); nothing reinterprets a buffer as a struct.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

namespace kavex {

using Bytes = std::span<const std::uint8_t>;

// Little-endian words in one load where the machine is little-endian (the
// compiler does not merge the byte loads); subspan keeps the library's
// range check of checked builds.
inline std::uint16_t Le16(Bytes b, std::size_t at) {
  if constexpr (std::endian::native == std::endian::little) {
    std::uint16_t v;
    std::memcpy(&v, b.subspan(at, 2).data(), sizeof v);
    return v;
  }
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}
inline std::uint32_t Le32(Bytes b, std::size_t at) {
  if constexpr (std::endian::native == std::endian::little) {
    std::uint32_t v;
    std::memcpy(&v, b.subspan(at, 4).data(), sizeof v);
    return v;
  }
  return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
         (static_cast<std::uint32_t>(b[at + 2]) << 16) |
         (static_cast<std::uint32_t>(b[at + 3]) << 24);
}
inline std::uint16_t Be16(Bytes b, std::size_t at) {
  return static_cast<std::uint16_t>((b[at] << 8) | b[at + 1]);
}
inline std::uint32_t Be32(Bytes b, std::size_t at) {
  return (static_cast<std::uint32_t>(b[at]) << 24) | (static_cast<std::uint32_t>(b[at + 1]) << 16) |
         (static_cast<std::uint32_t>(b[at + 2]) << 8) | static_cast<std::uint32_t>(b[at + 3]);
}

inline void PutLe16(std::uint8_t* p, std::uint16_t v) {
  p[0] = static_cast<std::uint8_t>(v);
  p[1] = static_cast<std::uint8_t>(v >> 8);
}
inline void PutLe32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}
inline void PutBe32(std::uint8_t* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (8 * (3 - i)));
}

// A cursor over a byte span. Reads past the end return 0 and set the
// overrun flag, so a parser can read a whole record and check once.
class ByteReader {
 public:
  explicit ByteReader(Bytes data, std::size_t pos = 0) : data_(data), pos_(pos) {}

  std::size_t Pos() const { return pos_; }
  std::size_t Size() const { return data_.size(); }
  std::size_t Remaining() const { return pos_ < data_.size() ? data_.size() - pos_ : 0; }
  bool AtEnd() const { return pos_ >= data_.size(); }
  bool Overrun() const { return overrun_; }
  bool Has(std::size_t n) const { return n <= Remaining(); }
  void Seek(std::size_t pos) { pos_ = pos; }
  void Skip(std::size_t n) { Advance(n); }

  std::uint8_t U8() {
    if (!Has(1)) return Fail(1), 0;
    return data_[pos_++];
  }
  std::uint8_t PeekU8(std::size_t ahead = 0) const {
    return pos_ + ahead < data_.size() ? data_[pos_ + ahead] : 0;
  }
  std::uint16_t U16() { return Has(2) ? Take(Le16(data_, pos_), 2) : (Fail(2), 0); }
  std::uint32_t U32() { return Has(4) ? Take(Le32(data_, pos_), 4) : (Fail(4), 0); }
  std::uint16_t U16Be() { return Has(2) ? Take(Be16(data_, pos_), 2) : (Fail(2), 0); }
  std::uint32_t U32Be() { return Has(4) ? Take(Be32(data_, pos_), 4) : (Fail(4), 0); }
  std::int16_t S16() { return static_cast<std::int16_t>(U16()); }
  std::int32_t S32() { return static_cast<std::int32_t>(U32()); }

  // n bytes from the cursor; a shorter span (and the overrun flag) near the end.
  Bytes Span(std::size_t n) {
    std::size_t have = n <= Remaining() ? n : Remaining();
    Bytes out = data_.subspan(pos_ < data_.size() ? pos_ : data_.size(), have);
    Advance(n);
    return out;
  }
  // "take bytes": copies n bytes to dst and advances; a short source fills
  // the rest with zeros and sets the overrun flag.
  bool TakeBytes(std::uint8_t* dst, std::size_t n) {
    Bytes got = Span(n);
    for (std::size_t i = 0; i < n; ++i) dst[i] = i < got.size() ? got[i] : 0;
    return got.size() == n;
  }
  // A zero-terminated text of at most max bytes; the terminator is consumed.
  // The text up to the next NUL (read past as well) or of max bytes, found
  // with one memchr: directory and name areas read a name per entry.
  std::string CString(std::size_t max) {
    const std::size_t window = std::min(max, Remaining());
    if (window == 0) return {};
    const std::uint8_t* from = data_.data() + pos_;
    const auto* nul = static_cast<const std::uint8_t*>(std::memchr(from, 0, window));
    const std::size_t length = nul ? static_cast<std::size_t>(nul - from) : window;
    pos_ += nul ? length + 1 : length;
    return std::string(reinterpret_cast<const char*>(from), length);
  }

 private:
  template <typename T>
  T Take(T v, std::size_t n) {
    pos_ += n;
    return v;
  }
  void Fail(std::size_t n) {
    overrun_ = true;
    Advance(n);
  }
  void Advance(std::size_t n) {
    if (n > Remaining()) overrun_ = true;
    pos_ = n > Remaining() ? data_.size() : pos_ + n;
  }

  Bytes data_;
  std::size_t pos_;
  bool overrun_ = false;
};

// The decompilers take their bytes from a code cursor over a loaded buffer.
using CodeCursor = ByteReader;

inline std::string_view AsText(Bytes b) {
  return {reinterpret_cast<const char*>(b.data()), b.size()};
}

}  // namespace kavex
