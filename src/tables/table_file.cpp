/*
 * Host files are read and written here by position, and a series of changes can be undone. An
 * EditableFile serves reads only up to its tracked size_, which its own writes and resizes keep
 * current. WriteGuard fetches the old bytes through its input before changing them through its
 * output, so both must stand for the same file. Nothing is undone by itself: after a failed step
 * the caller has to call Rollback.
 */
#include "tables/table_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace kavex {

std::unique_ptr<EditableFile> EditableFile::Open(const std::string& path, Mode mode) {
  int fd = -1;
  bool writable = mode != Mode::kReadOnly;
  if (writable) fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  // Any refusal except a missing file falls back to reading. With kReadWrite, writable stays true,
  // so the second open is skipped and the call fails.
  if (fd < 0 && mode == Mode::kPreferWrite && errno != ENOENT) {
    writable = false;
  }
  if (fd < 0 && !writable) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    // The reason is taken before close, which may change errno. A directory can be opened for
    // reading, so it is turned away here.
    int saved = S_ISDIR(st.st_mode) ? EISDIR : errno;
    ::close(fd);
    errno = saved;
    return nullptr;
  }
  return std::unique_ptr<EditableFile>(
      new EditableFile(fd, static_cast<std::uint64_t>(st.st_size), writable, path));
}

EditableFile::~EditableFile() {
  ::close(fd_);
}

std::size_t EditableFile::ReadAt(std::uint64_t pos, std::span<std::uint8_t> dst) const {
  std::size_t done = 0;
  while (done < dst.size() && pos + done < size_) {
    std::size_t want =
        static_cast<std::size_t>(std::min<std::uint64_t>(dst.size() - done, size_ - pos - done));
    ssize_t got = ::pread(fd_, dst.data() + done, want, static_cast<off_t>(pos + done));
    if (got < 0 && errno == EINTR) continue;
    // Zero means the file is now shorter than size_; the caller sees a short count.
    if (got <= 0) break;
    done += static_cast<std::size_t>(got);
  }
  return done;
}

void EditableFile::NoteError(int error) {
  lastError_ = std::strerror(error);
}

bool EditableFile::WriteAt(std::uint64_t pos, Bytes src) {
  if (!writable_) {
    lastError_ = "file is read-only";
    return false;
  }
  std::size_t done = 0;
  while (done < src.size()) {
    ssize_t put =
        ::pwrite(fd_, src.data() + done, src.size() - done, static_cast<off_t>(pos + done));
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) {
      // A write of zero bytes sets no errno, so it is reported as a full disk.
      NoteError(put < 0 ? errno : ENOSPC);
      // A partial write may still have grown the file.
      struct stat st {};
      if (::fstat(fd_, &st) == 0) size_ = static_cast<std::uint64_t>(st.st_size);
      return false;
    }
    done += static_cast<std::size_t>(put);
  }
  size_ = std::max<std::uint64_t>(size_, pos + src.size());
  return true;
}

bool EditableFile::Resize(std::uint64_t size) {
  if (!writable_) {
    lastError_ = "file is read-only";
    return false;
  }
  if (::ftruncate(fd_, static_cast<off_t>(size)) != 0) {
    NoteError(errno);
    return false;
  }
  size_ = size;
  return true;
}

bool WriteGuard::Write(std::uint64_t pos, Bytes src) {
  std::uint64_t size = in_.Size();
  // Only existing bytes need saving: at size 100, 20 bytes written at 90 save 10, and Rollback
  // cuts off the rest.
  if (pos < size) {
    std::size_t keep = static_cast<std::size_t>(std::min<std::uint64_t>(src.size(), size - pos));
    std::vector<std::uint8_t> old(keep);
    if (in_.ReadAt(pos, old) != keep) return false;  // cannot promise an undo
    saved_.push_back({pos, std::move(old)});
  }
  // Set before the write, because even a failed one may have grown the file.
  if (pos + src.size() > size) resized_ = true;
  return out_.WriteAt(pos, src);
}

bool WriteGuard::Resize(std::uint64_t size) {
  resized_ = true;
  return out_.Resize(size);
}

bool WriteGuard::Rollback() {
  bool ok = true;
  // Where writes overlapped, the oldest bytes must land last.
  for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
    if (!out_.WriteAt(it->Pos, it->Bytes)) ok = false;
  }
  if (resized_ && in_.Size() != size_ && !out_.Resize(size_)) ok = false;
  saved_.clear();
  resized_ = false;
  return ok;
}

std::string FindCompanionFile(const std::string& dir, const std::string& name) {
  std::string base = dir.empty() ? std::string(".") : dir;
  std::string exact = base + "/" + name;
  struct stat st {};
  if (::stat(exact.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return exact;
  DIR* d = ::opendir(base.c_str());
  if (!d) return {};
  std::vector<std::string> matches;
  while (dirent* e = ::readdir(d)) {
    if (::strcasecmp(e->d_name, name.c_str()) == 0) matches.emplace_back(e->d_name);
  }
  ::closedir(d);
  // readdir gives no fixed order; sorting makes the choice repeatable.
  std::sort(matches.begin(), matches.end());
  for (const std::string& m : matches) {
    std::string full = base + "/" + m;
    if (::stat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode)) return full;
  }
  return {};
}

}  // namespace kavex
