// TextBuffer: text built by many small appends (a line, an expression).
// The buffer only grows, so that appending is a copy and a new length,
// without std::string's test for its small buffer and its terminator. Once
// anything was written, the byte behind the text can be read (it is not
// part of the text).
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

#include "startup/short_moves.h"

namespace kavex {

class TextBuffer {
 public:
  std::size_t size() const { return size_; }
  char* data() { return data_.get(); }
  const char* data() const { return data_.get(); }
  char& operator[](std::size_t i) { return data_[i]; }
  char operator[](std::size_t i) const { return data_[i]; }
  std::string_view View(std::size_t pos) const { return {data_.get() + pos, size_ - pos}; }
  // n bytes from pos (the range inside the text).
  std::string_view View(std::size_t pos, std::size_t n) const { return {data_.get() + pos, n}; }
  // The whole text.
  operator std::string_view() const { return {data_.get(), size_}; }
  bool empty() const { return size_ == 0; }
  // The last byte; the text is not empty.
  char back() const { return data_[size_ - 1]; }
  void clear() { size_ = 0; }
  // True when n more bytes fit the room already there: appends of up to n
  // bytes then grow nothing, and the ...Reserved ones may be used.
  bool Fits(std::size_t n) const { return n < cap_ - size_; }

  // Room for n bytes: appends up to that size move nothing.
  void reserve(std::size_t n) {
    if (n >= cap_) Grow(n + 1);
  }
  void push_back(char c) {
    if (cap_ - size_ <= 1) Grow(size_ + 2);
    data_[size_++] = c;
  }
  // `from` may lie in the text when room for it was reserved.
  void append(const char* from, std::size_t n) {
    if (n >= cap_ - size_) Grow(size_ + n + 1);
    CopyShort(data_.get() + size_, from, n);  // the library only past 64 bytes
    size_ += n;
  }
  // The text longer by n bytes that the caller writes; where they start.
  char* Extend(std::size_t n) {
    if (n >= cap_ - size_) Grow(size_ + n + 1);
    char* at = data_.get() + size_;
    size_ += n;
    return at;
  }
  // n copies of c.
  void AppendFill(std::size_t n, char c) { std::memset(Extend(n), c, n); }
  // The text replaced by n bytes that the caller writes, where this
  // returns, with room for `room` (not below n) bytes there: a line can
  // start with a store wider than its first bytes.
  char* Restart(std::size_t n, std::size_t room) {
    size_ = 0;
    if (room >= cap_) Grow(room + 1);
    size_ = n;
    return data_.get();
  }
  // `text` must not lie in the buffer.
  void assign(std::string_view text) {
    size_ = 0;
    append(text.data(), text.size());
  }
  // The appends of a caller that made room first (reserve, Fits): a copy
  // and a new size, no test.
  void PushReserved(char c) { data_[size_++] = c; }
  void AppendReserved(const char* from, std::size_t n) {
    CopyShort(data_.get() + size_, from, n);
    size_ += n;
  }
  char* ExtendReserved(std::size_t n) {
    char* at = data_.get() + size_;
    size_ += n;
    return at;
  }
  // Where the next append writes: with room reserved, a caller may write
  // past the text and then Extend or Cut to what it keeps.
  char* End() { return data_.get() + size_; }
  TextBuffer& operator+=(std::string_view text) {
    append(text.data(), text.size());
    return *this;
  }
  TextBuffer& operator+=(char c) {
    push_back(c);
    return *this;
  }
  // Keeps the first n bytes (n not above the size).
  void Cut(std::size_t n) { size_ = n; }
  void erase(std::size_t pos, std::size_t n) {
    std::memmove(data_.get() + pos, data_.get() + pos + n, size_ - pos - n);
    size_ -= n;
  }
  void insert(std::size_t pos, char c) {
    if (cap_ - size_ <= 1) Grow(size_ + 2);
    std::memmove(data_.get() + pos + 1, data_.get() + pos, size_ - pos);
    data_[pos] = c;
    ++size_;
  }
  // `text` must not lie in the buffer.
  void insert(std::size_t pos, std::string_view text) {
    const std::size_t n = text.size();
    if (n >= cap_ - size_) Grow(size_ + n + 1);
    std::memmove(data_.get() + pos + n, data_.get() + pos, size_ - pos);
    if (n > 0) std::memcpy(data_.get() + pos, text.data(), n);
    size_ += n;
  }
  void swap(TextBuffer& other) noexcept {
    data_.swap(other.data_);
    std::swap(size_, other.size_);
    std::swap(cap_, other.cap_);
  }

 private:
  // Room for at least `need` bytes; the text stays as it is. Rare once the
  // buffer has grown to the longest texts: cold, so that the appends
  // around it stay short.
  [[gnu::cold]] void Grow(std::size_t need);

  std::unique_ptr<char[]> data_;
  std::size_t size_ = 0;
  std::size_t cap_ = 0;
};

}  // namespace kavex
