// The open input file: which FoxPro generation produced it, whether it is a
// single compiled module or a container of components (an application file,
// possibly carried at the end of an executable), its component directory, the
// current component, and input access relative to the container's start.
//
// All facts about the open file live in one FoxFileInfo record. The current
// file state is the FoxFileInfo held in a FoxFileContext; OpenFoxFile returns
// a record of its own, and SaveFileState / RestoreFileState copy between the
// two, so a caller can open a second file while another one is open.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <initializer_list>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "startup/line_provider.h"
#include "startup/random_input.h"
#include "vocab/keywords.h"  // kVersionFoxBase .. kVersionUnknown

namespace kavex {

class NamedMemory;
class SpillList;
class UnitSummaryFile;
class FoxInputFile;

// ComponentKind values. Any other value is kept as the container stores it
// (screens, menus, reports, tables and other files).
inline constexpr std::uint8_t kKindProgram = 0;
inline constexpr std::uint8_t kKindEnd = 254;         // the end entry of the directory
inline constexpr std::uint8_t kKindNotWritten = 255;  // unknown files; skipped by the split

// Container header sizes: FoxPro 2 42 bytes, Visual FoxPro 41 bytes.
inline constexpr std::uint32_t kFp2ContainerHeaderSize = 42;
inline constexpr std::uint32_t kVfpContainerHeaderSize = 41;

// Values of FoxFileInfo::Encrypted.
inline constexpr std::uint8_t kEncryptNone = 0;
inline constexpr std::uint8_t kEncryptMark = 1;     // shown as "encr"
inline constexpr std::uint8_t kEncryptVariant = 2;  // shown as "ENCR"

enum class OpenMode : std::uint8_t {
  kReadWrite = 0,  // viewing, decompiling, splitting: read and write when possible
  kReadOnly = 1,   // information, quick view, searching
};

enum class SeekOrigin : std::uint8_t { kStart, kCurrent, kEnd };

// One entry of the ComponentDirectory.
struct ComponentEntry {
  std::uint8_t Kind = kKindProgram;
  std::string ShortName;         // 8.3 name (for a single file: the file's own name)
  std::string LongName;          // Visual FoxPro: the name in the name area; else ShortName
  std::uint32_t Start = 0;       // from ContainerBase
  std::uint32_t Length = 0;      // next entry's start minus this start (clipped to the data)
  std::uint32_t NameOffset = 0;  // into the name area (FoxPro 2.5, Visual FoxPro)
  // Position of this entry in the container's own directory (file order), so
  // the stored entry bytes can be found again after the sort by start.
  std::uint16_t FileIndex = 0;
};

// One entry per component, sorted by start, then the end entry (kind 254).
using ComponentDirectory = std::vector<ComponentEntry>;

// The directory of one open file, held once and shared by every copy of its
// FoxFileInfo. It does not change between OpenFoxFile and CloseFoxFile, so
// saving and restoring the file state costs a reference count, not a copy of
// every entry. Whoever needs another directory (the recovery point's single
// unknown component, a memo opened as a module) assigns a new one, which
// leaves the copies already saved with the old one.
class SharedDirectory {
 public:
  SharedDirectory() = default;
  SharedDirectory(ComponentDirectory entries)  // NOLINT: assigned like the vector
      : entries_(std::make_shared<const ComponentDirectory>(std::move(entries))) {}
  SharedDirectory(std::initializer_list<ComponentEntry> entries)
      : SharedDirectory(ComponentDirectory(entries)) {}

  const ComponentDirectory& Entries() const { return entries_ ? *entries_ : Empty(); }
  operator const ComponentDirectory&() const { return Entries(); }  // NOLINT

  std::size_t size() const { return Entries().size(); }
  bool empty() const { return Entries().empty(); }
  const ComponentEntry& operator[](std::size_t i) const { return Entries()[i]; }
  const ComponentEntry& back() const { return Entries().back(); }
  ComponentDirectory::const_iterator begin() const { return Entries().begin(); }
  ComponentDirectory::const_iterator end() const { return Entries().end(); }

