#include "foxfile/fox_file.h"

#include <algorithm>
#include <filesystem>

#include "foxfile/component_directory.h"
#include "foxfile/fox_identify.h"
#include "foxfile/fox_input.h"
#include "startup/named_memory.h"
#include "startup/reused_storage.h"
#include "startup/spill_list.h"
#include "startup/unit_summary_file.h"

namespace kavex {
namespace {

constexpr std::int32_t kReadPiece = 32767;
constexpr std::uint32_t kProgressBoxThreshold = 500000;

std::string BaseName(const std::string& path) {
  std::string name = std::filesystem::path(path).filename().string();
  return name.empty() ? path : name;
}

void Tell(const FoxFileContext& fox, std::string_view text) {
  if (fox.Hooks.Message) fox.Hooks.Message(text);
}

// The extension kept for the viewers: up to 3 characters after the last
// '.', upper case (ASCII, as toupper in the C locale the program runs in).
// Assigned in place: components are selected often.
void AssignExtension(std::string& ext, std::string_view name) {
  std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) {
    ext.clear();
    return;
  }
  ext.assign(name.substr(dot + 1, 3));
  for (char& c : ext) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
}

}  // namespace

std::unique_ptr<FoxFileInfo> OpenFoxFile(FoxFileContext& fox, const std::string& path,
                                         OpenMode mode) {
  fox.Current = FoxFileInfo{};
  fox.Lines.reset();
  fox.CodeList.reset();
  FoxFileInfo& info = fox.Current;
  info.PathAsGiven = path;
  info.FileShortName = BaseName(path);
  info.FileLongName = info.FileShortName;

  std::shared_ptr<FoxInputFile> input = FoxInputFile::Open(path, mode == OpenMode::kReadWrite);
  if (!input) {
    fox.Current = FoxFileInfo{};
    Tell(fox, path + " ...?");
    return nullptr;
  }
  info.Input = input;
  info.FileDateTime = input->DosDateTime();

  Identification id = IdentifyFile(*input, fox.Hooks);
  SubInput container(*input, id.Base, id.DataLength);
  info.ContainerBase = id.Base;
  info.DataLength = id.DataLength;
  info.Version = id.Version;
  info.VersionByte = id.VersionByte;
  info.CodePageByte = id.CodePageByte;
  info.Encrypted = id.Encrypted;
  info.GenerationUncertain = id.GenerationUncertain;
  info.Damaged = id.Damaged;
  if (id.Form == FileForm::kContainer) {
    info.DirectoryOffset = id.Header.DirectoryOffset;
    info.NameAreaOffset = id.Header.NameAreaOffset;
    info.NameAreaLength = id.Header.NameAreaLength;
  }
  DirectoryResult dir = BuildDirectory(container, id, info.FileShortName, info.FileLongName);
  info.Directory = std::move(dir.Entries);
  info.ComponentCount = static_cast<std::uint16_t>(info.Directory.size() - 1);
  info.MainIndex = dir.MainIndex;
  SelectComponent(fox, info.MainIndex);
  info.Position = info.ContainerBase;
  auto record = std::make_unique<FoxFileInfo>();
  SaveFileState(fox, *record);
  return record;
}

void ReleaseDecompilerBuffers(FoxFileContext& fox) {
  for (auto& buffer : fox.Current.DecompilerBuffers) buffer.reset();
  fox.Lines.reset();
  fox.CodeList.reset();
}

void CloseFoxFile(FoxFileContext& fox, std::unique_ptr<FoxFileInfo> record) {
  if (!record) return;
  // The current state is cleared when it belongs to the file being closed;
  // another file's state made current in between is left alone.
  if (!fox.Current.Input || fox.Current.Input == record->Input) {
    ReleaseDecompilerBuffers(fox);
    fox.Current = FoxFileInfo{};
  }
  record.reset();
}

void SaveFileState(const FoxFileContext& fox, FoxFileInfo& record) {
  record = fox.Current;
}

