#include "foxfile/split_container.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <vector>

#include "foxfile/container_header.h"
#include "foxfile/fox_input.h"
#include "foxfile/safe_output.h"

namespace kavex {

std::string_view SplitStatusText(SplitStatus status) {
  switch (status) {
    case SplitStatus::kDone:
      return {};
    case SplitStatus::kNotOpened:
      return "cannot be opened";
    case SplitStatus::kNotFoxFile:
      return "not a Fox file, nothing to split";
    case SplitStatus::kNothingToSplit:
      return "a single module, nothing to split";
    case SplitStatus::kEncrypted:
      return "encrypted, cannot be decompiled";
    case SplitStatus::kStopped:
      return "stopped by Esc";
    case SplitStatus::kOutputFailed:
      return "output could not be written";
  }
  return {};
}

bool SplitSucceeded(SplitStatus status) {
  return status != SplitStatus::kNotOpened && status != SplitStatus::kOutputFailed;
}

namespace {

// Component bytes and name areas go out in pieces of this size: the name
// area is copied into every component file written, so small pieces cost a
// write call per 4 KiB of it for each component.
constexpr std::size_t kCopyPiece = 65536;

// A component file carries the container's whole name area, so that its
// entry's name offset keeps pointing at its name. Every file of a split
// carries it, so a container of many components with a large name area
// would write the square of it (65,535 names of 255 bytes: a terabyte).
// Where the copies would come to more than this in all, which no container
// we have seen comes near (the corpus's largest: 62 components, 1.7 KB of
// names), a component file carries its own name only.
constexpr std::uint64_t kMaxCopiedNameAreas = 256ull << 20;

// The component's own name as its name area holds it: Visual FoxPro's long
// name with its terminating zero (255 characters at most), FoxPro 2.5's
// 13-byte field. Bytes past the data read as zeros.
std::vector<std::uint8_t> OwnName(const FoxFileInfo& info, const ComponentEntry& e, bool vfp) {
  const std::size_t field = vfp ? 256 : 13;
  std::vector<std::uint8_t> name = info.Input->ReadVector(
      info.ContainerBase + std::uint64_t(info.NameAreaOffset) + e.NameOffset, field);
  name.resize(field, 0);
  if (vfp) {
    auto end = std::find(name.begin(), name.end() - 1, 0);
    name.erase(end, name.end());
    name.push_back(0);
  }
  return name;
}

// The name with its extension (from the last '.') replaced; appended when
// the name has none.
std::string ReplaceExtension(std::string_view name, std::string_view extension) {
  std::size_t dot = name.rfind('.');
  return std::string(name.substr(0, dot)) + std::string(extension);
}

std::string ExtensionPart(std::string_view name) {
  std::size_t dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string() : std::string(name.substr(dot));
}

// A long name as the quoted argument of a rename line: no quote or control
// character can end the argument early, and '%' is doubled so that it is not
// taken for a variable.
std::string BatchArgument(std::string_view name) {
  std::string out;
  for (char c : name) {
    unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7F || c == '"') continue;
    if (c == '%') out.push_back('%');
    out.push_back(c);
  }
  return out;
}

// "rename %-12.12s \"%s\"": the written name is padded to 12 characters
// but never cut (host names may be longer), and quoted when it holds a space.
std::string RenameLine(std::string_view from, std::string_view to) {
  std::string source(from);
  if (source.find(' ') != std::string::npos) source = "\"" + BatchArgument(source) + "\"";
  if (source.size() < 12) source.resize(12, ' ');
  return "rename " + source + " \"" + BatchArgument(to) + "\"\r\n";
}

std::string ListLine(const FoxFileInfo& info, bool isMain) {
  char head[32];
  std::snprintf(head, sizeof head, "%-12.12s %c ", info.ComponentShortName.c_str(),
                isMain ? 'M' : ' ');
  std::string line(head);
  if (IsVisualFoxPro(info.Version)) line += "\"" + info.ComponentLongName + "\"";
  return line + "\r\n";
}

class SplitRun {
 public:
  SplitRun(FoxFileContext& fox, const std::string& inputPath, const std::string& outputDir,
           const SplitOptions& options)
      : fox_(fox), inputPath_(inputPath), outputDir_(outputDir), options_(options) {}

  SplitResult Run();