 private:
  static const ComponentDirectory& Empty() {
    static const ComponentDirectory kEmpty;
    return kEmpty;
  }
  std::shared_ptr<const ComponentDirectory> entries_;
};

// Everything known about the open input; copied as a whole by save/restore
// (the directory and the open input are shared, not copied).
struct FoxFileInfo {
  std::string FileShortName;        // the host file's own name (Linux has long names only)
  std::uint64_t ContainerBase = 0;  // 0, or the container's offset inside an executable
  std::uint64_t DataLength = 0;     // bytes of the container (or the whole file)
  std::uint32_t DirectoryOffset = 0;
  std::uint32_t NameAreaOffset = 0;  // end of the components
  std::uint32_t NameAreaLength = 0;
  std::uint32_t ComponentStart = 0;  // of the current component, from ContainerBase
  std::uint32_t ComponentLength = 0;
  std::uint32_t NameOffset = 0;                    // of the current component
  std::array<std::uint32_t, 3> DecompilerWords{};  // kept for the decompilers
  std::uint32_t AnalysedLines = 0;                 // kept for the decompilers
  std::int32_t LineLimit = kNoLineLimit;           // set by AnalyseComponent
  std::uint16_t ComponentCount = 0;                // 1 for single modules and unknown files
  std::uint16_t MainIndex = 0;
  std::uint16_t CurrentIndex = 0;
  std::int32_t AnalysedIndex = -1;                 // the component analysed last, -1 none
  std::array<std::uint16_t, 8> DecompilerState{};  // kept for the decompilers

  // Flags.
  std::uint8_t Kind = kKindProgram;        // of the current component
  std::uint8_t Version = kVersionUnknown;  // VersionCode
  std::uint8_t VersionByte = 0;            // header byte: FoxPro 2 byte 4, Visual FoxPro byte 3
  std::uint8_t CodePageByte = 0;           // FoxPro 2 header byte 3 (255 minus the code page mark)
  std::uint8_t Encrypted = kEncryptNone;
  bool Debug = false;  // set by the decompilers
  // Set for encrypted containers whose scrambled header hides the exact
  // generation: the description then names only the family.
  bool GenerationUncertain = false;
  bool Damaged = false;  // accepted although the structure check failed

  std::string ComponentShortName;
  std::string ComponentLongName;
  std::string ComponentExtension;  // 3 characters, upper case, empty without '.'
  std::string PathAsGiven;
  std::string FileLongName;
  std::uint32_t FileDateTime = 0;  // DOS packed: time in the low word, date in the high word

  SharedDirectory Directory;

  // The open input (shared by every copy of the record) and the absolute
  // file position that ReadInput / WriteInput continue from.
  std::shared_ptr<FoxInputFile> Input;
  std::uint64_t Position = 0;

