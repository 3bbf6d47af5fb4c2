// The file layer: opening, creating, copying and listing host files, and the
// path helpers. Linux has long names only, so an entry's short name is its own
// name; fixed-width displays cut it, the logic never does.
#pragma once

#include <dirent.h>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace kavex {

enum FileAttribute : std::uint8_t {
  kAttrReadOnly = 0x01,
  kAttrHidden = 0x02,
  kAttrSystem = 0x04,
  kAttrVolume = 0x08,
  kAttrDirectory = 0x10,
  kAttrArchive = 0x20,
};

// The mask of the batch walk: ordinary files only.
inline constexpr std::uint8_t kOrdinaryFiles = 0;

struct DirEntry {
  std::uint8_t Attribute = 0;
  std::uint16_t Time = 0;  // DOS packed: h<<11 | m<<5 | s/2
  std::uint16_t Date = 0;  // DOS packed: (y-1980)<<9 | m<<5 | d
  std::uint32_t Size = 0;  // clipped to 32 bits for the record; see FullSize
  std::uint64_t FullSize = 0;
  std::string ShortName;
  std::string LongName;
};

// Where the layer tells its failures ("ope- ..." and "cre- ..." lines). The
// batch run prints them as plain lines; the screen puts them on the top line.
using FileErrorSink = std::function<void(std::string_view line)>;
void SetFileErrorSink(FileErrorSink sink);
void ReportFileError(std::string_view line);

enum class AccessMode { kRead = 1, kReadWrite = 4 };

// Descriptor or -1. A failed read-only open reports
// "ope- %s [%Xh] ... err:%i=%s"; a failed read-write open is silent.
int OpenShared(const std::string& path, AccessMode mode);
// Creates or truncates; descriptor or -1 with "cre- %s ... err:%i=%s".
int CreateOutputFile(const std::string& path);
// Copies source to target keeping the modification time. Equal names
// (ignoring case) copy nothing. False when anything failed.
bool CopyFileKeepTime(const std::string& source, const std::string& target);

// A directory walk. The pattern's directory part is taken as it stands; its
// file part matches names case-blind with '*' and '?'. Entries whose
// attributes have bits outside `mask` among hidden, system, directory and
// volume are skipped. Only one walk per object.
class DirWalk {
 public:
  DirWalk() = default;
  ~DirWalk() { Close(); }
  DirWalk(const DirWalk&) = delete;
  DirWalk& operator=(const DirWalk&) = delete;

  // 0 when an entry was found (entry filled), non-zero when none.
  int FindFirst(const std::string& pattern, std::uint8_t mask, DirEntry& entry);
  int FindNext(DirEntry& entry);

 private:
  void Close();
  DIR* dir_ = nullptr;
  std::string directory_;
  std::string filePattern_;
  std::uint8_t mask_ = 0;
};

bool MatchPattern(std::string_view pattern, std::string_view name);  // case-blind
// Fills a record for one path (used by the walk); false when it cannot be read.
bool StatEntry(const std::string& path, std::string_view name, DirEntry& entry);
std::uint16_t DosDate(std::int64_t unixTime);
std::uint16_t DosTime(std::int64_t unixTime);

bool MakeDirectory(const std::string& path);
// "add backslash": a directory text ends in '/'. Case is never changed.
std::string AddSeparator(std::string directory);
std::string CurrentDirectory();
// Resolves `relative` against `base` (a directory text ending in '/'): an
// absolute path replaces the base, "." steps are dropped and each ".." takes
// the last directory off the base (never above "/").
std::string ResolvePath(std::string base, std::string_view relative);

// The system's text for an error number.
std::string ErrorText(int error);

}  // namespace kavex