 private:
  void Print(std::string_view text) const {
    if (fox_.Hooks.PrintLine) fox_.Hooks.PrintLine(text);
  }
  void Top(std::string_view text) const {
    if (fox_.Hooks.TopLine) fox_.Hooks.TopLine(text);
  }
  bool Escape() const { return fox_.Hooks.EscapePressed && fox_.Hooks.EscapePressed(); }
  void CreateFailed(const std::string& name, int error) const;
  int CreateOutput(const std::string& name) const;
  bool NameChanged(const ComponentEntry& e) const {
    std::string safe = SafeComponentName(e.LongName);
    return !safe.empty() && safe != e.LongName;
  }
  bool CopyBytes(int fd, std::uint64_t at, std::uint64_t length);
  bool WriteComponentFile(int fd);
  bool WriteComponent(int fd);
  void WriteSidecar(int fd, const std::string& text);
  void SplitComponents();
  void DecompileComponents();

  FoxFileContext& fox_;
  const std::string& inputPath_;
  const std::string& outputDir_;
  const SplitOptions& options_;
  SplitResult result_;
  std::unique_ptr<FoxFileInfo> record_;
  OutputDirectory dir_;
  std::optional<FileIdentity> inputId_;
  int listFd_ = -1;
  int batFd_ = -1;
  bool sidecarFailed_ = false;
  std::vector<bool> written_;  // per component: its file was written in this run
};

void SplitRun::CreateFailed(const std::string& name, int error) const {
  if (!fox_.Hooks.Message) return;
  char tail[64];
  std::snprintf(tail, sizeof tail, " ... err:%i=", error);
  fox_.Hooks.Message("cre- " + dir_.Join(name) + tail + std::strerror(error));
}

int SplitRun::CreateOutput(const std::string& name) const {
  int fd = dir_.Create(name, inputId_);
  if (fd < 0) CreateFailed(name, errno);
  return fd;
}

bool SplitRun::CopyBytes(int fd, std::uint64_t at, std::uint64_t length) {
  const FoxFileInfo& info = fox_.Current;
  std::array<std::uint8_t, kCopyPiece> piece;  // every byte written is read or zeroed first
  while (length > 0) {
    std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(length, kCopyPiece));
    std::size_t got = info.Input->ReadAt(info.ContainerBase + at, std::span(piece).first(want));
    // Bytes the input no longer holds are written as zeros, so the sizes
    // given in a written header stay true.
    std::fill(piece.begin() + static_cast<std::ptrdiff_t>(got),
              piece.begin() + static_cast<std::ptrdiff_t>(want), 0);
    if (!WriteAll(fd, std::span<const std::uint8_t>(piece).first(want))) return false;
    at += want;
    length -= want;
  }
  return true;
}

// A program component as a one-component container: header, the
// component's bytes, the container's whole name area, and the container's
// directory entry with start = H and end = L + H.
bool SplitRun::WriteComponentFile(int fd) {
  const FoxFileInfo& info = fox_.Current;
  const bool vfp = IsVisualFoxPro(info.Version);
  const std::uint32_t h = vfp ? kVfpContainerHeaderSize : kFp2ContainerHeaderSize;
  const std::uint32_t entrySize = vfp                                ? kVfpEntrySize
                                  : info.Version == kVersionFoxPro20 ? kFp20EntrySize
                                                                     : kFp25EntrySize;
  const std::uint32_t l = info.ComponentLength;
  std::uint32_t a = 0;
  if (info.NameAreaOffset < info.DataLength) {
    a = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(info.NameAreaLength, info.DataLength - info.NameAreaOffset));
  }
  const ComponentEntry& e = info.Directory[info.CurrentIndex];
  // Its own name only: the entry's name offset then points at 0.
  std::vector<std::uint8_t> ownName;
  const bool nameOnly = std::uint64_t(a) * info.ComponentCount > kMaxCopiedNameAreas;
  if (nameOnly) {
    if (info.Version != kVersionFoxPro20) ownName = OwnName(info, e, vfp);
    a = static_cast<std::uint32_t>(ownName.size());
  }
  ContainerHeader header;
  // A plain container's components are written plain; an encrypted one keeps
  // its marker so the written file is not taken for plain code.
  header.Marker = info.Encrypted == kEncryptNone   ? 0xFF
                  : info.Encrypted == kEncryptMark ? 0xFE
                                                   : 0xFC;
  header.CodePageByte = 0xFF;
  header.VersionByte =
      vfp ? info.VersionByte
          : (info.Version == kVersionFoxPro20 ? kFp20VersionByte : kFp25VersionByte);
  header.Count = 1;
  header.MainIndex = 0;
  header.DirectoryOffset = l + a + h;
  header.NameAreaOffset = l + h;
  header.NameAreaLength = a;

  std::vector<std::uint8_t> entry =
      info.Input->ReadVector(info.ContainerBase + info.DirectoryOffset +
                                 static_cast<std::uint64_t>(e.FileIndex) * entrySize,
                             entrySize);
  entry.resize(entrySize, 0);
  PutLe32(&entry[1], h);
  PutLe32(&entry[5], l + h);
  if (nameOnly && info.Version != kVersionFoxPro20) PutLe32(&entry[13], 0);

  bool ok = vfp ? WriteAll(fd, BuildVfpHeader(header)) : WriteAll(fd, BuildFp2Header(header));
  ok = ok && CopyBytes(fd, info.ComponentStart, l);
  ok = ok && (nameOnly ? WriteAll(fd, ownName) : CopyBytes(fd, info.NameAreaOffset, a));
  return ok && WriteAll(fd, entry);
}

