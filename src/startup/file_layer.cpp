/*
 * Puts file access on POSIX calls while keeping DOS-style attributes, dates and wildcard searches.
 * Failed opens for reading and failed creates are reported through one process-wide sink, and
 * errno is restored afterwards for the caller. DirWalk keeps a directory stream open between
 * FindFirst and FindNext, filtering names with MatchPattern and describing the matches with
 * StatEntry. AddSeparator and ResolvePath work on text alone.
 */
#include "startup/file_layer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <iostream>
#include <vector>

namespace kavex {
namespace {

// Built on first use, so a sink can be installed even during static initialization; an empty one
// sends the lines to std::cerr.
FileErrorSink& Sink() {
  static FileErrorSink sink;
  return sink;
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

}  // namespace

void SetFileErrorSink(FileErrorSink sink) { Sink() = std::move(sink); }

void ReportFileError(std::string_view line) {
  if (Sink()) {
    Sink()(line);
  } else {
    std::cerr << line << "\n";
  }
}

std::string ErrorText(int error) { return std::strerror(error); }

int OpenShared(const std::string& path, AccessMode mode) {
  int flags = (mode == AccessMode::kRead ? O_RDONLY : O_RDWR) | O_CLOEXEC;
  int fd = ::open(path.c_str(), flags);
  if (fd >= 0) {
    struct stat st {};
    // Opening a directory read-only succeeds and only a later read would fail, so it is turned
    // into EISDIR here. errno is set after close, which could change it.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
      ::close(fd);
      fd = -1;
      errno = EISDIR;
    }
  }
  if (fd < 0 && mode == AccessMode::kRead) {
    int err = errno;
    char line[600];
    std::snprintf(line, sizeof line, "ope- %s [%Xh] ... err:%i=%s", path.c_str(), flags, err,
                  ErrorText(err).c_str());
    ReportFileError(line);
    errno = err;
  }
  return fd;
}

int CreateOutputFile(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    int err = errno;
    char line[600];
    std::snprintf(line, sizeof line, "cre- %s ... err:%i=%s", path.c_str(), err,
                  ErrorText(err).c_str());
    ReportFileError(line);
    errno = err;
  }
  return fd;
}

bool CopyFileKeepTime(const std::string& source, const std::string& target) {
  // The same path on both sides returns before any open: CreateOutputFile truncates, so copying a
  // file onto itself would empty it.
  if (SameNameIgnoringCase(source, target)) return true;
  int in = OpenShared(source, AccessMode::kRead);
  if (in < 0) return false;
  int out = CreateOutputFile(target);
  if (out < 0) {
    ::close(in);
    return false;
  }
  bool ok = true;
  std::vector<char> piece(16384);
  for (;;) {
    ssize_t got = ::read(in, piece.data(), piece.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) { ok = false; break; }
    if (got == 0) break;
    for (ssize_t done = 0; done < got;) {
      // write may take only a part: after 10000 of 16384 bytes the next call starts at offset
      // 10000 with 6384 left.
      ssize_t put = ::write(out, piece.data() + done, static_cast<std::size_t>(got - done));
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) { ok = false; break; }
      done += put;
    }
    if (!ok) break;
  }
  struct stat st {};
  // Done after the last write, as writing moves the modification time.
  if (ok && ::fstat(in, &st) == 0) {
    struct timespec times[2] = {st.st_atim, st.st_mtim};
    ::futimens(out, times);
  }
  // Some file systems report a failed write only at close.
  if (::close(out) != 0) ok = false;
  ::close(in);
  return ok;
}

