#include "foxfile/fox_input.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>

namespace kavex {

std::uint32_t DosDateTimeOf(std::int64_t unixSeconds) {
  std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm local{};
  if (!localtime_r(&t, &local)) return 0;
  int year = local.tm_year + 1900;
  if (year < 1980) year = 1980;
  if (year > 2107) year = 2107;
  std::uint32_t date =
      static_cast<std::uint32_t>(((year - 1980) << 9) | ((local.tm_mon + 1) << 5) | local.tm_mday);
  std::uint32_t time =
      static_cast<std::uint32_t>((local.tm_hour << 11) | (local.tm_min << 5) | (local.tm_sec / 2));
  return (date << 16) | time;
}

std::shared_ptr<FoxInputFile> FoxInputFile::Open(const std::string& path, bool wantWrite) {
  // O_NONBLOCK keeps a FIFO from blocking the open; it is refused below.
  int fd = -1;
  bool writable = false;
  if (wantWrite) {
    fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NONBLOCK);
    writable = fd >= 0;
  }
  if (fd < 0) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return nullptr;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    int saved = S_ISDIR(st.st_mode) ? EISDIR : (errno ? errno : EINVAL);
    ::close(fd);
    errno = saved;
    return nullptr;
  }
  int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  std::shared_ptr<FoxInputFile> file(new FoxInputFile());
  file->fd_ = fd;
  file->size_ = static_cast<std::uint64_t>(st.st_size);
  file->writable_ = writable;
  file->device_ = st.st_dev;
  file->inode_ = st.st_ino;
  file->dosDateTime_ = DosDateTimeOf(st.st_mtime);
  return file;
}

FoxInputFile::~FoxInputFile() {
  if (fd_ >= 0) ::close(fd_);
}

namespace {

// Without a range that fits, a window starts a little before the missed
// read: a step back to the code just before a module's directories, or to
// a record's header, stays inside.
constexpr std::uint64_t kWindowLead = 8192;

}  // namespace

std::size_t FoxInputFile::ReadOutsideWindow(std::uint64_t pos, std::span<std::uint8_t> dst,
                                            std::uint64_t first, std::uint64_t end) const {
  if (dst.empty()) return 0;
  // The whole range fits a window, from the page it starts in if it can.
  const bool rangeFits = pos >= first && pos + dst.size() <= end && end - first <= kWindowSize;
  if (dst.size() > kLargestWindowRead && !rangeFits) return ReadDirect(pos, dst);
  // ReadAt has served the reads window 0 holds; the other may hold this one.
  std::swap(windows_[0], windows_[1]);
  if (!windows_[0].Holds(pos, dst.size())) {
    std::uint64_t start = PageOf(pos);
    if (rangeFits) {
      start = end - PageOf(first) <= kWindowSize ? PageOf(first) : first;
      Refill(start, kWindowSize);
    } else {
      // A read of a large module, most likely a procedure somewhere else
      // next: only the window's first half, as a random line costs its
      // refill.
      start = start > kWindowLead ? start - kWindowLead : 0;
      Refill(start, kWindowSize / 2);
    }
  }
  const Window& w = windows_[0];
  // A read that runs past the end of the file is served short, as pread is.
  if (!w.Holds(pos, dst.size()) && w.Pos + w.Held >= size_) {
    if (pos >= w.Pos + w.Held) return 0;
    dst = dst.first(static_cast<std::size_t>(w.Pos + w.Held - pos));
  }
  if (!w.Holds(pos, dst.size())) return ReadDirect(pos, dst);
  std::copy_n(w.Bytes.get() + (pos - w.Pos), dst.size(), dst.begin());
  return dst.size();
}

void FoxInputFile::Refill(std::uint64_t start, std::size_t length) const {
  Window& w = windows_[0];
  if (!w.Bytes) w.Bytes = MakePageBlock(kWindowSize);
  w.Held = ReadDirect(start, std::span<std::uint8_t>(w.Bytes.get(), length));
  w.Pos = start;
}

std::size_t FoxInputFile::ReadDirect(std::uint64_t pos, std::span<std::uint8_t> dst) const {
  std::size_t done = 0;
  while (done < dst.size() && pos + done < size_) {
    std::size_t want = dst.size() - done;
    if (pos + done + want > size_) want = static_cast<std::size_t>(size_ - pos - done);
    ssize_t got = ::pread(fd_, dst.data() + done, want, static_cast<off_t>(pos + done));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

std::size_t FoxInputFile::WriteAt(std::uint64_t pos, std::span<const std::uint8_t> src) {
  if (!writable_) return 0;
  for (Window& w : windows_) w.Held = 0;
  std::size_t done = 0;
  while (done < src.size()) {
    ssize_t put =
        ::pwrite(fd_, src.data() + done, src.size() - done, static_cast<off_t>(pos + done));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) break;
    done += static_cast<std::size_t>(put);
  }
  if (pos + done > size_) size_ = pos + done;
  return done;
}

}  // namespace kavex
