// The open input file of the file layer: random reads through pread and,
// when the file could be opened for writing, writes through pwrite (table
// editing writes fields back into the input). Small reads are served from
// two 64 KiB windows of the file: the analysers read a component in many
// pieces of a few hundred bytes, mostly forward, but a module's directories
// lie behind its code, so its reads go back and forth between two places.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "startup/random_input.h"

namespace kavex {

class FoxInputFile final : public RandomInput {
 public:
  // wantWrite: read and write, falling back to read only. Only regular files
  // open. Empty pointer with errno set on failure.
  static std::shared_ptr<FoxInputFile> Open(const std::string& path, bool wantWrite);
  ~FoxInputFile() override;
  FoxInputFile(const FoxInputFile&) = delete;
  FoxInputFile& operator=(const FoxInputFile&) = delete;

  std::uint64_t Size() const override { return size_; }
  // A read that the last window holds is copied here, inline in the
  // sub-ranges' reads (unit loads read thousands of pieces); any other goes
  // to ReadOutsideWindow.
  std::size_t ReadAt(std::uint64_t pos, std::span<std::uint8_t> dst) const override {
    const Window& w = windows_[0];
    if (dst.empty() || dst.size() > kLargestWindowRead || !w.Holds(pos, dst.size()))
      return ReadOutsideWindow(pos, dst);
    std::memcpy(dst.data(), w.Bytes.get() + (pos - w.Pos), dst.size());
    return dst.size();
  }
  // Bytes written (fewer on an error); 0 when the file is read only.
  std::size_t WriteAt(std::uint64_t pos, std::span<const std::uint8_t> src);

  bool Writable() const { return writable_; }
  int Descriptor() const { return fd_; }
  dev_t Device() const { return device_; }
  ino_t Inode() const { return inode_; }
  // The modification time in the DOS packed form (time low word, date high).
  std::uint32_t DosDateTime() const { return dosDateTime_; }

 private:
  FoxInputFile() = default;
  static constexpr std::size_t kWindowSize = 64 * 1024;
  // Larger reads go straight to the file.
  static constexpr std::size_t kLargestWindowRead = kWindowSize / 2;
  std::size_t ReadOutsideWindow(std::uint64_t pos, std::span<std::uint8_t> dst) const;
  std::size_t ReadDirect(std::uint64_t pos, std::span<std::uint8_t> dst) const;
  struct Window {
    // Taken at the window's first fill and kept: a refill reads over it, so
    // a short window at the end of the file is never cleared.
    std::unique_ptr<std::uint8_t[]> Bytes;
    std::size_t Held = 0;  // bytes from Pos; 0 when unfilled
    std::uint64_t Pos = 0;
    bool Holds(std::uint64_t pos, std::size_t size) const {
      return pos >= Pos && pos - Pos + size <= Held;
    }
  };
  // Fills windows_[0] from a little before pos.
  void Refill(std::uint64_t pos) const;

  int fd_ = -1;
  mutable std::array<Window, 2> windows_;  // [0] served the last read
  std::uint64_t size_ = 0;
  bool writable_ = false;
  dev_t device_ = 0;
  ino_t inode_ = 0;
  std::uint32_t dosDateTime_ = 0;
};

// Local time as DOS packed date and time (years before 1980 give 1980).
std::uint32_t DosDateTimeOf(std::int64_t unixSeconds);

}  // namespace kavex
