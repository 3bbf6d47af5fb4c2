/*
 * Serves reads at a given position from a file, from memory or from a range of another input. A
 * reader learns of a short read from the returned count, not from an exception.
 */
#include "startup/random_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace kavex {

std::vector<std::uint8_t> RandomInput::ReadVector(std::uint64_t pos, std::size_t n) const {
  std::uint64_t size = Size();
  if (pos >= size) return {};
  std::vector<std::uint8_t> out(static_cast<std::size_t>(std::min<std::uint64_t>(n, size - pos)));
  out.resize(ReadAt(pos, out));
  return out;
}

std::unique_ptr<FileInput> FileInput::Open(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    // A directory opens read-only without an error, so its code is set by hand; close may change
    // errno, hence the copy.
    int saved = S_ISDIR(st.st_mode) ? EISDIR : errno;
    ::close(fd);
    errno = saved;
    return nullptr;
  }
  return std::unique_ptr<FileInput>(new FileInput(fd, static_cast<std::uint64_t>(st.st_size)));
}

FileInput::~FileInput() { ::close(fd_); }

std::size_t FileInput::ReadAt(std::uint64_t pos, std::span<std::uint8_t> dst) const {
  std::size_t done = 0;
  while (done < dst.size() && pos + done < size_) {
    ssize_t got = ::pread(fd_, dst.data() + done, dst.size() - done,
                          static_cast<off_t>(pos + done));
    if (got < 0 && errno == EINTR) continue;
    // Zero means the file has become shorter since Open took its size; the bytes read so far still
    // count.
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

std::size_t MemoryInput::ReadAt(std::uint64_t pos, std::span<std::uint8_t> dst) const {
  if (pos >= bytes_.size()) return 0;
  std::size_t n = std::min<std::size_t>(dst.size(), bytes_.size() - static_cast<std::size_t>(pos));
  if (n > 0) std::memcpy(dst.data(), bytes_.data() + pos, n);
  return n;
}

SubInput::SubInput(const RandomInput& parent, std::uint64_t base, std::uint64_t length)
    : parent_(parent), base_(std::min(base, parent.Size())) {
  // base_ is clipped first, so the subtraction cannot wrap: with a parent of 100 bytes, base 80
  // and length 50 give 20, and base 150 gives 0.
  length_ = std::min(length, parent.Size() - base_);
}

}  // namespace kavex
