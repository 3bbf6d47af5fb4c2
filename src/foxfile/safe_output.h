// Creating output files safely inside one directory. Names taken from input
// files are reduced to a bare file name first; a file is created relative to
// the directory's descriptor, never through a symbolic link, and never over
// the input file itself.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kavex {

// A component name as a file name: only the text after the last '\', '/' or
// ':', without '"', '<', '>', '|', '*', '?' and control characters. Empty
// when nothing usable is left (empty or dots only): the component is skipped.
std::string SafeComponentName(std::string_view name);

// The identity of a file (device and inode) that must not be overwritten.
struct FileIdentity {
  dev_t Device = 0;
  ino_t Inode = 0;
};
std::optional<FileIdentity> IdentityOf(int fd);

class OutputDirectory {
 public:
  OutputDirectory() = default;
  ~OutputDirectory();
  OutputDirectory(const OutputDirectory&) = delete;
  OutputDirectory& operator=(const OutputDirectory&) = delete;
  OutputDirectory(OutputDirectory&& o) noexcept;
  OutputDirectory& operator=(OutputDirectory&& o) noexcept;

  // Opens an existing directory; false with errno set.
  bool Open(const std::string& path);
  bool IsOpen() const { return fd_ >= 0; }
  const std::string& Path() const { return path_; }
  // The path of name inside the directory.
  std::string Join(std::string_view name) const;

  // Creates or truncates the bare file name inside the directory, for
  // writing. Refuses (returns -1, errno set) names with a '/', "." and "..",
  // symbolic links, anything but a regular file, a file with more than one
  // link (EMLINK), and the file `protect`.
  int Create(std::string_view name, const std::optional<FileIdentity>& protect) const;

 private:
  int fd_ = -1;
  std::string path_;
};

// Writes all of bytes; false on a short write.
bool WriteAll(int fd, std::span<const std::uint8_t> bytes);
bool WriteAll(int fd, std::string_view text);

}  // namespace kavex