bool SplitRun::WriteComponent(int fd) {
  const FoxFileInfo& info = fox_.Current;
  const bool container = IsFoxPro2(info.Version) || IsVisualFoxPro(info.Version);
  if (container && info.Kind == kKindProgram) return WriteComponentFile(fd);
  return CopyBytes(fd, info.ComponentStart, info.ComponentLength);
}

void SplitRun::WriteSidecar(int fd, const std::string& text) {
  if (fd >= 0 && !WriteAll(fd, text)) sidecarFailed_ = true;
}

void SplitRun::SplitComponents() {
  FoxFileInfo& info = fox_.Current;
  const std::string inputName = info.FileLongName;
  if (info.Version >= kVersionFoxPro20 && info.Version != kVersionUnknown) {
    std::string name = ReplaceExtension(inputName, ".lfn");
    listFd_ = CreateOutput(name);
    if (listFd_ < 0) sidecarFailed_ = true;
  }
  bool anyChanged = false;
  for (std::size_t i = 0; i < info.ComponentCount; ++i) {
    const ComponentEntry& e = info.Directory[i];
    if (e.Kind != kKindNotWritten && NameChanged(e)) anyChanged = true;
  }
  if (anyChanged) {
    batFd_ = CreateOutput(ReplaceExtension(inputName, ".bat"));
    if (batFd_ < 0) sidecarFailed_ = true;
  }

  written_.assign(record_->ComponentCount, false);
  for (int i = 0; i < record_->ComponentCount; ++i) {
    if (Escape()) {
      result_.Status = SplitStatus::kStopped;
      break;
    }
    SelectComponent(fox_, i);
    const ComponentEntry entry = info.Directory[static_cast<std::size_t>(i)];
    if (entry.Kind == kKindNotWritten) {
      ++result_.Skipped;
      continue;
    }
    if (!fox_.Hooks.Interactive) Print(info.ComponentLongName);
    Top(DescribeFile(fox_));
    std::string name = SafeComponentName(info.ComponentLongName);
    if (name.empty()) {
      ++result_.Skipped;
      continue;
    }
    int fd = CreateOutput(name);
    if (fd < 0) {
      ++result_.Failed;
      continue;
    }
    if (fox_.Hooks.ProgressUpdate) fox_.Hooks.ProgressUpdate(info.ComponentStart, info.DataLength);
    if (NameChanged(entry)) WriteSidecar(batFd_, RenameLine(name, entry.LongName));
    WriteSidecar(listFd_, ListLine(info, i == info.MainIndex));
    bool ok = WriteComponent(fd);
    if (::close(fd) != 0) ok = false;
    if (ok) {
      ++result_.Written;
      written_[static_cast<std::size_t>(i)] = true;
    } else {
      ++result_.Failed;
      CreateFailed(name, errno ? errno : EIO);
    }
    ReleaseDecompilerBuffers(fox_);
  }
  if (listFd_ >= 0 && ::close(listFd_) != 0) sidecarFailed_ = true;
  listFd_ = -1;
  if (fox_.Hooks.ProgressUpdate) fox_.Hooks.ProgressUpdate(info.DataLength, info.DataLength);
  RestoreFileState(fox_, *record_);
  Top({});
  if (fox_.Hooks.ProgressClose) fox_.Hooks.ProgressClose();
}