void RestoreFileState(FoxFileContext& fox, const FoxFileInfo& record) {
  fox.Current = record;
}

void SelectComponent(FoxFileContext& fox, int index) {
  FoxFileInfo& info = fox.Current;
  if (info.ComponentCount == 0 || info.Directory.empty()) return;
  index = std::clamp(index, 0, static_cast<int>(info.ComponentCount) - 1);
  const ComponentEntry& e = info.Directory[static_cast<std::size_t>(index)];
  info.CurrentIndex = static_cast<std::uint16_t>(index);
  info.ComponentStart = e.Start;
  info.ComponentLength = e.Length;
  info.Kind = e.Kind;
  info.NameOffset = e.NameOffset;
  info.ComponentShortName = e.ShortName;
  AssignExtension(info.ComponentExtension, e.ShortName);
  info.ComponentLongName = e.LongName;
}

namespace {

const ComponentAnalyser* AnalyserFor(const FoxFileContext& fox) {
  const AnalyserTable& a = fox.Analysers;
  const ComponentAnalyser* chosen = nullptr;
  switch (fox.Current.Version) {
    case kVersionFoxBase:
      chosen = &a.FoxBase;
      break;
    case kVersionFoxPro10:
      chosen = &a.FoxPro1;
      break;
    case kVersionFoxPro20:
    case kVersionFoxPro25:
      chosen = &a.FoxPro2;
      break;
    case kVersionVfp30:
    case kVersionVfp50:
    case kVersionVfp60:
      chosen = &a.Vfp;
      break;
    default:
      break;
  }
  return chosen && *chosen ? chosen : nullptr;
}

void ShowAsData(FoxFileContext& fox) {
  if (fox.Analysers.Data) fox.Analysers.Data(fox);
}

// The recovery point gave up on the component: it becomes one unknown
// component spanning the whole data.
void MakeUnknown(FoxFileContext& fox) {
  FoxFileInfo& info = fox.Current;
  info.Version = kVersionUnknown;
  info.VersionByte = 0;
  info.CodePageByte = 0;
  info.Encrypted = kEncryptNone;
  info.Debug = false;
  info.GenerationUncertain = false;
  ComponentEntry whole;
  whole.Kind = kKindNotWritten;
  whole.ShortName = info.ComponentShortName;
  whole.LongName = info.ComponentLongName;
  whole.Length = static_cast<std::uint32_t>(std::min<std::uint64_t>(info.DataLength, 0xFFFFFFFFu));
  ComponentEntry end;
  end.Kind = kKindEnd;
  end.Start = whole.Length;
  info.Directory = {whole, end};
  info.ComponentCount = 1;
  info.MainIndex = 0;
  SelectComponent(fox, 0);
  info.AnalysedIndex = 0;
}

AnalyseOutcome Dispatch(FoxFileContext& fox) {
  if (fox.Current.Kind != kKindProgram) {
    ShowAsData(fox);
    return AnalyseOutcome::kData;
  }
  // Encrypted code is never read as if it were plain.
  if (fox.Current.Encrypted != kEncryptNone) {
    ShowAsData(fox);
    return AnalyseOutcome::kEncrypted;
  }
  const ComponentAnalyser* analyser = AnalyserFor(fox);
  if (!analyser) {
    ShowAsData(fox);
    return AnalyseOutcome::kData;
  }
  (*analyser)(fox);
  return AnalyseOutcome::kProgram;
}

void ResetAnalysisLists(FoxFileContext& fox) {
  if (fox.LineIndex) fox.LineIndex->Reset();
  if (fox.UnitSummaries) fox.UnitSummaries->Reset();
}

}  // namespace

