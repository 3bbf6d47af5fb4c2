// Random-access input: a whole file, bytes in memory, or a sub-range of
// either (a component inside a container inside an executable). All three
// look the same to a reader.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace kavex {

class RandomInput {
 public:
  virtual ~RandomInput() = default;
  virtual std::uint64_t Size() const = 0;
  // Copies up to dst.size() bytes from pos; returns how many were read (0 at
  // or beyond the end, fewer near it or on a read error).
  virtual std::size_t ReadAt(std::uint64_t pos, std::span<std::uint8_t> dst) const = 0;
  // ReadAt for a reader that keeps a window of its own: an input that
  // buffers reads straight from its source and leaves its buffers alone.
  virtual std::size_t ReadUnbuffered(std::uint64_t pos, std::span<std::uint8_t> dst) const {
    return ReadAt(pos, dst);
  }

  // Reads [pos, pos + n) clipped to the input; the result may be shorter.
  std::vector<std::uint8_t> ReadVector(std::uint64_t pos, std::size_t n) const;
  // True when all of dst could be filled.
  bool ReadExact(std::uint64_t pos, std::span<std::uint8_t> dst) const {
    return ReadAt(pos, dst) == dst.size();
  }
};

// A file opened read-only; reads use pread, so several views may share it.
class FileInput final : public RandomInput {
 public:
  // Empty pointer and errno set when the file cannot be opened.
  static std::unique_ptr<FileInput> Open(const std::string& path);
  ~FileInput() override;
  FileInput(const FileInput&) = delete;
  FileInput& operator=(const FileInput&) = delete;

  std::uint64_t Size() const override { return size_; }
  std::size_t ReadAt(std::uint64_t pos, std::span<std::uint8_t> dst) const override;
  int Descriptor() const { return fd_; }

 private:
  FileInput(int fd, std::uint64_t size) : fd_(fd), size_(size) {}
  int fd_;
  std::uint64_t size_;
};

class MemoryInput final : public RandomInput {
 public:
  explicit MemoryInput(std::vector<std::uint8_t> bytes) : bytes_(std::move(bytes)) {}
  std::uint64_t Size() const override { return bytes_.size(); }
  std::size_t ReadAt(std::uint64_t pos, std::span<std::uint8_t> dst) const override;
  const std::vector<std::uint8_t>& Bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

// [base, base + length) of a parent input, clipped to the parent's size.
class SubInput final : public RandomInput {
 public:
  SubInput(const RandomInput& parent, std::uint64_t base, std::uint64_t length);
  std::uint64_t Size() const override { return length_; }
  // Defined here so that a view held by value (a component's input) reads
  // through it without a call of its own: modules read in many small pieces.
  std::size_t ReadAt(std::uint64_t pos, std::span<std::uint8_t> dst) const override {
    if (pos >= length_) return 0;
    const std::uint64_t n = std::min<std::uint64_t>(dst.size(), length_ - pos);
    return parent_.ReadAt(base_ + pos, dst.first(static_cast<std::size_t>(n)));
  }
  std::size_t ReadUnbuffered(std::uint64_t pos, std::span<std::uint8_t> dst) const override {
    if (pos >= length_) return 0;
    const std::uint64_t n = std::min<std::uint64_t>(dst.size(), length_ - pos);
    return parent_.ReadUnbuffered(base_ + pos, dst.first(static_cast<std::size_t>(n)));
  }
  std::uint64_t Base() const { return base_; }

 private:
  const RandomInput& parent_;
  std::uint64_t base_;
  std::uint64_t length_;
};

}  // namespace kavex
