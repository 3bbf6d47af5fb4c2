// The open input file of the file layer: random reads through pread and,
// when the file could be opened for writing, writes through pwrite (table
// editing writes fields back into the input). Small reads are served from
// two 128 KiB windows of the file: the analysers read a component in many
// pieces of a few hundred bytes, mostly forward, but a module's directories
// lie behind its code, so its reads go back and forth between two places,
// and the lines read the component again after its pre-pass.
#pragma once

#include <sys/types.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "startup/page_block.h"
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
  std::size_t ReadAt(std::uint64_t pos, std::span<std::uint8_t> dst) const override {
    if (ReadHeld(pos, dst)) return dst.size();
    return ReadOutsideWindow(pos, dst, pos, pos);
  }
  // ReadAt for a reader of the bytes [first, end) of the file alone (a
  // component's): when they fit a window, a missed read fills one with all
  // of them, so that the reader's later reads, forward or back, find them
  // there and the next range's reads start a window of their own.
  std::size_t ReadInRange(std::uint64_t pos, std::span<std::uint8_t> dst, std::uint64_t first,
                          std::uint64_t end) const {
    if (ReadHeld(pos, dst)) return dst.size();
    return ReadOutsideWindow(pos, dst, first, end);
  }
  std::size_t ReadUnbuffered(std::uint64_t pos, std::span<std::uint8_t> dst) const override {
    return ReadDirect(pos, dst);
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
  static constexpr std::size_t kWindowSize = 128 * 1024;
  // Larger reads go straight to the file, unless their range fits a window:
  // a read of a procedure that large would only be copied twice through a
  // window that the next read, somewhere else in a large module, refills.
  static constexpr std::size_t kLargestWindowRead = 32 * 1024;
  // A read that the last window holds is copied here, inline in the
  // sub-ranges' reads (unit loads read thousands of pieces); false for any
  // other, which goes to ReadOutsideWindow.
  bool ReadHeld(std::uint64_t pos, std::span<std::uint8_t> dst) const {
    const Window& w = windows_[0];
    if (dst.empty() || !w.Holds(pos, dst.size())) return false;
    std::memcpy(dst.data(), w.Bytes.get() + (pos - w.Pos), dst.size());
    return true;
  }
  std::size_t ReadOutsideWindow(std::uint64_t pos, std::span<std::uint8_t> dst,
                                std::uint64_t first, std::uint64_t end) const;
  std::size_t ReadDirect(std::uint64_t pos, std::span<std::uint8_t> dst) const;
  struct Window {
    // Taken at the window's first fill and kept: a refill reads over it, so
    // a short window at the end of the file is never cleared.
    PageBlock Bytes;
    std::size_t Held = 0;  // bytes from Pos; 0 when unfilled
    std::uint64_t Pos = 0;
    bool Holds(std::uint64_t pos, std::size_t size) const {
      return pos >= Pos && pos - Pos + size <= Held;
    }
  };
  // Fills windows_[0] with up to length bytes (at most kWindowSize) from
  // start.
  void Refill(std::uint64_t start, std::size_t length) const;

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