namespace {

// AnalyseComponent without the copy of the state into the record at its
// end; true in `restored` when the record's state had to be made current
// first (another file was current).
AnalyseOutcome AnalyseInCurrent(FoxFileContext& fox, const FoxFileInfo& record, int index,
                                std::int32_t lineLimit, bool& restored) {
  ReleaseDecompilerBuffers(fox);
  // When the record's file is current there is nothing to restore.
  restored = !fox.Current.Input || fox.Current.Input != record.Input;
  if (restored) RestoreFileState(fox, record);
  ResetAnalysisLists(fox);
  fox.Current.LineLimit = lineLimit;
  // The debug flag belongs to the module analysed; its pre-pass sets it again.
  fox.Current.Debug = false;
  SelectComponent(fox, index);
  fox.Current.AnalysedIndex = fox.Current.CurrentIndex;
  if (fox.Hooks.ProgressTitle)
    fox.Hooks.ProgressTitle("analysing: " + fox.Current.ComponentShortName);
  if (fox.Memory) {
    fox.Memory->SetSubject(fox.Current.ComponentShortName);
    fox.Memory->NewComponent();
  }

  const bool box = fox.Current.ComponentLength >= kProgressBoxThreshold &&
                   lineLimit == kNoLineLimit && fox.Hooks.ProgressOpen;
  if (box) fox.Hooks.ProgressOpen("analysing: " + fox.Current.ComponentShortName);
  AnalyseOutcome outcome;
  if (fox.Memory) fox.Memory->BeginAnalysis();
  try {
    outcome = Dispatch(fox);
  } catch (const AnalysisAbandoned&) {
    ReleaseDecompilerBuffers(fox);
    MakeUnknown(fox);
    outcome = AnalyseOutcome::kAbandoned;
  }
  if (fox.Memory) fox.Memory->EndAnalysis();
  if (outcome == AnalyseOutcome::kAbandoned) {
    try {
      ShowAsData(fox);
    } catch (const AnalysisAbandoned&) {
      ReleaseDecompilerBuffers(fox);
    }
  }
  if (box && fox.Hooks.ProgressClose) fox.Hooks.ProgressClose();
  return outcome;
}

}  // namespace

AnalyseOutcome AnalyseComponent(FoxFileContext& fox, FoxFileInfo& record, int index,
                                std::int32_t lineLimit) {
  bool restored = false;
  const AnalyseOutcome outcome = AnalyseInCurrent(fox, record, index, lineLimit, restored);
  SaveFileState(fox, record);
  return outcome;
}

AnalyseOutcome AnalyseNextComponent(FoxFileContext& fox, FoxFileInfo& record, int index,
                                    std::int32_t lineLimit) {
  bool restored = false;
  const AnalyseOutcome outcome = AnalyseInCurrent(fox, record, index, lineLimit, restored);
  if (restored) SaveFileState(fox, record);
  return outcome;
}

std::string DescribeFile(const FoxFileContext& fox) {
  const FoxFileInfo& info = fox.Current;
  std::string text = " ";
  if (info.Kind != kKindProgram) {
    text += info.TableTypeByte >= 0 ? TableTypeName(static_cast<std::uint8_t>(info.TableTypeByte))
                                    : std::string_view("data");
  } else {
    text += GenerationName(info);
    if (info.Encrypted != kEncryptNone || info.Debug) {
      text += " [";
      if (info.Encrypted != kEncryptNone) text += info.Encrypted == kEncryptMark ? "encr" : "ENCR";
      if (info.Debug) text += info.Encrypted != kEncryptNone ? " dbg" : "dbg";
      text += "]";
    }
  }
  text += " ";
  return text;
}

std::int32_t ReadInput(FoxFileContext& fox, std::span<std::uint8_t> buffer) {
  FoxFileInfo& info = fox.Current;
  if (!info.Input) return -1;
  if (buffer.size() > static_cast<std::size_t>(kReadPiece)) buffer = buffer.first(kReadPiece);
  std::size_t got = info.Input->ReadAt(info.Position, buffer);
  info.Position += got;
  return static_cast<std::int32_t>(got);
}

std::int64_t ReadInputLong(FoxFileContext& fox, std::span<std::uint8_t> buffer) {
  if (!fox.Current.Input) return -1;
  std::int64_t total = 0;
  while (!buffer.empty()) {
    std::int32_t got = ReadInput(fox, buffer);
    if (got <= 0) break;
    total += got;
    buffer = buffer.subspan(static_cast<std::size_t>(got));
  }
  return total;
}