bool MatchPattern(std::string_view pattern, std::string_view name) {
  // Iterative glob with one backtrack point for the last '*'.
  std::size_t p = 0, n = 0, starP = std::string_view::npos, starN = 0;
  auto same = [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  };
  while (n < name.size()) {
    if (p < pattern.size() && (pattern[p] == '?' || same(pattern[p], name[n]))) {
      ++p, ++n;
    } else if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (starP != std::string_view::npos) {
      // Mismatch after a '*': let it take one more character and retry. With "*.fxp" and "a.b.fxp"
      // the first dot matches but 'b' does not, so the star grows to "a.b" and the rest fits.
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  // DOS habit: "*.*" also takes names without a dot.
  if (p + 2 == pattern.size() && pattern.substr(p) == ".*") return true;
  return p == pattern.size();
}

std::uint16_t DosDate(std::int64_t unixTime) {
  std::time_t t = static_cast<std::time_t>(unixTime);
  std::tm tm {};
  // Dates before 1980 do not fit the year field and become 1 January 1980. Otherwise 15 March 2024
  // packs as 44, 3 and 15, giving 0x586F.
  if (!::localtime_r(&t, &tm) || tm.tm_year < 80) return (0 << 9) | (1 << 5) | 1;
  return static_cast<std::uint16_t>(((tm.tm_year - 80) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
}

std::uint16_t DosTime(std::int64_t unixTime) {
  std::time_t t = static_cast<std::time_t>(unixTime);
  std::tm tm {};
  if (!::localtime_r(&t, &tm)) return 0;
  // Seconds are kept in steps of two: 13:45:31 becomes 13, 45 and 15, giving 0x6DAF.
  return static_cast<std::uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
}

bool StatEntry(const std::string& path, std::string_view name, DirEntry& entry) {
  struct stat st {};
  // stat follows symbolic links: a link to a directory counts as one, and a dangling link fails
  // here with `entry` untouched.
  if (::stat(path.c_str(), &st) != 0) return false;
  entry = {};
  if (S_ISDIR(st.st_mode)) {
    entry.Attribute |= kAttrDirectory;
  } else if (S_ISREG(st.st_mode)) {
    entry.Attribute |= kAttrArchive;
  } else {
    entry.Attribute |= kAttrSystem;  // devices, sockets, pipes: never ordinary files
  }
  if (!name.empty() && name[0] == '.') entry.Attribute |= kAttrHidden;
  if (::access(path.c_str(), W_OK) != 0) entry.Attribute |= kAttrReadOnly;
  entry.Date = DosDate(st.st_mtime);
  entry.Time = DosTime(st.st_mtime);
  entry.FullSize = static_cast<std::uint64_t>(st.st_size);
  // Sizes beyond 32 bits saturate here; FullSize stays exact.
  entry.Size = static_cast<std::uint32_t>(entry.FullSize > 0xFFFFFFFFu ? 0xFFFFFFFFu : entry.FullSize);
  entry.LongName = std::string(name);
  entry.ShortName = entry.LongName;
  return true;
}

void DirWalk::Close() {
  if (dir_) ::closedir(dir_);
  // The null pointer makes a second Close harmless and lets FindNext return 1 at once.
  dir_ = nullptr;
}

int DirWalk::FindFirst(const std::string& pattern, std::uint8_t mask, DirEntry& entry) {
  Close();
  entry = {};
  std::size_t slash = pattern.rfind('/');
  directory_ = slash == std::string::npos ? "./" : pattern.substr(0, slash + 1);
  filePattern_ = slash == std::string::npos ? pattern : pattern.substr(slash + 1);
  mask_ = mask;
  dir_ = ::opendir(directory_.c_str());
  if (!dir_) return 1;
  return FindNext(entry);
}

int DirWalk::FindNext(DirEntry& entry) {
  constexpr std::uint8_t kFiltered = kAttrHidden | kAttrSystem | kAttrDirectory | kAttrVolume;
  while (dir_) {
    errno = 0;
    struct dirent* d = ::readdir(dir_);
    if (!d) break;
    std::string_view name = d->d_name;
    if (name == "." || name == "..") continue;
    if (!MatchPattern(filePattern_, name)) continue;
    DirEntry candidate;
    if (!StatEntry(directory_ + std::string(name), name, candidate)) continue;
    // Drops an entry with a filtered attribute that the mask does not admit; read-only and archive
    // are not among the filtered ones.
    if ((candidate.Attribute & kFiltered & ~mask_) != 0) continue;
    entry = std::move(candidate);
    return 0;
  }
  Close();
  return 1;
}

// Creates one level; an existing path also yields false.
bool MakeDirectory(const std::string& path) { return ::mkdir(path.c_str(), 0755) == 0; }

std::string AddSeparator(std::string directory) {
  if (directory.empty() || directory.back() != '/') directory.push_back('/');
  return directory;
}

std::string CurrentDirectory() {
  std::vector<char> buf(4096);
  while (!::getcwd(buf.data(), buf.size())) {
    // The buffer doubles from 4096 bytes while the path does not fit; past 1 MiB, or on another
    // error, "./" keeps paths relative.
    if (errno != ERANGE || buf.size() > (1u << 20)) return "./";
    buf.resize(buf.size() * 2);
  }
  return AddSeparator(buf.data());
}

// `base` must end in '/', as nothing is inserted before the rest. Only leading "." and ".." steps
// are folded: "/w/a/" with "./../b" gives "/w/b", while "b/../c" is appended as it stands.
std::string ResolvePath(std::string base, std::string_view relative) {
  if (!relative.empty() && relative[0] == '/') return std::string(relative);
  for (;;) {
    while (!relative.empty() && relative[0] == '/') relative.remove_prefix(1);
    if (relative == ".." || relative.starts_with("../")) {
      // Drop the base's last directory: "/a/b/" becomes "/a/"; "/" stays.
      if (base.size() > 1 && base.back() == '/') base.pop_back();
      std::size_t cut = base.rfind('/');
      if (cut != std::string::npos) base.resize(cut + 1);
      relative.remove_prefix(2);
    } else if (relative == "." || relative.starts_with("./")) {
      relative.remove_prefix(1);
    } else {
      break;
    }
  }
  return base + std::string(relative);
}

}  // namespace kavex
