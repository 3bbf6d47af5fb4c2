/*
 * Creates output files inside one directory without touching the input or files elsewhere.
 * OutputDirectory owns a descriptor of the directory, and Create opens bare names relative to it,
 * so Open must succeed first. Failures come back as -1 or false with the reason in errno. WriteAll
 * then puts the data into the descriptor, which the caller has to close.
 */
#include "foxfile/safe_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace kavex {

// Drops the path, control characters and the characters listed below: "dir\a?b.prg" becomes
// "ab.prg". Names of dots alone, like "..", and names with nothing left give an empty string,
// which Create refuses.
std::string SafeComponentName(std::string_view name) {
  std::size_t cut = name.find_last_of("\\/:");
  if (cut != std::string_view::npos) name = name.substr(cut + 1);
  std::string out;
  for (char c : name) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F) continue;
    if (c == '"' || c == '<' || c == '>' || c == '|' || c == '*' || c == '?') continue;
    out.push_back(c);
  }
  if (std::all_of(out.begin(), out.end(), [](char c) { return c == '.'; })) return {};
  return out;
}

std::optional<FileIdentity> IdentityOf(int fd) {
  struct stat st {};
  if (fd < 0 || ::fstat(fd, &st) != 0) return std::nullopt;
  return FileIdentity{st.st_dev, st.st_ino};
}

OutputDirectory::~OutputDirectory() {
  if (fd_ >= 0) ::close(fd_);
}

OutputDirectory::OutputDirectory(OutputDirectory&& o) noexcept {
  *this = std::move(o);
}

OutputDirectory& OutputDirectory::operator=(OutputDirectory&& o) noexcept {
  if (this != &o) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = o.fd_;
    path_ = std::move(o.path_);
    // The source gives up the descriptor, or both destructors would close it.
    o.fd_ = -1;
  }
  return *this;
}

bool OutputDirectory::Open(const std::string& path) {
  if (fd_ >= 0) ::close(fd_);
  path_ = path.empty() ? std::string(".") : path;
  fd_ = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  return fd_ >= 0;
}

std::string OutputDirectory::Join(std::string_view name) const {
  std::string out = path_;
  if (!out.empty() && out.back() != '/') out.push_back('/');
  out.append(name);
  return out;
}

int OutputDirectory::Create(std::string_view name,
                            const std::optional<FileIdentity>& protect) const {
  if (fd_ < 0) {
    errno = EBADF;
    return -1;
  }
  // The length 2 makes the zero byte part of the search set; c_str() would otherwise cut such a
  // name short.
  if (name.empty() || name == "." || name == ".." ||
      name.find_first_of(std::string_view("/\0", 2)) != std::string_view::npos) {
    errno = EINVAL;
    return -1;
  }
  std::string bare(name);
  // No O_TRUNC yet: the file is truncated only once it is known to be a
  // regular file that is not the input. O_NOFOLLOW refuses a planted link;
  // O_NONBLOCK keeps a planted FIFO from blocking.
  int fd =
      ::openat(fd_, bare.c_str(), O_WRONLY | O_CREAT | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK, 0644);
  if (fd < 0) return -1;
  struct stat st {};
  int refuse = 0;
  if (::fstat(fd, &st) != 0) {
    refuse = errno;
  } else if (!S_ISREG(st.st_mode)) {
    refuse = EINVAL;
  } else if (protect && st.st_dev == protect->Device && st.st_ino == protect->Inode) {
    refuse = EEXIST;
  } else if (st.st_nlink > 1) {
    // A second name of a file that also lives elsewhere: writing it would
    // change that file outside the directory.
    refuse = EMLINK;
  }
  // Truncation comes after all checks, so a refused file keeps its contents.
  if (refuse == 0 && ::ftruncate(fd, 0) != 0) refuse = errno;
  if (refuse != 0) {
    ::close(fd);
    // Set after close, which may change errno itself.
    errno = refuse;
    return -1;
  }
  int flags = ::fcntl(fd, F_GETFL);
  if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
  return fd;
}

// write may take fewer bytes than offered, so the rest is offered again; an empty span succeeds
// without a call.
bool WriteAll(int fd, std::span<const std::uint8_t> bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) return false;
    done += static_cast<std::size_t>(put);
  }
  return true;
}

bool WriteAll(int fd, std::string_view text) {
  return WriteAll(fd, std::span<const std::uint8_t>(
                          reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

}  // namespace kavex