std::int64_t SeekInput(FoxFileContext& fox, std::int64_t offset, SeekOrigin origin) {
  FoxFileInfo& info = fox.Current;
  if (!info.Input) return -1;
  std::int64_t base = static_cast<std::int64_t>(info.ContainerBase);
  std::int64_t from = origin == SeekOrigin::kStart ? base
                      : origin == SeekOrigin::kCurrent
                          ? static_cast<std::int64_t>(info.Position)
                          : static_cast<std::int64_t>(info.Input->Size());
  std::int64_t target = from + offset;
  if (target < 0) return -1;
  info.Position = static_cast<std::uint64_t>(target);
  return target - base;
}

std::int32_t WriteInput(FoxFileContext& fox, std::span<const std::uint8_t> buffer) {
  FoxFileInfo& info = fox.Current;
  if (!info.Input || !info.Input->Writable()) return -1;
  std::size_t put = info.Input->WriteAt(info.Position, buffer);
  info.Position += put;
  return static_cast<std::int32_t>(put);
}

namespace {

// A sub-range of the input file, clipped to it as a SubInput is, that
// keeps the file open while it lives. It reads from the file itself, not
// through a view: a module's procedures are read in many pieces. The file
// is told the range, so that a component that fits a window is read into
// one whole.
class SharedSubInput final : public RandomInput {
 public:
  SharedSubInput(std::shared_ptr<const FoxInputFile> file, std::uint64_t base,
                 std::uint64_t length)
      : file_(std::move(file)), base_(std::min(base, file_->Size())) {
    length_ = std::min(length, file_->Size() - base_);
  }
  std::uint64_t Size() const override { return length_; }
  std::size_t ReadAt(std::uint64_t pos, std::span<std::uint8_t> dst) const override {
    if (pos >= length_) return 0;
    const std::uint64_t n = std::min<std::uint64_t>(dst.size(), length_ - pos);
    return file_->ReadInRange(base_ + pos, dst.first(static_cast<std::size_t>(n)), base_,
                              base_ + length_);
  }
  std::size_t ReadUnbuffered(std::uint64_t pos, std::span<std::uint8_t> dst) const override {
    if (pos >= length_) return 0;
    const std::uint64_t n = std::min<std::uint64_t>(dst.size(), length_ - pos);
    return file_->ReadUnbuffered(base_ + pos, dst.first(static_cast<std::size_t>(n)));
  }

 private:
  std::shared_ptr<const FoxInputFile> file_;
  std::uint64_t base_;
  std::uint64_t length_;
};

}  // namespace

std::unique_ptr<RandomInput> ComponentInput(const FoxFileContext& fox) {
  const FoxFileInfo& info = fox.Current;
  if (!info.Input) return nullptr;
  return std::make_unique<SharedSubInput>(info.Input, info.ContainerBase + info.ComponentStart,
                                          info.ComponentLength);
}

namespace {
// Static: an input let go during the program's end still finds it.
ReusedStorage componentInputs;
}  // namespace

std::shared_ptr<const RandomInput> SharedComponentInput(const FoxFileContext& fox) {
  const FoxFileInfo& info = fox.Current;
  if (!info.Input) return nullptr;
  return std::allocate_shared<const SharedSubInput>(
      ReusedStorageAllocator<SharedSubInput>(componentInputs), info.Input,
      info.ContainerBase + info.ComponentStart, info.ComponentLength);
}

std::unique_ptr<RandomInput> ContainerInput(const FoxFileContext& fox) {
  const FoxFileInfo& info = fox.Current;
  if (!info.Input) return nullptr;
  return std::make_unique<SharedSubInput>(info.Input, info.ContainerBase, info.DataLength);
}

std::shared_ptr<const RandomInput> WholeFileInput(const FoxFileContext& fox) {
  return fox.Current.Input;
}

}  // namespace kavex