void SplitRun::DecompileComponents() {
  for (int i = 0; i < record_->ComponentCount; ++i) {
    if (Escape()) {
      result_.Status = SplitStatus::kStopped;
      break;
    }
    SelectComponent(fox_, i);
    const FoxFileInfo& info = fox_.Current;
    // Only files this run wrote are taken; a refused name may name another file.
    if (!written_[static_cast<std::size_t>(i)]) continue;
    const std::uint8_t kind = info.Kind;
    const bool table = kind == 2 || kind == 8 || kind == 9;
    if (kind != kKindProgram && !(table && options_.RestoreSourceMemos)) continue;
    const ComponentEntry entry = info.Directory[static_cast<std::size_t>(i)];
    std::string name = SafeComponentName(entry.LongName);
    if (name.empty()) continue;
    if (!fox_.Hooks.Interactive) Print(entry.LongName);
    if (table) {
      // Kinds 2, 8 and 9 carry tables whose source memos the table layer
      // restores from their compiled memos.
      options_.RestoreSourceMemos(fox_, dir_.Join(name));
      RestoreFileState(fox_, *record_);
      continue;
    }
    std::string outName = ReplaceExtension(name, options_.OutputExtension(ExtensionPart(name)));
    if (NameChanged(entry)) {
      WriteSidecar(
          batFd_, RenameLine(outName,
                             ReplaceExtension(entry.LongName, options_.OutputExtension(
                                                                  ExtensionPart(entry.LongName)))));
    }
    // Created here first, so that a planted link or the input itself is
    // refused before the decompiler opens the path.
    int fd = CreateOutput(outName);
    if (fd < 0) {
      ++result_.Failed;
    } else {
      ::close(fd);
      if (options_.DecompileFile(fox_, dir_.Join(name), dir_.Join(outName))) {
        ++result_.Decompiled;
      } else {
        ++result_.Failed;
      }
    }
    RestoreFileState(fox_, *record_);
  }
}

SplitResult SplitRun::Run() {
  record_ = OpenFoxFile(fox_, inputPath_, OpenMode::kReadOnly);
  if (!record_) {
    result_.Status = SplitStatus::kNotOpened;
    return result_;
  }
  FoxFileInfo& info = fox_.Current;
  if (info.Version == kVersionUnknown) {
    result_.Status = SplitStatus::kNotFoxFile;
  } else if (info.GenerationUncertain) {
    result_.Status = SplitStatus::kEncrypted;  // the directory itself is scrambled
  } else if (info.ContainerBase == 0 && info.ComponentCount == 1) {
    result_.Status = SplitStatus::kNothingToSplit;
  }
  if (result_.Status != SplitStatus::kDone) {
    CloseFoxFile(fox_, std::move(record_));
    return result_;
  }
  if (info.Kind == kKindProgram) {
    // An abandoned analysis turns the file into one unknown component; a
    // damaged main program must not hide the other components from the split.
    FoxFileInfo before = *record_;
    if (AnalyseComponent(fox_, *record_, info.MainIndex, kNoLineLimit) ==
        AnalyseOutcome::kAbandoned) {
      *record_ = before;
      RestoreFileState(fox_, before);
    }
  }
  SelectComponent(fox_, record_->MainIndex);
  if (fox_.Hooks.ProgressOpen) fox_.Hooks.ProgressOpen(inputPath_);
  Top(DescribeFile(fox_));
  if (!dir_.Open(outputDir_)) {
    CreateFailed("", errno);
    result_.Status = SplitStatus::kOutputFailed;
    if (fox_.Hooks.ProgressClose) fox_.Hooks.ProgressClose();
    CloseFoxFile(fox_, std::move(record_));
    return result_;
  }
  inputId_ = FileIdentity{fox_.Current.Input->Device(), fox_.Current.Input->Inode()};
  SplitComponents();
  const bool encrypted = record_->Encrypted != kEncryptNone;
  if (options_.Decompile && options_.DecompileFile && options_.OutputExtension && !encrypted &&
      result_.Status == SplitStatus::kDone) {
    DecompileComponents();
  }
  CloseFoxFile(fox_, std::move(record_));
  if (!fox_.Hooks.Interactive) Print("*");
  if (batFd_ >= 0 && ::close(batFd_) != 0) sidecarFailed_ = true;
  batFd_ = -1;
  if (result_.Status == SplitStatus::kDone) {
    if (result_.Failed > 0 || sidecarFailed_) {
      result_.Status = SplitStatus::kOutputFailed;
    } else if (encrypted) {
      result_.Status = SplitStatus::kEncrypted;
    }
  }
  return result_;
}

}  // namespace

SplitResult SplitContainer(FoxFileContext& fox, const std::string& inputPath,
                           const std::string& outputDir, const SplitOptions& options) {
  FoxFileInfo saved = fox.Current;
  SplitResult result = SplitRun(fox, inputPath, outputDir, options).Run();
  if (result.Status != SplitStatus::kDone && fox.Hooks.PrintLine) {
    fox.Hooks.PrintLine(SplitStatusText(result.Status));
  }
  fox.Current = saved;
  return result;
}

}  // namespace kavex