  // Work blocks of the decompilers; reset when another component is analysed
  // and when the file is closed.
  std::array<std::shared_ptr<void>, 6> DecompilerBuffers{};
  // The open table of the table viewer, and its first byte (-1 when no table
  // is open) for the description line.
  std::shared_ptr<void> Table;
  std::int16_t TableTypeByte = -1;
};

class FoxFileContext;

// The pre-pass of one generation (or the data view): reads the current
// component through the context, fills the LineIndex and installs
// context.Lines. Returns the pre-pass status (1 done, 0 stopped at the
// LineLimit). May throw AnalysisAbandoned (the recovery point).
using ComponentAnalyser = std::function<int(FoxFileContext&)>;

// Filled by whoever wires the program; an empty slot means the generation has
// no decompiler yet and its program components are shown as data.
struct AnalyserTable {
  ComponentAnalyser FoxBase;  // 0x01
  ComponentAnalyser FoxPro1;  // 0x10
  ComponentAnalyser FoxPro2;  // 0x20, 0x25: PrepareFp2
  ComponentAnalyser Vfp;      // 0x30, 0x50, 0x60: PrepareVfp
  ComponentAnalyser Data;     // the dump view for data, unknown and encrypted components
};

// The screen seams. Every hook may be left empty: messages are then dropped,
// the damage question is answered "reject", Esc is never pressed.
struct FoxFileHooks {
  bool Interactive = false;
  std::function<void(std::string_view)> Message;          // PutInf
  std::function<bool(std::string_view)> AskIgnoreDamage;  // true: Enter pressed
  std::function<bool()> EscapePressed;                    // KeyOrShiftPressed
  std::function<void(std::string_view)> ProgressTitle;    // "analysing: NAME"
  std::function<void(std::string_view)> ProgressOpen;     // ProgressBox with a title
  std::function<void(std::uint64_t, std::uint64_t)> ProgressUpdate;
  std::function<void()> ProgressClose;
  std::function<void(std::string_view)> PrintLine;  // a plain line of a batch run
  std::function<void(std::string_view)> TopLine;    // the description line; empty clears it
};

// The explicit state of the file layer: the current file state, the seams and
// the run's shared lists. The caller owns everything pointed to.
class FoxFileContext {
 public:
  FoxFileInfo Current;  // the current file state
  FoxFileHooks Hooks;
  AnalyserTable Analysers;
  NamedMemory* Memory = nullptr;               // optional: subject and analysis bracket
  SpillList* LineIndex = nullptr;              // optional: reset before every analysis
  UnitSummaryFile* UnitSummaries = nullptr;    // optional: emptied before every analysis
  std::shared_ptr<LineProvider> Lines;         // installed by the analysis
  std::shared_ptr<CodeListProvider> CodeList;  // installed by the analysis
};

// What AnalyseComponent did with the component.
enum class AnalyseOutcome : std::uint8_t {
  kProgram,    // the generation's pre-pass ran
  kData,       // not program code, or no decompiler for the generation: data view
  kEncrypted,  // encrypted program code: never decompiled, data view
  kAbandoned,  // the analysis was abandoned; the component is now unknown
};

// Opens and identifies path, makes it current with its main component
// selected and returns its record; nullptr (and the message "<path> ...?")
// when it cannot be opened.
std::unique_ptr<FoxFileInfo> OpenFoxFile(FoxFileContext& fox, const std::string& path,
                                         OpenMode mode);
// Closes the file, releases its directory and decompiler buffers and clears
// the current file state.
void CloseFoxFile(FoxFileContext& fox, std::unique_ptr<FoxFileInfo> record);
void SaveFileState(const FoxFileContext& fox, FoxFileInfo& record);
void RestoreFileState(FoxFileContext& fox, const FoxFileInfo& record);

// Makes component index current (clamped to 0 .. count - 1).
void SelectComponent(FoxFileContext& fox, int index);
// Runs the analysis of component index of record's file; lineLimit -1 for all.
AnalyseOutcome AnalyseComponent(FoxFileContext& fox, FoxFileInfo& record, int index,
                                std::int32_t lineLimit);
// AnalyseComponent for a loop over the components of one file that reads
// nothing from the record but its file: while that file stays current, the
// state is left in fox.Current and the record keeps what it held (copying
// every name of the state back is much of what a small component costs);
// when another file was current, the record's state is made current and
// takes the new state as with AnalyseComponent.
AnalyseOutcome AnalyseNextComponent(FoxFileContext& fox, FoxFileInfo& record, int index,
                                    std::int32_t lineLimit);
// Releases the current component's decompiler buffers and line providers.
void ReleaseDecompilerBuffers(FoxFileContext& fox);

// " FoxPro 2.5 [encr dbg] " and the like, for the current component.
std::string DescribeFile(const FoxFileContext& fox);
// The generation's name text ("FoxPro 2.5", "Fox???"); the family's when the
// generation is uncertain ("FoxPro 2.x", "Visual FoxPro").
std::string_view GenerationName(const FoxFileInfo& info);
std::string_view TableTypeName(std::uint8_t firstByte);

// Input access relative to ContainerBase. ReadInput reads at most 32,767
// bytes; both return the count read (0 at the end, -1 without a file).
std::int32_t ReadInput(FoxFileContext& fox, std::span<std::uint8_t> buffer);
std::int64_t ReadInputLong(FoxFileContext& fox, std::span<std::uint8_t> buffer);
// Returns the new position minus ContainerBase, or -1.
std::int64_t SeekInput(FoxFileContext& fox, std::int64_t offset, SeekOrigin origin);
// Writes at the current position; -1 when the file is read only.
std::int32_t WriteInput(FoxFileContext& fox, std::span<const std::uint8_t> buffer);

// The current component, the container and the whole file as random inputs
// (they keep the file open while they live). Empty without a file.
std::unique_ptr<RandomInput> ComponentInput(const FoxFileContext& fox);
// ComponentInput as a shared input, for the analysers that keep the input
// beside their module while its lines are rendered. One such input at a
// time lives in storage kept for it (ReusedStorage), not on the heap: each
// component makes its own and lets go of the one before.
std::shared_ptr<const RandomInput> SharedComponentInput(const FoxFileContext& fox);
std::unique_ptr<RandomInput> ContainerInput(const FoxFileContext& fox);
std::shared_ptr<const RandomInput> WholeFileInput(const FoxFileContext& fox);

inline bool IsFoxPro2(std::uint8_t version) {
  return version == kVersionFoxPro20 || version == kVersionFoxPro25;
}
inline bool IsVisualFoxPro(std::uint8_t version) {
  return version == kVersionVfp30 || version == kVersionVfp50 || version == kVersionVfp60;
}

}  // namespace kavex
